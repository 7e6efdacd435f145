/*
 * Recycles heap blocks between threads through a list guarded by one mutex. tryTake hands out a
 * kept block or a new one from malloc, and the ZyrpPooledBytes around it returns it through
 * _giveBack. A block that left its wrapper by release can still come back through giveBack. _bytes
 * stays the sum of the capacities in _kept.
 */
#include "engine/protocol/framing/ZyrpBlockPool.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

ZyrpPooledBytes& ZyrpPooledBytes::operator=(ZyrpPooledBytes&& other) noexcept {
    if (this != &other) {
        reset();
        // Pool and capacity are copied before release, which clears them in other.
        _pool = other._pool;
        _capacity = other._capacity;
        _data = other.release();
    }
    return *this;
}

void ZyrpPooledBytes::reset() noexcept {
    if (_data != nullptr) _pool->_giveBack(_data, _capacity);
    release();
}

uint8_t* ZyrpPooledBytes::release() noexcept {
    uint8_t* data = _data;
    _pool = nullptr;
    _data = nullptr;
    _capacity = 0;
    return data;
}

ZyrpBlockPool& ZyrpBlockPool::shared() {
    static ZyrpBlockPool* const pool = new ZyrpBlockPool();
    return *pool;
}

ZyrpBlockPool::~ZyrpBlockPool() {
    for (size_t i = 0; i < _count; ++i) std::free(_kept[i].data);
}

ZyrpPooledBytes ZyrpBlockPool::tryTake(size_t length) {
    // A larger length would wrap in the rounding below and yield too small a block.
    if (length > SIZE_MAX - GRAIN_) return {};
    uint8_t* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // The latest given back first: its pages are the likeliest in cache.
        for (size_t i = _count; i-- != 0;) {
            if (_kept[i].capacity < length) continue;
            const Block block = _kept[i];
            // The last entry fills the gap, so the kept blocks stay contiguous.
            _kept[i] = _kept[--_count];
            _bytes -= block.capacity;
            return ZyrpPooledBytes(this, block.data, block.capacity);
        }
        // Kept blocks too small for what messages now need go one by one.
        if (_count != 0) {
            dropped = _kept[--_count].data;
            _bytes -= _kept[_count].capacity;
        }
    }
    // The heap is called outside the lock; free ignores null when nothing was dropped.
    std::free(dropped);
    // Rounds up to whole grains: 4096 stays 4096, 4097 becomes 8192, and 0 becomes 4096.
    const size_t capacity = length == 0 ? GRAIN_ : (length + GRAIN_ - 1) / GRAIN_ * GRAIN_;
    auto* data = static_cast<uint8_t*>(std::malloc(capacity));
    if (data == nullptr) return {};
    return ZyrpPooledBytes(this, data, capacity);
}

ZyrpPooledBytes ZyrpBlockPool::take(size_t length, const char* clazz, int line) {
    ZyrpPooledBytes block = tryTake(length);
    if (!block) throw sefo::_rt::SefoStdException(clazz, line, std::bad_alloc());
    return block;
}

void ZyrpBlockPool::giveBack(uint8_t* data) noexcept {
    // release dropped the capacity, so the heap is asked for it.
    if (data != nullptr) _giveBack(data, malloc_usable_size(data));
}

void ZyrpBlockPool::_giveBack(uint8_t* data, size_t capacity) noexcept {
    {
        std::lock_guard<std::mutex> guard(_lock);
        // _bytes never exceeds KEPT_BYTES_, so the subtraction cannot wrap.
        if (_count < KEPT_BLOCKS_ && capacity <= KEPT_BYTES_ - _bytes) {
            _kept[_count++] = Block{data, capacity};
            _bytes += capacity;
            return;
        }
    }
    std::free(data);
}

size_t ZyrpBlockPool::keptBlocks() {
    std::lock_guard<std::mutex> guard(_lock);
    return _count;
}

size_t ZyrpBlockPool::keptBytes() {
    std::lock_guard<std::mutex> guard(_lock);
    return _bytes;
}

}  // namespace _zyr::proto::msg
