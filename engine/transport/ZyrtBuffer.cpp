#include "engine/transport/ZyrtBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtBuffer";
}

ZyrtBuffer::~ZyrtBuffer() {
    delete[] _storage;
}

void ZyrtBuffer::init(size_t capacity) {
    uint8_t* storage = nullptr;
    try {
        storage = new uint8_t[capacity];
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    delete[] _storage;
    _storage = storage;
    _capacity = capacity;
    _reset();
}

void ZyrtBuffer::_reset() noexcept {
    _writePosition = _storage;
    _cursor = _storage;
    _consumed = 0;
    _filled = 0;
}

size_t ZyrtBuffer::push(const void* data, size_t length) {
    if (_consumed > 0) {
        if (_consumed < _filled) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "The buffer is now reading to flush.");
        }
        _reset();
    }
    const size_t taken = std::min(_capacity - _filled, length);
    if (taken > 0) {
        std::memcpy(_writePosition, data, taken);
        _writePosition += taken;
        _filled += taken;
    }
    return taken;
}

size_t ZyrtBuffer::shift(size_t length) {
    if (length > _filled - _consumed) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The cursor will overflow.");
    }
    _cursor += length;
    _consumed += length;
    return _consumed;
}

}  // namespace _zyr::transport
