#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace _zyr::_rt {

// Large payload buffers given back, kept for the next request they fit, so
// that a steady stream of chunk buffers reuses memory already mapped instead
// of having the heap map, fault in and zero fresh pages for every chunk (the
// heap hands the pages of a large buffer back as soon as it is freed). Only
// chunk-sized buffers are kept (the heap serves small ones from memory it
// keeps anyway), no more than MAX_BYTES_ and MAX_COUNT_ of them, the oldest
// freed first to make room. A spare serves a request of at least three
// quarters of its size, so that a small request does not hold a large
// buffer. Every buffer is one of the C library's heap (freed with free); the
// owner serialises the calls.
class ZyrPayloadSpares {
public:
    static constexpr size_t MIN_SIZE_ = 64 * 1024;
    static constexpr size_t MAX_BYTES_ = 16 * 1024 * 1024;
    static constexpr size_t MAX_COUNT_ = 32;

    ZyrPayloadSpares();
    ~ZyrPayloadSpares();
    ZyrPayloadSpares(const ZyrPayloadSpares&) = delete;
    ZyrPayloadSpares& operator=(const ZyrPayloadSpares&) = delete;

    // A new buffer of the heap of at least size bytes (one at least, so that
    // null always means failure), aligned to a cache line: a read(2) into a
    // buffer that starts a few bytes past a page, as the heap's own large
    // buffers do, copies several times slower on some processors.
    static void* allocate(size_t size);

    // The newest spare that serves size bytes, taken out of the spares; null
    // when none does.
    void* take(size_t size);
    // Keeps a buffer given back; false (the buffer still the caller's) when
    // it is not one to keep.
    bool keep(void* buffer);
    // Frees every spare.
    void clear();

    // Whether a spare could serve size bytes, or a buffer given back could be
    // kept, at all: a small file's buffers are neither, and need not wait
    // for the owner's serialisation.
    static bool mayServe(size_t size) { return size >= MIN_SIZE_ - MIN_SIZE_ / 4; }
    static bool mayKeep(const void* buffer);

private:
    std::vector<std::pair<void*, size_t>> _spares;  // buffer and usable size, oldest first
    size_t _bytes = 0;
};

}  // namespace _zyr::_rt
