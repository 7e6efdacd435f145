#include "engine/protocol/bodies/handshake/ZyrpStructNegotiationResponseExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructNegotiationResponseExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[CONTENT_BYTES_] = {};
    _put_content(content);
    _s_send_block(io, content, sizeof content);
    _trace(false);
}

size_t ZyrpStructNegotiationResponseExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[CONTENT_BYTES_];
    const size_t read = _s_recv_fixed(io, content, sizeof content, FixedLength::SKIP_LONGER, _clazz, __LINE__);
    _take_content(content);
    _trace(true);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
