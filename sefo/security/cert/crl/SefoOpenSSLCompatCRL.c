/*
 * Forwards each call unchanged to OpenSSL: the get0 results stay owned by the CRL or entry passed
 * in, while the duplicate belongs to the caller, who frees it with X509_REVOKED_free.
 */
#include "sefo/security/cert/crl/SefoOpenSSLCompatCRL.h"

void Sefo_openssl_compat_X509_CRL_get0_signature(const X509_CRL* crl, const ASN1_BIT_STRING** signature,
                                                 const X509_ALGOR** algorithm) {
    X509_CRL_get0_signature(crl, signature, algorithm);
}

const ASN1_INTEGER* Sefo_openssl_compat_X509_REVOKED_get0_serialNumber(const X509_REVOKED* revoked) {
    return X509_REVOKED_get0_serialNumber(revoked);
}

const ASN1_TIME* Sefo_openssl_compat_X509_REVOKED_get0_revocationDate(const X509_REVOKED* revoked) {
    return X509_REVOKED_get0_revocationDate(revoked);
}

X509_REVOKED* Sefo_openssl_compat_X509_REVOKED_dup(const X509_REVOKED* revoked) {
    return X509_REVOKED_dup((X509_REVOKED*)revoked);
}
