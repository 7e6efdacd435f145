#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeExtensionBody.h"

namespace _zyr::proto::msg {

// The challenge body (code 8) of WELCOME and RESPONSE.
class ZyrpChallengeMember {
public:
    using Challenge = _struct::body::ZyrpStructChallengeExtensionBody;

    bool hasChallenge() const { return _challenge != nullptr; }
    // Replaces any earlier challenge: flagged as a pre-challenge or a
    // challenge, with the option that authentication is required, and the
    // bytes given only when they are not empty.
    void setChallenge(bool preChallenge, bool authRequired, uint16_t challengeLength, const void* challenge,
                      uint16_t realmLength, const void* realm);
    // Writes the outputs only when a challenge is held.
    void queryChallengeOptions(bool* preChallenge, bool* authRequired) const;
    uint16_t getChallengeLength() const { return _challenge ? _challenge->getChallengeLength() : 0; }
    const uint8_t* getChallengePtr() const { return _challenge ? _challenge->getChallengePtr() : nullptr; }
    uint16_t getChallengeRealmLength() const { return _challenge ? _challenge->getRealmLength() : 0; }
    const uint8_t* getChallengeRealmPtr() const { return _challenge ? _challenge->getRealmPtr() : nullptr; }

protected:
    explicit ZyrpChallengeMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<Challenge> _challenge;

private:
    const char* _clazz;
};

}  // namespace _zyr::proto::msg
