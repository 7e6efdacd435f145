#include "sefo/security/_pki/private-keys/SefoRawPuTTYVersion2PrivateKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawPuTTYVersion2PrivateKey";
}

SefoRawPuTTYVersion2PrivateKey* SefoRawPuTTYVersion2PrivateKey::createInstance(const std::string& passphrase,
                                                                               int32_t loadMode) {
    try {
        return new SefoRawPuTTYVersion2PrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawPuTTYVersion2PrivateKey::SefoRawPuTTYVersion2PrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawPuTTYPrivateKey(passphrase, loadMode, HEADER_NAME) {}

SefoRawPuTTYVersion2PrivateKey::~SefoRawPuTTYVersion2PrivateKey() = default;

unsigned char* SefoRawPuTTYVersion2PrivateKey::_ptty_decrypt(const unsigned char* blob, uint64_t length,
                                                             int32_t cipherKind, int32_t kdfKind, uint64_t& outLength) {
    return _decrypt(blob, length, cipherKind, kdfKind, nullptr, 0, 0, nullptr, 0, 0, 0, 0, true, outLength);
}

void SefoRawPuTTYVersion2PrivateKey::_queryMACKey(std::string& key) const {
    static constexpr char LABEL[] = "putty-private-key-file-mac-key";
    // An unencrypted file is authenticated with the empty passphrase,
    // whatever passphrase the caller gave.
    static const std::string NO_PASSPHRASE;
    const std::string& passphrase = _cipherKind == 0 ? NO_PASSPHRASE : _macPassphrase();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, LABEL, sizeof LABEL - 1) == 1 &&
                    EVP_DigestUpdate(ctx, passphrase.data(), passphrase.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, digest, &digestLength) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        OPENSSL_cleanse(digest, sizeof digest);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _wipe(key);
    _appendWiping(key, std::string_view(reinterpret_cast<const char*>(digest), digestLength));
    OPENSSL_cleanse(digest, sizeof digest);
}

}  // namespace sefo::security::_pki::key
