#pragma once

#include <openssl/types.h>

// C entry points that set the numbers of an OpenSSL RSA key object. Each
// forwards to the OpenSSL setter of the same suffix and answers its result:
// 1 on success, after which the key owns the numbers passed (and has freed
// the ones they replace); 0 on failure, when the caller still owns them.
// A number may be null only where the key already holds one (d always may).
#ifdef __cplusplus
extern "C" {
#endif

int Sefo_openssl_compat_RSA_set0_key(RSA* rsa, BIGNUM* n, BIGNUM* e, BIGNUM* d);
int Sefo_openssl_compat_RSA_set0_factors(RSA* rsa, BIGNUM* p, BIGNUM* q);
int Sefo_openssl_compat_RSA_set0_crt_params(RSA* rsa, BIGNUM* dmp1, BIGNUM* dmq1, BIGNUM* iqmp);

#ifdef __cplusplus
}
#endif
