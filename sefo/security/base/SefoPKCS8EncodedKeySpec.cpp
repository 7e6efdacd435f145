#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::keyspec {

SefoPKCS8EncodedKeySpec::SefoPKCS8EncodedKeySpec() noexcept = default;

SefoPKCS8EncodedKeySpec::SefoPKCS8EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm)
    : SefoEncodedKeySpec(bytes, length, "PKCS#8", algorithm) {}

SefoPKCS8EncodedKeySpec::SefoPKCS8EncodedKeySpec(const SefoPKCS8EncodedKeySpec& other) = default;

SefoPKCS8EncodedKeySpec::~SefoPKCS8EncodedKeySpec() = default;

SefoPKCS8EncodedKeySpec& SefoPKCS8EncodedKeySpec::operator=(const SefoPKCS8EncodedKeySpec& other) = default;

SefoPKCS8EncodedKeySpec* SefoPKCS8EncodedKeySpec::createClone() const {
    try {
        return new SefoPKCS8EncodedKeySpec(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::keyspec::SefoPKCS8EncodedKeySpec", __LINE__, e);
    }
}

}  // namespace sefo::security::keyspec
