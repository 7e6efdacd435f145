/*
 * Turns each request on the channel into a call on the random-access file behind it, which does
 * the locking and closing. The channel keeps no lock state, so a null file pointer is the one
 * condition tested here.
 */
#include "sefo/io/SefoFileChannel_.h"

#include "sefo/io/SefoRandomAccessFile.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo {
namespace nio {
namespace channels {

sefo::io::SefoRandomAccessFile& SefoFileChannel_::_checkRandomAccessFile() {
    if (!_file) throw sefo::_rt::SefoIllegalStateException("sefo::io::SefoFileChannel", __LINE__);
    return *_file;
}

SefoFileLock_* SefoFileChannel_::lock() {
    return _checkRandomAccessFile()._lock();
}

SefoFileLock_* SefoFileChannel_::lock(int64_t position, int64_t size, bool shared) {
    return _checkRandomAccessFile()._lock(position, size, shared);
}

SefoFileLock_* SefoFileChannel_::tryLock() {
    return _checkRandomAccessFile()._tryLock();
}

SefoFileLock_* SefoFileChannel_::tryLock(int64_t position, int64_t size, bool shared) {
    return _checkRandomAccessFile()._tryLock(position, size, shared);
}

void SefoFileChannel_::close() {
    // Closing leaves _file set, so later calls still pass the check and reach the file.
    _checkRandomAccessFile().__close();
}

}  // namespace channels
}  // namespace nio
}  // namespace sefo
