#include "engine/protocol/auth/ZyrsaPasswordToken.h"

#include <cstring>

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaPasswordToken";
constexpr const char* MSG_SHORT = "Insufficient length of password token.";
}  // namespace

const char* const ZyrsaPasswordToken::NAME_ = "PLAIN";

ZyrsaAuthToken* ZyrsaPasswordToken::createClone() const {
    return new ZyrsaPasswordToken(*this);
}

bool ZyrsaPasswordToken::queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    if (!_queryChallenge(buffer, length, error)) return false;
    error = ERROR_OK_;
    return true;
}

bool ZyrsaPasswordToken::queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    if (_password.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const size_t passwordLength = std::strlen(getPassword());
    if (passwordLength > MAX_FIELD_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unexpected length of response."));
    }
    uint8_t* payload = _queryWithPayload(buffer, length, error, false, 2 + passwordLength);
    if (payload == nullptr) return false;
    putU16(payload, static_cast<uint16_t>(passwordLength));
    std::memcpy(payload + 2, _password.data(), passwordLength);
    return true;
}

void ZyrsaPasswordToken::resetToMakeResponse() {
    wipeBytes(_password);
}

void ZyrsaPasswordToken::makeResponse(const std::string& passphrase) {
    _makeResponse(passphrase.c_str());
}

void ZyrsaPasswordToken::_makeResponse(const char* text) {
    _loadPassword(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

bool ZyrsaPasswordToken::verifyResponse(const void*) {
    return true;
}

void ZyrsaPasswordToken::load(const uint8_t* buffer, size_t length, size_t& consumed) {
    _load(buffer, length, consumed);
    if (hasFlags(FLAG_CHALLENGE_)) return;
    const size_t remaining = length - consumed;
    if (remaining < 2) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_SHORT));
    const size_t passwordLength = getU16(buffer + consumed);
    if (remaining - 2 < passwordLength) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_SHORT));
    _loadPassword(buffer + consumed + 2, passwordLength);
    consumed += 2 + passwordLength;
}

void ZyrsaPasswordToken::_loadPassword(const uint8_t* bytes, size_t length) {
    wipeBytes(_password);
    if (bytes == nullptr) return;
    const void* nul = std::memchr(bytes, 0, length);
    const size_t kept = nul == nullptr ? length : static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes);
    ZyrsaTokenBytes stored(kept + 1, 0);
    std::memcpy(stored.data(), bytes, kept);
    _password.swap(stored);
}

const char* ZyrsaPasswordToken::getPassword() const noexcept {
    return _password.empty() ? nullptr : reinterpret_cast<const char*>(_password.data());
}

}  // namespace _zyr::auth::token
