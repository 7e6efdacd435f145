#include "engine/protocol/bodies/handshake/ZyrpStructSecondaryChannelOptionExtensionBody.h"

#include "engine/protocol/framing/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOptionExtensionBody";
}

void ZyrpStructSecondaryChannelOptionExtensionBody::setHostname(uint16_t length, const void* bytes) {
    // The head, the port, the Kelv port and the name's length come first.
    if (HEAD_BYTES_ + 4 + 4 + 2 + size_t{length} > MAX_MEAN_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    _option.setHostname(length, bytes);
}

uint16_t ZyrpStructSecondaryChannelOptionExtensionBody::_mean_length() const {
    const uint32_t n = HEAD_BYTES_ + _option._length();
    return static_cast<uint16_t>(n > MAX_MEAN_LEN_ ? 0 : n);
}

void ZyrpStructSecondaryChannelOptionExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    if (_mean_length() == 0) throw ZyrpStructException(CLAZZ, __LINE__);
    _s_send(io);
    _option.s_send(io);
    _update_netio_performed(static_cast<uint16_t>(_option._length()));
    _s_send_padding(io);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _get_pad_length());
}

size_t ZyrpStructSecondaryChannelOptionExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _option.s_recv(in);
    _check_padding(in, true, CLAZZ, __LINE__);
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x]...", getNextMessageBody(), getLength());
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
