#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"

#include <openssl/crypto.h>

#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"

namespace _zyr::auth::token {

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaSimpleKindDigestToken";
constexpr uint8_t SEPARATOR = ':';
}  // namespace

const char* const ZyrsaSimpleKindDigestToken::NAME_ = "KIND_DIGEST";
const char* const ZyrsaSimpleKindDigestToken::MSGDIG_ALG_ = "SHA-256";

ZyrsaSimpleKindDigestToken::ZyrsaSimpleKindDigestToken(bool generateNonce) : ZyrsaChallengeResponseToken(SUB_TYPE_) {
    if (generateNonce) _generateNonce();
}

ZyrsaSimpleKindDigestToken::~ZyrsaSimpleKindDigestToken() {
    OPENSSL_cleanse(_username.data(), _username.size());
}

ZyrsaAuthToken* ZyrsaSimpleKindDigestToken::createClone() const {
    return new ZyrsaSimpleKindDigestToken(*this);
}

void ZyrsaSimpleKindDigestToken::_generateNonce() {
    _allocateData(NONCE_LENGTH_);
    _zyr::security::ZyrsUtility::generateRandomBytes(_dataBytes().data(), NONCE_LENGTH_);
}

void ZyrsaSimpleKindDigestToken::resetToMakeResponse() {
    wipeBytes(_passwordDigest);
}

void ZyrsaSimpleKindDigestToken::setPasswordDigest(const uint8_t* digest, size_t length) {
    wipeBytes(_passwordDigest);
    if (digest != nullptr) _passwordDigest.assign(digest, digest + length);
}

void ZyrsaSimpleKindDigestToken::setNonce(const ZyrsaSimpleKindDigestToken& challenge) {
    const uint8_t* data = challenge.getDataPtr();
    if (data == nullptr) {
        wipeBytes(_nonce);
        return;
    }
    _nonce.assign(data, data + challenge.getDataLength());
}

void ZyrsaSimpleKindDigestToken::_calculatePasswordDigest(const std::string& passphrase) {
    ZyrsaTokenBytes digest(DIGEST_LENGTH_);
    _zyr::security::ZyrsUtility::calculateDigest(DIGEST_ALGORITHM_, passphrase.data(), passphrase.size(), digest.data(),
                                                 digest.size());
    wipeBytes(_passwordDigest);
    _passwordDigest.swap(digest);
}

void ZyrsaSimpleKindDigestToken::_calculateHA1(uint8_t* out) const {
    if (_username.empty()) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("User name is empty in calculating hash for making response or "
                                             "validating it."));
    }
    if (_passwordDigest.empty()) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Password digest is empty in calculating hash for making response or "
                                             "validating it."));
    }
    _zyr::security::ZyrsUtility::calculateDigestThreeByteArrays(DIGEST_ALGORITHM_, _username.data(), _username.size(),
                                                                &SEPARATOR, 1, _passwordDigest.data(),
                                                                _passwordDigest.size(), out, DIGEST_LENGTH_);
}

void ZyrsaSimpleKindDigestToken::_calculateDigest(uint8_t* out) const {
    if (_nonce.empty()) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Nonce is null or zero-length on a simple digest token in making "
                                             "response."));
    }
    uint8_t ha1[DIGEST_LENGTH_];
    _calculateHA1(ha1);
    _zyr::security::ZyrsUtility::calculateDigestThreeByteArrays(DIGEST_ALGORITHM_, bytesOf(_nonce), _nonce.size(),
                                                                &SEPARATOR, 1, ha1, sizeof ha1, out, DIGEST_LENGTH_);
    OPENSSL_cleanse(ha1, sizeof ha1);
}

void ZyrsaSimpleKindDigestToken::makeResponse(const std::string& passphrase) {
    _calculatePasswordDigest(passphrase);
    uint8_t digest[DIGEST_LENGTH_];
    _calculateDigest(digest);
    _storeData(digest, sizeof digest);
    OPENSSL_cleanse(digest, sizeof digest);
}

bool ZyrsaSimpleKindDigestToken::verifyResponse(const void*) {
    if (_nonce.empty()) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Nonce is null or zero-length on a simple digest token in validation for "
                                             "response."));
    }
    if (getDataLength() == 0) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Data is null or zero-length on a simple digest token in validation for "
                                             "response."));
    }
    uint8_t ha1[DIGEST_LENGTH_];
    _calculateHA1(ha1);
    const bool equal = _zyr::security::ZyrsUtility::verifyDigestThreeByteArrays(
        DIGEST_ALGORITHM_, bytesOf(_nonce), _nonce.size(), &SEPARATOR, 1, ha1, sizeof ha1, getDataPtr(),
        getDataLength());
    OPENSSL_cleanse(ha1, sizeof ha1);
    return equal;
}

void ZyrsaSimpleKindDigestToken::load(const uint8_t* buffer, size_t length, size_t& consumed) {
    _load(buffer, length, consumed);
    if (hasFlags(FLAG_CHALLENGE_)) {
        ZyrsaTokenBytes& data = _dataBytes();
        _nonce.assign(data.begin(), data.end());
        _clearData();
    }
}

}  // namespace _zyr::auth::token
