/*
 * Collects further source paths into one pending REQUEST until it is full or polled, ahead of the
 * messages in the base queue. offerSource and offerSourceFinished both write to that REQUEST, and
 * poll hands it over.
 */
#include "engine/operations/rename-link/VuriRenameLinkSourceRequestMessageQueue.h"

#include <memory>

#include "engine/operations/VuriResponder.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::renamelink::session::mq {

using _zyr::proto::msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::renamelink::session::mq::VuriRenameLinkSourceRequestMessageQueue";
constexpr uint8_t SOURCES_COMPLETE = 0x80;
}  // namespace

VuriRenameLinkSourceRequestMessageQueue::~VuriRenameLinkSourceRequestMessageQueue() {
    delete _pending;
}

// Creates the REQUEST on first use. Its after-signal mark is taken at that moment and not updated
// for paths added later.
ZyrpRequestMessage& VuriRenameLinkSourceRequestMessageQueue::_pendingRequest() {
    if (_pending == nullptr) {
        _pending = ZyrpRequestMessage::createInstance(false);
        _pending->setAfterSignal(_isSignaled());
    }
    return *_pending;
}

// After false the path is not queued: poll the full REQUEST, then offer the same path again.
bool VuriRenameLinkSourceRequestMessageQueue::offerSource(const std::string& path) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_src %s", path.c_str());
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpRequestMessage& request = _pendingRequest();
    try {
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_half->convert(path));
        request.addSourcePath(converted->getLength(), converted->getBytesPtr());
    } catch (const _zyr::proto::msg::ZyrpMessageException&) {
        return false;
    }
    return true;
}

// With nothing pending, this creates a REQUEST without paths just to carry the flag.
void VuriRenameLinkSourceRequestMessageQueue::offerSourceFinished() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_src_finished ...");
    _pendingRequest().setSourceFlags(SOURCES_COMPLETE);
}

_zyr::proto::msg::ZyrpMessage* VuriRenameLinkSourceRequestMessageQueue::poll() {
    // Ownership passes to the caller, and the next offer starts a new REQUEST.
    if (_pending != nullptr) return std::exchange(_pending, nullptr);
    return VuriRequestMessageQueue::poll();
}

void VuriRenameLinkSourceRequestMessageQueue::abort() {
    delete std::exchange(_pending, nullptr);
    VuriRequestMessageQueue::abort();
}

}  // namespace _zyr::driver::renamelink::session::mq
