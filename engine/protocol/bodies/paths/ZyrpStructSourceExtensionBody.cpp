#include "engine/protocol/bodies/paths/ZyrpStructSourceExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructSourceExtensionBody::ZyrpStructSourceExtensionBody()
    : ZyrpStructPathListExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructTransferSourceExtensionBody",
                                      "The length of source is over the limit each container.") {}

}  // namespace _zyr::proto::msg::_struct::body
