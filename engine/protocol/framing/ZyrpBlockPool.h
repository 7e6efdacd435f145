#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace _zyr::proto::msg {

class ZyrpBlockPool;

// A block of the C library's heap taken from a pool; letting go of it gives
// it back. Moves only.
class ZyrpPooledBytes {
public:
    ZyrpPooledBytes() = default;
    ZyrpPooledBytes(ZyrpPooledBytes&& other) noexcept { *this = static_cast<ZyrpPooledBytes&&>(other); }
    ZyrpPooledBytes& operator=(ZyrpPooledBytes&& other) noexcept;
    ~ZyrpPooledBytes() { reset(); }

    uint8_t* get() const { return _data; }
    size_t capacity() const { return _capacity; }
    explicit operator bool() const { return _data != nullptr; }
    // Gives the block back now.
    void reset() noexcept;
    // Hands the block over to the caller, who frees it with free or gives it
    // back with ZyrpBlockPool::giveBack.
    uint8_t* release() noexcept;

private:
    friend class ZyrpBlockPool;
    ZyrpPooledBytes(ZyrpBlockPool* pool, uint8_t* data, size_t capacity)
        : _pool(pool), _data(data), _capacity(capacity) {}

    ZyrpBlockPool* _pool = nullptr;
    uint8_t* _data = nullptr;
    size_t _capacity = 0;
};

// A small bounded free list of the blocks that envelopes and payloads need
// once per message. A block let go in one stage's thread is taken by the
// next message in another's, so the hot path neither allocates nor lets the
// heap hand its pages back only to fault them in again. Blocks are whole
// pages; at most KEPT_BLOCKS_ and KEPT_BYTES_ in all are kept, about what
// the stage queues of four bonded channels hold (stages that fall behind
// and catch up give back that much at once), and a request that no kept
// block fits drops one. A smaller bound made the blocks beyond it go
// through the heap on every such swing, where, between the small
// allocations around them, they left holes that the heap kept resident:
// across a 10 GiB upload on four channels the sending side then held 150
// to 170 MiB for about 55 MiB of blocks in use. The pool never holds more
// than was in use at once, so the bound does not raise the peak; it is what
// an idle process may keep after a transfer. The pool does not wipe: the
// blocks carry ciphertext and message bytes, never key material, and the
// decryption filter wipes decrypted handshake messages, which carry tokens,
// before it lets their blocks go.
class ZyrpBlockPool {
public:
    static constexpr size_t KEPT_BLOCKS_ = 256;
    static constexpr size_t KEPT_BYTES_ = size_t{64} << 20;
    static constexpr size_t GRAIN_ = 4096;

    // The process's pool. It is never destroyed, so that a message let go
    // late at exit still gives its block back safely.
    static ZyrpBlockPool& shared();

    ZyrpBlockPool() = default;
    // Frees the kept blocks; the blocks taken must have been let go before.
    ~ZyrpBlockPool();
    ZyrpBlockPool(const ZyrpBlockPool&) = delete;
    ZyrpBlockPool& operator=(const ZyrpBlockPool&) = delete;

    // At least length bytes (one at least), not zeroed; empty when the heap
    // fails.
    ZyrpPooledBytes tryTake(size_t length);
    // As tryTake; a failing heap is SefoStdException of clazz at line.
    ZyrpPooledBytes take(size_t length, const char* clazz, int line);
    // Takes back a block of the C library's heap, as release hands one over
    // (null is nothing): the receiving side's file writer lets its chunks'
    // received blocks go here, so that the next message is received into
    // pages already resident instead of pages the heap gave back and faults
    // in again.
    void giveBack(uint8_t* data) noexcept;

    size_t keptBlocks();
    size_t keptBytes();

private:
    friend class ZyrpPooledBytes;
    struct Block {
        uint8_t* data = nullptr;
        size_t capacity = 0;
    };
    void _giveBack(uint8_t* data, size_t capacity) noexcept;

    std::mutex _lock;
    std::array<Block, KEPT_BLOCKS_> _kept{};
    size_t _count = 0;
    size_t _bytes = 0;
};

}  // namespace _zyr::proto::msg
