#pragma once

#include <cstdint>

namespace _zyr::driver::transfer::responder {

// Allocates the blocks of a file being written a step ahead of its writing,
// up to the size it is to have, and gives back what the writing did not
// reach. On ext4 a write into blocks not yet allocated reserves each page
// for delayed allocation, which costs the writer about a third of its
// kernel time for a large file (1 GiB in 512 KiB writes: 0.18 CPU-s
// against 0.12 with the blocks allocated ahead); into blocks allocated
// ahead it only marks them written. The file's size and contents are as
// they would be without it. This differs from the documented behaviour,
// where the platform allocates nothing ahead and the writer only writes,
// because of that cost.
//
// Only on ext4, and only for files of at least MINIMUM_SIZE_: other file
// systems allocate ahead of their own (XFS) or would lose by it (btrfs
// does not compress what was allocated ahead), and a small file would pay
// a system call for nothing. A file system that cannot allocate ahead, or
// a disk too full for it, ends it for the file: the writes then tell what
// they always told. At most STEP_ is allocated ahead of the writing, so
// that a peer that offers a large file and sends little holds no more of
// the disk than that until the file is closed.
class ZyrdtrAllocationAhead {
public:
    static constexpr uint64_t MINIMUM_SIZE_ = 1ULL << 20;
    static constexpr uint64_t STEP_ = 16ULL << 20;

    // fd: the file as it has just been opened for writing; expectedSize:
    // the size it is to have once written (0 when not known).
    void start(int fd, uint64_t expectedSize);
    // Before length bytes are written at offset.
    void beforeWriting(int fd, int64_t offset, uint64_t length);
    // Before the file is closed: blocks allocated beyond its end (a file
    // that ended short of its expected size, or one whose writing stopped)
    // are given back.
    void giveBack(int fd);

private:
    bool _on = false;
    uint64_t _expected = 0;
    // Where the blocks allocated ahead end; 0 before any were.
    uint64_t _allocatedEnd = 0;
};

}  // namespace _zyr::driver::transfer::responder
