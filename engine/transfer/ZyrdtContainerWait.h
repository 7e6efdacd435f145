#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace _zyr::driver::transfer {

// The one bounded wait of the transfer's containers: while blocked() holds,
// wait once on the condition for at most the given time (0, or a time with
// its top bit set, means 16 ms) and return; a wake-up and a time-out look
// alike, and the caller simply tries again.
template <class Blocked>
void waitOnceWhile(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, uint32_t microseconds,
                   Blocked blocked) {
    constexpr uint32_t DEFAULT_WAIT_MICROSECONDS = 16000;
    if (!blocked()) return;
    const uint32_t wait = microseconds == 0 || (microseconds & 0x80000000u) ? DEFAULT_WAIT_MICROSECONDS : microseconds;
    changed.wait_for(lock, std::chrono::microseconds(wait));
}

}  // namespace _zyr::driver::transfer
