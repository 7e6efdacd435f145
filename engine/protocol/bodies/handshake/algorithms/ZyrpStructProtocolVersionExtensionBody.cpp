#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructProtocolVersionExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructProtocolVersionExtensionBody::ZyrpStructProtocolVersionExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructProtocolVersionExtensionBody", 4,
                                   FixedLength::EXACT) {}

void ZyrpStructProtocolVersionExtensionBody::setFirst(uint8_t v) {
    _first = v;
    _presence.set(FLAGS_FIRST_);
}

void ZyrpStructProtocolVersionExtensionBody::clearFirst() {
    _first = 0;
    _presence.clear(FLAGS_FIRST_);
}

void ZyrpStructProtocolVersionExtensionBody::setSecond(uint8_t v) {
    _second = v;
    _presence.set(FLAGS_SECOND_);
}

void ZyrpStructProtocolVersionExtensionBody::clearSecond() {
    _second = 0;
    _presence.clear(FLAGS_SECOND_);
}

void ZyrpStructProtocolVersionExtensionBody::_put_content(uint8_t* content) const {
    content[0] = _presence.get();
    content[2] = _first;
    content[3] = _second;
}

void ZyrpStructProtocolVersionExtensionBody::_take_content(const uint8_t* content) {
    _presence.assign(content[0]);
    _first = content[2];
    _second = content[3];
}

}  // namespace _zyr::proto::msg::_struct::body
