#include "sefo/security/base/SefoKey.h"

#include <cstring>
#include <new>
#include <utility>

#include <openssl/crypto.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::SefoKey";
}

SefoKey::SefoKey() noexcept = default;

SefoKey::SefoKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm) {
    _load(bytes, length, format, algorithm);
}

SefoKey::SefoKey(const SefoKey& other) {
    _copyInDeep(other);
}

SefoKey::~SefoKey() {
    _destruct();
}

SefoKey& SefoKey::operator=(const SefoKey& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoKey* SefoKey::createClone() const {
    try {
        return new SefoKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

size_t SefoKey::getEncoded(void* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity < _length) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, _length,
                                                         "The given length is less than the length encoded.");
    }
    if (_length != 0) {
        std::memcpy(buffer, _bytes, _length);
    }
    return _length;
}

const std::string& SefoKey::getFormat() const {
    return _format;
}

const std::string& SefoKey::getAlgorithm() const {
    return _algorithm;
}

void SefoKey::_load(const void* bytes, size_t length, const std::string& format, const std::string& algorithm) {
    if (bytes == nullptr && length != 0) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    std::string formatCopy;
    std::string algorithmCopy;
    try {
        formatCopy = format;
        algorithmCopy = algorithm;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    uint8_t* block = nullptr;
    if (length != 0) {
        block = new (std::nothrow) uint8_t[length];
        if (block == nullptr) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        }
        std::memcpy(block, bytes, length);
    }
    _destruct();
    _bytes = block;
    _length = length;
    _format = std::move(formatCopy);
    _algorithm = std::move(algorithmCopy);
}

void SefoKey::_copyInDeep(const SefoKey& other) {
    _load(other._bytes, other._length, other._format, other._algorithm);
}

void SefoKey::_destruct() noexcept {
    if (_length != 0) {
        OPENSSL_cleanse(_bytes, _length);
    }
    delete[] _bytes;
    _bytes = nullptr;
    _length = 0;
}

}  // namespace sefo::security::key
