#include "sefo/security/base/SefoEncodedKeySpec.h"

#include <cstring>
#include <new>
#include <utility>

#include <openssl/crypto.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::keyspec {

namespace {
constexpr const char* CLAZZ = "sefo::security::spec::SefoEncodedKeySpec";
}

SefoEncodedKeySpec::SefoEncodedKeySpec() noexcept = default;

SefoEncodedKeySpec::SefoEncodedKeySpec(const void* bytes, size_t length, const std::string& format,
                                       const std::string& algorithm) {
    _load(bytes, length, format, algorithm);
}

SefoEncodedKeySpec::SefoEncodedKeySpec(const SefoEncodedKeySpec& other) : SefoKeySpec(other) {
    _copyInDeep(other);
}

SefoEncodedKeySpec::~SefoEncodedKeySpec() {
    _destruct();
}

SefoEncodedKeySpec& SefoEncodedKeySpec::operator=(const SefoEncodedKeySpec& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoEncodedKeySpec* SefoEncodedKeySpec::createClone() const {
    try {
        return new SefoEncodedKeySpec(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

size_t SefoEncodedKeySpec::getEncoded(void* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity < _length) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, _length,
                                                         "The given length is less than the length encoded.");
    }
    if (_length != 0) {
        std::memcpy(buffer, _bytes, _length);
    }
    return _length;
}

void SefoEncodedKeySpec::_load(const void* bytes, size_t length, const std::string& format,
                               const std::string& algorithm) {
    if (bytes == nullptr && length != 0) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    uint8_t* block = nullptr;
    std::string formatCopy;
    std::string algorithmCopy;
    try {
        formatCopy = format;
        algorithmCopy = algorithm;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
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

void SefoEncodedKeySpec::_copyInDeep(const SefoEncodedKeySpec& other) {
    _load(other._bytes, other._length, other._format, other._algorithm);
}

void SefoEncodedKeySpec::_destruct() noexcept {
    if (_length != 0) {
        OPENSSL_cleanse(_bytes, _length);
    }
    delete[] _bytes;
    _bytes = nullptr;
    _length = 0;
}

}  // namespace sefo::security::keyspec
