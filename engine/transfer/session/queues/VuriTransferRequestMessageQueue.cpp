/*
 * Gathers source paths into a pending REQUEST and hands out finished messages. offerSource() and
 * offerSourceFinished() write to the request that _ensurePending() creates on demand, and a full
 * one moves to _closed. poll() empties _closed, then takes the pending request, then turns to the
 * base queue. The queue owns the requests in _pending and _closed until poll() gives them out.
 */
#include "engine/transfer/session/queues/VuriTransferRequestMessageQueue.h"

#include <memory>

#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriTransferRequestMessageQueue";
}

VuriTransferRequestMessageQueue::~VuriTransferRequestMessageQueue() {
    _deleteSources();
}

// Shared by the destructor and abort(). Resetting the pointer and the list keeps a later call from
// deleting the same requests again.
void VuriTransferRequestMessageQueue::_deleteSources() {
    delete _pending;
    _pending = nullptr;
    for (ZyrpRequestMessage* request : _closed) delete request;
    _closed.clear();
}

ZyrpRequestMessage& VuriTransferRequestMessageQueue::_ensurePending() {
    if (_pending == nullptr) {
        _pending = ZyrpRequestMessage::createInstance(false);
        // The after-signal mark is taken once, at creation; paths added later do not change it.
        _pending->setAfterSignal(_isSignaled());
    }
    return *_pending;
}

bool VuriTransferRequestMessageQueue::offerSource(const std::string& path) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_src %s", path.c_str());
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Converted outside the try because both attempts below need the same bytes.
    const std::unique_ptr<_zyr::proto::ZyrpString> converted(_converter->convert(path));
    try {
        _ensurePending().addSourcePath(converted->getLength(), converted->getBytesPtr());
    } catch (const _zyr::proto::msg::ZyrpMessageException&) {
        // The pending REQUEST is full: it goes on, the path opens the next.
        if (_pending->getNumberOfSourcePaths() == 0) throw;
        // Reached only if the request already held a path; one that refuses its very first path
        // would do so again, so that error is passed on. With two paths held and a third refused,
        // the two are closed and the third opens a new request.
        _closed.push_back(_pending);
        _pending = nullptr;
        _ensurePending().addSourcePath(converted->getLength(), converted->getBytesPtr());
    }
    return true;
}

void VuriTransferRequestMessageQueue::offerSourceFinished() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_src_finished ...");
    // Creates a request when none is pending, so the mark goes out even with no path or after the
    // last path was polled.
    _ensurePending().setSourceFlags(NO_MORE_SOURCES_);
}

_zyr::proto::msg::ZyrpMessage* VuriTransferRequestMessageQueue::poll() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "poll");
    if (!_closed.empty()) {
        ZyrpRequestMessage* closed = _closed.front();
        _closed.pop_front();
        return closed;
    }
    if (_pending == nullptr) return VuriRequestMessageQueue::poll();
    ZyrpRequestMessage* pending = _pending;
    // Lets the next offer start a new request instead of writing to one already given away.
    _pending = nullptr;
    return pending;
}

void VuriTransferRequestMessageQueue::abort() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "abort");
    _deleteSources();
    VuriRequestMessageQueue::abort();
}

uint64_t VuriTransferRequestMessageQueue::size() const {
    // Counts messages, not paths: two closed requests, a pending one and one in the base make 4.
    return VuriRequestMessageQueue::size() + _closed.size() + (_pending != nullptr ? 1 : 0);
}

bool VuriTransferRequestMessageQueue::isEmpty() const {
    return VuriRequestMessageQueue::isEmpty() && _closed.empty() && _pending == nullptr;
}

bool VuriTransferRequestMessageQueue::isFull() const {
    // A full base alone is not enough: without a pending request the queue does not report itself
    // full.
    return VuriRequestMessageQueue::isFull() && _pending != nullptr;
}

}  // namespace _zyr::driver::transfer::session::mq
