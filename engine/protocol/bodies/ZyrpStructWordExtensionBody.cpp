#include "engine/protocol/bodies/ZyrpStructWordExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructWordExtensionBody::_put_content(uint8_t* content) const {
    putU16(content, _word);
}

void ZyrpStructWordExtensionBody::_take_content(const uint8_t* content) {
    _word = getU16(content);
}

void ZyrpStructWordExtensionBody::_trace(bool sent) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, sent ? _sentFormat : _receivedFormat, getNextMessageBody(), getLength(), _word);
}

}  // namespace _zyr::proto::msg::_struct::body
