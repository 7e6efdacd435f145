/*
 * Gathers the numbers of an RSA key in a plain record and turns them into an EVP_PKEY on request.
 * The setters take the numbers over through replace, once they know that the whole group will be
 * complete. Sefo_openssl_compat_RSA_to_pkey only reads the record, so it can run again after
 * further setter calls; it needs n and e, while the other numbers are optional.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLCompatRSA.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <stdlib.h>

/* A null field means not set yet. The setters fill n with e, p with q, and the three CRT numbers
   together, so each of these groups is wholly null or wholly filled; d alone may be missing beside
   n and e. */
struct SefoCompatRSA {
    BIGNUM* n;
    BIGNUM* e;
    BIGNUM* d;
    BIGNUM* p;
    BIGNUM* q;
    BIGNUM* dmp1;
    BIGNUM* dmq1;
    BIGNUM* iqmp;
};

SefoCompatRSA* Sefo_openssl_compat_RSA_new(void) {
    return calloc(1, sizeof(SefoCompatRSA));
}

void Sefo_openssl_compat_RSA_free(SefoCompatRSA* rsa) {
    if (rsa == NULL) {
        return;
    }
    BN_free(rsa->n);
    BN_free(rsa->e);
    BN_clear_free(rsa->d);
    BN_clear_free(rsa->p);
    BN_clear_free(rsa->q);
    BN_clear_free(rsa->dmp1);
    BN_clear_free(rsa->dmq1);
    BN_clear_free(rsa->iqmp);
    free(rsa);
}

/* A null value keeps what the slot holds. With secret set, the old number is wiped before its
   memory is released. */
static void replace(BIGNUM** slot, BIGNUM* value, int secret) {
    if (value == NULL) {
        return;
    }
    if (secret) {
        BN_clear_free(*slot);
    } else {
        BN_free(*slot);
    }
    *slot = value;
}

int Sefo_openssl_compat_RSA_set0_key(SefoCompatRSA* rsa, BIGNUM* n, BIGNUM* e, BIGNUM* d) {
    /* Tested before the first replace, so a refused call has taken none of the numbers and the
       caller can still free them all. */
    if (rsa == NULL || (rsa->n == NULL && n == NULL) || (rsa->e == NULL && e == NULL)) {
        return 0;
    }
    replace(&rsa->n, n, 0);
    replace(&rsa->e, e, 0);
    replace(&rsa->d, d, 1);
    return 1;
}

int Sefo_openssl_compat_RSA_set0_factors(SefoCompatRSA* rsa, BIGNUM* p, BIGNUM* q) {
    if (rsa == NULL || (rsa->p == NULL && p == NULL) || (rsa->q == NULL && q == NULL)) {
        return 0;
    }
    replace(&rsa->p, p, 1);
    replace(&rsa->q, q, 1);
    return 1;
}

int Sefo_openssl_compat_RSA_set0_crt_params(SefoCompatRSA* rsa, BIGNUM* dmp1, BIGNUM* dmq1, BIGNUM* iqmp) {
    if (rsa == NULL || (rsa->dmp1 == NULL && dmp1 == NULL) || (rsa->dmq1 == NULL && dmq1 == NULL) ||
        (rsa->iqmp == NULL && iqmp == NULL)) {
        return 0;
    }
    replace(&rsa->dmp1, dmp1, 1);
    replace(&rsa->dmq1, dmq1, 1);
    replace(&rsa->iqmp, iqmp, 1);
    return 1;
}

EVP_PKEY* Sefo_openssl_compat_RSA_to_pkey(const SefoCompatRSA* rsa) {
    if (rsa == NULL || rsa->n == NULL || rsa->e == NULL) {
        return NULL;
    }
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    if (builder == NULL) {
        return NULL;
    }
    /* The builder refers to the numbers until OSSL_PARAM_BLD_to_param copies them, so the record
       must stay unchanged up to that call. */
    int ok = OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, rsa->n) == 1 &&
             OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, rsa->e) == 1;
    const int pair = rsa->d != NULL;
    if (ok && pair) {
        ok = OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_D, rsa->d) == 1;
        /* Each level needs the one before: with n, e, d and the CRT numbers but no factors, just
           n, e and d are pushed and the key is still a pair. */
        if (ok && rsa->p != NULL && rsa->q != NULL) {
            ok = OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_FACTOR1, rsa->p) == 1 &&
                 OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_FACTOR2, rsa->q) == 1;
            if (ok && rsa->dmp1 != NULL && rsa->dmq1 != NULL && rsa->iqmp != NULL) {
                ok = OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa->dmp1) == 1 &&
                     OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa->dmq1) == 1 &&
                     OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa->iqmp) == 1;
            }
        }
    }
    OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(builder) : NULL;
    OSSL_PARAM_BLD_free(builder);
    if (params == NULL) {
        return NULL;
    }
    EVP_PKEY* key = NULL;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(NULL, "RSA", NULL);
    if (ctx == NULL || EVP_PKEY_fromdata_init(ctx) != 1 ||
        EVP_PKEY_fromdata(ctx, &key, pair ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) != 1) {
        key = NULL;
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    return key;
}
