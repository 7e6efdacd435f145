#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBundle.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructX509CredentialExtensionBundle::ZyrpStructX509CredentialExtensionBundle()
    : ZyrpStructExtensionBodyBundle("_zyr::proto::msg::_struct::body::ZyrpStructX509CredentialExtensionBundle") {}

}  // namespace _zyr::proto::msg::_struct::body
