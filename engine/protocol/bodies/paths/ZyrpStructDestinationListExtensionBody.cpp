#include "engine/protocol/bodies/paths/ZyrpStructDestinationListExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructDestinationListExtensionBody::ZyrpStructDestinationListExtensionBody()
    : ZyrpStructPathListExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructDestinationListExtensionBody",
                                      nullptr) {}

}  // namespace _zyr::proto::msg::_struct::body
