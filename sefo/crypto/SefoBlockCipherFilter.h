#pragma once

#include <cstdint>
#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"
#include "sefo/security/base/SefoFilterUtility.h"

namespace sefo::crypto::_filter::impl {

// What the twelve block-cipher mode filters share: the checks and steps of
// init, the IV, the output sizes, and the block buffering with PKCS #5
// padding of ECB and CBC (CTR passes every byte through at once). A member
// supplies the keying of its cipher and the transformation of whole blocks.
class SefoBlockCipherFilter : public SefoStreamTransformationFilter {
public:
    enum class Mode { ECB, CBC, CTR };

    ~SefoBlockCipherFilter() override;

    const std::string& getAlgorithm() const override { return _algorithm; }
    uint32_t getBlockSize() override { return _blockSize; }
    void getIV(void* out, uint64_t outLength) override;
    uint64_t getOutputSize(uint64_t inLength) override;
    bool canAuthenticateMessage() const override { return false; }
    void init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) override;
    void initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength,
                      const void* aad, uint64_t aadLength, const void* tag, uint64_t tagLength) override;

protected:
    // padding null: the default construction (NO_PADDING, empty name).
    SefoBlockCipherFilter(const char* clazzName, const char* cipherName, Mode mode, uint32_t blockSize,
                          const std::string* padding);

    // Keys the object of the direction; a bad key length throws CryptoPP::Exception.
    virtual void _key(bool encrypt, const uint8_t* key, uint64_t keyLength, const uint8_t* iv) = 0;
    // Transforms length bytes (whole blocks except in CTR mode) with the keyed direction.
    virtual void _transform(const uint8_t* in, uint8_t* out, uint64_t length) = 0;

    uint64_t _maxProcessOutput(uint64_t length) const override;
    uint64_t _process(const uint8_t* in, uint64_t length, uint8_t* out) override;
    uint64_t _maxFinishOutput(uint64_t length) const override;
    uint64_t _finish(const uint8_t* in, uint64_t length, uint8_t* out) override;

    const char* _clazzName;
    Mode _mode;
    uint32_t _blockSize;
    SefoFilterUtility::BlockPaddingScheme _padding = CryptoPP::BlockPaddingSchemeDef::NO_PADDING;

private:
    bool _holdsLastBlock() const noexcept {
        return !_encrypting && _padding == CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING;
    }

    std::string _algorithm;
    uint8_t _iv[16] = {};
    bool _hasIV = false;
    uint8_t _partial[16] = {};  // input of an unfinished block (ECB, CBC)
    uint32_t _partialLength = 0;
};

}  // namespace sefo::crypto::_filter::impl
