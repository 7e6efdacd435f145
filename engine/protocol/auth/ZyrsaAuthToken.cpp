#include "engine/protocol/auth/ZyrsaAuthToken.h"

#include <new>

#include "engine/protocol/auth/ZyrsaChallengeResponseToken.h"
#include "engine/protocol/auth/ZyrsaEncryptedToken.h"
#include "engine/protocol/auth/ZyrsaHashedToken.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaPasswordToken.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::auth::token {

const std::string ZyrsaAuthToken::DIGEST_ALGORITHM_ = "SHA-256";

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaAuthToken";
}

const char* const ZyrsaAuthToken::MSG_INSUFFICIENT_HEADER_ = "Insufficient buffer to parse authentication token.";
const char* const ZyrsaAuthToken::MSG_TRAILING_HEADER_ =
    "Insufficient buffer length to read trailing header of authentication token.";
const char* const ZyrsaAuthToken::MSG_TRAILING_PAYLOAD_ =
    "Insufficient buffer length to read trailing payload of authentication token.";

ZyrsaAuthToken::~ZyrsaAuthToken() = default;

ZyrsaAuthToken* ZyrsaAuthToken::createByLoad(const uint8_t* buffer, size_t length, size_t& consumed) {
    if (buffer == nullptr || length < HEADER_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_INSUFFICIENT_HEADER_));
    }
    std::unique_ptr<ZyrsaAuthToken> token;
    try {
        switch (buffer[0]) {
            case TYPE_PASSWORD_:
                token = std::make_unique<ZyrsaPasswordToken>();
                break;
            case TYPE_HASHED_:
                token = std::make_unique<ZyrsaHashedToken>();
                break;
            case TYPE_ENCRYPTED_:
                token = std::make_unique<ZyrsaEncryptedToken>();
                break;
            case TYPE_PKA_:
                token = std::make_unique<ZyrsaPKAToken>();
                break;
            case TYPE_CHRESP_:
                token.reset(ZyrsaChallengeResponseToken::createInstance(buffer, length));
                break;
            default:
                throw ZyrsaAuthException(CLAZZ, __LINE__,
                                         std::string("Unexpected type of authentication token was found."));
        }
        token->load(buffer, length, consumed);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return token.release();
}

void ZyrsaAuthToken::_load(const uint8_t* buffer, size_t length, size_t& consumed) {
    if (buffer == nullptr || length < HEADER_LENGTH_) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string(MSG_INSUFFICIENT_HEADER_));
    }
    _type = buffer[0];
    _module = buffer[1];
    _flags = buffer[3];
    consumed = HEADER_LENGTH_;
}

bool ZyrsaAuthToken::_query(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge) const {
    return _queryWithPayload(buffer, length, error, challenge, 0) != nullptr;
}

bool ZyrsaAuthToken::_queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    return _query(buffer, length, error, true);
}

bool ZyrsaAuthToken::_queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    return _query(buffer, length, error, false);
}

uint8_t* ZyrsaAuthToken::_queryWithPayload(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge,
                                           size_t payloadLength) const {
    const size_t needed = HEADER_LENGTH_ + payloadLength;
    if (buffer == nullptr || length < needed) {
        length = needed;
        error = ERROR_ISB_;
        return nullptr;
    }
    buffer[0] = _type;
    buffer[1] = _module;
    buffer[2] = 0;
    buffer[3] = challenge ? FLAG_CHALLENGE_ : FLAG_RESPONSE_;
    length = needed;
    return buffer + HEADER_LENGTH_;
}

void ZyrsaAuthToken::_setResult(Result* result, const char* clazz) {
    if (result == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    _result.reset(result);
}

}  // namespace _zyr::auth::token
