#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructAbortExtensionBody::ZyrpStructAbortExtensionBody()
    : ZyrpStructWordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructAbortExtensionBody", "[%02x][%04x][%04x]",
                                  "[%02x][%04x][%04x]\n") {}

}  // namespace _zyr::proto::msg::_struct::body
