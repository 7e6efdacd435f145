#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestResponseExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructMessageDigestResponseExtensionBody::ZyrpStructMessageDigestResponseExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructMessageDigestResponseExtensionBody", 4,
                                   FixedLength::SKIP_LONGER) {}

void ZyrpStructMessageDigestResponseExtensionBody::_put_content(uint8_t* content) const {
    content[2] = _algorithm;
    content[3] = _lengthByte;
}

void ZyrpStructMessageDigestResponseExtensionBody::_take_content(const uint8_t* content) {
    _set_digest(content[2], content[3]);
}

}  // namespace _zyr::proto::msg::_struct::body
