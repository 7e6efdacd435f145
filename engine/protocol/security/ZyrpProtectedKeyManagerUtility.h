#pragma once

#include <cstddef>
#include <string>

namespace _zyr::security {
class ZyrsSecretBytes;
}

namespace _zyr::proto::security {

// The static steps that the key managers share.
class ZyrpProtectedKeyManagerUtility {
public:
    virtual ~ZyrpProtectedKeyManagerUtility() = default;

    // Replaces out with length random bytes (a multiple of 4); answers the
    // length.
    static size_t generateKeyBytes(size_t length, _zyr::security::ZyrsSecretBytes& out);
    static void generateRandomBytes(void* buffer, size_t length);
    // Zero-fills a present buffer.
    static void eraseBytes(void* buffer, size_t length);
    // The digest of the data; a null or short buffer raises
    // SefoInsufficientBufferException with the digest's length.
    static size_t calculateDigest(const std::string& algorithm, const void* data, size_t length, void* buffer,
                                  size_t capacity);
    static bool verifyDigest(const std::string& algorithm, const void* data, size_t length, const void* expected,
                             size_t expectedLength);
};

}  // namespace _zyr::proto::security
