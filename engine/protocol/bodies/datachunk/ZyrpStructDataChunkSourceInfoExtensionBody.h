/*
 * Gives the shared number body its code, its policy for longer heads and its trace formats, and
 * presents the number as a size.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructNumberExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 72: a chunk's source information size, of which the low 32 bits
// travel.
class ZyrpStructDataChunkSourceInfoExtensionBody : public ZyrpStructNumberExtensionBody {
public:
    static constexpr uint8_t CODE_ = 72;

    ZyrpStructDataChunkSourceInfoExtensionBody()
        : ZyrpStructNumberExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructDataChunkSourceInfoExtensionBody",
                                        FixedLength::SKIP_LONGER, "[%02x][%04x][%08x]...[PAD(%u)]",
                                        "[%02x][%04x][%08x]...") {}

    // No value is refused: 0x100000001 is held whole and getSize answers it on the sender, while a
    // receiver gets 1.
    void setSize(uint64_t size) { _number = size; }
    uint64_t getSize() const { return _number; }
};

}  // namespace _zyr::proto::msg::_struct::body
