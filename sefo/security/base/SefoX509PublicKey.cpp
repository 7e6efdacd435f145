#include "sefo/security/base/SefoX509PublicKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoKeyUtility.h"

namespace sefo::security::key::_factory {

SefoX509PublicKey::SefoX509PublicKey() noexcept = default;

SefoX509PublicKey::SefoX509PublicKey(const void* bytes, size_t length, const std::string& format,
                                     const std::string& algorithm)
    : sefo::security::key::SefoPublicKey(bytes, length, format, algorithm) {}

SefoX509PublicKey::SefoX509PublicKey(const SefoX509PublicKey& other) = default;

SefoX509PublicKey::~SefoX509PublicKey() = default;

SefoX509PublicKey& SefoX509PublicKey::operator=(const SefoX509PublicKey& other) = default;

SefoX509PublicKey* SefoX509PublicKey::createClone() const {
    try {
        return new SefoX509PublicKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::key::_factory::SefoX509PublicKey", __LINE__, e);
    }
}

SefoX509PublicKey* SefoX509PublicKey::createInstance(const sefo::security::keyspec::SefoX509EncodedKeySpec& keySpec) {
    return SefoKeyUtility::_createKeyFromSpec<SefoX509PublicKey>(
        keySpec, "X.509", "sefo::security::key::_factory::SefoX509PublicKey", __LINE__,
        "A key format of the given key specification is not 'X.509'.");
}

}  // namespace sefo::security::key::_factory
