#pragma once

#include <chrono>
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

// Waits at most the time given for the transfer to stop, and answers at once
// true when it does (VuriManager::waitForStop), false when the time passed.
using ZyrdtStopWait = std::function<bool(std::chrono::steady_clock::duration)>;

// Tries take() (true once the lock is had, false while another holds it)
// as the transfer's file locks are waited for: with 0 retries until had, a
// try every quarter of a second; otherwise as many tries as the retries,
// the interval in seconds after each failed one, the last included. The
// pause after a failed try is spent in stopped(), so that the transfer's
// stop ends the wait at once and another process's lock never holds up an
// abort: the transfer's end joins the waiting thread, and the engine's
// answers to its client wait for that end. No stopped() only pauses.
// Shared by the reader (the file it reads) and the writer (the file it
// writes and the one it replaces).
ZyrdtFileLockWait waitForFileLock(const std::function<bool()>& take, uint32_t retries, uint32_t intervalSeconds,
                                  const ZyrdtStopWait& stopped);

}  // namespace _zyr::driver::transfer
