#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of an OpenSSH "openssh-key-v1" private key block. It collects the
// base64 body up to the end line; then (load modes 0 to 2) it decodes the
// file, stores the public key, decrypts the private section (bcrypt-pbkdf,
// AES-256 CBC or CTR; load mode 0 only) and stores the key numbers. A wrong
// passphrase shows as differing check integers: SefoStdException.
class SefoRawOpenSSHPrivateKey : public SefoRawBasePrivateKey {
public:
    static constexpr const char BEGIN_LINE[] = "-----BEGIN OPENSSH PRIVATE KEY-----";
    static constexpr const char END_LINE[] = "-----END OPENSSH PRIVATE KEY-----";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawOpenSSHPrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawOpenSSHPrivateKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    // A further line gives SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

private:
    SefoRawOpenSSHPrivateKey(const std::string& passphrase, int32_t loadMode);

    void _loadRawPrivateKey(const std::string& line);
    // The decoded openssh-key-v1 block, in its steps: the magic, the cipher
    // and key derivation with their options, the one public key, and the
    // private section (decrypted where a cipher protects it), whose key
    // part is then parsed. A malformed block gives SefoStdException.
    void _parseBinaryRawPrivateKey();
    void _readMagic(unsigned char*& pos, uint64_t& left);
    void _readCipherAndKdf(unsigned char*& pos, uint64_t& left);
    // The private section as the key's bytes: as it is without a cipher,
    // else decrypted with the pass phrase (none given:
    // SefoIllegalArgumentException); false, leaving it unread, when the
    // load mode asks for no decryption.
    bool _takePrivateSection(Field& section);
    void _parseKDFOptions(unsigned char* options, uint64_t length);
    void _parsePrivateKeyPart();
    void _parseRSAPrivateKeyPart(unsigned char* pos, uint64_t left);
    void _parseECDSAPrivateKeyPart(unsigned char* pos, uint64_t left);
    void _parseEdDSAPrivateKeyPart(unsigned char* pos, uint64_t left);

    int32_t _cipherKind = 0;
    int32_t _kdfKind = 0;
    unsigned char* _salt = nullptr;
    uint64_t _saltLength = 0;
    uint32_t _rounds = 0;
};

}  // namespace sefo::security::_pki::key
