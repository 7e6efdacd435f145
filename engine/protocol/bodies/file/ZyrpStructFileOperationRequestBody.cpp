#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFileOperationRequestBody::_copy_path(char separator, uint16_t length, const void* bytes) {
    _path.set(length, bytes, _clazz, __LINE__,
              "The given length of a path is over zero, but the given buffer for that is null.");
    _separator = static_cast<signed char>(separator);
}

void ZyrpStructFileOperationRequestBody::_fix2send() {
    checkMeanLength(size_t{FIXED_} + _path.length(), _clazz, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructFileOperationRequestBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_type).u8(_flags.get());
    const auto separator = static_cast<uint8_t>(_separator);
    switch (_layout) {
        case Layout::FLAGS_EXTENSION:
            out.u8(0).u8(_flagsExtension.get()).u8(separator).u8(0).u16(_path.length());
            break;
        case Layout::SEPARATOR_AT_4:
            out.u8(0).u8(0).u8(separator).u8(0).u16(_path.length());
            break;
        case Layout::SEPARATOR_AT_3:
            out.u8(0).u8(separator).u16(_path.length()).u8(0).u8(0);
            break;
    }
    out.bytes(_path.ptr(), _path.length());
    _s_send_tail(io, out);
    _trace(__LINE__, true);
}

size_t ZyrpStructFileOperationRequestBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, _clazz, __LINE__);
    _type = in.u8();
    _flags.assign(in.u8());
    uint16_t length = 0;
    switch (_layout) {
        case Layout::FLAGS_EXTENSION:
            in.skip(1);
            _flagsExtension.assign(in.u8());
            _separator = static_cast<signed char>(in.u8());
            in.skip(1);
            length = in.u16();
            break;
        case Layout::SEPARATOR_AT_4:
            in.skip(2);
            _separator = static_cast<signed char>(in.u8());
            in.skip(1);
            length = in.u16();
            break;
        case Layout::SEPARATOR_AT_3:
            in.skip(1);
            _separator = static_cast<signed char>(in.u8());
            length = in.u16();
            in.skip(2);
            break;
    }
    const size_t at = in.size() - in.left();
    in.skip(length);
    _block = in.release();
    // An empty path of change-attributes is null; the others point into the
    // body, as peers have always read them.
    const bool nullWhenEmpty = _layout == Layout::SEPARATOR_AT_3 && length == 0;
    _path.view(length, nullWhenEmpty ? nullptr : _block.data() + at);
    _trace(__LINE__, false);
    return _get_netio_performed();
}

void ZyrpStructFileOperationRequestBody::_trace(int line, bool sent) const {
    const auto separator = static_cast<uint8_t>(_separator);
    if (_layout == Layout::FLAGS_EXTENSION) {
        _SEFOVLogDebug(_clazz, 0, line,
                       sent ? "[%02x][%04x][%02x][%02x][%02x][%02x][%04x]...[PAD(%u)]"
                            : "[%02x][%04x][%02x][%02x][%02x][%02x][%04x]",
                       getNextMessageBody(), getLength(), _type, _flags.get(), _flagsExtension.get(), separator,
                       _path.length(), _get_pad_length());
    } else {
        _SEFOVLogDebug(
            _clazz, 0, line,
            sent ? "[%02x][%04x][%02x][%02x][%02x][%04x]...[PAD(%u)]" : "[%02x][%04x][%02x][%02x][%02x][%04x]",
            getNextMessageBody(), getLength(), _type, _flags.get(), separator, _path.length(), _get_pad_length());
    }
}

}  // namespace _zyr::proto::msg::_struct::body
