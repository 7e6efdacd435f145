#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawOpenSSLPrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a traditional PEM "EC PRIVATE KEY" block.
class SefoRawECPrivateKey : public SefoRawOpenSSLPrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN EC PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END EC PRIVATE KEY-----";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawECPrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawECPrivateKey() override;

private:
    SefoRawECPrivateKey(const std::string& passphrase, int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
