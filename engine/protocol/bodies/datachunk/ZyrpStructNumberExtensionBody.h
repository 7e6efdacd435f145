#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the file indicator, source indicator and source info
// bodies: always 8 bytes, the head and a 32-bit number. The number is held
// in 64 bits; its low 32 travel and come back zero-extended.
class ZyrpStructNumberExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A head that announces less than 8 bytes is ZyrpStructException; one
    // that announces more too, or is read to its end, as the kind says.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    // The class's tag, how it takes a longer head, and its traces after
    // writing (head byte, units, number, pad) and after reading (head byte,
    // units, number).
    ZyrpStructNumberExtensionBody(const char* clazz, FixedLength policy, const char* sentFormat,
                                  const char* receivedFormat)
        : _clazz(clazz), _policy(policy), _sentFormat(sentFormat), _receivedFormat(receivedFormat) {
        _set_mean_length(MEAN_LEN_);
    }

    uint64_t _number = 0;

private:
    const char* _clazz;
    FixedLength _policy;
    const char* _sentFormat;
    const char* _receivedFormat;
};

}  // namespace _zyr::proto::msg::_struct::body
