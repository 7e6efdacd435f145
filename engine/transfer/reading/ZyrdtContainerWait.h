#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace _zyr::driver::transfer {

// The one bounded wait of the transfer's containers: while blocked() holds,
// wait once on the condition for at most the given time (0, or a time with
// its top bit set, means 16 ms) and return; the caller simply tries again.
// True only when a wait was made and woken before its time: a worker then
// looks again at once instead of pausing; false when nothing blocked (what
// is there may be work the caller cannot take yet) or the time ran out.
// Condition is std::condition_variable, or what a test has in its place.
template <class Condition, class Blocked>
bool waitOnceWhile(std::unique_lock<std::mutex>& lock, Condition& changed, uint32_t microseconds, Blocked blocked) {
    constexpr uint32_t DEFAULT_WAIT_MICROSECONDS = 16000;
    if (!blocked()) return false;
    const uint32_t wait = microseconds == 0 || (microseconds & 0x80000000u) ? DEFAULT_WAIT_MICROSECONDS : microseconds;
    return changed.wait_for(lock, std::chrono::microseconds(wait)) == std::cv_status::no_timeout;
}

}  // namespace _zyr::driver::transfer
