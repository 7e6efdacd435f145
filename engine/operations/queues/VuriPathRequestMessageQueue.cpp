/*
 * Gathers paths into one pending REQUEST that is held beside the base queue and not in it. The
 * first path, or the finishing mark, creates that REQUEST; poll hands it over before anything the
 * base queue holds, and the next path then starts another. Nothing here locks.
 */
#include "engine/operations/queues/VuriPathRequestMessageQueue.h"

#include <memory>

#include "engine/operations/driver/VuriResponder.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session::q {

using _zyr::proto::msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriPathRequestMessageQueue";
constexpr uint8_t LIST_COMPLETE = 0x80;
}  // namespace

VuriPathRequestMessageQueue::~VuriPathRequestMessageQueue() {
    delete _pending;
}

ZyrpRequestMessage& VuriPathRequestMessageQueue::_pendingRequest() {
    if (_pending == nullptr) {
        _pending = ZyrpRequestMessage::createInstance(false);
        // The signal mark is taken once, at creation; paths that join later leave it as it is.
        _pending->setAfterSignal(_isSignaled());
    }
    return *_pending;
}

bool VuriPathRequestMessageQueue::offerPath(const std::string& path) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, _list == PathList::SOURCES ? "offer_src %s" : "offer_target %s", path.c_str());
    // Checked before the pending REQUEST is made, so a missing half leaves no empty one behind.
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrpRequestMessage& request = _pendingRequest();
    try {
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_half->convert(path));
        if (_list == PathList::SOURCES)
            request.addSourcePath(converted->getLength(), converted->getBytesPtr());
        else
            request.addDestinationListPath(converted->getLength(), converted->getBytesPtr());
    } catch (const _zyr::proto::msg::ZyrpMessageException&) {
        // The REQUEST stays pending with the paths it already has. Once poll has taken it, the
        // same path can be offered again and goes into a fresh one.
        return false;
    }
    return true;
}

void VuriPathRequestMessageQueue::offerPathFinished() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  _list == PathList::SOURCES ? "offer_src_finished ..." : "offer_target_finished ...");
    if (_list == PathList::SOURCES)
        _pendingRequest().setSourceFlags(LIST_COMPLETE);
    else
        _pendingRequest().setDestinationListFlags(LIST_COMPLETE);
}

_zyr::proto::msg::ZyrpMessage* VuriPathRequestMessageQueue::poll() {
    // Clearing the field passes ownership to the caller; otherwise abort or the destructor would
    // delete the message a second time.
    if (_pending != nullptr) return std::exchange(_pending, nullptr);
    return VuriRequestMessageQueue::poll();
}

void VuriPathRequestMessageQueue::abort() {
    delete std::exchange(_pending, nullptr);
    VuriRequestMessageQueue::abort();
}

}  // namespace _zyr::driver::_session::q
