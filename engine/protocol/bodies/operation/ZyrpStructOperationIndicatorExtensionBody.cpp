#include "engine/protocol/bodies/operation/ZyrpStructOperationIndicatorExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructOperationIndicatorExtensionBody::ZyrpStructOperationIndicatorExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructOperationIndicatorExtensionBody", 4,
                                   FixedLength::EXACT) {}

ZyrpStructOperationIndicatorExtensionBody::~ZyrpStructOperationIndicatorExtensionBody() {
    _type = 0;
    _sequence = 0;
}

void ZyrpStructOperationIndicatorExtensionBody::_put_content(uint8_t* content) const {
    content[0] = _flags.get();
    content[1] = _type;
    putU16(content + 2, _sequence);
}

void ZyrpStructOperationIndicatorExtensionBody::_take_content(const uint8_t* content) {
    _flags.assign(content[0]);
    _type = content[1];
    _sequence = getU16(content + 2);
}

void ZyrpStructOperationIndicatorExtensionBody::_trace(bool) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][%02x][%04x]", getNextMessageBody(), getLength(), _type,
                   _sequence);
}

}  // namespace _zyr::proto::msg::_struct::body
