#pragma once

#include <string>

#include "engine/protocol/auth/ZyrsaChallengeResponseToken.h"

namespace _zyr::auth::token {

// Challenge-response sub-type 1. The challenge's data is a random 32-byte
// nonce; the response's data is SHA-256(nonce ":" HA1) with
// HA1 = SHA-256(user ":" SHA-256(passphrase)). The verifying side holds the
// user's password digest, never the passphrase.
class ZyrsaSimpleKindDigestToken : public ZyrsaChallengeResponseToken {
public:
    static constexpr uint8_t SUB_TYPE_ = 1;
    static constexpr size_t NONCE_LENGTH_ = 32;
    static const char* const NAME_;
    static const char* const MSGDIG_ALG_;

    ZyrsaSimpleKindDigestToken() noexcept : ZyrsaChallengeResponseToken(SUB_TYPE_) {}
    // With true, the data becomes a new random nonce: a challenge to send.
    explicit ZyrsaSimpleKindDigestToken(bool generateNonce);
    ZyrsaSimpleKindDigestToken(const ZyrsaSimpleKindDigestToken& other) = default;
    ZyrsaSimpleKindDigestToken& operator=(const ZyrsaSimpleKindDigestToken& other) = default;
    ~ZyrsaSimpleKindDigestToken() override;

    ZyrsaAuthToken* createClone() const override;
    bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const override {
        return _queryChallenge(buffer, length, error);
    }
    bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const override {
        return _queryResponse(buffer, length, error);
    }
    void resetToMakeResponse() override;
    // Digests every byte of the passphrase, NUL bytes included.
    void makeResponse(const std::string& passphrase) override;
    bool verifyResponse(const void* context) override;
    std::string getTypeName() const override { return NAME_; }
    std::string getInformation() const override { return std::string(); }
    void load(const uint8_t* buffer, size_t length, size_t& consumed) override;

    void setUsername(const std::string& username) { _username = username; }
    void setUsername(const char* username) { _username = username == nullptr ? "" : username; }
    void setPasswordDigest(const uint8_t* digest, size_t length);
    // Takes the other token's data (the challenge that was sent) as nonce.
    void setNonce(const ZyrsaSimpleKindDigestToken& challenge);
    // The token's data: in a challenge made with a new nonce, that nonce.
    const uint8_t* getNoncePtr() const noexcept { return getDataPtr(); }
    uint16_t getNonceLength() const noexcept { return getDataLength(); }

protected:
    void _generateNonce();
    void _calculatePasswordDigest(const std::string& passphrase);
    void _calculateHA1(uint8_t* out) const;
    void _calculateDigest(uint8_t* out) const;

private:
    std::string _username;
    ZyrsaTokenBytes _passwordDigest;
    ZyrsaTokenBytes _nonce;
};

}  // namespace _zyr::auth::token
