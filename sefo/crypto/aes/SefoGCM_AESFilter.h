#pragma once

#include <cstdint>
#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

struct evp_cipher_ctx_st;

namespace sefo::crypto::_filter::impl {

// AES in Galois/Counter Mode with a 16-byte IV and a 16-byte tag, through
// OpenSSL's EVP interface. Encryption writes the ciphertext and, at
// doFinal, the tag. Decryption releases no plaintext before the tag has
// been verified: update only collects ciphertext, and doFinal decrypts,
// verifies, and wipes what it wrote when the tag does not match.
class SefoGCM_AESFilter : public SefoStreamTransformationFilter {
public:
    explicit SefoGCM_AESFilter(const std::string& padding);
    SefoGCM_AESFilter();
    ~SefoGCM_AESFilter() override;

    const std::string& getAlgorithm() const override { return _algorithm; }
    uint32_t getBlockSize() override { return 16; }
    void getIV(void* out, uint64_t outLength) override;
    uint64_t getOutputSize(uint64_t inLength) override;
    bool canAuthenticateMessage() const override { return true; }
    void init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) override;
    void initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength,
                      const void* aad, uint64_t aadLength, const void* tag, uint64_t tagLength) override;

protected:
    uint64_t _maxProcessOutput(uint64_t length) const override;
    uint64_t _process(const uint8_t* in, uint64_t length, uint8_t* out) override;
    uint64_t _maxFinishOutput(uint64_t length) const override;
    uint64_t _finish(const uint8_t* in, uint64_t length, uint8_t* out) override;

private:
    void _setUp();
    void _key(bool encrypt, const uint8_t* key, uint64_t keyLength);
    void _cipherUpdate(const uint8_t* in, uint64_t length, uint8_t* out);
    void _collect(const uint8_t* in, uint64_t length);
    [[noreturn]] static void _throwVerificationFailed();

    std::string _algorithm;
    evp_cipher_ctx_st* _ctx = nullptr;
    uint8_t _iv[16] = {};
    // The key of the last keying, so that the next message under the same
    // key sets only its IV instead of expanding the key again.
    uint8_t _lastKey[32] = {};
    uint64_t _keyLength = 0;
    int _keyedDirection = -1;
    bool _channelMode = false;  // additional data was given
    bool _tagInStream = true;   // the last 16 bytes fed are the tag
    uint8_t _tag[16] = {};      // a tag given up front
    bool _tagGivenValid = false;
    uint8_t* _collected = nullptr;  // ciphertext fed to a decrypting update
    uint64_t _collectedLength = 0;
    uint64_t _collectedCapacity = 0;
};

}  // namespace sefo::crypto::_filter::impl
