#include "engine/protocol/bodies/handshake/ZyrpStructProtocolVersionExtensionBody.h"

#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructProtocolVersionExtensionBody";
}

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

void ZyrpStructProtocolVersionExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    const uint8_t content[4] = {_presence.get(), 0, _first, _second};
    _s_send_block(io, content, sizeof content);
}

size_t ZyrpStructProtocolVersionExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    _s_recv(io);
    if (getLengthInBytes() != MEAN_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    uint8_t content[4];
    readFully(io, content, sizeof content, CLAZZ, __LINE__);
    _update_netio_performed(sizeof content);
    _presence.assign(content[0]);
    _first = content[2];
    _second = content[3];
    return MEAN_LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
