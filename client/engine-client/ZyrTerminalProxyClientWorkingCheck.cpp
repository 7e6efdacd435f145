/*
 * Keeps the time at which the next question is due. Each answer doubles the pause, so 1 ms becomes
 * 2, then 4, up to 128.
 */
#include "client/engine-client/ZyrTerminalProxyClientWorkingCheck.h"

#include <algorithm>

namespace zyrtpc {

ZyrTerminalProxyClientWorkingCheck::ZyrTerminalProxyClientWorkingCheck() : _due(Clock::now() + kFirstPause) {}

std::chrono::milliseconds ZyrTerminalProxyClientWorkingCheck::untilDue() const {
    const Clock::duration left = _due - Clock::now();
    if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

void ZyrTerminalProxyClientWorkingCheck::stillWorking() {
    _pause = std::min(_pause * 2, kLongestPause);
    _due = Clock::now() + _pause;
}

void ZyrTerminalProxyClientWorkingCheck::endNear() {
    if (_endNear) return;
    _endNear = true;
    _pause = kFirstPause;
    // The earlier time wins, so a question already due sooner is not put off.
    _due = std::min(_due, Clock::now() + _pause);
}

}  // namespace zyrtpc
