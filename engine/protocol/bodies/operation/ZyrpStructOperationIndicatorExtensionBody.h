#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 20: opens an operation: flags (0x01 the requesting side is the source
// of the files), the operation type and its 16-bit sequence. 8 bytes; a head
// that announces another length is refused.
class ZyrpStructOperationIndicatorExtensionBody : public ZyrpStructFixedExtensionBody,
                                                  public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 20;
    static constexpr uint8_t FLAGS_SRC_ = 0x01;

    ZyrpStructOperationIndicatorExtensionBody();
    ~ZyrpStructOperationIndicatorExtensionBody() override;

    void setType(uint8_t t) { _type = t; }
    uint8_t getType() const { return _type; }
    void _set_type(uint8_t t) { _type = t; }
    void setSequence(uint16_t s) { _sequence = s; }
    uint16_t getSequence() const { return _sequence; }
    void _set_seq(uint16_t s) { _sequence = s; }

protected:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

private:
    uint8_t _type = 0;
    uint16_t _sequence = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
