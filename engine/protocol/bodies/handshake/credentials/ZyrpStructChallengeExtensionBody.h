#pragma once

#include <cstdint>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeForm.h"

namespace _zyr::proto::msg::_struct::body {

// Code 8: the accepting side's challenge, whether it is a pre-challenge,
// whether authentication is required, and the realm.
class ZyrpStructChallengeExtensionBody : public ZyrpStructChallengeForm {
public:
    static constexpr uint8_t CODE_ = 8;
    static constexpr uint8_t FLAGS_PRE_CHG_ = 0x01;
    static constexpr uint8_t FLAGS_CHG_ = 0x02;
    static constexpr uint16_t OPT_AUTH_REQUIRED_ = 0x0001;

    ZyrpStructChallengeExtensionBody();

    void setChallenge(uint16_t length, const void* bytes);
    uint16_t getChallengeLength() const { return _first.length(); }
    const uint8_t* getChallengePtr() const { return _first.ptr(); }
    void setRealm(uint16_t length, const void* bytes);
    uint16_t getRealmLength() const { return _second.length(); }
    const uint8_t* getRealmPtr() const { return _second.ptr(); }
};

}  // namespace _zyr::proto::msg::_struct::body
