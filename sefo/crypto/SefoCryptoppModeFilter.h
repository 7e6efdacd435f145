/*
 * Connects the block buffering of the base class to Crypto++: _key picks and keys the object of
 * one direction, and _transform then runs data through it. _key must therefore come before the
 * first _transform, as _active is null until then.
 */
#pragma once

#include <string>

#include <cryptopp/modes.h>

#include "sefo/crypto/SefoBlockCipherFilter.h"

namespace sefo::crypto::_filter::impl {

// A block-cipher mode filter over a pair of Crypto++ mode objects (one per
// direction), built with the filter and kept for its life.
template <typename Encryption, typename Decryption>
class SefoCryptoppModeFilter : public SefoBlockCipherFilter {
protected:
    SefoCryptoppModeFilter(const char* clazzName, const char* cipherName, Mode mode, uint32_t blockSize,
                           const std::string* padding)
        : SefoBlockCipherFilter(clazzName, cipherName, mode, blockSize, padding) {}

    void _key(bool encrypt, const uint8_t* key, uint64_t keyLength, const uint8_t* iv) override {
        CryptoPP::SymmetricCipher& cipher = encrypt ? static_cast<CryptoPP::SymmetricCipher&>(_encryption)
                                                    : static_cast<CryptoPP::SymmetricCipher&>(_decryption);
        // ECB passes no IV. The other modes give one of _blockSize bytes.
        if (iv == nullptr) {
            cipher.SetKey(key, static_cast<size_t>(keyLength));
        } else {
            cipher.SetKeyWithIV(key, static_cast<size_t>(keyLength), iv, _blockSize);
        }
        // Set last, so a key that throws does not change which object is active.
        _active = &cipher;
    }

    void _transform(const uint8_t* in, uint8_t* out, uint64_t length) override {
        _active->ProcessData(out, in, static_cast<size_t>(length));
    }

private:
    Encryption _encryption;
    Decryption _decryption;
    CryptoPP::SymmetricCipher* _active = nullptr;
};

}  // namespace sefo::crypto::_filter::impl
