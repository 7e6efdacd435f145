#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawPuTTYPrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a PuTTY private key file of format version 3, which adds the
// Argon2 key-derivation headers. Those headers are read wherever they stand,
// inside a counted block too.
class SefoRawPuTTYVersion3PrivateKey : public SefoRawPuTTYPrivateKey {
public:
    static constexpr const char HEADER_NAME[] = "PuTTY-User-Key-File-3";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawPuTTYVersion3PrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawPuTTYVersion3PrivateKey() override;

protected:
    void _loadLine(const std::string& line) override;
    unsigned char* _ptty_decrypt(const unsigned char* blob, uint64_t length, int32_t cipherKind, int32_t kdfKind,
                                 uint64_t& outLength) override;
    const char* _macDigestName() const noexcept override { return "SHA256"; }
    // Bytes 48 to 79 of the Argon2 output for an encrypted file, else empty.
    void _queryMACKey(std::string& key) const override;

private:
    SefoRawPuTTYVersion3PrivateKey(const std::string& passphrase, int32_t loadMode);

    void _loadKeyDerivation(const std::string& line);
    int32_t _loadDecimal(const std::string& line, const char* name, const char* debugFormat);

    int32_t _argon2Flavor = -1;  // 0 Argon2d, 1 Argon2i, 2 Argon2id
    int32_t _argon2Memory = 0;
    int32_t _argon2Passes = 0;
    int32_t _argon2Parallelism = 0;
    unsigned char* _salt = nullptr;
    uint64_t _saltLength = 0;
};

}  // namespace sefo::security::_pki::key
