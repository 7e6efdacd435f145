#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/auth/ZyrsaSealedText.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::proto {

class ZyrpString;

// A short byte string in a form that can travel inside a handshake message:
// encrypted with AES-256 in CBC mode under the session's data-encryption
// key, with a SHA-256 digest over a fresh nonce, the key and the text that
// lets the receiver tell a wrong key or a changed form. The form:
//   cipher kind 1, digest kind 1, nonce length N, 0, 0, encrypted length E
//   (16 bits each), then E bytes (IV and ciphertext), N nonce bytes and the
//   32-byte digest.
class ZyrpProtectedString {
public:
    static const char* const CIPHER_TRANSFORM_;
    static const char* const CIPHER_KEY_ALG_;
    static const char* const MSGDIG_ALG_;
    static constexpr uint8_t KIND_AES256_CBC_ = 1;
    static constexpr uint8_t KIND_SHA256_ = 1;
    // The longest text whose form still fits 16-bit lengths.
    static constexpr size_t MAX_TEXT_LENGTH_ = 65439;

    // Ready to protect a text. The first 32 key bytes are used.
    static ZyrpProtectedString* createInstance(const uint8_t* key, size_t keyLength);
    // Ready to read back the text of a received form (none when the form is
    // null or empty).
    static ZyrpProtectedString* createInstance(const uint8_t* key, size_t keyLength, const uint8_t* bytes,
                                               size_t length);

    ZyrpProtectedString() noexcept = default;
    ZyrpProtectedString(uint8_t cipherKind, uint8_t digestKind) noexcept
        : _cipherKind(cipherKind), _digestKind(digestKind) {}
    virtual ~ZyrpProtectedString();
    ZyrpProtectedString(const ZyrpProtectedString&) = delete;
    ZyrpProtectedString& operator=(const ZyrpProtectedString&) = delete;

    void setString(const ZyrpString& text);
    // Writes the form and answers its length; a null or short buffer raises
    // SefoInsufficientBufferException carrying the length needed.
    size_t getProetctedBytes(uint8_t* buffer, size_t capacity) const;
    // The decrypted text, owned by the caller. A form that does not match
    // its digest raises ZyrpException with reason 0xA004.
    ZyrpString* getString() const;

private:
    void _loadKey(const uint8_t* key, size_t keyLength);
    void _load(const uint8_t* bytes, size_t length);
    void _checkReady(int line) const;

    uint8_t _cipherKind = 0;
    uint8_t _digestKind = 0;
    _zyr::auth::token::ZyrsaSealedText _sealed;
    _zyr::auth::token::ZyrsaTokenBytes _key;
};

}  // namespace _zyr::proto
