#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::transport {

// A byte buffer of fixed capacity with a read cursor. Bytes are pushed at the
// write position and consumed from the cursor; once everything pushed has
// been consumed, the next push starts again at the beginning. A byte-stream
// utility gathers outgoing bytes in one and holds received bytes in another;
// each buffer belongs to one direction and has no lock of its own. The
// storage is overwritten with zeros when the buffer goes.
class ZyrtBuffer {
public:
    ZyrtBuffer() = default;
    ZyrtBuffer(const ZyrtBuffer&) = delete;
    ZyrtBuffer& operator=(const ZyrtBuffer&) = delete;
    virtual ~ZyrtBuffer();

    // Allocates exactly capacity bytes (SefoStdException when that fails).
    void init(size_t capacity);
    // Copies as many bytes as fit and answers how many (0 when full). Pushing
    // while consumed bytes are followed by unconsumed ones is refused with
    // SefoIllegalStateException: the buffer is being drained.
    size_t push(const void* data, size_t length);
    // The write position, for bytes written in place (a receive into the
    // buffer); getRoom() bytes fit there. It rewinds and refuses as push
    // does. commit counts length bytes written there as pushed; more than the
    // room is refused with SefoIllegalArgumentException.
    uint8_t* prepareFill();
    size_t getRoom() const noexcept { return _capacity - _filled; }
    void commit(size_t length);
    // Consumes length bytes and answers the bytes consumed since the rewind;
    // more than remain is refused with SefoIllegalArgumentException.
    size_t shift(size_t length);

    uint8_t* getCursor() const noexcept { return _cursor; }
    size_t getLengthRemaining() const noexcept { return _filled - _consumed; }
    size_t getLength() const noexcept { return _capacity; }
    void _reset() noexcept;
    void lock() noexcept {}
    void unlock() noexcept {}

private:
    uint8_t* _storage = nullptr;
    size_t _capacity = 0;
    uint8_t* _writePosition = nullptr;
    uint8_t* _cursor = nullptr;
    size_t _consumed = 0;
    size_t _filled = 0;
};

}  // namespace _zyr::transport
