#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace _zyr::driver::transfer {

// How far the sending half of a local copy reads ahead of the receiving
// half's writer. Both halves run in one process, and the loop-back between
// their sessions holds far more than any file: without a bound the reader
// would fill it with the whole file while the writer is still at its start,
// so that every chunk is written long after it left the processor's caches
// and each one is read into memory that first has to be mapped. The window
// counts the payload bytes read but not yet done with on the receiving side
// and keeps them within its bound.
//
// It only paces and never decides anything: a receiving side that gives
// nothing back for STALL_ (a commit that syncs a large file, a question to
// the user, a chunk that never reached the writer) does not hold the reader
// up, the window then forgets what it counted. A wait is bounded, so that
// the reader looks at abort and stop between its waits.
class ZyrdtLocalCopyWindow {
public:
    // What a reader may have in flight: 32 chunks of the largest size the
    // sending side reads, enough to keep busy every thread between the
    // reader and the writer (with digests, two on each side), few enough to
    // stay in the processor's last-level cache.
    static constexpr uint64_t DEFAULT_BOUND_ = 16ULL << 20;
    static constexpr std::chrono::milliseconds STALL_{50};

    explicit ZyrdtLocalCopyWindow(uint64_t bound = DEFAULT_BOUND_);
    ZyrdtLocalCopyWindow(const ZyrdtLocalCopyWindow&) = delete;
    ZyrdtLocalCopyWindow& operator=(const ZyrdtLocalCopyWindow&) = delete;

    // Counts bytes as in flight once they fit: at once while what is in
    // flight and they stay within the bound (or nothing is in flight), else
    // after the receiving side has given enough back, waiting at most the
    // microseconds given. False when they did not fit yet: the caller checks
    // for an abort and asks again.
    bool reserve(uint64_t bytes, uint32_t microseconds);
    // The receiving side is done with bytes it was given (written, or
    // dropped). The reader is woken only once half the window is free, so
    // that it reads on for several chunks instead of one per wake-up.
    void release(uint64_t bytes);

    uint64_t inFlight() const;

    // How many bytes one lent chunk stands for, where a read one would hold
    // chunk: half the bound, so that the writer copies one extent while the
    // next is on its way to it, and never less than chunk. A lent chunk's
    // bytes never pass through memory, so they need not fit the caches as
    // a read chunk's do, while each chunk costs a hand-off through the
    // threads of both halves and the writer's bookkeeping (2,048 of them
    // for 1 GiB in chunks of 512 KiB).
    uint64_t lendingExtent(uint64_t chunk) const { return std::max(chunk, _bound / 2); }

    // A source file's descriptor that lent chunks copy from, closed once
    // the last of them is done with it.
    class Source {
    public:
        // Takes over a descriptor of its own (a dup).
        explicit Source(int fd) : _fd(fd) {}
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        int fd() const { return _fd; }

    private:
        int _fd;
    };
    // Where the bytes of a lent chunk are: the source's descriptor and the
    // offset in it; no source when the chunk was not lent.
    struct Lent {
        std::shared_ptr<const Source> source;
        int64_t offset = 0;
    };

    // Where no step between the halves needs a chunk's bytes (no digest, no
    // compression, no cipher on the in-process pair of sessions), the
    // sending half need not read them into memory at all: it lends the
    // chunk (the file's sequence, the offset and the size) with the source
    // to copy from, and the writer copies the bytes from file to file in
    // the kernel. A chunk of that file, offset and size that is read as
    // usual takes back a lending left over (forget), so that a writer never
    // copies what it was not lent.
    void lend(uint32_t file, uint64_t offset, uint64_t size, std::shared_ptr<const Source> source);
    void forget(uint32_t file, uint64_t offset, uint64_t size);
    // The lending of the chunk, taken out of the window; no source when it
    // was not lent.
    Lent take(uint32_t file, uint64_t offset, uint64_t size);

private:
    bool _fits(uint64_t bytes) const { return _inFlight == 0 || _inFlight + bytes <= _bound; }

    const uint64_t _bound;
    mutable std::mutex _lock;
    std::condition_variable _released;
    uint64_t _inFlight = 0;
    // Counts the releases, so that a waiting reader sees whether any came.
    uint64_t _releases = 0;
    // The bytes a waiting reader asks for; 0 while none waits.
    uint64_t _wanted = 0;
    // Since when the reader waits without a release, and the releases then.
    std::chrono::steady_clock::time_point _stalledSince{};
    uint64_t _stalledReleases = 0;

    mutable std::mutex _lendingLock;
    std::map<std::tuple<uint32_t, uint64_t, uint64_t>, Lent> _lent;
    // The lendings held, set under the lending lock: a copy of small files
    // reads every chunk and lends none, and its reader's forget and its
    // writer's take then look at this alone. A chunk's lending is made
    // before the chunk is handed on, so the writer that takes the chunk sees
    // it counted.
    std::atomic<size_t> _lentCount{0};
};

}  // namespace _zyr::driver::transfer
