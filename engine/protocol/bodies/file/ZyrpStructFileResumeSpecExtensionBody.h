#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 76: the byte position from which a file's transfer can resume: four
// reserved bytes and the 64-bit position.
class ZyrpStructFileResumeSpecExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 76;
    static constexpr uint16_t MEAN_LEN_ = 16;

    ZyrpStructFileResumeSpecExtensionBody() { _set_mean_length(MEAN_LEN_); }

    void setPosition(uint64_t position) { _position = position; }
    uint64_t getPosition() const { return _position; }
    void _set_position(uint64_t position) { _position = position; }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A longer head is read to its end; a shorter one is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint64_t _position = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
