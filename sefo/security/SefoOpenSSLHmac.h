#pragma once

#include <climits>
#include <string>

#include <cryptopp/cryptlib.h>
#include <openssl/evp.h>

namespace sefo::security::_hash {

// A Crypto++ MAC interface over OpenSSL's HMAC (RFC 2104), byte-identical to
// CryptoPP::HMAC of the same digest. It takes a key of any length, needs no
// initial vector, and refuses every operation until it is keyed (the library's
// HMAC would read an unset key). Final restarts it with the same key.
class SefoOpenSSLHmac final : public CryptoPP::MessageAuthenticationCode {
public:
    // digestName is OpenSSL's digest name ("SHA2-256"); algorithmName the
    // library's form used in error texts ("HMAC(SHA-256)").
    SefoOpenSSLHmac(const char* digestName, const char* algorithmName);
    ~SefoOpenSSLHmac() override;

    SefoOpenSSLHmac(const SefoOpenSSLHmac&) = delete;
    SefoOpenSSLHmac& operator=(const SefoOpenSSLHmac&) = delete;

    size_t MinKeyLength() const override { return 0; }
    size_t MaxKeyLength() const override { return static_cast<size_t>(INT_MAX); }
    size_t DefaultKeyLength() const override { return 16; }
    size_t GetValidKeyLength(size_t keyLength) const override { return keyLength; }
    IV_Requirement IVRequirement() const override { return NOT_RESYNCHRONIZABLE; }

    void Update(const CryptoPP::byte* input, size_t length) override;
    unsigned int DigestSize() const override { return _digestSize; }
    unsigned int BlockSize() const override { return _blockSize; }
    void TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) override;
    void Restart() override;
    std::string AlgorithmName() const override { return _algorithmName; }

protected:
    void UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                         const CryptoPP::NameValuePairs& params) override;

private:
    void _requireKey() const;
    [[noreturn]] void _fail(const char* step) const;

    EVP_MAC_CTX* _ctx = nullptr;
    unsigned int _digestSize = 0;
    unsigned int _blockSize = 0;
    bool _keyed = false;
    const char* _algorithmName;
};

}  // namespace sefo::security::_hash
