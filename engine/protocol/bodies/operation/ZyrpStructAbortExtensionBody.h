#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 126: an operation or session is aborted, with a 16-bit reason. Always
// 8 bytes: the head, the reason and two reserved zero bytes.
class ZyrpStructAbortExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 126;
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;

    ZyrpStructAbortExtensionBody() { _set_mean_length(MEAN_LEN_); }
    ~ZyrpStructAbortExtensionBody() override { _reason = 0; }

    void setReason(uint16_t reason) { _reason = reason; }
    uint16_t getReason() const { return _reason; }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // Always reads 8 bytes, whatever length the head announces.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
