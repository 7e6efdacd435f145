#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"

#include <chrono>

namespace _zyr::driver::renamelink::session {

using namespace _zyr::proto::msg;
using Self = VuriRenameLinkInitiatorSessionAdapter;

namespace {
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;
}  // namespace

Self::VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal)
    : VuriOwningHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::SOURCES),
      _confirm(kind, VuriRenameLinkWire::REQUEST_CONFIRM_),
      _notify(kind, VuriRenameLinkWire::REQUEST_NOTIFY_) {}

Self::~VuriRenameLinkInitiatorSessionAdapter() = default;

void Self::_onBind(VuriRenameLinkInitiatorCallbacks* half) {
    _confirm.setHalf(half);
}

void Self::setMaximumNumberOfFileRequests(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumNumberOfMessagesOnce(count);
    _notify.setMaximumNumberOfMessagesOnce(count);
}

void Self::setMaximumSizeOfFileRequests(uint32_t bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumSizeOfMessagesOnce(bytes);
    _notify.setMaximumSizeOfMessagesOnce(bytes);
}

bool Self::requestFileToConfirm(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _confirm.offer(file, reason); });
}

bool Self::requestFileToNotify(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _notify.offer(file, reason); });
}

void Self::_waitWhileFull(const mq::VuriRenameLinkFileRequestMessageQueue& queue, uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!queue.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void Self::waitForRequestFileToConfirm(uint32_t microseconds) {
    _waitWhileFull(_confirm, microseconds);
}

void Self::waitForRequestFileToNotify(uint32_t microseconds) {
    _waitWhileFull(_notify, microseconds);
}

bool Self::hasBufferedFileRequests() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _confirm.hasBuffered() || _notify.hasBuffered();
}

void Self::flushFileRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _confirm.flushBuffered();
    _notify.flushBuffered();
    _cond.notify_all();
}

bool Self::_fileRequestsDrained() const {
    return _confirm.isEmpty() && !_confirm.hasBuffered() && _notify.isEmpty() && !_notify.hasBuffered();
}

ZyrpFileRequestMessage* Self::_pollFileRequest() {
    if (_confirm.isEmpty() && _notify.isEmpty()) return nullptr;
    mq::VuriRenameLinkFileRequestMessageQueue& first = (_pick % 2 == 0) ? _notify : _confirm;
    mq::VuriRenameLinkFileRequestMessageQueue& second = (_pick % 2 == 0) ? _confirm : _notify;
    ++_pick;
    return static_cast<ZyrpFileRequestMessage*>(first.isEmpty() ? second.poll() : first.poll());
}

}  // namespace _zyr::driver::renamelink::session
