#include "engine/protocol/auth/ZyrsaHashedToken.h"

#include <cstring>
#include <new>

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaHashedToken";
constexpr size_t TRAILING_HEADER = 4;
}  // namespace

const char* const ZyrsaHashedToken::NAME_ = "HASHED";

ZyrsaHashedToken::ZyrsaHashedToken(uint8_t algorithm, const uint8_t* hash, size_t length)
    : ZyrsaAuthToken(TYPE_HASHED_) {
    _loadHash(algorithm, hash, length);
}

ZyrsaAuthToken* ZyrsaHashedToken::createClone() const {
    try {
        return new ZyrsaHashedToken(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

bool ZyrsaHashedToken::queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    uint8_t* payload = _queryWithPayload(buffer, length, error, true, TRAILING_HEADER);
    if (payload == nullptr) return false;
    payload[0] = _algorithm;
    payload[1] = payload[2] = payload[3] = 0;
    return true;
}

bool ZyrsaHashedToken::queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    if (_hash.size() > MAX_FIELD_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unexpected length of response."));
    }
    uint8_t* payload = _queryWithPayload(buffer, length, error, false, TRAILING_HEADER + _hash.size());
    if (payload == nullptr) return false;
    payload[0] = _algorithm;
    payload[1] = 0;
    putU16(payload + 2, static_cast<uint16_t>(_hash.size()));
    if (!_hash.empty()) std::memcpy(payload + TRAILING_HEADER, _hash.data(), _hash.size());
    return true;
}

void ZyrsaHashedToken::resetToMakeResponse() {
    wipeBytes(_hash);
}

void ZyrsaHashedToken::makeResponse(const std::string& passphrase) {
    if (_algorithm != ALG_SHA256_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unknown digest algorithm is set."));
    }
    ZyrsaTokenBytes hash;
    try {
        hash.resize(DIGEST_LENGTH_);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    _zyr::security::ZyrsUtility::calculateDigest(DIGEST_ALGORITHM_, passphrase.c_str(), std::strlen(passphrase.c_str()),
                                                 hash.data(), hash.size());
    _hash.swap(hash);
    wipeBytes(hash);
}

void ZyrsaHashedToken::setResult(Result* result) {
    _setResult(result, CLAZZ);
}

void ZyrsaHashedToken::load(const uint8_t* buffer, size_t length, size_t& consumed) {
    _load(buffer, length, consumed);
    if (length - consumed < TRAILING_HEADER) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_HEADER_));
    }
    const uint8_t* payload = buffer + consumed;
    const uint8_t algorithm = payload[0];
    const size_t hashLength = getU16(payload + 2);
    consumed += TRAILING_HEADER;
    if (hasFlags(FLAG_CHALLENGE_)) {
        _loadHash(algorithm, nullptr, 0);
        return;
    }
    if (length - consumed < hashLength) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_PAYLOAD_));
    }
    _loadHash(algorithm, buffer + consumed, hashLength);
    consumed += hashLength;
}

void ZyrsaHashedToken::_loadHash(uint8_t algorithm, const uint8_t* bytes, size_t length) {
    _algorithm = algorithm;
    wipeBytes(_hash);
    if (bytes == nullptr) return;
    try {
        _hash.assign(bytes, bytes + length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace _zyr::auth::token
