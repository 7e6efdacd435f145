#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// A short text sealed under a shared 32-byte key: AES-256 in CBC mode with
// PKCS#5 padding under a fresh random IV, which leads the encrypted part,
// and SHA-256 over a fresh 32-byte nonce, the key and the plain text, which
// lets the opener tell a wrong key or a changed form. The encrypted
// passphrase token and the protected string both travel in this form.
class ZyrsaSealedText {
public:
    static constexpr size_t KEY_LENGTH_ = 32;
    static constexpr size_t BLOCK_LENGTH_ = 16;
    static constexpr size_t NONCE_LENGTH_ = 32;

    ZyrsaTokenBytes encrypted;  // IV, then the ciphertext
    ZyrsaTokenBytes nonce;
    ZyrsaTokenBytes digest;

    // Seals the text under the first KEY_LENGTH_ bytes of key. Cipher
    // failures pass on as SefoGeneralSecurityException.
    void seal(const uint8_t* key, const uint8_t* text, size_t textLength);
    // Decrypts into plain (cipher failures, a bad padding or an encrypted
    // part shorter than one block pass on as SefoGeneralSecurityException)
    // and checks the digest: false, with plain wiped, when it does not match.
    bool open(const uint8_t* key, ZyrsaTokenBytes& plain) const;
    // Wipes and releases the three parts.
    void clear() noexcept;
};

}  // namespace _zyr::auth::token
