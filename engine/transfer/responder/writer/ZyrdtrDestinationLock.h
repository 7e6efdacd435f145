#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/transfer/reading/ZyrdtFileLockWait.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

// The lock on the regular file found at a file's destination, which its
// writer writes in place or renames the new file over, waited for as the
// writer would wait (until had, or the retries at their interval) before
// the file's data is asked for (ZyrdtrFile::lockAhead). The writer waited
// once the data came, and the data, piling up meanwhile, filled the file's
// queue and then held the session's one receiving thread: every other
// transfer of the session stood still until the other process let go.
// Asked for its file first, the peer sends nothing while the lock is
// waited for. The writer takes the lock as had, or as refused, when it
// meets the same file (covers): it does not wait a second time.
//
// Waited for on the file responder's thread and read on the data chunk
// writer's; the abort lets it go from there (ZyrdtrFile::abandonWriter).
class ZyrdtrDestinationLock {
public:
    enum class Cover {
        NONE,     // no lock was waited for on that file
        HELD,     // it is held here
        REFUSED,  // another held it through every try
    };

    ZyrdtrDestinationLock() = default;
    ~ZyrdtrDestinationLock() { release(); }
    ZyrdtrDestinationLock(const ZyrdtrDestinationLock&) = delete;
    ZyrdtrDestinationLock& operator=(const ZyrdtrDestinationLock&) = delete;

    // Waits for the exclusive lock on the regular file fd is open on, taking
    // fd over (closed unless the lock is held through it). STOPPED when the
    // transfer stopped meanwhile, nothing kept; a file of another kind, or
    // a lock that fails otherwise than held elsewhere, keeps nothing and
    // answers NOT_LOCKED with no try counted, for the writer to meet as it
    // did before.
    ZyrdtFileLockOutcome waitFor(int fd, uint32_t retries, uint32_t intervalSeconds, const ZyrdtStopWait& stopped);
    // Whether the file fd is open on is the one this lock was waited for.
    Cover covers(int fd) const;
    // The descriptor the lock is held through, handed over (the lock goes
    // with its close), where the file name has in directory is the one it
    // was waited for; -1, keeping it, otherwise.
    int takeIfNamed(const ZyrdtrBeneathDirectory& directory, const std::string& name);
    // Lets the lock go (the descriptor it is held through is closed).
    void release() noexcept;

private:
    mutable std::mutex _mutex;
    int _fd = -1;
    bool _refused = false;
    dev_t _device = 0;
    ino_t _inode = 0;
};

}  // namespace _zyr::driver::transfer::responder
