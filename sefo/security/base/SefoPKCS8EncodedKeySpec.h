#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoEncodedKeySpec.h"

namespace sefo::security::keyspec {

// A DER PKCS#8 PrivateKeyInfo (format "PKCS#8").
class SefoPKCS8EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoPKCS8EncodedKeySpec() noexcept;
    SefoPKCS8EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoPKCS8EncodedKeySpec(const SefoPKCS8EncodedKeySpec& other);
    ~SefoPKCS8EncodedKeySpec() override;

    SefoPKCS8EncodedKeySpec& operator=(const SefoPKCS8EncodedKeySpec& other);

    SefoPKCS8EncodedKeySpec* createClone() const override;

    // An encoded key from the text of a private-key file (PEM PKCS#8,
    // traditional RSA or EC PEM, OpenSSH, PuTTY 2 or 3), decrypted with the
    // passphrase where the file is encrypted. Owned by the caller.
    static SefoPKCS8EncodedKeySpec* createInstanceFromPEM(const void* text, size_t length);
    static SefoPKCS8EncodedKeySpec* createInstanceFromPEM(const void* text, size_t length,
                                                          const std::string& passphrase);
    // An encoded key of a DER PrivateKeyInfo, its algorithm read from it.
    static SefoPKCS8EncodedKeySpec* createInstanceFromPKCS8PrivateKeyInfo(const void* der, size_t length);

    // PEM text of the encoding. Options: 0x10 the "PRIVATE KEY" form, else
    // 0x20 the RSA form (also written as "PRIVATE KEY"); 0x01 the complete
    // text, 0x02 the base64 lines each with a line feed, neither the bare
    // base64 on one line. Answers the length without the NUL.
    size_t getEncodedAsPEM(int options, char* output, size_t size) const;
};

}  // namespace sefo::security::keyspec
