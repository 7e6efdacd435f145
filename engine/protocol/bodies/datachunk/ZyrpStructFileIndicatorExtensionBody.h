/*
 * Gives the shared number body its code and an exact-length policy, and presents the number as a
 * 32-bit sequence.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructNumberExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 68, the first body of every per-file bundle: the file's sequence.
// Exactly 8 bytes.
class ZyrpStructFileIndicatorExtensionBody : public ZyrpStructNumberExtensionBody {
public:
    static constexpr uint8_t CODE_ = 68;

    // EXACT refuses a head that announces 16 bytes, for example, with ZyrpStructException.
    ZyrpStructFileIndicatorExtensionBody()
        : ZyrpStructNumberExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileIndicatorExtensionBody",
                                        FixedLength::EXACT, "[%02x][%04x][%08x]", "[%02x][%04x][%08x]") {}

    void setSequence(uint32_t sequence) { _number = sequence; }
    // The cast loses nothing: both setters take 32 bits and a receipt fills in no more.
    uint32_t getSequence() const { return static_cast<uint32_t>(_number); }
    void _set_seq(uint32_t sequence) { _number = sequence; }
};

}  // namespace _zyr::proto::msg::_struct::body
