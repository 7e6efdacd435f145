#include "engine/protocol/bodies/ZyrpStructWordExtensionBody.h"

#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructWordExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[4] = {};
    putU16(content, _word);
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(_clazz, 0, __LINE__, _sentFormat, getNextMessageBody() | (isMustUnderstand() ? 0x80 : 0),
                   getLength(), _word);
}

size_t ZyrpStructWordExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[4];
    const size_t read = _s_recv_fixed(io, content, sizeof content, FixedLength::SKIP_LONGER, _clazz, __LINE__);
    _word = getU16(content);
    _SEFOVLogDebug(_clazz, 0, __LINE__, _receivedFormat, getNextMessageBody(), getLength(), _word);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
