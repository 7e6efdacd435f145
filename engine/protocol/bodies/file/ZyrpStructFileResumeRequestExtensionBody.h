#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 75: one flag byte and three reserved bytes; 0x80 asks the receiver to
// resume the file instead of starting it anew.
class ZyrpStructFileResumeRequestExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 75;
    static constexpr uint8_t FLAGS_RESUME_ = 0x80;
    static constexpr uint16_t MEAN_LEN_ = 8;

    ZyrpStructFileResumeRequestExtensionBody() { _set_mean_length(MEAN_LEN_); }

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void _set_flags(uint8_t f) { _flags.assign(f); }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A longer head is read to its end; a shorter one is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructFlags<uint8_t> _flags;
};

}  // namespace _zyr::proto::msg::_struct::body
