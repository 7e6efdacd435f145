#include "engine/protocol/auth/ZyrsaEncryptedToken.h"

#include <openssl/crypto.h>

#include <cstring>

#include "engine/protocol/auth/ZyrsaTokenDecryptionKeyResolver.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaEncryptedToken";
constexpr size_t CHALLENGE_PAYLOAD = 4;
constexpr size_t RESPONSE_HEAD = 8;
constexpr const char* MSG_ALGORITHMS =
    "Encryption algorithm is not AES256/CBC/PKCS5Padding or the digest algorithm is not SHA256 for an encrypted "
    "token.";
constexpr const char* MSG_KEY_SHORT = "Key length is insufficient for an encrypted token.";
}  // namespace

const char* const ZyrsaEncryptedToken::NAME_ = "ENCRYPTED";
const char* const ZyrsaEncryptedToken::CIPHER_TRANSFORM_ = "AES/CBC/PKCS5Padding";
const char* const ZyrsaEncryptedToken::CIPHER_KEY_ALG_ = "AES";
const char* const ZyrsaEncryptedToken::MSGDIG_ALG_ = "SHA-256";

ZyrsaEncryptedToken::ZyrsaEncryptedToken(uint8_t cipherAlgorithm, uint8_t digestAlgorithm) noexcept
    : ZyrsaAuthToken(TYPE_ENCRYPTED_), _cipherAlgorithm(cipherAlgorithm), _digestAlgorithm(digestAlgorithm) {}

ZyrsaEncryptedToken::ZyrsaEncryptedToken(uint8_t cipherAlgorithm, const uint8_t* encrypted, size_t length)
    : ZyrsaAuthToken(TYPE_ENCRYPTED_), _cipherAlgorithm(cipherAlgorithm) {
    if (encrypted != nullptr) _sealed.encrypted.assign(encrypted, encrypted + length);
}

ZyrsaEncryptedToken::ZyrsaEncryptedToken(const ZyrsaEncryptedToken& other) : ZyrsaAuthToken(other) {
    _copyPayload(other);
}

ZyrsaEncryptedToken& ZyrsaEncryptedToken::operator=(const ZyrsaEncryptedToken& other) {
    if (this == &other) return *this;
    _clearAll();
    ZyrsaAuthToken::operator=(other);
    _copyPayload(other);
    return *this;
}

ZyrsaEncryptedToken::~ZyrsaEncryptedToken() {
    _clearAll();
}

void ZyrsaEncryptedToken::_copyPayload(const ZyrsaEncryptedToken& other) {
    _cipherAlgorithm = other._cipherAlgorithm;
    _digestAlgorithm = other._digestAlgorithm;
    _sealed.encrypted = other._sealed.encrypted;
    _sealed.nonce = other._sealed.nonce;
    _sealed.digest = other._sealed.digest;
}

void ZyrsaEncryptedToken::_clearAll() noexcept {
    _deleteResult();
    wipeBytes(_key);
    _sealed.clear();
    _resolver = nullptr;
    OPENSSL_cleanse(_password.data(), _password.size());
    _password.clear();
}

ZyrsaAuthToken* ZyrsaEncryptedToken::createClone() const {
    return new ZyrsaEncryptedToken(*this);
}

size_t ZyrsaEncryptedToken::_length(bool response) const noexcept {
    if (!response) return CHALLENGE_PAYLOAD;
    return RESPONSE_HEAD + _sealed.encrypted.size() + _sealed.nonce.size() + _sealed.digest.size();
}

bool ZyrsaEncryptedToken::queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    uint8_t* payload = _queryWithPayload(buffer, length, error, true, _length(false));
    if (payload == nullptr) return false;
    payload[0] = _cipherAlgorithm;
    payload[1] = _digestAlgorithm;
    payload[2] = payload[3] = 0;
    return true;
}

bool ZyrsaEncryptedToken::queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    if (_sealed.digest.size() > MAX_FIELD_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unexpected length of response."));
    }
    uint8_t* payload = _queryWithPayload(buffer, length, error, false, _length(true));
    if (payload == nullptr) return false;
    payload[0] = _cipherAlgorithm;
    payload[1] = _digestAlgorithm;
    putU16(payload + 2, static_cast<uint16_t>(_sealed.nonce.size()));
    payload[4] = payload[5] = 0;
    putU16(payload + 6, static_cast<uint16_t>(_sealed.encrypted.size()));
    uint8_t* at = payload + RESPONSE_HEAD;
    for (const ZyrsaTokenBytes* part : {&_sealed.encrypted, &_sealed.nonce, &_sealed.digest}) {
        if (!part->empty()) std::memcpy(at, part->data(), part->size());
        at += part->size();
    }
    return true;
}

