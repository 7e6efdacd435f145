#pragma once

#include <string>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaSealedText.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

class ZyrsaTokenDecryptionKeyResolver;

// Type 3: the response carries the passphrase sealed under the session's
// data-encryption key (AES-256-CBC with PKCS#5 padding under a fresh IV, a
// fresh 32-byte nonce and SHA-256 over nonce, key and passphrase). The
// verifying side gets the same key from a resolver, decrypts and checks
// the digest.
class ZyrsaEncryptedToken : public ZyrsaAuthToken {
public:
    static const char* const NAME_;
    static const char* const CIPHER_TRANSFORM_;
    static const char* const CIPHER_KEY_ALG_;
    static const char* const MSGDIG_ALG_;
    // The only cipher (AES-256/CBC/PKCS#5) and digest (SHA-256) defined.
    static constexpr uint8_t ALG_AES256_CBC_ = 1;
    static constexpr uint8_t ALG_SHA256_ = 1;
    // The longest passphrase whose IV and padded ciphertext fit the 16-bit
    // ciphertext length.
    static constexpr size_t MAX_PASSPHRASE_LENGTH_ = 65503;

    ZyrsaEncryptedToken() noexcept : ZyrsaAuthToken(TYPE_ENCRYPTED_) {}
    ZyrsaEncryptedToken(uint8_t cipherAlgorithm, uint8_t digestAlgorithm) noexcept;
    ZyrsaEncryptedToken(uint8_t cipherAlgorithm, const uint8_t* encrypted, size_t length);
    ZyrsaEncryptedToken(const ZyrsaEncryptedToken& other);
    ZyrsaEncryptedToken& operator=(const ZyrsaEncryptedToken& other);
    ~ZyrsaEncryptedToken() override;

    ZyrsaAuthToken* createClone() const override;
    bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    void resetToMakeResponse() override;
    // Seals every byte of the passphrase, NUL bytes included.
    void makeResponse(const std::string& passphrase) override;
    bool verifyResponse(const void* context) override;
    std::string getTypeName() const override { return NAME_; }
    std::string getInformation() const override { return std::string(); }
    Result* takeResult() override { return _takeResult(); }
    void setResult(Result* result) override;
    void load(const uint8_t* buffer, size_t length, size_t& consumed) override;

    // The byte argument is not used.
    void setKeyToEncrypt(const uint8_t* key, size_t length, uint8_t unused);
    // Remembers the resolver; the token does not own it.
    void setKeyResolverToDecrypt(ZyrsaTokenDecryptionKeyResolver* resolver) noexcept { _resolver = resolver; }

    uint8_t getAlgorithm() const noexcept { return _cipherAlgorithm; }
    uint8_t getDigestAlgorithm() const noexcept { return _digestAlgorithm; }
    const uint8_t* getEncrypted() const noexcept { return _sealed.encrypted.data(); }
    uint16_t getLength() const noexcept { return static_cast<uint16_t>(_sealed.encrypted.size()); }
    // The passphrase that a successful verification revealed, up to its
    // first NUL byte; empty otherwise.
    const std::string& getPassword() const noexcept { return _password; }

protected:
    // Payload length of the response form (true) or the challenge (false).
    size_t _length(bool response) const noexcept;
    void _resolveDecryptionKey();
    void _eraseKey() noexcept;

private:
    void _clearAll() noexcept;
    void _copyPayload(const ZyrsaEncryptedToken& other);

    uint8_t _cipherAlgorithm = 0;
    uint8_t _digestAlgorithm = 0;
    ZyrsaSealedText _sealed;
    ZyrsaTokenDecryptionKeyResolver* _resolver = nullptr;
    ZyrsaTokenBytes _key;
    std::string _password;
};

}  // namespace _zyr::auth::token
