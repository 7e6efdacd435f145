#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the abort, error and mode bodies: always 8 bytes, the head,
// a 16-bit word and two reserved zero bytes. A received head that announces
// more is read to its end and the surplus dropped; one that announces less
// is refused.
class ZyrpStructWordExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;

    ~ZyrpStructWordExtensionBody() override { _word = 0; }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    // The class's tag and its trace formats after writing and after reading
    // (head byte, units, word).
    ZyrpStructWordExtensionBody(const char* clazz, const char* sentFormat, const char* receivedFormat)
        : _clazz(clazz), _sentFormat(sentFormat), _receivedFormat(receivedFormat) {
        _set_mean_length(MEAN_LEN_);
    }

    uint16_t _word = 0;

private:
    const char* _clazz;
    const char* _sentFormat;
    const char* _receivedFormat;
};

}  // namespace _zyr::proto::msg::_struct::body
