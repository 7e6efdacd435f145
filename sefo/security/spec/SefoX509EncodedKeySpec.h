/*
 * Declares the encoded key spec for public keys in X.509 form, the counterpart of the PKCS#8 spec
 * with the same set of constructors and the same copying.
 */
#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/spec/SefoEncodedKeySpec.h"

namespace sefo::security::spec {

// A DER X.509 SubjectPublicKeyInfo (format "X.509").
class SefoX509EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoX509EncodedKeySpec() noexcept;
    SefoX509EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoX509EncodedKeySpec(const SefoX509EncodedKeySpec& other);
    ~SefoX509EncodedKeySpec() override;

    SefoX509EncodedKeySpec& operator=(const SefoX509EncodedKeySpec& other);

    // Returns this class rather than the base, so no cast is needed.
    SefoX509EncodedKeySpec* createClone() const override;
};

}  // namespace sefo::security::spec
