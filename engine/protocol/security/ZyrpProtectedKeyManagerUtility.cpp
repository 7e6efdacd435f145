/*
 * Serves the key managers with random bytes, wiping and digests through static functions that keep
 * no state. Randomness and digests are passed on to ZyrsUtility, wiping to OpenSSL.
 * generateKeyBytes draws through generateRandomBytes, so both have the same source.
 */
#include "engine/protocol/security/ZyrpProtectedKeyManagerUtility.h"

#include <openssl/crypto.h>

#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"

namespace _zyr::proto::security {

size_t ZyrpProtectedKeyManagerUtility::generateKeyBytes(size_t length, _zyr::security::ZyrsSecretBytes& out) {
    _zyr::security::ZyrsSecretBytes bytes(length);
    generateRandomBytes(bytes.data(), bytes.size());
    // out is replaced only after the random bytes are drawn, so an exception before this leaves
    // the caller's old bytes in place.
    out = std::move(bytes);
    return length;
}

void ZyrpProtectedKeyManagerUtility::generateRandomBytes(void* buffer, size_t length) {
    _zyr::security::ZyrsUtility::generateRandomBytes(buffer, length);
}

void ZyrpProtectedKeyManagerUtility::eraseBytes(void* buffer, size_t length) {
    // OPENSSL_cleanse is not optimised away, as a plain memset just before a release may be.
    if (buffer != nullptr && length != 0) OPENSSL_cleanse(buffer, length);
}

size_t ZyrpProtectedKeyManagerUtility::calculateDigest(const std::string& algorithm, const void* data, size_t length,
                                                       void* buffer, size_t capacity) {
    return _zyr::security::ZyrsUtility::calculateDigest(algorithm, data, length, buffer, capacity);
}

bool ZyrpProtectedKeyManagerUtility::verifyDigest(const std::string& algorithm, const void* data, size_t length,
                                                  const void* expected, size_t expectedLength) {
    return _zyr::security::ZyrsUtility::verifyDigest(algorithm, data, length, expected, expectedLength);
}

}  // namespace _zyr::proto::security
