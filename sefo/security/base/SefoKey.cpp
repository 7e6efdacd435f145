#include "sefo/security/base/SefoKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::SefoKey";
}

SefoKey::SefoKey() noexcept = default;

SefoKey::SefoKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm) {
    _encoding.load(CLAZZ, bytes, length, format, algorithm);
}

SefoKey::SefoKey(const SefoKey& other) {
    _encoding.load(CLAZZ, other._encoding);
}

SefoKey::~SefoKey() = default;

SefoKey& SefoKey::operator=(const SefoKey& other) {
    if (this != &other) {
        _encoding.wipe();
        _encoding.load(CLAZZ, other._encoding);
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
    return _encoding.copyTo(CLAZZ, buffer, capacity);
}

const std::string& SefoKey::getFormat() const {
    return _encoding.format();
}

const std::string& SefoKey::getAlgorithm() const {
    return _encoding.algorithm();
}

}  // namespace sefo::security::key
