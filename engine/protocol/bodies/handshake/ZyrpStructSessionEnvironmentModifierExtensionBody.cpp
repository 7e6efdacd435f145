#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifierExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructSessionEnvironmentModifierExtensionBody::ZyrpStructSessionEnvironmentModifierExtensionBody()
    : ZyrpStructRecordExtensionBody(
          "_zyr::proto::msg::_struct::body::ZyrpStructSessionEnvironmentModifierExtensionBody", 0, true) {}

void ZyrpStructSessionEnvironmentModifierExtensionBody::setName(uint16_t length, const void* bytes) {
    _check_fits(_record._length() - _record.getNameLength() + size_t{length});
    _record.setName(length, bytes);
}

void ZyrpStructSessionEnvironmentModifierExtensionBody::setValue(uint16_t length, const void* bytes) {
    _check_fits(_record._length() - _record.getValueLength() + size_t{length});
    _record.setValue(length, bytes);
}

}  // namespace _zyr::proto::msg::_struct::body
