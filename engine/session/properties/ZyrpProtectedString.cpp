#include "engine/session/properties/ZyrpProtectedString.h"

#include <cstring>
#include <memory>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto {

using _zyr::auth::token::ZyrsaSealedText;
using _zyr::auth::token::ZyrsaTokenBytes;
using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpProtectedString";
constexpr size_t HEAD = 8;
constexpr size_t DIGEST_LENGTH = 32;
}  // namespace

const char* const ZyrpProtectedString::CIPHER_TRANSFORM_ = "AES/CBC/PKCS5Padding";
const char* const ZyrpProtectedString::CIPHER_KEY_ALG_ = "AES";
const char* const ZyrpProtectedString::MSGDIG_ALG_ = "SHA-256";

ZyrpProtectedString* ZyrpProtectedString::createInstance(const uint8_t* key, size_t keyLength) {
    auto object = std::make_unique<ZyrpProtectedString>(KIND_AES256_CBC_, KIND_SHA256_);
    object->_loadKey(key, keyLength);
    return object.release();
}

ZyrpProtectedString* ZyrpProtectedString::createInstance(const uint8_t* key, size_t keyLength, const uint8_t* bytes,
                                                         size_t length) {
    std::unique_ptr<ZyrpProtectedString> object(createInstance(key, keyLength));
    if (bytes != nullptr && length != 0) object->_load(bytes, length);
    return object.release();
}

ZyrpProtectedString::~ZyrpProtectedString() {
    _sealed.clear();
    _zyr::auth::token::wipeBytes(_key);
    _cipherKind = _digestKind = 0;
}

void ZyrpProtectedString::_loadKey(const uint8_t* key, size_t keyLength) {
    if (key == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (keyLength < ZyrsaSealedText::KEY_LENGTH_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (_cipherKind != KIND_AES256_CBC_ || _digestKind != KIND_SHA256_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _key.assign(key, key + ZyrsaSealedText::KEY_LENGTH_);
}

void ZyrpProtectedString::_checkReady(int line) const {
    if (_cipherKind != KIND_AES256_CBC_ || _digestKind != KIND_SHA256_ || _key.size() != ZyrsaSealedText::KEY_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
}

void ZyrpProtectedString::_load(const uint8_t* bytes, size_t length) {
    if (length < HEAD || bytes[0] != KIND_AES256_CBC_ || bytes[1] != KIND_SHA256_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const size_t nonceLength = getU16(bytes + 2);
    const size_t encryptedLength = getU16(bytes + 6);
    size_t at = HEAD;
    // An encrypted part must hold at least the IV.
    if (length - at < encryptedLength || encryptedLength < ZyrsaSealedText::BLOCK_LENGTH_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      std::string("Insufficient length to read an encrypted data."));
    }
    _sealed.encrypted.assign(bytes + at, bytes + at + encryptedLength);
    at += encryptedLength;
    if (length - at < nonceLength) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      std::string("Insufficient length to read a nonce data."));
    }
    _sealed.nonce.assign(bytes + at, bytes + at + nonceLength);
    at += nonceLength;
    if (length - at < DIGEST_LENGTH) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      std::string("Insufficient length to read a digest data."));
    }
    _sealed.digest.assign(bytes + at, bytes + at + DIGEST_LENGTH);
}

void ZyrpProtectedString::setString(const ZyrpString& text) {
    _checkReady(__LINE__);
    if (text.getLength() > MAX_TEXT_LENGTH_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    try {
        _sealed.seal(_key.data(), text.getBytesPtr(), text.getLength());
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
}

size_t ZyrpProtectedString::getProetctedBytes(uint8_t* buffer, size_t capacity) const {
    if (_sealed.encrypted.empty() || _sealed.nonce.empty() || _sealed.digest.empty()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const size_t length = HEAD + _sealed.encrypted.size() + _sealed.nonce.size() + _sealed.digest.size();
    if (buffer == nullptr || capacity < length) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, length);
    }
    buffer[0] = _cipherKind;
    buffer[1] = _digestKind;
    putU16(buffer + 2, static_cast<uint16_t>(_sealed.nonce.size()));
    buffer[4] = buffer[5] = 0;
    putU16(buffer + 6, static_cast<uint16_t>(_sealed.encrypted.size()));
    uint8_t* at = buffer + HEAD;
    for (const ZyrsaTokenBytes* part : {&_sealed.encrypted, &_sealed.nonce, &_sealed.digest}) {
        std::memcpy(at, part->data(), part->size());
        at += part->size();
    }
    return length;
}

ZyrpString* ZyrpProtectedString::getString() const {
    _checkReady(__LINE__);
    if (_sealed.encrypted.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrsaTokenBytes plain;
    bool genuine = false;
    try {
        genuine = _sealed.open(_key.data(), plain);
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
    if (!genuine) throw ZyrpException(CLAZZ, __LINE__, _zyr::proto::msg::ZyrpReasonCodes::REASON_DIGEST_ERROR);
    return new ZyrpString(static_cast<uint16_t>(plain.size()), plain.data());
}

}  // namespace _zyr::proto
