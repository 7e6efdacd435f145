#include "engine/protocol/bodies/datachunk/ZyrpStructNumberExtensionBody.h"

#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructNumberExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[4];
    putU32(content, static_cast<uint32_t>(_number));
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(_clazz, 0, __LINE__, _sentFormat, getNextMessageBody(), getLength(), static_cast<uint32_t>(_number),
                   _get_pad_length());
}

size_t ZyrpStructNumberExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[4];
    const size_t read = _s_recv_fixed(io, content, sizeof content, _policy, _clazz, __LINE__);
    _number = getU32(content);
    _SEFOVLogDebug(_clazz, 0, __LINE__, _receivedFormat, getNextMessageBody(), getLength(),
                   static_cast<uint32_t>(_number));
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
