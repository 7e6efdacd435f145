#pragma once

#include <openssl/evp.h>

#include <string>

#include "sefo/security/_pki/SefoDERConverter.h"

namespace sefo::security::_pki::openssl {

// DER converter over OpenSSL's libcrypto.
class SefoOpenSSLDERConverter : public SefoDERConverter {
public:
    SefoOpenSSLDERConverter() = default;
    ~SefoOpenSSLDERConverter() override;

    std::string getECurveName(int type, const void* der, size_t length) override;
    bool hasECOverPrimeField(int type, const void* der, size_t length) override;
    bool hasECOverBinaryField(int type, const void* der, size_t length) override;

private:
    // DER of the given key-info type to a new OpenSSL key owned by the
    // caller; null only for a certificate without a public key. Unreadable
    // bytes raise SefoStdException wrapping an allocation failure.
    EVP_PKEY* _toEVP_PKEY(int type, const void* der, size_t length);
    EVP_PKEY* _X5092EVP_PKEY(const void* der, size_t length);
    EVP_PKEY* _PKCSPrivateKeyInfo2EVP_PKEY(const void* der, size_t length);
    EVP_PKEY* _PKCSPublicKeyInfo2EVP_PKEY(const void* der, size_t length);
    // PKCS#8 DER to a key, or null when none can be made of it.
    EVP_PKEY* _PKCS82PKEY(const void* der, unsigned long length);
    std::string _getECurveName_EVP_PKEY(EVP_PKEY* pkey);
};

}  // namespace sefo::security::_pki::openssl
