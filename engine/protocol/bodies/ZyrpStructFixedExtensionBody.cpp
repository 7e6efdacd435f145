#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFixedExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[56] = {};
    _put_content(content);
    _s_send_block(io, content, _size);
    _trace(true);
}

size_t ZyrpStructFixedExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[56];
    const size_t read = _s_recv_fixed(io, content, _size, _policy, _clazz, __LINE__);
    _take_content(content);
    _trace(false);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
