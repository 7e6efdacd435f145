#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoEncodedKeySpec.h"

namespace sefo::security::keyspec {

// A DER X.509 SubjectPublicKeyInfo (format "X.509").
class SefoX509EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoX509EncodedKeySpec() noexcept;
    SefoX509EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoX509EncodedKeySpec(const SefoX509EncodedKeySpec& other);
    ~SefoX509EncodedKeySpec() override;

    SefoX509EncodedKeySpec& operator=(const SefoX509EncodedKeySpec& other);

    SefoX509EncodedKeySpec* createClone() const override;

    // An encoded key from the text of a public-key file ("PUBLIC KEY" or
    // "RSA PUBLIC KEY" PEM, one-line OpenSSH, RFC 4716). Owned by the caller.
    static SefoX509EncodedKeySpec* createInstanceFromPEM(const void* text, size_t length);
    // An encoded key of a DER SubjectPublicKeyInfo, its algorithm read from it.
    static SefoX509EncodedKeySpec* createInstanceFromX509PublicKeyInfo(const void* der, size_t length);

    // PEM text of the encoding. Options: 0x10 "PUBLIC KEY", else 0x20
    // "RSA PUBLIC KEY" (PKCS#1); the shape bits as for the PKCS#8 form.
    size_t getEncodedAsPEM(int options, char* output, size_t size) const;
};

}  // namespace sefo::security::keyspec
