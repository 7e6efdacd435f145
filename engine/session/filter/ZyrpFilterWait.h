#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace _zyr::proto::filter {

// One slice of a queue wait: at most the given microseconds, 0 meaning
// 16 ms. The caller re-tests its condition afterwards.
inline void waitSlice(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, uint32_t microseconds) {
    condition.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds));
}

}  // namespace _zyr::proto::filter
