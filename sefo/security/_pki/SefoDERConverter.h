#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::_pki {

// Abstract converter between the text and DER forms of keys, certificates
// and CRLs, and the questions asked about DER keys and names. Holds no
// state; callers make one for a task with createInstance and delete it
// through the virtual destructor.
//
// PEM type codes of the conversions: 1 certificate, 2 trusted certificate,
// 3 private key, 4 public key, 5 RSA private key, 6 RSA public key, 7 CRL,
// 8 OpenSSH private key, 9 OpenSSH one-line public key, 10 PuTTY key file
// version 2, 11 RFC 4716 public key, 12 PuTTY key file version 3, 13 EC
// private key.
//
// Key-info type codes of the queries: 1 an X.509 certificate, 2 an
// unencrypted PKCS#8 PrivateKeyInfo, 3 an X.509 SubjectPublicKeyInfo; 4, 5
// and 7 are taken by getKeyAlgorithm only and answer a fixed name.
//
// Every buffer handed out comes from malloc and is released by the caller
// with free; its size goes to the length out-parameter.
class SefoDERConverter {
public:
    // Algorithm codes of hasKeyAsAlgorithm.
    static constexpr int ALGORITHM_RSA = 1;
    static constexpr int ALGORITHM_EC = 2;
    static constexpr int ALGORITHM_EDDSA = 3;
    static constexpr int ALGORITHM_XDH = 4;

    virtual ~SefoDERConverter();

    // A new OpenSSL-backed converter, owned by the caller.
    static SefoDERConverter* createInstance();

    // Text of the given kind to DER (PKCS#8, SubjectPublicKeyInfo, X.509
    // certificate or CertificateList).
    virtual unsigned char* createEncodedFromPEM(int type, const void* text, size_t length, size_t* outLength) = 0;
    // As above with a passphrase for an encrypted private key (codes 3, 5,
    // 8, 10, 12, 13); empty means none.
    virtual unsigned char* createEncodedFromPEM(int type, const void* text, size_t length,
                                                const std::string& passphrase, size_t* outLength) = 0;
    // The RFC 4253 public-key blob of an SSH key text (codes 8 to 12); an
    // encrypted private key gives its public blob without a passphrase.
    virtual unsigned char* createRFC4253EncodedFromPEM(int type, const void* text, size_t length, size_t* outLength);
    // DER of the given kind to PEM text (codes 1 to 7 and 13).
    virtual unsigned char* createEncodedAsPEM(int type, const void* der, size_t length, size_t* outLength) = 0;
    // A PKCS#8 private key (codes 3 and 5) to PEM, encrypted under the named
    // cipher when the name is not empty.
    virtual unsigned char* createEncodedAsPEM(int type, const void* der, size_t length, const std::string& cipherName,
                                              const std::string& passphrase, size_t* outLength) = 0;
    // The one-line OpenSSH text of an RFC 4253 blob (code 8): the key-type
    // name, a space and the base64 of the blob, NUL-terminated; the length
    // does not count the NUL.
    virtual unsigned char* createRFC4253EncodedAsText(int type, const void* blob, size_t length, size_t* outLength);

    // The readable form of a DER X.500 name.
    virtual std::string getX500Name(const void* der, size_t length) = 0;
    // Not supported: answers null and leaves the length untouched.
    virtual unsigned char* createEncodedX500Name(const std::string& name, size_t* outLength) = 0;

    // Whether the key's algorithm is the one of the algorithm code.
    virtual bool hasKeyAsAlgorithm(int type, const void* der, size_t length, int algorithm) = 0;
    // "RSA", "EC", "EdDSA", "XDH", or "" for any other key.
    virtual std::string getKeyAlgorithm(int type, const void* der, size_t length) = 0;
    // The short name of the key's elliptic curve ("prime256v1", "secp384r1",
    // "sect283k1", ...), "Curve25519"/"Curve448" for the Edwards and
    // Montgomery keys, "" for any other key or curve.
    virtual std::string getECurveName(int type, const void* der, size_t length) = 0;
    // The curve size in bits (255 and 448 for the Edwards and Montgomery keys).
    virtual unsigned int getECurveSize(int type, const void* der, size_t length) = 0;
    // True when the curve lies over a prime field ("secp..." names,
    // "prime192v1", "prime256v1").
    virtual bool hasECOverPrimeField(int type, const void* der, size_t length) = 0;
    // True when the curve lies over a binary field ("sect..." names).
    virtual bool hasECOverBinaryField(int type, const void* der, size_t length) = 0;
    // The largest DER-encoded ECDSA signature of the key in bytes; -1 when
    // the key is not an EC key.
    virtual int64_t getECDSAMaximumDigestSize(int type, const void* der, size_t length) = 0;
    // The RSA modulus size in bits.
    virtual unsigned int getRSASignatureSize(int type, const void* der, size_t length) = 0;

protected:
    SefoDERConverter() = default;
};

}  // namespace sefo::security::_pki
