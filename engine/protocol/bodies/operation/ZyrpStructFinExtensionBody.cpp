#include "engine/protocol/bodies/operation/ZyrpStructFinExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructFinExtensionBody::ZyrpStructFinExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFinExtensionBody", 4,
                                   FixedLength::EXACT) {}

void ZyrpStructFinExtensionBody::_put_content(uint8_t* content) const {
    content[0] = _flags.get();
    putU16(content + 2, _exitCode);
}

void ZyrpStructFinExtensionBody::_take_content(const uint8_t* content) {
    _flags.assign(content[0]);
    _exitCode = getU16(content + 2);
}

void ZyrpStructFinExtensionBody::_trace(bool) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][%02x][%04x]", getNextMessageBody(), getLength(), _flags.get(),
                   _exitCode);
}

}  // namespace _zyr::proto::msg::_struct::body
