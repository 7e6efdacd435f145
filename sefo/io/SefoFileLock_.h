#pragma once
// The record of a granted whole-file advisory lock: which file, which range
// was asked for (kept for the caller; the lock always covers the whole file)
// and whether it is shared. The file holds the record and drops it when the
// lock is given back or the file closes.
#include <cerrno>
#include <cstdint>

namespace sefo {
namespace io {
class SefoRandomAccessFile;
}
namespace nio {
namespace channels {

class SefoFileChannel_;

class SefoFileLock_ {
public:
    // Operation codes of the whole-file lock call.
    static constexpr int32_t LOCK_SH_ = 1;
    static constexpr int32_t LOCK_EX_ = 2;
    static constexpr int32_t LOCK_NB_ = 4;
    static constexpr int32_t LOCK_UN_ = 8;

    SefoFileLock_(sefo::io::SefoRandomAccessFile& file, int64_t position, int64_t size, bool shared)
        : _file(&file), _shared(shared), _position(position), _size(size) {}
    virtual ~SefoFileLock_() { _file = nullptr; }
    SefoFileLock_(const SefoFileLock_&) = delete;
    SefoFileLock_& operator=(const SefoFileLock_&) = delete;

    SefoFileChannel_& acquiredBy();
    int64_t position() const { return _position; }
    int64_t size() const { return _size; }
    bool isShared() const { return _shared; }
    // Ranges take no part in the locking, so no range is reported as overlapping.
    bool overlaps(int64_t, int64_t) const { return false; }
    bool isValid() const { return _file != nullptr; }
    // Gives the lock back; this record is deleted when that succeeds.
    void release();
    void close() { release(); }

    static bool isWouldBlock(int e) { return e == EWOULDBLOCK || e == EAGAIN; }
    static bool isClosedChannel(int e) { return e == EBADF; }
    static bool isFileLockInterrupted(int e) { return e == EINTR; }
    static bool isStandardError(int e) { return e == ENOLCK || e == EINVAL; }

private:
    sefo::io::SefoRandomAccessFile& _checkRandomAccessFile();

    sefo::io::SefoRandomAccessFile* _file;
    bool _shared;
    int64_t _position;
    int64_t _size;
};

}  // namespace channels
}  // namespace nio
}  // namespace sefo
