/*
 * Keeps a 32-bit source index in the number inherited from the base class, and asks that base,
 * through FixedLength::EXACT, to refuse a body of another size.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructNumberExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 78: which of the operation's sources a file comes from. Exactly 8
// bytes.
class ZyrpStructSourceIndicatorExtensionBody : public ZyrpStructNumberExtensionBody {
public:
    static constexpr uint8_t CODE_ = 78;

    ZyrpStructSourceIndicatorExtensionBody()
        : ZyrpStructNumberExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructSourceIndicatorExtensionBody",
                                        FixedLength::EXACT, "[%02x][%04x][%08x]", "[%02x][%04x][%08x]") {}

    void setIndex(uint32_t index) { _number = index; }
    // The cast loses nothing for values set here, since both setters take 32 bits.
    uint32_t getIndex() const { return static_cast<uint32_t>(_number); }
    void _set_index(uint32_t index) { _number = index; }
};

}  // namespace _zyr::proto::msg::_struct::body
