#pragma once

#include <cstdint>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeForm.h"

namespace _zyr::proto::msg::_struct::body {

// Code 9: the requesting side's answer to a challenge: the response and a
// modifier (the user name, protected or plain).
class ZyrpStructChallengeResponseExtensionBody : public ZyrpStructChallengeForm {
public:
    static constexpr uint8_t CODE_ = 9;
    static constexpr uint8_t FLAGS_PRE_RESP_ = 0x01;
    static constexpr uint8_t FLAGS_RESP_ = 0x02;
    static constexpr uint8_t FLAGS_MOD_PROTECTED_ = 0x80;

    ZyrpStructChallengeResponseExtensionBody();

    void setResponse(uint16_t length, const void* bytes);
    uint16_t getResponseLength() const { return _first.length(); }
    const uint8_t* getResponsePtr() const { return _first.ptr(); }
    void setModifier(uint16_t length, const void* bytes);
    uint16_t getModifierLength() const { return _second.length(); }
    const uint8_t* getModifierPtr() const { return _second.ptr(); }
};

}  // namespace _zyr::proto::msg::_struct::body
