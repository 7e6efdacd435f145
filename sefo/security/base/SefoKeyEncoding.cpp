#include "sefo/security/base/SefoKeyEncoding.h"

#include <cstring>
#include <new>
#include <utility>

#include <openssl/crypto.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

void SefoKeyEncoding::load(const char* clazz, const void* bytes, size_t length, const std::string& format,
                           const std::string& algorithm) {
    if (bytes == nullptr && length != 0) {
        throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    }
    std::string formatCopy;
    std::string algorithmCopy;
    try {
        formatCopy = format;
        algorithmCopy = algorithm;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__, e);
    }
    uint8_t* block = nullptr;
    if (length != 0) {
        block = new (std::nothrow) uint8_t[length];
        if (block == nullptr) {
            throw sefo::_rt::SefoStdException(clazz, __LINE__, std::bad_alloc());
        }
        std::memcpy(block, bytes, length);
    }
    wipe();
    _bytes = block;
    _length = length;
    _format = std::move(formatCopy);
    _algorithm = std::move(algorithmCopy);
}

size_t SefoKeyEncoding::copyTo(const char* clazz, void* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity < _length) {
        throw sefo::_rt::SefoInsufficientBufferException(clazz, __LINE__, _length,
                                                         "The given length is less than the length encoded.");
    }
    if (_length != 0) {
        std::memcpy(buffer, _bytes, _length);
    }
    return _length;
}

void SefoKeyEncoding::wipe() noexcept {
    if (_length != 0) {
        OPENSSL_cleanse(_bytes, _length);
    }
    delete[] _bytes;
    _bytes = nullptr;
    _length = 0;
}

}  // namespace sefo::security::key
