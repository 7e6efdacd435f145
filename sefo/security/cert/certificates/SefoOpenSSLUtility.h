#pragma once

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <cstddef>
#include <ctime>

namespace sefo::_rt {
class SefoBigInteger;
}

namespace sefo::security::_pki::openssl {

// Conversions from OpenSSL objects to the foundation's plain forms.
class SefoOpenSSLUtility {
public:
    SefoOpenSSLUtility() = default;
    virtual ~SefoOpenSSLUtility();

    // Fills the tm from a UTCTime ("YYMMDDhhmm[ss](Z|+hhmm|-hhmm)") and
    // answers the zone offset in seconds east of UTC (also in tm_gmtoff).
    // A value too short for the next field: SefoStdException with ERANGE;
    // a bad zone designator after the seconds: with EINVAL.
    static long loadUTCTimeRFC5280(const ASN1_STRING* time, struct tm* out);
    static long _loadTimeZoneOffset(const char* text, int length);

    // A malloc'ed copy of the signature bit string's data bytes; the block
    // (null for an empty signature) belongs to the caller.
    static size_t createSignature(const ASN1_STRING* signature, unsigned char** out, size_t* outLength);
    static size_t _loadSignature(const ASN1_STRING* signature, unsigned char* buffer, size_t capacity);

    // The algorithm's dotted OID and OpenSSL name as malloc'ed texts owned
    // by the caller; answers the name's length.
    static size_t createSignatureAlgorithm(const X509_ALGOR* algorithm, char** oid, size_t* oidLength, char** name,
                                           size_t* nameLength);
    static size_t _loadSignatureAlgorithmOID(const ASN1_OBJECT* object, char* buffer, size_t capacity);
    static size_t _loadSignatureAlgorithmName(const ASN1_OBJECT* object, char* buffer, size_t capacity);

    // Kept for callers of the integer layer; always null.
    static sefo::_rt::SefoBigInteger* createSerialNumber(const sefo::_rt::SefoBigInteger& value);

    static const char* getVersion();
    static int initFor102OrEarlier();
    static void cleanupFor102OrEarlier();
};

}  // namespace sefo::security::_pki::openssl
