#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace _zyr::proto {

// The session layer's wait for a state change: the first round does not
// wait, later rounds wait on the condition for 1, 2, 4 ... 64 ms and then
// 64 ms each. A notify ends a wait early; callers re-test after each round.
class ZyrpCappedPause {
public:
    void wait(std::condition_variable& condition, std::unique_lock<std::mutex>& lock) {
        if (_next == 0) {
            _next = 1;
            return;
        }
        condition.wait_for(lock, std::chrono::milliseconds(_next));
        if (_next < 64) _next *= 2;
    }

private:
    uint32_t _next = 0;
};

}  // namespace _zyr::proto
