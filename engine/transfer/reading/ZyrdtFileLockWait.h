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
// tries stopping() is asked every quarter of a second and ends the wait, so
// that another process's lock never holds up an abort: the transfer's end
// joins the waiting thread, and the engine's answers to its client wait
// for that end. Shared by the reader (the file it reads) and the writer
// (the file it writes and the one it replaces).
ZyrdtFileLockWait waitForFileLock(const std::function<bool()>& take, uint32_t retries, uint32_t intervalSeconds,
                                  const std::function<bool()>& stopping);

}  // namespace _zyr::driver::transfer
