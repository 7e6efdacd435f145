#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructErrorExtensionBody::ZyrpStructErrorExtensionBody()
    : ZyrpStructWordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructErrorExtensionBody", "[%02x][%04x][%04x]",
                                  "[%02x][%04x][%04x]") {}

}  // namespace _zyr::proto::msg::_struct::body
