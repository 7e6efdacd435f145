#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructAbortExtensionBody";
}

void ZyrpStructAbortExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[4] = {};
    putU16(content, _reason);
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%04x]", getNextMessageBody() | (isMustUnderstand() ? 0x80 : 0),
                   getLength(), _reason);
}

size_t ZyrpStructAbortExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t bytes[BODY_LEN_];
    readFully(io, bytes, sizeof bytes, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).\n");
    _update_netio_performed(BODY_LEN_);
    _reason = getU16(_s_recv4parse(bytes));
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%04x]\n", getNextMessageBody(), getLength(), _reason);
    return BODY_LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
