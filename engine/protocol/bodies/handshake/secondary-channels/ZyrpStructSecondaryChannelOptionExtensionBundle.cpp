#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBundle.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructSecondaryChannelOptionExtensionBundle::ZyrpStructSecondaryChannelOptionExtensionBundle()
    : ZyrpStructExtensionBodyBundle(
          "_zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOptionExtensionBundle") {}

}  // namespace _zyr::proto::msg::_struct::body
