#pragma once

#include <cstddef>
#include <string>

namespace sefo::security::_pki {

// Abstract converter between DER key and certificate encodings and the
// questions asked about them. Holds no state; callers make one for a task
// with createInstance and delete it through the virtual destructor.
//
// Key-info type codes of the queries: 1 an X.509 certificate, 2 an
// unencrypted PKCS#8 PrivateKeyInfo, 3 an X.509 SubjectPublicKeyInfo.
class SefoDERConverter {
public:
    virtual ~SefoDERConverter();

    // A new OpenSSL-backed converter, owned by the caller.
    static SefoDERConverter* createInstance();

    // The short name of the key's elliptic curve ("prime256v1", "secp384r1",
    // "sect283k1", ...), "Curve25519"/"Curve448" for the Edwards and
    // Montgomery keys, "" for any other key or curve.
    virtual std::string getECurveName(int type, const void* der, size_t length) = 0;
    // True when the curve lies over a prime field ("secp..." names,
    // "prime192v1", "prime256v1").
    virtual bool hasECOverPrimeField(int type, const void* der, size_t length) = 0;
    // True when the curve lies over a binary field ("sect..." names).
    virtual bool hasECOverBinaryField(int type, const void* der, size_t length) = 0;

protected:
    SefoDERConverter() = default;
};

}  // namespace sefo::security::_pki
