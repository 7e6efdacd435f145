#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security::_pki::key {

// Base of the public-key readers: the base64 body collected so far and the
// public key blob decoded from it. A public key holds no decrypted private
// key. Its exceptions name the reader's class, given at construction.
class SefoRawBasePublicKey : public SefoPKIRawCredential {
public:
    ~SefoRawBasePublicKey() override;

    bool hasDecryptedBinaryPrivateKey() const override { return false; }
    // Always SefoIllegalStateException.
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override;
    uint64_t getDecryptedBinaryPrivateKeyLength() const override;

protected:
    SefoRawBasePublicKey(const char* clazz, const char* signature, int32_t loadMode);

    // Decodes the base64 text into the public blob; answers its length.
    uint64_t _decodeRawPublicKeyFromBase64();
    // Parses the public blob as an RFC 4253 key, checking its key type
    // against expectedKeyType when one is given. No blob:
    // SefoIllegalStateException.
    using SefoPKIRawCredential::_parseBinaryPublicKeyAsRFC4253;
    void _parseBinaryPublicKeyAsRFC4253(const char* expectedKeyType);
    // Appends one body line, blanks and tabs at both ends removed.
    void _appendBase64Line(const std::string& line);

    std::string _base64Text;
    unsigned char* _publicBlob = nullptr;
    uint64_t _publicBlobLength = 0;

private:
    const char* _clazz;
};

}  // namespace sefo::security::_pki::key
