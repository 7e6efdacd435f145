#pragma once
// What the OpenSSL DER converter's sources share: the owners of the OpenSSL
// objects made within one call, the class name its messages carry, its
// report of unreadable input and its memory BIOs.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/x509.h>

#include <climits>
#include <cstddef>
#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::openssl {

inline constexpr const char* DER_CONVERTER_CLASS = "sefo::security::_pki::openssl::SefoOpenSSLDERConverter";

struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct BnFree {
    void operator()(BIGNUM* p) const { BN_clear_free(p); }
};
struct BnCtxFree {
    void operator()(BN_CTX* p) const { BN_CTX_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct CrlFree {
    void operator()(X509_CRL* p) const { X509_CRL_free(p); }
};
struct NameFree {
    void operator()(X509_NAME* p) const { X509_NAME_free(p); }
};
struct P8Free {
    void operator()(PKCS8_PRIV_KEY_INFO* p) const { PKCS8_PRIV_KEY_INFO_free(p); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct GroupFree {
    void operator()(EC_GROUP* p) const { EC_GROUP_free(p); }
};
struct OpensslFree {
    void operator()(void* p) const { OPENSSL_free(p); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;
using Params = std::unique_ptr<OSSL_PARAM, ParamFree>;
using Group = std::unique_ptr<EC_GROUP, GroupFree>;

// Unreadable input is reported like an allocation failure.
[[noreturn]] inline void throwUnreadable(int line) {
    ERR_clear_error();
    throw sefo::_rt::SefoStdException(DER_CONVERTER_CLASS, line, std::bad_alloc());
}

// A read-only memory BIO over outside bytes; OpenSSL takes int lengths, so
// longer inputs are refused before anything is read.
inline Bio readBio(const void* bytes, size_t length, int line) {
    if (bytes == nullptr || length == 0 || length > INT_MAX) {
        throwUnreadable(line);
    }
    Bio bio(BIO_new_mem_buf(bytes, static_cast<int>(length)));
    if (!bio) {
        throwUnreadable(line);
    }
    return bio;
}

inline Bio writeBio(int line) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio) {
        throwUnreadable(line);
    }
    return bio;
}

}  // namespace sefo::security::_pki::openssl
