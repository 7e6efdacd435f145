#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOption.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOption";
}

void ZyrpStructSecondaryChannelOption::setHostname(uint16_t length, const void* bytes) {
    _hostname.set(length, bytes, CLAZZ, __LINE__);
    _flags.set(FLAGS_HOSTNAME_);
}

uint32_t ZyrpStructSecondaryChannelOption::_length() const {
    return 4u + (_flags.has(FLAGS_KELV_) ? 4u : 0u) + (_flags.has(FLAGS_HOSTNAME_) ? 2u + _hostname.length() : 0u);
}

void ZyrpStructSecondaryChannelOption::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_sent) return;
    ZyrpStructFieldWriter out(io);
    write(out);
    _sent = true;
}

void ZyrpStructSecondaryChannelOption::write(ZyrpStructFieldWriter& out) const {
    out.u8(_flags.get()).u8(0).u16(_port);
    if (_flags.has(FLAGS_KELV_)) out.u16(_kelvPort).u16(0);
    if (_flags.has(FLAGS_HOSTNAME_)) out.u16(_hostname.length()).bytes(_hostname.ptr(), _hostname.length());
    _trace();
}

void ZyrpStructSecondaryChannelOption::read(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    in.skip(1);
    _port = in.u16();
    if (_flags.has(FLAGS_KELV_)) {
        _kelvPort = in.u16();
        in.skip(2);
    }
    if (_flags.has(FLAGS_HOSTNAME_)) {
        const uint16_t length = in.u16();
        _hostname.view(length, in.bytes(length));
    }
    _trace();
}

void ZyrpStructSecondaryChannelOption::_trace() const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%04x][%04x]...", _flags.get(), _port, _kelvPort,
                   _hostname.length());
}

}  // namespace _zyr::proto::msg::_struct::body
