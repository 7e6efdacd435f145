#pragma once

#include <openssl/x509.h>

// Thin C entry points through which the CRL and CRL-entry classes reach the
// OpenSSL accessors whose signatures changed between OpenSSL releases.
#ifdef __cplusplus
extern "C" {
#endif

void Sefo_openssl_compat_X509_CRL_get0_signature(const X509_CRL* crl, const ASN1_BIT_STRING** signature,
                                                 const X509_ALGOR** algorithm);
const ASN1_INTEGER* Sefo_openssl_compat_X509_REVOKED_get0_serialNumber(const X509_REVOKED* revoked);
const ASN1_TIME* Sefo_openssl_compat_X509_REVOKED_get0_revocationDate(const X509_REVOKED* revoked);
X509_REVOKED* Sefo_openssl_compat_X509_REVOKED_dup(const X509_REVOKED* revoked);

#ifdef __cplusplus
}
#endif
