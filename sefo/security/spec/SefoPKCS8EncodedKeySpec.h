/*
 * Declares the encoded key spec for private keys in PKCS#8 form, which adds its own construction,
 * copying and cloning to what SefoEncodedKeySpec provides.
 */
#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/spec/SefoEncodedKeySpec.h"

namespace sefo::security::spec {

// A DER PKCS#8 PrivateKeyInfo (format "PKCS#8").
class SefoPKCS8EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoPKCS8EncodedKeySpec() noexcept;
    SefoPKCS8EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoPKCS8EncodedKeySpec(const SefoPKCS8EncodedKeySpec& other);
    ~SefoPKCS8EncodedKeySpec() override;

    SefoPKCS8EncodedKeySpec& operator=(const SefoPKCS8EncodedKeySpec& other);

    // The covariant return type spares callers holding this type a cast.
    SefoPKCS8EncodedKeySpec* createClone() const override;
};

}  // namespace sefo::security::spec
