#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructWordExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 126: an operation or session is aborted, with a 16-bit reason.
class ZyrpStructAbortExtensionBody : public ZyrpStructWordExtensionBody {
public:
    static constexpr uint8_t CODE_ = 126;

    ZyrpStructAbortExtensionBody();

    void setReason(uint16_t reason) { _word = reason; }
    uint16_t getReason() const { return _word; }
};

}  // namespace _zyr::proto::msg::_struct::body
