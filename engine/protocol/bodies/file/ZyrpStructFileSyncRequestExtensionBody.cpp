#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileSyncRequestExtensionBody";
}

void ZyrpStructFileSyncRequestExtensionBody::setPath(char separator, uint16_t length, const void* bytes) {
    _path.set(length, bytes, CLAZZ, __LINE__,
              "The given length of a path is over zero, but the given buffer for that is null.");
    _separator = static_cast<signed char>(separator);
}

void ZyrpStructFileSyncRequestExtensionBody::setType(uint8_t type) {
    _type = type;
    if (type != 0) {
        _flags.set(FLAGS_TYPE_);
    } else {
        _flags.clear(FLAGS_TYPE_);
    }
}

void ZyrpStructFileSyncRequestExtensionBody::_fix2send() {
    checkMeanLength(_content_length(), CLAZZ, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructFileSyncRequestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(static_cast<uint8_t>(_separator)).u8(_flags.get()).u16(_path.length());
    out.bytes(_path.ptr(), _path.length());
    if (_flags.has(FLAGS_TYPE_)) out.u8(_type);
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%02x]...[PAD(%u)]", getNextMessageBody(),
                   getLength(), static_cast<uint8_t>(_separator), _flags.get(), _path.length(), _type,
                   _get_pad_length());
}

size_t ZyrpStructFileSyncRequestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _separator = static_cast<signed char>(in.u8());
    _flags.assign(in.u8());
    const uint16_t length = in.u16();
    const size_t at = in.size() - in.left();
    in.skip(length);
    if (_flags.has(FLAGS_TYPE_)) _type = in.u8();
    _block = in.release();
    _path.view(length, _block.data() + at);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%02x]...", getNextMessageBody(), getLength(),
                   static_cast<uint8_t>(_separator), _flags.get(), _path.length(), _type);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
