#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security::_pki::key {

// Base of the private-key readers: the base64 body collected so far and the
// binary private key decoded from it (replaced by the decrypted bytes once a
// key has been decrypted). Its exceptions name the reader's class, given at
// construction.
class SefoRawBasePrivateKey : public SefoPKIRawCredential {
public:
    ~SefoRawBasePrivateKey() override;

    // True only when decrypted bytes are held.
    bool hasDecryptedBinaryPrivateKey() const override;
    // The decrypted bytes; SefoIllegalStateException when none are held.
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override;
    uint64_t getDecryptedBinaryPrivateKeyLength() const override;

protected:
    SefoRawBasePrivateKey(const char* clazz, const char* signature, int32_t loadMode);
    SefoRawBasePrivateKey(const char* clazz, const char* signature, const std::string& passphrase, int32_t loadMode);

    // Decodes the base64 text into the binary private key; answers its length.
    uint64_t _decodeRawPrivateKeyFromBase64();
    void _decodeRawFromBase64(const std::string& text, unsigned char** buffer, uint64_t& length) const;
    // Appends one body line, blanks and tabs at both ends removed.
    void _appendBase64Line(std::string& target, const std::string& line);

    // One SSH string read from a decoded key: a fresh malloc'ed copy that is
    // wiped and freed when the field goes out of scope.
    struct Field {
        unsigned char* bytes = nullptr;
        uint32_t length = 0;
        Field() = default;
        Field(const Field&) = delete;
        Field& operator=(const Field&) = delete;
        ~Field();
    };
    // Read one field at pos, with left bytes remaining, and advance both; a
    // field longer than what remains raises SefoStdException naming clazz
    // (nothing is allocated for it).
    static void _readField(unsigned char*& pos, uint64_t& left, Field& field, const char* clazz);
    static uint32_t _readUint32(unsigned char*& pos, uint64_t& left, const char* clazz);

    std::string _base64Text;
    unsigned char* _binaryPrivateKey = nullptr;
    uint64_t _binaryPrivateKeyLength = 0;
    bool _decrypted = false;

private:
    const char* _clazz;
};

}  // namespace sefo::security::_pki::key
