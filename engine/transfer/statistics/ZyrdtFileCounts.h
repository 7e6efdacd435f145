#pragma once

#include <atomic>
#include <cstdint>

namespace _zyr::driver::transfer {

// How a half's files ended, as its manager counts them: added to by the
// threads that end files and hand chunks over, read by any thread, each a
// count of its own and none behind a lock.
struct ZyrdtFileCounts {
    std::atomic<uint64_t> filesCompleted{0};
    std::atomic<uint64_t> directoriesInFilesCompleted{0};
    std::atomic<uint64_t> regularFilesCompleted{0};
    std::atomic<uint64_t> directoriesMade{0};
    std::atomic<uint64_t> filesRejected{0};
    std::atomic<uint64_t> filesError{0};
    std::atomic<uint64_t> payloadBytes{0};
};

}  // namespace _zyr::driver::transfer
