#pragma once

#include <cstdint>
#include <functional>

namespace _zyr::driver::transfer {

// How a file lock was waited for: had, not had within the retries, or given
// up because the transfer is stopping.
enum class ZyrdtFileLockOutcome { LOCKED, NOT_LOCKED, STOPPED };

struct ZyrdtFileLockWait {
    ZyrdtFileLockOutcome outcome;
    uint32_t failed;  // the tries that did not have it
};

// Tries take() (true once the lock is had, false while another holds it)
// as the transfer's file locks are waited for: with 0 retries until had, a
// try every quarter of a second; otherwise as many tries as the retries,
// the interval in seconds after each failed one, the last included. Between
// tries stopping() is asked every quarter of a second and ends the wait: a
// wait that no abort could end held the thread, and the transfer's end that
// joins it, for as long as the other process held its lock, and the engine
// answered its client no more.
ZyrdtFileLockWait waitForFileLock(const std::function<bool()>& take, uint32_t retries, uint32_t intervalSeconds,
                                  const std::function<bool()>& stopping);

}  // namespace _zyr::driver::transfer
