#include "engine/protocol/auth/ZyrsaChallengeResponseToken.h"

#include <cstring>

#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaChallengeResponseToken";
}

ZyrsaChallengeResponseToken* ZyrsaChallengeResponseToken::createInstance(const uint8_t* buffer, size_t length) {
    if (buffer == nullptr || length <= HEADER_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_HEADER_));
    }
    if (buffer[HEADER_LENGTH_] != ZyrsaSimpleKindDigestToken::SUB_TYPE_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Unexpected type of challenge response token was found."));
    }
    return new ZyrsaSimpleKindDigestToken();
}

void ZyrsaChallengeResponseToken::setResult(Result* result) {
    _setResult(result, CLAZZ);
}

bool ZyrsaChallengeResponseToken::_queryForm(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge) const {
    uint8_t* payload = _queryWithPayload(buffer, length, error, challenge, _length(challenge));
    if (payload == nullptr) return false;
    payload[0] = _subType;
    payload[1] = 0;
    putU16(payload + 2, static_cast<uint16_t>(_data.size()));
    if (!_data.empty()) std::memcpy(payload + TRAILING_HEADER_, _data.data(), _data.size());
    return true;
}

bool ZyrsaChallengeResponseToken::_queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    return _queryForm(buffer, length, error, true);
}

bool ZyrsaChallengeResponseToken::_queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    return _queryForm(buffer, length, error, false);
}

void ZyrsaChallengeResponseToken::_load(const uint8_t* buffer, size_t length, size_t& consumed) {
    ZyrsaAuthToken::_load(buffer, length, consumed);
    size_t remaining = length - consumed;
    if (remaining < TRAILING_HEADER_) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_HEADER_));
    const size_t dataLength = getU16(buffer + consumed + 2);
    consumed += TRAILING_HEADER_;
    remaining -= TRAILING_HEADER_;
    if (remaining < dataLength) throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_TRAILING_PAYLOAD_));
    _loadData(_subType, buffer + consumed, dataLength);
    consumed += dataLength;
}

void ZyrsaChallengeResponseToken::_loadData(uint8_t subType, const uint8_t* bytes, size_t length) {
    if (bytes == nullptr) {
        _subType = subType;
        _clearData();
        return;
    }
    _storeData(bytes, length);
}

void ZyrsaChallengeResponseToken::_allocateData(size_t length) {
    ZyrsaTokenBytes data(length, 0);
    wipeBytes(_data);
    _data.swap(data);
}

void ZyrsaChallengeResponseToken::_storeData(const uint8_t* bytes, size_t length) {
    ZyrsaTokenBytes data(bytes, bytes + length);
    wipeBytes(_data);
    _data.swap(data);
}

void ZyrsaChallengeResponseToken::_trimData(size_t length) {
    if (length > _data.size()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _data.resize(length);
}

}  // namespace _zyr::auth::token
