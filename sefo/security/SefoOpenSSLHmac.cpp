#include "sefo/security/SefoOpenSSLHmac.h"

#include <climits>
#include <cstring>
#include <new>

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/params.h>

#include "sefo/security/SefoOpenSSLDigest.h"

namespace sefo::security::_hash {

namespace {

EVP_MAC* hmacAlgorithm() {
    // Fetched once for the process; fetching per object would cost a
    // provider lookup every time a MAC is made.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    return mac;
}

}  // namespace

SefoOpenSSLHmac::SefoOpenSSLHmac(const char* digestName, const char* algorithmName) : _algorithmName(algorithmName) {
    EVP_MAC* mac = hmacAlgorithm();
    if (mac == nullptr) {
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR,
                                  std::string(algorithmName) + ": HMAC is not available");
    }
    _ctx = EVP_MAC_CTX_new(mac);
    if (_ctx == nullptr) {
        throw std::bad_alloc();
    }
    OSSL_PARAM params[2] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName), 0),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_MAC_CTX_set_params(_ctx, params) != 1) {
        EVP_MAC_CTX_free(_ctx);
        _ctx = nullptr;
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR,
                                  std::string(algorithmName) + ": the digest is not available");
    }
    // The context knows its sizes only once keyed; the digest knows them now.
    const EVP_MD* md = SefoOpenSSLDigest::fetchDigest(digestName);
    if (md == nullptr) {
        EVP_MAC_CTX_free(_ctx);
        _ctx = nullptr;
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR,
                                  std::string(algorithmName) + ": the digest is not available");
    }
    _digestSize = static_cast<unsigned int>(EVP_MD_get_size(md));
    _blockSize = static_cast<unsigned int>(EVP_MD_get_block_size(md));
}

SefoOpenSSLHmac::~SefoOpenSSLHmac() {
    EVP_MAC_CTX_free(_ctx);  // cleanses the key it holds
}

void SefoOpenSSLHmac::_fail(const char* step) const {
    throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, std::string(_algorithmName) + ": " + step + " failed");
}

void SefoOpenSSLHmac::_requireKey() const {
    if (!_keyed) {
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR,
                                  std::string(_algorithmName) + ": the key is not set");
    }
}

void SefoOpenSSLHmac::UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                                      const CryptoPP::NameValuePairs& params) {
    // HMAC takes no initial vector; reading it marks a passed one as used,
    // which the library's parameter set otherwise reports from its destructor.
    CryptoPP::ConstByteArrayParameter iv;
    (void)params.GetValue(CryptoPP::Name::IV(), iv);

    _keyed = false;
    // A null key means "keep the old key" to OpenSSL: an empty key must be
    // passed as a non-null pointer with length 0.
    static const unsigned char empty = 0;
    if (EVP_MAC_init(_ctx, length != 0 ? key : &empty, length, nullptr) != 1) {
        _fail("keying");
    }
    _keyed = true;
}

void SefoOpenSSLHmac::Update(const CryptoPP::byte* input, size_t length) {
    _requireKey();
    if (length != 0 && EVP_MAC_update(_ctx, input, length) != 1) {
        _fail("update");
    }
}

void SefoOpenSSLHmac::TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) {
    ThrowIfInvalidTruncatedSize(digestSize);
    _requireKey();
    size_t written = 0;
    if (digestSize == _digestSize) {
        if (EVP_MAC_final(_ctx, digest, &written, digestSize) != 1) {
            _fail("final");
        }
    } else {
        unsigned char full[EVP_MAX_MD_SIZE];
        if (EVP_MAC_final(_ctx, full, &written, sizeof(full)) != 1) {
            _fail("final");
        }
        if (digestSize != 0) {
            std::memcpy(digest, full, digestSize);
        }
        OPENSSL_cleanse(full, sizeof(full));
    }
    Restart();
}

void SefoOpenSSLHmac::Restart() {
    if (!_keyed) {
        return;
    }
    // A null key restarts the MAC with the key it already holds.
    if (EVP_MAC_init(_ctx, nullptr, 0, nullptr) != 1) {
        _fail("restart");
    }
}

}  // namespace sefo::security::_hash
