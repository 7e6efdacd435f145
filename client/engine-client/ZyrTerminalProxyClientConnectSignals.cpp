#include "client/engine-client/ZyrTerminalProxyClientConnectSignals.h"

namespace zyrtpc {

namespace {

int64_t nowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() + 1;
}

}  // namespace

void ZyrTerminalProxyClientConnectSignals::requestAbort(uint16_t reason) {
    _abortReason = reason;
    _abortRequested = true;
    _wake();
}

void ZyrTerminalProxyClientConnectSignals::cancel() {
    _cancelled = true;
    _wake();
}

void ZyrTerminalProxyClientConnectSignals::notice() {
    _wake();
}

void ZyrTerminalProxyClientConnectSignals::_wake() {
    std::lock_guard<std::mutex> lock(_wakeLock);
    ++_notices;
    _wakeCondition.notify_all();
}

void ZyrTerminalProxyClientConnectSignals::pause(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(_wakeLock);
    const uint64_t seen = _notices;
    _wakeCondition.wait_for(lock, bound, [this, seen] { return _abortRequested || _cancelled || _notices != seen; });
}

bool ZyrTerminalProxyClientConnectSignals::questionOpened() {
    _questionSince = nowMs();
    if (!_questionsEnded) return true;
    _questionSince = 0;
    return false;
}

void ZyrTerminalProxyClientConnectSignals::questionClosed() {
    _questionSince = 0;
}

bool ZyrTerminalProxyClientConnectSignals::questionTimedOut(int64_t limitMs) const {
    const int64_t since = _questionSince;
    if (since == 0) return false;
    return nowMs() - since > limitMs;
}

}  // namespace zyrtpc
