#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 16: asks for a key exchange; its presence is its content. 8 bytes,
// the head and four zero bytes; a received head that announces more is read
// to its end.
class ZyrpStructKeyExchangeExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint8_t CODE_ = 16;
    static constexpr uint16_t MEAN_LEN_ = 8;

    ZyrpStructKeyExchangeExtensionBody();

protected:
    void _put_content(uint8_t*) const override {}
    void _take_content(const uint8_t*) override {}
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
