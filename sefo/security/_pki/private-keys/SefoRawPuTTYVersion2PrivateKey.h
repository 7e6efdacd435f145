#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawPuTTYPrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a PuTTY private key file of format version 2.
class SefoRawPuTTYVersion2PrivateKey : public SefoRawPuTTYPrivateKey {
public:
    static constexpr const char HEADER_NAME[] = "PuTTY-User-Key-File-2";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawPuTTYVersion2PrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawPuTTYVersion2PrivateKey() override;

protected:
    unsigned char* _ptty_decrypt(const unsigned char* blob, uint64_t length, int32_t cipherKind, int32_t kdfKind,
                                 uint64_t& outLength) override;
    const char* _macDigestName() const noexcept override { return "SHA1"; }
    // SHA-1 of the format's MAC-key label and the passphrase.
    void _queryMACKey(std::string& key) const override;

private:
    SefoRawPuTTYVersion2PrivateKey(const std::string& passphrase, int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
