#include "sefo/security/SefoOpenSSLDigest.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <openssl/crypto.h>

namespace sefo::security::_hash {

SefoOpenSSLDigest::SefoOpenSSLDigest(const EVP_MD* md, const char* algorithmName) : _algorithmName(algorithmName) {
    _ctx = EVP_MD_CTX_new();
    if (_ctx == nullptr) {
        throw std::bad_alloc();
    }
    if (EVP_DigestInit_ex2(_ctx, md, nullptr) != 1) {
        EVP_MD_CTX_free(_ctx);
        _ctx = nullptr;
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR,
                                  std::string(algorithmName) + ": the digest cannot be initialised");
    }
    _digestSize = static_cast<unsigned int>(EVP_MD_get_size(md));
    _blockSize = static_cast<unsigned int>(EVP_MD_get_block_size(md));
}

SefoOpenSSLDigest::~SefoOpenSSLDigest() {
    EVP_MD_CTX_free(_ctx);
}

void SefoOpenSSLDigest::_fail(const char* step) const {
    throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, std::string(_algorithmName) + ": " + step + " failed");
}

void SefoOpenSSLDigest::Update(const CryptoPP::byte* input, size_t length) {
    if (length != 0 && EVP_DigestUpdate(_ctx, input, length) != 1) {
        _fail("update");
    }
}

void SefoOpenSSLDigest::TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) {
    ThrowIfInvalidTruncatedSize(digestSize);
    unsigned int written = 0;
    if (digestSize == _digestSize) {
        if (EVP_DigestFinal_ex(_ctx, digest, &written) != 1) {
            _fail("final");
        }
    } else {
        unsigned char full[EVP_MAX_MD_SIZE];
        if (EVP_DigestFinal_ex(_ctx, full, &written) != 1) {
            _fail("final");
        }
        if (digestSize != 0) {
            std::memcpy(digest, full, digestSize);
        }
        OPENSSL_cleanse(full, sizeof(full));
    }
    Restart();
}

void SefoOpenSSLDigest::Restart() {
    // A null type re-initialises with the digest the context already holds.
    if (EVP_DigestInit_ex2(_ctx, nullptr, nullptr) != 1) {
        _fail("restart");
    }
}

const EVP_MD* SefoOpenSSLDigest::fetchDigest(const char* opensslName) {
    // Fetched once per process and kept for its whole life; the cache itself
    // is never destroyed, so no digest in use outlives it at exit.
    static std::mutex mutex;
    static auto* fetched = new std::map<std::string, EVP_MD*>();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = fetched->find(opensslName);
    if (it == fetched->end()) {
        it = fetched->emplace(opensslName, EVP_MD_fetch(nullptr, opensslName, nullptr)).first;
    }
    return it->second;
}

}  // namespace sefo::security::_hash
