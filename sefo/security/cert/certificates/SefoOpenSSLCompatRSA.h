#pragma once

#include <openssl/types.h>

// C entry points that set the numbers of an RSA key one by one, as OpenSSL's
// RSA setters of the same suffix do, and make an OpenSSL key of them through
// EVP_PKEY_fromdata (the low-level RSA object and its setters are deprecated
// in OpenSSL 3). Each setter answers 1 on success, after which the record
// owns the numbers passed (and has freed the ones they replace); 0 on
// failure, when the caller still owns them. A number may be null only where
// the record already holds one (d always may).
#ifdef __cplusplus
extern "C" {
#endif

typedef struct SefoCompatRSA SefoCompatRSA;

// An empty record; null when out of memory.
SefoCompatRSA* Sefo_openssl_compat_RSA_new(void);
// Frees the record and every number it holds (the private ones cleared).
void Sefo_openssl_compat_RSA_free(SefoCompatRSA* rsa);

int Sefo_openssl_compat_RSA_set0_key(SefoCompatRSA* rsa, BIGNUM* n, BIGNUM* e, BIGNUM* d);
int Sefo_openssl_compat_RSA_set0_factors(SefoCompatRSA* rsa, BIGNUM* p, BIGNUM* q);
int Sefo_openssl_compat_RSA_set0_crt_params(SefoCompatRSA* rsa, BIGNUM* dmp1, BIGNUM* dmq1, BIGNUM* iqmp);

// A new OpenSSL key of the numbers held: a key pair when d is held (with
// the factors and the CRT numbers when they are held too), else the public
// key. Null when n or e is missing or OpenSSL refuses the numbers. The
// record keeps its numbers.
EVP_PKEY* Sefo_openssl_compat_RSA_to_pkey(const SefoCompatRSA* rsa);

#ifdef __cplusplus
}
#endif
