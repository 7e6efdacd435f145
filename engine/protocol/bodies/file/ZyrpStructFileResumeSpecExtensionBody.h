#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 76: the byte position from which a file's transfer can resume: four
// reserved bytes and the 64-bit position. A longer head is read to its end;
// a shorter one is ZyrpStructException.
class ZyrpStructFileResumeSpecExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint8_t CODE_ = 76;

    ZyrpStructFileResumeSpecExtensionBody()
        : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileResumeSpecExtensionBody", 12,
                                       FixedLength::SKIP_LONGER) {}

    void setPosition(uint64_t position) { _position = position; }
    uint64_t getPosition() const { return _position; }
    void _set_position(uint64_t position) { _position = position; }

protected:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

private:
    uint64_t _position = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
