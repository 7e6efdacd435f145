#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifier.h"

namespace _zyr::proto::msg::_struct::body {

// Code 26: the answer to one environment modifier, its record padded; the
// padding a received head announces must be exactly what is left. Nothing
// of it is logged: the value may be a secret.
class ZyrpStructSessionEnvironmentModifierExtensionBody
    : public ZyrpStructRecordExtensionBody<ZyrpStructSessionEnvironmentModifier> {
public:
    static constexpr uint8_t CODE_ = 26;

    ZyrpStructSessionEnvironmentModifierExtensionBody();

    // The record, for its accessors; a name or value that would not fit a
    // body is refused by the setters here.
    ZyrpStructSessionEnvironmentModifier& modifier() { return _record; }
    const ZyrpStructSessionEnvironmentModifier& modifier() const { return _record; }
    void setName(uint16_t length, const void* bytes);
    void setValue(uint16_t length, const void* bytes);
};

}  // namespace _zyr::proto::msg::_struct::body
