#include "engine/transfer/responder/writer/ZyrdtrAllocationAhead.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace _zyr::driver::transfer::responder {

void ZyrdtrAllocationAhead::start(int fd, uint64_t expectedSize) {
    _on = false;
    _expected = expectedSize;
    _allocatedEnd = 0;
    if (fd < 0 || expectedSize < MINIMUM_SIZE_) return;
    struct statfs fs {};
    _on = ::fstatfs(fd, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
}

void ZyrdtrAllocationAhead::beforeWriting(int fd, int64_t offset, uint64_t length) {
    if (!_on || offset < 0) return;
    const uint64_t at = static_cast<uint64_t>(offset);
    if (length > _expected || at > _expected - length || at + length <= _allocatedEnd) return;
    const uint64_t from = std::max(_allocatedEnd, at);
    const uint64_t to = std::min(_expected, std::max(at + length, from + STEP_));
    // Counted before the call: a failed one may have allocated a part.
    _allocatedEnd = to;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(to - from)) != 0) _on = false;
}

void ZyrdtrAllocationAhead::giveBack(int fd) {
    const uint64_t allocated = _allocatedEnd;
    _allocatedEnd = 0;
    _on = false;
    if (allocated == 0 || fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) >= allocated) return;
    // Cutting a file at its own size frees the blocks beyond it. Should it
    // fail, the file is still as written; only those blocks stay with it.
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {}
}

}  // namespace _zyr::driver::transfer::responder
