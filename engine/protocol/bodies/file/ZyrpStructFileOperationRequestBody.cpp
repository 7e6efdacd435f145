#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

using Layout = ZyrpStructFileOperationLayout;

template <Layout L>
void ZyrpStructFileOperationRequestBody<L>::setPath(char separator, uint16_t length, const void* bytes) {
    _path.set(length, bytes, _clazz, __LINE__,
              "The given length of a path is over zero, but the given buffer for that is null.");
    _separator = static_cast<signed char>(separator);
}

template <Layout L>
void ZyrpStructFileOperationRequestBody<L>::_fix2send() {
    checkMeanLength(size_t{FIXED_} + _path.length(), _clazz, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

template <Layout L>
void ZyrpStructFileOperationRequestBody<L>::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_type).u8(_flags.get());
    const auto separator = static_cast<uint8_t>(_separator);
    if constexpr (L == Layout::FLAGS_EXTENSION) {
        out.u8(0).u8(_flagsExtension.get()).u8(separator).u8(0).u16(_path.length());
    } else if constexpr (L == Layout::SEPARATOR_AT_4) {
        out.u8(0).u8(0).u8(separator).u8(0).u16(_path.length());
    } else {
        out.u8(0).u8(separator).u16(_path.length()).u8(0).u8(0);
    }
    out.bytes(_path.ptr(), _path.length());
    _s_send_tail(io, out);
    _trace(__LINE__, true);
}

template <Layout L>
size_t ZyrpStructFileOperationRequestBody<L>::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, _clazz, __LINE__);
    _type = in.u8();
    _flags.assign(in.u8());
    uint16_t length = 0;
    if constexpr (L == Layout::SEPARATOR_AT_3) {
        in.skip(1);
        _separator = static_cast<signed char>(in.u8());
        length = in.u16();
        in.skip(2);
    } else {
        in.skip(1);
        const uint8_t extension = in.u8();
        if constexpr (EXTENSION_) _flagsExtension.assign(extension);
        _separator = static_cast<signed char>(in.u8());
        in.skip(1);
        length = in.u16();
    }
    const size_t at = in.size() - in.left();
    in.skip(length);
    _block = in.release();
    // An empty path of change-attributes is null; the others point into the
    // body, as peers have always read them.
    const bool nullWhenEmpty = L == Layout::SEPARATOR_AT_3 && length == 0;
    _path.view(length, nullWhenEmpty ? nullptr : _block.data() + at);
    _trace(__LINE__, false);
    return _get_netio_performed();
}

template <Layout L>
void ZyrpStructFileOperationRequestBody<L>::_trace(int line, bool sent) const {
    const auto separator = static_cast<uint8_t>(_separator);
    if constexpr (EXTENSION_) {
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

template class ZyrpStructFileOperationRequestBody<Layout::FLAGS_EXTENSION>;
template class ZyrpStructFileOperationRequestBody<Layout::SEPARATOR_AT_4>;
template class ZyrpStructFileOperationRequestBody<Layout::SEPARATOR_AT_3>;

}  // namespace _zyr::proto::msg::_struct::body
