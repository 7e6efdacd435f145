#include "sefo/security/base/SefoEncodedKeySpec.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::keyspec {

namespace {
constexpr const char* CLAZZ = "sefo::security::spec::SefoEncodedKeySpec";
}

SefoEncodedKeySpec::SefoEncodedKeySpec() noexcept = default;

SefoEncodedKeySpec::SefoEncodedKeySpec(const void* bytes, size_t length, const std::string& format,
                                       const std::string& algorithm) {
    _encoding.load(CLAZZ, bytes, length, format, algorithm);
}

SefoEncodedKeySpec::SefoEncodedKeySpec(const SefoEncodedKeySpec& other) : SefoKeySpec(other) {
    _encoding.load(CLAZZ, other._encoding);
}

SefoEncodedKeySpec::~SefoEncodedKeySpec() = default;

SefoEncodedKeySpec& SefoEncodedKeySpec::operator=(const SefoEncodedKeySpec& other) {
    if (this != &other) {
        _encoding.wipe();
        _encoding.load(CLAZZ, other._encoding);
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
    return _encoding.copyTo(CLAZZ, buffer, capacity);
}

}  // namespace sefo::security::keyspec
