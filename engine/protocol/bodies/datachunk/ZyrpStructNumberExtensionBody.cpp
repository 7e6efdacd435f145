/*
 * Moves the number between its 64-bit field and the 4 content bytes, and traces it in either
 * direction.
 */
#include "engine/protocol/bodies/datachunk/ZyrpStructNumberExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructNumberExtensionBody::_put_content(uint8_t* content) const {
    putU32(content, static_cast<uint32_t>(_number));
}

void ZyrpStructNumberExtensionBody::_take_content(const uint8_t* content) {
    // Assigns all 64 bits, so no high half of an earlier value survives a receipt.
    _number = getU32(content);
}

void ZyrpStructNumberExtensionBody::_trace(bool sent) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, sent ? _sentFormat : _receivedFormat, getNextMessageBody(), getLength(),
                   static_cast<uint32_t>(_number), _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
