#pragma once

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoDERConverter.h"

namespace sefo::security::_pki {
class SefoPKIRawCredential;
}

namespace sefo::security::_pki::openssl {

// DER converter over OpenSSL's libcrypto (EVP interfaces only).
class SefoOpenSSLDERConverter : public SefoDERConverter {
public:
    SefoOpenSSLDERConverter() = default;
    ~SefoOpenSSLDERConverter() override;

    unsigned char* createEncodedFromPEM(int type, const void* text, size_t length, size_t* outLength) override;
    unsigned char* createEncodedFromPEM(int type, const void* text, size_t length, const std::string& passphrase,
                                        size_t* outLength) override;
    unsigned char* createEncodedAsPEM(int type, const void* der, size_t length, size_t* outLength) override;
    unsigned char* createEncodedAsPEM(int type, const void* der, size_t length, const std::string& cipherName,
                                      const std::string& passphrase, size_t* outLength) override;

    std::string getX500Name(const void* der, size_t length) override;
    unsigned char* createEncodedX500Name(const std::string& name, size_t* outLength) override;

    bool hasKeyAsAlgorithm(int type, const void* der, size_t length, int algorithm) override;
    std::string getKeyAlgorithm(int type, const void* der, size_t length) override;
    // The algorithm name of a key OpenSSL has read; empty for one we do not
    // serve.
    static std::string keyAlgorithmOf(const EVP_PKEY* key);
    std::string getECurveName(int type, const void* der, size_t length) override;
    unsigned int getECurveSize(int type, const void* der, size_t length) override;
    bool hasECOverPrimeField(int type, const void* der, size_t length) override;
    bool hasECOverBinaryField(int type, const void* der, size_t length) override;
    int64_t getECDSAMaximumDigestSize(int type, const void* der, size_t length) override;
    unsigned int getRSASignatureSize(int type, const void* der, size_t length) override;

    // Raw key numbers of an SSH key file to DER: a PKCS#8 PrivateKeyInfo
    // (unencrypted) or a SubjectPublicKeyInfo, in a new malloc buffer. The
    // family is chosen RSA, then ECDSA, then EdDSA. The numbers are written
    // as given; no key check is run.
    unsigned char* _fromPrivateKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromPublicKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromRSAPrivateKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromECDSAPrivateKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromEdDSAPrivateKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromRSAPublicKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromECDSAPublicKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);
    unsigned char* _fromEdDSAPublicKeyParemeters(const SefoPKIRawCredential* credential, unsigned long* outLength);

    // Sign-and-magnitude big-endian bytes (a set top bit of the first byte
    // marks a negative number) to a new BIGNUM owned by the caller; null or
    // empty input gives zero.
    BIGNUM* _createBigNumber(const unsigned char* bytes, unsigned long length);
    // An unencrypted PKCS#8 PrivateKeyInfo as a "PRIVATE KEY" PEM block.
    unsigned char* _toPEM_PKCS8AsPlain(const void* der, unsigned long length, unsigned long* outLength);
    // The OpenSSL cipher of a PKCS#8 encryption name, ignoring case; null
    // when unknown.
    static const EVP_CIPHER* _lookup(std::string name);
    // PKCS#8 DER to a key owned by the caller, or null when none can be made
    // of the parsed structure. Unreadable bytes raise SefoStdException.
    EVP_PKEY* _PKCS82PKEY(const void* der, unsigned long length);

private:
    unsigned char* _fromPEMByType(int type, const void* text, size_t length, const std::string& passphrase,
                                  bool withPassphrase, size_t* outLength);
    unsigned char* _fromPEMCertificate(const void* text, size_t length, size_t* outLength, bool trusted);
    unsigned char* _fromPEM_PKCS8_PrivateKey(const void* text, size_t length, const std::string& passphrase,
                                             size_t* outLength);
    unsigned char* _fromPEMPublicKey(const void* text, size_t length, size_t* outLength);
    unsigned char* _fromPEMRSAPublicKey(const void* text, size_t length, size_t* outLength);
    unsigned char* _fromPEMCRL(const void* text, size_t length, size_t* outLength);
    unsigned char* _fromPEM_OpenSSH_PrivateKey(const void* text, size_t length, const std::string& passphrase,
                                               size_t* outLength);
    unsigned char* _fromPEM_OpenSSH_RFC4253_PublicKey(const void* text, size_t length, size_t* outLength);
    unsigned char* _fromPEM_PuTTY_PrivateKey(const void* text, size_t length, const std::string& passphrase,
                                             size_t* outLength);
    unsigned char* _fromPEM_PuTTY_PrivateKeyV3(const void* text, size_t length, const std::string& passphrase,
                                               size_t* outLength);
    unsigned char* _fromPEM_SSH2_PublicKey(const void* text, size_t length, size_t* outLength);
    unsigned char* _fromRawCredential(const void* text, size_t length, const char* signature,
                                      const std::string& passphrase, bool privateKey, size_t* outLength);

    unsigned char* _toPEMCertificate(const void* der, size_t length, size_t* outLength, bool trusted);
    unsigned char* _toPEM_PKCS8(const void* der, size_t length, const std::string& cipherName,
                                const std::string& passphrase, size_t* outLength);
    unsigned char* _toPEMPrivateKey(const void* der, size_t length, const std::string& cipherName,
                                    const std::string& passphrase, size_t* outLength);
    unsigned char* _toPEMPublicKey(const void* der, size_t length, size_t* outLength);
    unsigned char* _toPEMRSAPublicKey(const void* der, size_t length, size_t* outLength);
    unsigned char* _toPEMCRL(const void* der, size_t length, size_t* outLength);

    // DER of the given key-info type to a new OpenSSL key owned by the
    // caller; null only for a certificate without a public key. Unreadable
    // bytes raise SefoStdException wrapping an allocation failure.
    EVP_PKEY* _toEVP_PKEY(int type, const void* der, size_t length);
    EVP_PKEY* _X5092EVP_PKEY(const void* der, size_t length);
    EVP_PKEY* _PKCSPrivateKeyInfo2EVP_PKEY(const void* der, size_t length);
    EVP_PKEY* _PKCSPublicKeyInfo2EVP_PKEY(const void* der, size_t length);
    std::string _getECurveName_EVP_PKEY(EVP_PKEY* pkey);
    unsigned int _getECurveSize_EVP_PKEY(EVP_PKEY* pkey);
    int64_t _getECMaximumDigestSize_EVP_PKEY(EVP_PKEY* pkey);
    unsigned int _getRSASignatureSize_EVP_PKEY(EVP_PKEY* pkey);
};

}  // namespace sefo::security::_pki::openssl
