/*
 * Sends both operations back through the file that granted the lock, after checking that the
 * record still points at one.
 */
#include "sefo/io/SefoFileLock_.h"

#include "sefo/io/SefoRandomAccessFile.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo {
namespace nio {
namespace channels {

sefo::io::SefoRandomAccessFile& SefoFileLock_::_checkRandomAccessFile() {
    if (!_file) throw sefo::_rt::SefoIllegalStateException("sefo::io::SefoFileLock", __LINE__);
    return *_file;
}

SefoFileChannel_& SefoFileLock_::acquiredBy() {
    return _checkRandomAccessFile().getChannel();
}

void SefoFileLock_::release() {
    // Success deletes this record, so no member may be touched after the call.
    _checkRandomAccessFile()._release();
}

}  // namespace channels
}  // namespace nio
}  // namespace sefo
