#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeResponseExtensionBody.h"

namespace _zyr::proto::msg {

// The challenge response body (code 9) of HELLO and REQUEST.
class ZyrpChallengeResponseMember {
public:
    using ChallengeResponse = _struct::body::ZyrpStructChallengeResponseExtensionBody;

    bool hasChallengeResponse() const { return _response != nullptr; }
    // Replaces any earlier challenge response: flagged as a pre-response or
    // a response, with the bytes given only when they are not empty.
    void setChallengeResponse(bool preResponse, uint16_t responseLength, const void* response, uint16_t modifierLength,
                              const void* modifier, bool modifierProtected = false);
    // Writes the output only when a challenge response is held.
    void queryChallengeResponseOptions(bool* preResponse) const;
    uint16_t getChallengeResponseLength() const { return _response ? _response->getResponseLength() : 0; }
    const uint8_t* getChallengeResponsePtr() const { return _response ? _response->getResponsePtr() : nullptr; }
    uint16_t getChallengeResponseModifierLength() const { return _response ? _response->getModifierLength() : 0; }
    const uint8_t* getChallengeResponseModifierPtr() const { return _response ? _response->getModifierPtr() : nullptr; }
    bool hasChallengeResponseModifierProtected() const {
        return _response && _response->hasFlags(ChallengeResponse::FLAGS_MOD_PROTECTED_);
    }

protected:
    explicit ZyrpChallengeResponseMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<ChallengeResponse> _response;

private:
    const char* _clazz;
};

}  // namespace _zyr::proto::msg
