#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"

namespace sefo::security::key::_factory {

// The public key the key factory makes from an X.509 encoded key.
class SefoX509PublicKey : public sefo::security::key::SefoPublicKey {
public:
    SefoX509PublicKey() noexcept;
    SefoX509PublicKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoX509PublicKey(const SefoX509PublicKey& other);
    ~SefoX509PublicKey() override;

    SefoX509PublicKey& operator=(const SefoX509PublicKey& other);

    SefoX509PublicKey* createClone() const override;

    // A new key, owned by the caller, from an encoded key whose format is
    // "X.509"; Ed25519/Ed448 names become "EdDSA", X25519/X448 "XDH".
    static SefoX509PublicKey* createInstance(const sefo::security::keyspec::SefoX509EncodedKeySpec& keySpec);
};

}  // namespace sefo::security::key::_factory
