#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 19: up to two protocol version bytes (number << 3 | revision), each
// with a presence bit (0x80 first, 0x40 second). Always 8 bytes; a received
// head of another length is refused.
class ZyrpStructProtocolVersionExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 19;
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint8_t FLAGS_FIRST_ = 0x80;
    static constexpr uint8_t FLAGS_SECOND_ = 0x40;

    ZyrpStructProtocolVersionExtensionBody() { _set_mean_length(MEAN_LEN_); }

    void setFirst(uint8_t v);
    uint8_t getFirst() const { return _first; }
    bool hasFirst() const { return _presence.has(FLAGS_FIRST_); }
    void clearFirst();
    void setSecond(uint8_t v);
    uint8_t getSecond() const { return _second; }
    bool hasSecond() const { return _presence.has(FLAGS_SECOND_); }
    void clearSecond();

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructFlags<uint8_t> _presence;
    uint8_t _first = 0;
    uint8_t _second = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
