#pragma once
// The coding of an identifier's length in the handshake's session
// properties (a shift of 8).

#include <cstdint>

namespace _zyr::proto::msg::_struct {

class ZyrpStructUtility {
public:
    virtual ~ZyrpStructUtility() = default;
    // The shift that codes an identifier length of 8 to 1,024 bytes as
    // 8 << shift: the position of its one set bit from 0x08 to 0x400 (bits
    // 0x01 to 0x04 play no part). Refuses other lengths, and lengths with
    // two of those bits set, with SefoIllegalArgumentException.
    static uint8_t getShiftForSessionDataLength(uint16_t length);
};

}  // namespace _zyr::proto::msg::_struct