void ZyrsaEncryptedToken::resetToMakeResponse() {
    _sealed.clear();
}

void ZyrsaEncryptedToken::setKeyToEncrypt(const uint8_t* key, size_t length, uint8_t) {
    wipeBytes(_key);
    if (key != nullptr) _key.assign(key, key + length);
}

void ZyrsaEncryptedToken::_eraseKey() noexcept {
    OPENSSL_cleanse(_key.data(), _key.size());
}

void ZyrsaEncryptedToken::makeResponse(const std::string& passphrase) {
    if (_key.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_cipherAlgorithm != ALG_AES256_CBC_ || _digestAlgorithm != ALG_SHA256_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_ALGORITHMS));
    }
    if (_key.size() < ZyrsaSealedText::KEY_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_KEY_SHORT));
    }
    // The IV and the padded ciphertext must fit the 16-bit length field.
    if (passphrase.size() > MAX_PASSPHRASE_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unexpected length of response."));
    }
    try {
        _sealed.seal(_key.data(), reinterpret_cast<const uint8_t*>(passphrase.data()), passphrase.size());
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
    }
}

void ZyrsaEncryptedToken::_resolveDecryptionKey() {
    if (_resolver == nullptr) throw ZyrsaAuthException(CLAZZ, __LINE__);
    size_t required = 0;
    try {
        _resolver->queryTokenDecryptionKey(nullptr, 0);
        throw ZyrsaAuthException(CLAZZ, __LINE__);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = e.getRequired();
    }
    ZyrsaTokenBytes key(required, 0);
    const size_t got = _resolver->queryTokenDecryptionKey(key.data(), key.size());
    key.resize(got < key.size() ? got : key.size());
    wipeBytes(_key);
    _key.swap(key);
}

bool ZyrsaEncryptedToken::verifyResponse(const void*) {
    if (_cipherAlgorithm != ALG_AES256_CBC_ || _digestAlgorithm != ALG_SHA256_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_ALGORITHMS));
    }
    _resolveDecryptionKey();
    if (_key.size() < ZyrsaSealedText::KEY_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_KEY_SHORT));
    }
    ZyrsaTokenBytes plain;
    bool genuine = false;
    try {
        genuine = _sealed.open(_key.data(), plain);
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
    }
    OPENSSL_cleanse(_password.data(), _password.size());
    _password.clear();
    if (genuine) {
        const void* nul = std::memchr(plain.data(), 0, plain.size());
        const size_t kept =
            nul == nullptr ? plain.size() : static_cast<size_t>(static_cast<const uint8_t*>(nul) - plain.data());
        _password.assign(reinterpret_cast<const char*>(plain.data()), kept);
    }
    wipeBytes(plain);
    return genuine;
}

void ZyrsaEncryptedToken::setResult(Result* result) {
    _setResult(result, CLAZZ);
}

void ZyrsaEncryptedToken::load(const uint8_t* buffer, size_t length, size_t& consumed) {
    _load(buffer, length, consumed);
    const uint8_t* payload = buffer + consumed;
    size_t remaining = length - consumed;
    if (hasFlags(FLAG_CHALLENGE_)) {
        if (remaining < CHALLENGE_PAYLOAD) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_HEADER_));
        _cipherAlgorithm = payload[0];
        _digestAlgorithm = payload[1];
        consumed += CHALLENGE_PAYLOAD;
        return;
    }
    if (remaining < RESPONSE_HEAD) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_HEADER_));
    const uint8_t cipherAlgorithm = payload[0];
    const uint8_t digestAlgorithm = payload[1];
    const size_t nonceLength = getU16(payload + 2);
    const size_t encryptedLength = getU16(payload + 6);
    payload += RESPONSE_HEAD;
    remaining -= RESPONSE_HEAD;
    if (remaining < encryptedLength) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_PAYLOAD_));
    _cipherAlgorithm = cipherAlgorithm;
    _sealed.encrypted.assign(payload, payload + encryptedLength);
    payload += encryptedLength;
    remaining -= encryptedLength;
    if (remaining < nonceLength) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_PAYLOAD_));
    _sealed.nonce.assign(payload, payload + nonceLength);
    payload += nonceLength;
    remaining -= nonceLength;
    if (digestAlgorithm != ALG_SHA256_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Unknown digest algorithm for token."));
    }
    if (remaining < DIGEST_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_PAYLOAD_));
    }
    _digestAlgorithm = digestAlgorithm;
    _sealed.digest.assign(payload, payload + DIGEST_LENGTH_);
    consumed += RESPONSE_HEAD + encryptedLength + nonceLength + DIGEST_LENGTH_;
}

}  // namespace _zyr::auth::token
