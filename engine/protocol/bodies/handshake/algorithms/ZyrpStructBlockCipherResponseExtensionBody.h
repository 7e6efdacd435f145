#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCipherFlags.h"

namespace _zyr::proto::msg::_struct::body {

// Code 11: the block cipher the accepting side chose (its id in 16 bits),
// with two opaque flag bytes.
class ZyrpStructBlockCipherResponseExtensionBody : public ZyrpStructFixedExtensionBody, public ZyrpStructCipherFlags {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;
    static constexpr uint8_t CODE_ = 11;

    ZyrpStructBlockCipherResponseExtensionBody();

    void setTransformation(uint16_t id) { _transformation = id; }
    uint16_t getTransformation() const { return _transformation; }

private:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool) const override {}

    uint16_t _transformation = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
