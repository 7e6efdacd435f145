// The low-level RSA setters are deprecated in OpenSSL 3 but still the only
// way to fill an RSA object number by number; the warning is silenced here
// and nowhere else.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "sefo/security/cert/SefoOpenSSLCompatRSA.h"

#include <openssl/rsa.h>

int Sefo_openssl_compat_RSA_set0_key(RSA* rsa, BIGNUM* n, BIGNUM* e, BIGNUM* d) {
    return RSA_set0_key(rsa, n, e, d);
}

int Sefo_openssl_compat_RSA_set0_factors(RSA* rsa, BIGNUM* p, BIGNUM* q) {
    return RSA_set0_factors(rsa, p, q);
}

int Sefo_openssl_compat_RSA_set0_crt_params(RSA* rsa, BIGNUM* dmp1, BIGNUM* dmq1, BIGNUM* iqmp) {
    return RSA_set0_crt_params(rsa, dmp1, dmq1, iqmp);
}
