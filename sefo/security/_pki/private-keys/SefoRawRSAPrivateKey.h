#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawOpenSSLPrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a traditional PEM "RSA PRIVATE KEY" block.
class SefoRawRSAPrivateKey : public SefoRawOpenSSLPrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN RSA PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END RSA PRIVATE KEY-----";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawRSAPrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawRSAPrivateKey() override;

private:
    SefoRawRSAPrivateKey(const std::string& passphrase, int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
