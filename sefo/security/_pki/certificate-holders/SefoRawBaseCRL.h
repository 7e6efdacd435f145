#pragma once

#include <cstdint>

#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security::_pki::cert {

// Base of the PEM certificate revocation list holders: such a block carries no key material, so
// there is never a decrypted private key. Each concrete holder supplies
// loadLine with its own END line.
class SefoRawBaseCRL : public sefo::security::_pki::SefoPKIRawCredential {
public:
    ~SefoRawBaseCRL() override;

    bool hasDecryptedBinaryPrivateKey() const override { return false; }
    // Always SefoIllegalStateException.
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override;
    uint64_t getDecryptedBinaryPrivateKeyLength() const override;

protected:
    SefoRawBaseCRL(const char* signature, int32_t loadMode);
};

}  // namespace sefo::security::_pki::cert
