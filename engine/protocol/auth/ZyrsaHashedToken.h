#pragma once

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// Type 2: the response carries the SHA-256 digest of the passphrase. The
// token does not compare it with anything: verifyResponse always answers
// false, and a back end that accepts hashed passwords reads the digest.
class ZyrsaHashedToken : public ZyrsaAuthToken {
public:
    static constexpr uint8_t ALG_SHA256_ = 1;
    static const char* const NAME_;

    ZyrsaHashedToken() noexcept : ZyrsaAuthToken(TYPE_HASHED_) {}
    explicit ZyrsaHashedToken(uint8_t algorithm) noexcept : ZyrsaAuthToken(TYPE_HASHED_), _algorithm(algorithm) {}
    ZyrsaHashedToken(uint8_t algorithm, const uint8_t* hash, size_t length);
    ZyrsaHashedToken(const ZyrsaHashedToken& other) = default;
    ZyrsaHashedToken& operator=(const ZyrsaHashedToken& other) = default;
    ~ZyrsaHashedToken() override = default;

    ZyrsaAuthToken* createClone() const override;
    bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    void resetToMakeResponse() override;
    // Digests the passphrase up to its first NUL byte.
    void makeResponse(const std::string& passphrase) override;
    bool verifyResponse(const void*) override { return false; }
    std::string getTypeName() const override { return NAME_; }
    std::string getInformation() const override { return std::string(); }
    Result* takeResult() override { return _takeResult(); }
    void setResult(Result* result) override;
    void load(const uint8_t* buffer, size_t length, size_t& consumed) override;

    uint8_t getAlgorithm() const noexcept { return _algorithm; }
    const uint8_t* getHash() const noexcept { return _hash.empty() ? nullptr : _hash.data(); }
    uint64_t getLength() const noexcept { return _hash.size(); }

protected:
    void _loadHash(uint8_t algorithm, const uint8_t* bytes, size_t length);

private:
    uint8_t _algorithm = 0;
    ZyrsaTokenBytes _hash;
};

}  // namespace _zyr::auth::token
