#include "sefo/security/base/SefoX509EncodedKeySpec.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::keyspec {

SefoX509EncodedKeySpec::SefoX509EncodedKeySpec() noexcept = default;

SefoX509EncodedKeySpec::SefoX509EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm)
    : SefoEncodedKeySpec(bytes, length, "X.509", algorithm) {}

SefoX509EncodedKeySpec::SefoX509EncodedKeySpec(const SefoX509EncodedKeySpec& other) = default;

SefoX509EncodedKeySpec::~SefoX509EncodedKeySpec() = default;

SefoX509EncodedKeySpec& SefoX509EncodedKeySpec::operator=(const SefoX509EncodedKeySpec& other) = default;

SefoX509EncodedKeySpec* SefoX509EncodedKeySpec::createClone() const {
    try {
        return new SefoX509EncodedKeySpec(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::keyspec::SefoX509EncodedKeySpec", __LINE__, e);
    }
}

}  // namespace sefo::security::keyspec
