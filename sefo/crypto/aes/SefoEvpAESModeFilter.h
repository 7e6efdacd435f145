#pragma once

#include <string>

#include "sefo/crypto/SefoBlockCipherFilter.h"

struct evp_cipher_ctx_st;

namespace sefo::crypto::_filter::impl {

// The AES members of the block-cipher mode filters. AES runs through
// OpenSSL's EVP interface (AES-NI where the processor has it); the padding
// and buffering stay the shared block filter's, so the bytes, the error
// texts and the IV rules are those of every other member.
class SefoEvpAESModeFilter : public SefoBlockCipherFilter {
public:
    ~SefoEvpAESModeFilter() override;

protected:
    SefoEvpAESModeFilter(const char* clazzName, Mode mode, const std::string* padding);

    void _key(bool encrypt, const uint8_t* key, uint64_t keyLength, const uint8_t* iv) override;
    void _transform(const uint8_t* in, uint8_t* out, uint64_t length) override;

private:
    evp_cipher_ctx_st* _ctx = nullptr;
    // The key of the last keying: the next message under the same key and
    // direction sets only its IV instead of expanding the key again.
    uint8_t _lastKey[32] = {};
    uint64_t _lastKeyLength = 0;
    int _keyedDirection = -1;
};

}  // namespace sefo::crypto::_filter::impl
