/*
 * Recycles large heap buffers through a vector ordered from oldest to newest: keep appends at the
 * back, take searches from the back, and eviction removes from the front. _bytes is the sum of the
 * recorded sizes, so it must change together with every insertion and removal.
 */
#include "engine/runtime/interprocess/ZyrPayloadSpares.h"

#include <malloc.h>

#include <cstdlib>
#include <iterator>

namespace _zyr::_rt {

namespace {

constexpr size_t CACHE_LINE = 64;

}  // namespace

void* ZyrPayloadSpares::allocate(size_t size) {
    void* buffer = nullptr;
    return posix_memalign(&buffer, CACHE_LINE, size == 0 ? 1 : size) == 0 ? buffer : nullptr;
}

ZyrPayloadSpares::ZyrPayloadSpares() {
    _spares.reserve(MAX_COUNT_);
}

ZyrPayloadSpares::~ZyrPayloadSpares() {
    clear();
}

void* ZyrPayloadSpares::take(size_t size) {
    for (auto it = _spares.rbegin(); it != _spares.rend(); ++it) {
        // A 100,000-byte spare serves requests from 75,000 to 100,000 bytes; a request for 70,000
        // skips it.
        if (it->second < size || it->second - it->second / 4 > size) continue;
        void* buffer = it->first;
        _bytes -= it->second;
        // base() of a reverse iterator points one element further on, hence the step by next
        // before erasing.
        _spares.erase(std::next(it).base());
        return buffer;
    }
    return nullptr;
}

bool ZyrPayloadSpares::mayKeep(const void* buffer) {
    const size_t size = buffer != nullptr ? malloc_usable_size(const_cast<void*>(buffer)) : 0;
    return size >= MIN_SIZE_ && size <= MAX_BYTES_;
}

bool ZyrPayloadSpares::keep(void* buffer) {
    if (!mayKeep(buffer)) return false;
    const size_t size = malloc_usable_size(buffer);
    while (!_spares.empty() && (_bytes + size > MAX_BYTES_ || _spares.size() >= MAX_COUNT_)) {
        std::free(_spares.front().first);
        _bytes -= _spares.front().second;
        _spares.erase(_spares.begin());
    }
    _spares.emplace_back(buffer, size);  // within the capacity reserved
    _bytes += size;
    return true;
}

void ZyrPayloadSpares::clear() {
    for (const auto& spare : _spares) std::free(spare.first);
    _spares.clear();
    _bytes = 0;
}

}  // namespace _zyr::_rt
