#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 19: up to two protocol version bytes (number << 3 | revision), each
// with a presence bit (0x80 first, 0x40 second). Always 8 bytes; a received
// head of another length is refused.
class ZyrpStructProtocolVersionExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint8_t CODE_ = 19;
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint8_t FLAGS_FIRST_ = 0x80;
    static constexpr uint8_t FLAGS_SECOND_ = 0x40;

    ZyrpStructProtocolVersionExtensionBody();

    void setFirst(uint8_t v);
    uint8_t getFirst() const { return _first; }
    bool hasFirst() const { return _presence.has(FLAGS_FIRST_); }
    void clearFirst();
    void setSecond(uint8_t v);
    uint8_t getSecond() const { return _second; }
    bool hasSecond() const { return _presence.has(FLAGS_SECOND_); }
    void clearSecond();

protected:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool) const override {}

private:
    ZyrpStructFlags<uint8_t> _presence;
    uint8_t _first = 0;
    uint8_t _second = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
