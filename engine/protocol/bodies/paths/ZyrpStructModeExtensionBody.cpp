#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructModeExtensionBody::ZyrpStructModeExtensionBody()
    : ZyrpStructWordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructModeExtensionBody", "[%02x][%04x][%04x]",
                                  "[%02x][%04x][00][%04x]") {}

void ZyrpStructModeExtensionBody::setModes(uint8_t copy, uint8_t overwrite, uint8_t faultAction) {
    _word = static_cast<uint16_t>(_word | ((copy & 0x0F) << 12) | ((overwrite & 0x3F) << 4) | (faultAction & 0x0F));
}

}  // namespace _zyr::proto::msg::_struct::body
