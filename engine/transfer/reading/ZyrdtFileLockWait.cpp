#include "engine/transfer/reading/ZyrdtFileLockWait.h"

#include <thread>

namespace _zyr::driver::transfer {

ZyrdtFileLockWait waitForFileLock(const std::function<bool()>& take, uint32_t retries, uint32_t intervalSeconds,
                                  const ZyrdtStopWait& stopped) {
    const std::chrono::steady_clock::duration pause =
        retries == 0 ? std::chrono::steady_clock::duration(std::chrono::milliseconds(250))
                     : std::chrono::steady_clock::duration(std::chrono::seconds(intervalSeconds));
    uint32_t failed = 0;
    for (;;) {
        if (take()) return {ZyrdtFileLockOutcome::LOCKED, failed};
        ++failed;
        // A lock another process holds tells no one when it goes, so it is
        // tried again after the pause; the stop is an event and ends it.
        if (stopped) {
            if (stopped(pause)) return {ZyrdtFileLockOutcome::STOPPED, failed};
        } else {
            std::this_thread::sleep_for(pause);
        }
        if (retries != 0 && failed >= retries) return {ZyrdtFileLockOutcome::NOT_LOCKED, failed};
    }
}

}  // namespace _zyr::driver::transfer
