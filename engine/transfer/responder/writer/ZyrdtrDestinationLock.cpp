/*
 * Waits for an exclusive flock on a regular file and remembers the outcome with the file's device
 * and inode. Other descriptors and names are matched against that pair, so a second open of the
 * same file is recognised. The mutex guards the remembered state but is not held during the wait.
 */
#include "engine/transfer/responder/writer/ZyrdtrDestinationLock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

ZyrdtFileLockOutcome ZyrdtrDestinationLock::waitFor(int fd, uint32_t retries, uint32_t intervalSeconds,
                                                    const ZyrdtStopWait& stopped) {
    release();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ZyrdtFileLockOutcome::NOT_LOCKED;
    }
    bool failed = false;
    const ZyrdtFileLockWait wait = waitForFileLock(
        [&] {
            // EWOULDBLOCK is a failed try, EINTR repeats at once, and another error returns true
            // only to end the wait, with failed telling it from a real lock.
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EWOULDBLOCK) return false;
                if (errno != EINTR) {
                    failed = true;
                    return true;
                }
            }
            return true;
        },
        retries, intervalSeconds, stopped);
    if (failed || wait.outcome != ZyrdtFileLockOutcome::LOCKED) ::close(fd);
    if (failed) return ZyrdtFileLockOutcome::NOT_LOCKED;
    // Leaves the state as release() cleared it, so covers answers NONE.
    if (wait.outcome == ZyrdtFileLockOutcome::STOPPED) return wait.outcome;
    std::lock_guard<std::mutex> guard(_mutex);
    _fd = wait.outcome == ZyrdtFileLockOutcome::LOCKED ? fd : -1;
    // A refusal keeps no descriptor, but covers still needs the device and inode to answer
    // REFUSED.
    _refused = wait.outcome == ZyrdtFileLockOutcome::NOT_LOCKED;
    _device = st.st_dev;
    _inode = st.st_ino;
    return wait.outcome;
}

ZyrdtrDestinationLock::Cover ZyrdtrDestinationLock::covers(int fd) const {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_fd < 0 && !_refused) return Cover::NONE;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != _device || st.st_ino != _inode) return Cover::NONE;
    return _refused ? Cover::REFUSED : Cover::HELD;
}

int ZyrdtrDestinationLock::takeIfNamed(const ZyrdtrBeneathDirectory& directory, const std::string& name) {
    std::lock_guard<std::mutex> guard(_mutex);
    struct stat st {};
    if (_fd < 0 || !directory.lookAt(name, st) || st.st_dev != _device || st.st_ino != _inode) return -1;
    const int fd = _fd;
    // The caller now owns the descriptor: release no longer closes it.
    _fd = -1;
    return fd;
}

void ZyrdtrDestinationLock::release() noexcept {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _refused = false;
}

}  // namespace _zyr::driver::transfer::responder
