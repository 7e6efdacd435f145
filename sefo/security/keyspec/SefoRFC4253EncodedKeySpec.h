#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoEncodedKeySpec.h"

namespace sefo::security::keyspec {

// An SSH public-key blob (format "RFC#4253").
class SefoRFC4253EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoRFC4253EncodedKeySpec() noexcept;
    SefoRFC4253EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoRFC4253EncodedKeySpec(const SefoRFC4253EncodedKeySpec& other);
    ~SefoRFC4253EncodedKeySpec() override;

    SefoRFC4253EncodedKeySpec& operator=(const SefoRFC4253EncodedKeySpec& other);

    SefoRFC4253EncodedKeySpec* createClone() const override;

    // An encoded key of the blob unchanged, with an empty algorithm name;
    // owned by the caller.
    static SefoRFC4253EncodedKeySpec* createInstanceFromRFC4253PublicKeyInfo(const void* blob, size_t length);

    // The public-key blob of an SSH key file (one-line OpenSSH, RFC 4716,
    // OpenSSH private, PuTTY 2 or 3); private-key files need no passphrase.
    static SefoRFC4253EncodedKeySpec* createInstanceFromPEM(const void* text, size_t length);
    // "RSA", "EC" or "Ed25519" by the blob's key-type name (ignoring case),
    // "" for a null or unreadable blob or any other type.
    static std::string parseAlgorithm(const void* blob, size_t length);

    // The one-line OpenSSH text: key-type name, a space, the base64 blob.
    // Answers the length without the NUL; a null or short output raises
    // SefoInsufficientBufferException carrying the length + 1.
    size_t getEncodedAsText(char* output, size_t size) const;
};

}  // namespace sefo::security::keyspec
