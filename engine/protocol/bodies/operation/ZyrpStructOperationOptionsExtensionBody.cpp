#include "engine/protocol/bodies/operation/ZyrpStructOperationOptionsExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructOperationOptionsExtensionBody::ZyrpStructOperationOptionsExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructOperationOptionsExtensionBody", 4,
                                   FixedLength::EXACT) {}

void ZyrpStructOperationOptionsExtensionBody::_put_content(uint8_t* content) const {
    for (int i = 0; i < 4; ++i) content[i] = static_cast<uint8_t>(_flagOptions >> (8 * i));
}

void ZyrpStructOperationOptionsExtensionBody::_take_content(const uint8_t* content) {
    _flagOptions = 0;
    for (int i = 0; i < 4; ++i) _flagOptions |= uint32_t{content[i]} << (8 * i);
}

void ZyrpStructOperationOptionsExtensionBody::_trace(bool) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][%08x]", getNextMessageBody(), getLength(), _flagOptions);
}

}  // namespace _zyr::proto::msg::_struct::body
