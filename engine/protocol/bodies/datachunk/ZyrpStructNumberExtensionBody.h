#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the file indicator, source indicator and source info
// bodies: always 8 bytes, the head and a 32-bit number. The number is held
// in 64 bits; its low 32 travel and come back zero-extended.
class ZyrpStructNumberExtensionBody : public ZyrpStructFixedExtensionBody {
protected:
    // The class's tag, how it takes a longer head, and its traces after
    // writing (head byte, units, number, pad) and after reading (head byte,
    // units, number).
    ZyrpStructNumberExtensionBody(const char* clazz, FixedLength policy, const char* sentFormat,
                                  const char* receivedFormat)
        : ZyrpStructFixedExtensionBody(clazz, 4, policy), _sentFormat(sentFormat), _receivedFormat(receivedFormat) {}

    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

    uint64_t _number = 0;

private:
    const char* _sentFormat;
    const char* _receivedFormat;
};

}  // namespace _zyr::proto::msg::_struct::body
