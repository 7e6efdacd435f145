#pragma once

#include <cstdint>

#include "sefo/security/SefoHashTransformation.h"

namespace CryptoPP {
class MessageAuthenticationCode;
}

namespace sefo::security::key {
class SefoKey;
}

namespace sefo::security::_hash {

// A hash object over a library MAC, keyed from a foundation secret key.
// After init it is used like any hash object: updates, then digest for the
// tag, which leaves the MAC restarted with the same key.
class SefoAuthenticationMessageCode : public SefoHashTransformation {
public:
    // Only the factory's makeMac builds one; a null MAC gives a null library hash.
    explicit SefoAuthenticationMessageCode(CryptoPP::MessageAuthenticationCode* mac);
    ~SefoAuthenticationMessageCode() override;

    // Keys the MAC with the bytes of a SefoSecretKey (exactly that class).
    // With an initial vector (ivLength 0 meaning the key length) it is handed
    // to the library as well; a MAC that takes none is keyed without it.
    void init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength);

protected:
    void _checkMac() const;
    void __init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength);
    void _destruct();

private:
    CryptoPP::MessageAuthenticationCode* _mac = nullptr;
};

}  // namespace sefo::security::_hash
