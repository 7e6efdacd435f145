#pragma once

#include <atomic>
#include <cstdint>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer {

// A file's resume position and the bytes of it counted as moved: the amount
// to move is the file's size, less the resume position when only the rest
// moves. One thread counts; others may read.
class ZyrdtResumeAmount {
public:
    // A position past size throws SefoIllegalArgumentException naming clazz
    // and changes nothing; size itself is accepted.
    void set(const char* clazz, uint64_t size, uint64_t position, bool restOnly) {
        if (position > size) throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);
        _position = position;
        _restOnly = restOnly;
    }
    uint64_t position() const { return _position; }
    bool restOnly() const { return _restOnly; }

    uint64_t expected(uint64_t size) const { return _restOnly ? size - _position : size; }
    uint64_t remaining(uint64_t size) const {
        const uint64_t amount = expected(size);
        const uint64_t counted = _counted.load(std::memory_order_relaxed);
        return counted < amount ? amount - counted : 0;
    }
    // Counts bytes, never beyond the amount to move; answers those counted.
    uint64_t add(uint64_t size, uint64_t bytes) {
        const uint64_t amount = expected(size);
        const uint64_t counted = _counted.load(std::memory_order_relaxed);
        if (counted >= amount) return 0;
        const uint64_t taken = bytes < amount - counted ? bytes : amount - counted;
        _counted.store(counted + taken, std::memory_order_relaxed);
        return taken;
    }

private:
    uint64_t _position = 0;
    bool _restOnly = false;
    std::atomic<uint64_t> _counted{0};
};

}  // namespace _zyr::driver::transfer
