#pragma once

#include <atomic>
#include <string>

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

// The file that a commit's rename replaces, held open by its name alone
// (O_PATH, not following a link) across the rename: the rename then only
// unlinks it, and freeing it (its inode and its data, the larger part of a
// rename over a small file) falls to the last close, when the hold is let
// go. The data chunk writer so leaves that work to the step that finishes
// the file beside it. At most LIMIT_ holds are held in the process at once;
// beyond that nothing is held, and the rename frees the file as before.
class ZyrdtrReplacedFileHold {
public:
    static constexpr int LIMIT_ = 64;

    ZyrdtrReplacedFileHold() = default;
    ~ZyrdtrReplacedFileHold() { release(); }
    ZyrdtrReplacedFileHold(ZyrdtrReplacedFileHold&& other) noexcept : _fd(other._fd) { other._fd = -1; }
    ZyrdtrReplacedFileHold& operator=(ZyrdtrReplacedFileHold&& other) noexcept;
    ZyrdtrReplacedFileHold(const ZyrdtrReplacedFileHold&) = delete;
    ZyrdtrReplacedFileHold& operator=(const ZyrdtrReplacedFileHold&) = delete;

    // Holds what has name in directory now; nothing when it cannot be
    // opened or LIMIT_ holds are held.
    static ZyrdtrReplacedFileHold of(const ZyrdtrBeneathDirectory& directory, const std::string& name);
    // Holds the file that fd, a descriptor already open on it, names: the
    // hold owns fd from then on and closes it when let go. With LIMIT_
    // holds held it holds nothing, and fd stays the caller's.
    static ZyrdtrReplacedFileHold taking(int fd);
    // Lets the file go (the last close frees it, when it was unlinked).
    void release() noexcept;
    // The descriptor held, -1 for none.
    int descriptor() const { return _fd; }
    // The holds held now in the process.
    static int held() { return _held.load(std::memory_order_relaxed); }

private:
    // Counts one hold more; false, counting none, with LIMIT_ held.
    static bool _reserve();

    int _fd = -1;
    static inline std::atomic<int> _held{0};
};

}  // namespace _zyr::driver::transfer::responder
