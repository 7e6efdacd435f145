#include "sefo/security/base/SefoPKCS8PrivateKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoKeyUtility.h"

namespace sefo::security::key::_factory {

SefoPKCS8PrivateKey::SefoPKCS8PrivateKey() noexcept = default;

SefoPKCS8PrivateKey::SefoPKCS8PrivateKey(const void* bytes, size_t length, const std::string& format,
                                         const std::string& algorithm)
    : sefo::security::key::SefoPrivateKey(bytes, length, format, algorithm) {}

SefoPKCS8PrivateKey::SefoPKCS8PrivateKey(const SefoPKCS8PrivateKey& other) = default;

SefoPKCS8PrivateKey::~SefoPKCS8PrivateKey() = default;

SefoPKCS8PrivateKey& SefoPKCS8PrivateKey::operator=(const SefoPKCS8PrivateKey& other) = default;

SefoPKCS8PrivateKey* SefoPKCS8PrivateKey::createClone() const {
    try {
        return new SefoPKCS8PrivateKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::key::_factory::SefoPKCS8PrivateKey", __LINE__, e);
    }
}

SefoPKCS8PrivateKey* SefoPKCS8PrivateKey::createInstance(
    const sefo::security::keyspec::SefoPKCS8EncodedKeySpec& keySpec) {
    return SefoKeyUtility::_createKeyFromSpec<SefoPKCS8PrivateKey>(
        keySpec, "PKCS#8", "sefo::security::key::_factory::SefoPKCS8PrivateKey", __LINE__,
        "A key format of the given key specification is not 'PKCS#8'.");
}

}  // namespace sefo::security::key::_factory
