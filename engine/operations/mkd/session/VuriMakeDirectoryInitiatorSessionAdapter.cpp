#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"

#include <chrono>

namespace _zyr::driver::mkd::session {

using namespace _zyr::proto::msg;
using Self = VuriMakeDirectoryInitiatorSessionAdapter;

namespace {
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;
}  // namespace

Self::VuriMakeDirectoryInitiatorSessionAdapter(bool noMoreMessageSignal)
    : VuriOwningHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

Self::~VuriMakeDirectoryInitiatorSessionAdapter() = default;

void Self::setMaximumNumberOfFileRequests(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _notify.setMaximumNumberOfMessagesOnce(count);
}

bool Self::requestDirectoryToNotify(const VuriMakeDirectoryDirectory& directory, uint16_t reason) {
    return _offer(__LINE__, [&] { return _notify.offer(directory, reason); });
}

void Self::waitForRequestDirectoryToNotify(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_notify.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void Self::flushFileRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _notify.flushBuffered();
    _cond.notify_all();
}

ZyrpFileRequestMessage* Self::_pollFileRequest() {
    return static_cast<ZyrpFileRequestMessage*>(_notify.poll());
}

bool Self::_fileRequestsDrained() const {
    return _notify.isEmpty() && !_notify.hasBuffered();
}

}  // namespace _zyr::driver::mkd::session
