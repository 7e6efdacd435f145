#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeForm.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

uint16_t ZyrpStructChallengeForm::_mean_length() const {
    return static_cast<uint16_t>(12 + _first.length() + _second.length());
}

void ZyrpStructChallengeForm::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(0).u16(_options.get()).u16(_first.length()).u16(_second.length());
    out.bytes(_first.ptr(), _first.length()).bytes(_second.ptr(), _second.length());
    _s_send_tail(io, out);
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][%02x][%04x][%04x][%04x]...[PAD(%u)]", getNextMessageBody(),
                   getLength(), _flags.get(), _options.get(), _first.length(), _second.length(), _get_pad_length());
}

size_t ZyrpStructChallengeForm::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, _clazz, __LINE__);
    _flags.set(in.u8());
    in.skip(1);
    _options.set(in.u16());
    const uint16_t first = in.u16();
    const uint16_t second = in.u16();
    const uint8_t* firstBytes = in.bytes(first);
    const uint8_t* secondBytes = in.bytes(second);
    if (first != 0) _first.view(first, firstBytes);
    if (second != 0) _second.view(second, secondBytes);
    _block = in.release();
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][%02x][%04x][%04x][%04x]...", getNextMessageBody(), getLength(),
                   _flags.get(), _options.get(), first, second);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
