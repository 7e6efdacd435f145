/*
 * Holds bytes that are filled and drained in turns: prepareFill rewinds a fully drained buffer but
 * refuses one drained only in part. push goes through prepareFill and commit, and shift moves the
 * cursor over bytes already read. init provides the storage the others work on.
 */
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
    // explicit_bzero, because a plain memset right before the delete may be optimized away.
    if (_storage != nullptr) ::explicit_bzero(_storage, _capacity);
    delete[] _storage;
}

void ZyrtBuffer::init(size_t capacity) {
    uint8_t* storage = nullptr;
    try {
        // Allocated before the old storage is freed, so a failure leaves the buffer unchanged.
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

uint8_t* ZyrtBuffer::prepareFill() {
    if (_consumed > 0) {
        if (_consumed < _filled) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "The buffer is now reading to flush.");
        }
        _reset();
    }
    return _writePosition;
}

void ZyrtBuffer::commit(size_t length) {
    if (length > getRoom()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The buffer will overflow.");
    _writePosition += length;
    _filled += length;
}

size_t ZyrtBuffer::push(const void* data, size_t length) {
    uint8_t* at = prepareFill();
    // With room for 3, an offer of 10 takes 3; the caller keeps the other 7.
    const size_t taken = std::min(getRoom(), length);
    if (taken > 0) std::memcpy(at, data, taken);
    commit(taken);
    return taken;
}

size_t ZyrtBuffer::shift(size_t length) {
    if (length > _filled - _consumed) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The cursor will overflow.");
    }
    _cursor += length;
    _consumed += length;
    // The total since the last reset, not this step's length.
    return _consumed;
}

}  // namespace _zyr::transport
