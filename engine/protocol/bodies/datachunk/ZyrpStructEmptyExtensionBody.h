#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the file operation and file sync response bodies: no
// content, their presence is the information; the head and 4 padding
// bytes, which a receiver reads as a fixed block.
class ZyrpStructEmptyExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 4;

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A head that announces less than 8 bytes is ZyrpStructException; one
    // that announces more too, or is read to its end, as the kind says.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    // The class's tag, how it takes a longer head, and its trace after
    // writing (head byte, units, pad), null for none.
    ZyrpStructEmptyExtensionBody(const char* clazz, FixedLength policy, const char* sentFormat)
        : _clazz(clazz), _policy(policy), _sentFormat(sentFormat) {
        _set_mean_length(MEAN_LEN_);
    }

private:
    const char* _clazz;
    FixedLength _policy;
    const char* _sentFormat;
};

}  // namespace _zyr::proto::msg::_struct::body
