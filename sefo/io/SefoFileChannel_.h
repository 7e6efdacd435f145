#pragma once
// The channel of a random-access file: the handle through which callers take
// the file's whole-file advisory lock, waiting or not, or close the file.
#include <cstdint>

namespace sefo {
namespace io {
class SefoRandomAccessFile;
}
namespace nio {
namespace channels {

class SefoFileLock_;

class SefoFileChannel_ {
public:
    explicit SefoFileChannel_(sefo::io::SefoRandomAccessFile& file) : _file(&file) {}
    virtual ~SefoFileChannel_() { _file = nullptr; }
    SefoFileChannel_(const SefoFileChannel_&) = delete;
    SefoFileChannel_& operator=(const SefoFileChannel_&) = delete;

    // Exclusive lock on the whole file, waiting until it is granted.
    SefoFileLock_* lock();
    SefoFileLock_* lock(int64_t position, int64_t size, bool shared);
    // As lock without waiting: null when another holder has the file locked.
    SefoFileLock_* tryLock();
    SefoFileLock_* tryLock(int64_t position, int64_t size, bool shared);
    // Closes the file itself.
    void close();

private:
    sefo::io::SefoRandomAccessFile& _checkRandomAccessFile();

    sefo::io::SefoRandomAccessFile* _file;
};

}  // namespace channels
}  // namespace nio
}  // namespace sefo
