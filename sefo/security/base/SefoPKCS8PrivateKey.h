#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPrivateKey.h"

namespace sefo::security::key::_factory {

// The private key the key factory makes from a PKCS#8 encoded key.
class SefoPKCS8PrivateKey : public sefo::security::key::SefoPrivateKey {
public:
    SefoPKCS8PrivateKey() noexcept;
    SefoPKCS8PrivateKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoPKCS8PrivateKey(const SefoPKCS8PrivateKey& other);
    ~SefoPKCS8PrivateKey() override;

    SefoPKCS8PrivateKey& operator=(const SefoPKCS8PrivateKey& other);

    SefoPKCS8PrivateKey* createClone() const override;

    // A new key, owned by the caller, from an encoded key whose format is
    // "PKCS#8"; Ed25519/Ed448 names become "EdDSA", X25519/X448 "XDH".
    static SefoPKCS8PrivateKey* createInstance(const sefo::security::keyspec::SefoPKCS8EncodedKeySpec& keySpec);
};

}  // namespace sefo::security::key::_factory
