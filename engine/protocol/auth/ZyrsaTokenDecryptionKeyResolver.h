#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::auth::token {

// Supplies the key with which the verifying side decrypts an encrypted
// password token: the session's data-encryption key.
class ZyrsaTokenDecryptionKeyResolver {
public:
    virtual ~ZyrsaTokenDecryptionKeyResolver() = default;
    // Copies the key into the buffer and answers its length. A null buffer
    // or a capacity below the key's length raises
    // SefoInsufficientBufferException whose getRequired is that length.
    virtual size_t queryTokenDecryptionKey(uint8_t* buffer, size_t capacity) = 0;
};

}  // namespace _zyr::auth::token
