#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructWordExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::proto::msg::_struct::body {

// Code 127: why a request failed, a 16-bit reason (any value travels). The
// reason codes are its static members.
class ZyrpStructErrorExtensionBody : public ZyrpStructWordExtensionBody, public ZyrpReasonCodes {
public:
    static constexpr uint8_t CODE_ = 127;

    ZyrpStructErrorExtensionBody();

    void setReason(uint16_t reason) { _word = reason; }
    uint16_t getReason() const { return _word; }
};

}  // namespace _zyr::proto::msg::_struct::body
