#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the abort, error and mode bodies: always 8 bytes, the head,
// a 16-bit word and two reserved zero bytes. A received body is always read
// as 8 bytes, whatever length its head announces; a head that announces
// more is read to its end and the surplus dropped.
class ZyrpStructWordExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;

    ~ZyrpStructWordExtensionBody() override { _word = 0; }

protected:
    // The class's tag and its trace formats after writing and after reading
    // (head byte, units, word).
    ZyrpStructWordExtensionBody(const char* clazz, const char* sentFormat, const char* receivedFormat)
        : ZyrpStructFixedExtensionBody(clazz, 4, FixedLength::UNCHECKED),
          _sentFormat(sentFormat),
          _receivedFormat(receivedFormat) {}

    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

    uint16_t _word = 0;

private:
    const char* _sentFormat;
    const char* _receivedFormat;
};

}  // namespace _zyr::proto::msg::_struct::body
