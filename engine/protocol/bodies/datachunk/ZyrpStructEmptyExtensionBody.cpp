/*
 * Sends a body that is only head and padding, and reads one back under the length policy its kind
 * passed in. Both return at once when the body has already been through I/O.
 */
#include "engine/protocol/bodies/datachunk/ZyrpStructEmptyExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructEmptyExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    // C++ has no zero-length arrays, so one unused byte gives a valid pointer for length 0.
    const uint8_t none[1] = {};
    _s_send_block(io, none, 0);
    if (_sentFormat != nullptr) {
        _SEFOVLogDebug(_clazz, 0, __LINE__, _sentFormat, getNextMessageBody(), getLength(), _get_pad_length());
    }
}

size_t ZyrpStructEmptyExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t padding[4];
    return _s_recv_fixed(io, padding, sizeof padding, _policy, _clazz, __LINE__);
}

}  // namespace _zyr::proto::msg::_struct::body
