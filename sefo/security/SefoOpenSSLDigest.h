#pragma once

#include <string>

#include <cryptopp/cryptlib.h>
#include <openssl/evp.h>

namespace sefo::security::_hash {

// A Crypto++ hash interface over an OpenSSL EVP digest, so that the hash
// object drives every library kind the same way while the bytes are computed
// by OpenSSL's SHA-NI / AVX2 code. Results are byte-identical to the Crypto++
// class of the same algorithm; Final restarts the digest, as Crypto++ does.
class SefoOpenSSLDigest final : public CryptoPP::HashTransformation {
public:
    // md is a fetched digest that outlives this object (see fetchDigest).
    SefoOpenSSLDigest(const EVP_MD* md, const char* algorithmName);
    ~SefoOpenSSLDigest() override;

    SefoOpenSSLDigest(const SefoOpenSSLDigest&) = delete;
    SefoOpenSSLDigest& operator=(const SefoOpenSSLDigest&) = delete;

    void Update(const CryptoPP::byte* input, size_t length) override;
    unsigned int DigestSize() const override { return _digestSize; }
    unsigned int BlockSize() const override { return _blockSize; }
    void TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) override;
    void Restart() override;
    std::string AlgorithmName() const override { return _algorithmName; }

    // The process-wide fetched digest of an OpenSSL name ("SHA2-256"), fetched
    // once and kept for the life of the process; null when the provider lacks it.
    static const EVP_MD* fetchDigest(const char* opensslName);

private:
    [[noreturn]] void _fail(const char* step) const;

    EVP_MD_CTX* _ctx = nullptr;
    unsigned int _digestSize = 0;
    unsigned int _blockSize = 0;
    const char* _algorithmName;
};

}  // namespace sefo::security::_hash
