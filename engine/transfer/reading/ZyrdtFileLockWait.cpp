#include "engine/transfer/reading/ZyrdtFileLockWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace _zyr::driver::transfer {

ZyrdtFileLockWait waitForFileLock(const std::function<bool()>& take, uint32_t retries, uint32_t intervalSeconds,
                                  const std::function<bool()>& stopping) {
    using Clock = std::chrono::steady_clock;
    constexpr Clock::duration SLICE = std::chrono::milliseconds(250);
    const Clock::duration interval = retries == 0 ? SLICE : Clock::duration(std::chrono::seconds(intervalSeconds));
    uint32_t failed = 0;
    Clock::time_point nextTry = Clock::now();
    for (;;) {
        const bool due = Clock::now() >= nextTry;
        if (due && retries != 0 && failed >= retries) return {ZyrdtFileLockOutcome::NOT_LOCKED, failed};
        if (due) {
            if (take()) return {ZyrdtFileLockOutcome::LOCKED, failed};
            // A lock held by another process tells no one when it goes.
            ++failed;
            nextTry += interval;
            continue;
        }
        if (stopping && stopping()) return {ZyrdtFileLockOutcome::STOPPED, failed};
        std::this_thread::sleep_for(std::min(SLICE, std::max(nextTry - Clock::now(), Clock::duration::zero())));
    }
}

}  // namespace _zyr::driver::transfer
