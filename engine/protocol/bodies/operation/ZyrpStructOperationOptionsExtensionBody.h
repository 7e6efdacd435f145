#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 22: the operation's 32-bit option word, carried unchanged and, unlike
// every other field, least significant byte first. 8 bytes; a head that
// announces another length is refused.
class ZyrpStructOperationOptionsExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint8_t CODE_ = 22;

    ZyrpStructOperationOptionsExtensionBody();
    ~ZyrpStructOperationOptionsExtensionBody() override { _flagOptions = 0; }

    void setFlagOptions(uint32_t o) { _flagOptions = o; }
    uint32_t getFlagOptions() const { return _flagOptions; }
    void _set_flag_options(uint32_t o) { _flagOptions = o; }

protected:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

private:
    uint32_t _flagOptions = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
