#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

namespace sefo::crypto::_filter::impl {

// RSAES-PKCS1-v1_5 of one short message: encryption with a public key (or
// the public half of a private key), decryption with a private key. Input
// collects until doFinal, which writes the whole result.
//
// Every decryption failure (wrong length, bad padding, a value out of range,
// a fault check) is reported with one and the same text, so that the caller
// cannot tell the causes apart.
class SefoECB_RSA_PKCS1Filter : public SefoStreamTransformationFilter {
public:
    SefoECB_RSA_PKCS1Filter();
    ~SefoECB_RSA_PKCS1Filter() override;

    const std::string& getAlgorithm() const override { return _algorithm; }
    uint32_t getBlockSize() override;
    void getIV(void*, uint64_t) override {}
    uint64_t getOutputSize(uint64_t inLength) override;
    bool canAuthenticateMessage() const override { return false; }
    void init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) override;
    void initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength,
                      const void* aad, uint64_t aadLength, const void* tag, uint64_t tagLength) override;

protected:
    uint64_t _maxProcessOutput(uint64_t) const override { return 0; }
    uint64_t _process(const uint8_t* in, uint64_t length, uint8_t* out) override;
    uint64_t _maxFinishOutput(uint64_t length) const override;
    uint64_t _finish(const uint8_t* in, uint64_t length, uint8_t* out) override;

private:
    void _checkCipher() const;
    uint64_t _modulusLength() const;

    CryptoPP::AutoSeededRandomPool _random;
    CryptoPP::InvertibleRSAFunction _privateKey;
    CryptoPP::RSAFunction _publicKey;
    std::unique_ptr<CryptoPP::RSAES<CryptoPP::PKCS1v15>::Encryptor> _encryptor;
    std::unique_ptr<CryptoPP::RSAES<CryptoPP::PKCS1v15>::Decryptor> _decryptor;
    bool _isPrivate = false;
    std::string _algorithm;
    CryptoPP::SecByteBlock _input;  // the message collected so far (wiped on release)
    uint64_t _inputLength = 0;
};

}  // namespace sefo::crypto::_filter::impl
