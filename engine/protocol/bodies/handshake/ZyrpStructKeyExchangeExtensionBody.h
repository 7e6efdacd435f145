#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 16: asks for a key exchange; its presence is its content. Always 8
// bytes, the head and four zero bytes, whatever length a received head
// announces.
class ZyrpStructKeyExchangeExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 16;
    static constexpr uint16_t MEAN_LEN_ = 8;

    ZyrpStructKeyExchangeExtensionBody() { _set_mean_length(MEAN_LEN_); }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;
};

}  // namespace _zyr::proto::msg::_struct::body
