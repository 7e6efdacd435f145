#include "engine/protocol/bodies/handshake/ZyrpStructKeyExchangeExtensionBody.h"

#include "engine/protocol/framing/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructKeyExchangeSetupExtensionBody";
}

void ZyrpStructKeyExchangeExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    static constexpr uint8_t ZEROS[4] = {};
    _s_send_block(io, ZEROS, sizeof ZEROS);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _get_pad_length());
}

size_t ZyrpStructKeyExchangeExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t bytes[MEAN_LEN_];
    readFully(io, bytes, sizeof bytes, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    _update_netio_performed(MEAN_LEN_);
    _s_recv4parse(bytes);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x]...", getNextMessageBody(), getLength());
    return MEAN_LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
