#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"

#include <chrono>

namespace _zyr::driver::renamelink::session {

using _zyr::proto::msg::ZyrpFileRequestMessage;

namespace {
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;
}  // namespace

VuriRenameLinkInitiatorSessionAdapter::VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind,
                                                                             bool noMoreMessageSignal)
    : VuriOwningHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::SOURCES),
      _confirm(kind, VuriRenameLinkWire::REQUEST_CONFIRM_),
      _notify(kind, VuriRenameLinkWire::REQUEST_NOTIFY_) {}

VuriRenameLinkInitiatorSessionAdapter::~VuriRenameLinkInitiatorSessionAdapter() = default;

void VuriRenameLinkInitiatorSessionAdapter::_onBind(VuriRenameLinkInitiatorCallbacks* half) {
    _confirm.setHalf(half);
}

void VuriRenameLinkInitiatorSessionAdapter::setMaximumNumberOfFileRequests(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumNumberOfMessagesOnce(count);
    _notify.setMaximumNumberOfMessagesOnce(count);
}

void VuriRenameLinkInitiatorSessionAdapter::setMaximumSizeOfFileRequests(uint32_t bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumSizeOfMessagesOnce(bytes);
    _notify.setMaximumSizeOfMessagesOnce(bytes);
}

bool VuriRenameLinkInitiatorSessionAdapter::requestFileToConfirm(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _confirm.offer(file, reason); });
}

bool VuriRenameLinkInitiatorSessionAdapter::requestFileToNotify(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _notify.offer(file, reason); });
}

void VuriRenameLinkInitiatorSessionAdapter::_waitWhileFull(const mq::VuriRenameLinkFileRequestMessageQueue& queue,
                                                           uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!queue.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void VuriRenameLinkInitiatorSessionAdapter::waitForRequestFileToConfirm(uint32_t microseconds) {
    _waitWhileFull(_confirm, microseconds);
}

void VuriRenameLinkInitiatorSessionAdapter::waitForRequestFileToNotify(uint32_t microseconds) {
    _waitWhileFull(_notify, microseconds);
}

bool VuriRenameLinkInitiatorSessionAdapter::hasBufferedFileRequests() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _confirm.hasBuffered() || _notify.hasBuffered();
}

void VuriRenameLinkInitiatorSessionAdapter::flushFileRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _confirm.flushBuffered();
    _notify.flushBuffered();
    _cond.notify_all();
}

bool VuriRenameLinkInitiatorSessionAdapter::_fileRequestsDrained() const {
    return _confirm.isEmpty() && !_confirm.hasBuffered() && _notify.isEmpty() && !_notify.hasBuffered();
}

ZyrpFileRequestMessage* VuriRenameLinkInitiatorSessionAdapter::_pollFileRequest() {
    if (_confirm.isEmpty() && _notify.isEmpty()) return nullptr;
    mq::VuriRenameLinkFileRequestMessageQueue& first = (_pick % 2 == 0) ? _notify : _confirm;
    mq::VuriRenameLinkFileRequestMessageQueue& second = (_pick % 2 == 0) ? _confirm : _notify;
    ++_pick;
    return static_cast<ZyrpFileRequestMessage*>(first.isEmpty() ? second.poll() : first.poll());
}

}  // namespace _zyr::driver::renamelink::session
