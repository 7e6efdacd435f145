#pragma once
// When an operation's proxy next asks the engine whether its operation
// still works. The proxy waits for the engine's notices (a transfer's end,
// a listing's exit) rather than asking; but the engine tells nothing of an
// operation that ends before it ran (a failed start, a refused
// negotiation), and a running operation takes its statistics samples and
// its time checks when it is asked. So the question still goes out: soon
// after the start, then after twice the pause at each answer that it still
// works, up to the 128 ms the engine's own run of an operation waits between
// two looks; and soon again once the end is near (its notice came, an abort
// went out).
#include <chrono>

namespace zyrtpc {

class ZyrTerminalProxyClientWorkingCheck {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstPause{1};
    static constexpr std::chrono::milliseconds kLongestPause{128};

    ZyrTerminalProxyClientWorkingCheck();

    // How long the proxy may wait for news before the question is due,
    // rounded up to whole milliseconds; 0 once it is due.
    std::chrono::milliseconds untilDue() const;
    bool due() const { return Clock::now() >= _due; }
    // The engine answered that the operation still works.
    void stillWorking();
    // The operation's end is near: the next question comes soon, and the
    // pauses grow again from the first. Only the first call counts.
    void endNear();

private:
    std::chrono::milliseconds _pause = kFirstPause;
    Clock::time_point _due;
    bool _endNear = false;
};

}  // namespace zyrtpc
