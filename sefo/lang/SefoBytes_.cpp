#include "sefo/lang/SefoBytes_.h"

#include <cstring>
#include <new>
#include <string.h>

#include "sefo/rt/SefoStdException.h"

namespace sefo::lang {

SefoBytes_::SefoBytes_() : _array(nullptr), _length(0) {}

SefoBytes_::SefoBytes_(uint64_t length, const uint8_t* bytes) : _array(nullptr), _length(0) {
    _assign(length, bytes);
}

SefoBytes_::SefoBytes_(const SefoBytes_& other) : _array(nullptr), _length(0) {
    _assign(other._length, other._array);
}

SefoBytes_& SefoBytes_::operator=(const SefoBytes_& other) {
    if (this != &other) {
        // Build the copy first so that a failed allocation leaves this intact.
        SefoBytes_ copy(other);
        _release();
        _array = copy._array;
        _length = copy._length;
        copy._array = nullptr;
        copy._length = 0;
    }
    return *this;
}

SefoBytes_::~SefoBytes_() {
    _release();
}

void SefoBytes_::_assign(uint64_t length, const uint8_t* bytes) {
    if (length == 0) {
        return;
    }
    try {
        _array = new uint8_t[length]();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::lang::SefoBytes", __LINE__, e);
    }
    _length = length;
    if (bytes != nullptr) {
        memcpy(_array, bytes, length);
    }
}

void SefoBytes_::_release() {
    if (_array != nullptr) {
        explicit_bzero(_array, _length);
        delete[] _array;
    }
    _array = nullptr;
    _length = 0;
}

}  // namespace sefo::lang
