#include "engine/protocol/bodies/file/ZyrpStructFileStatExtensionBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileStatExtensionBody";
constexpr size_t FIXED_ = 8;
constexpr size_t ITEM_HEAD_ = 4;
constexpr const char* NULL_TEXTS[] = {
    "The given length of a specifier is over zero, but the given buffer for that is null.",
    "The given length of a destination is over zero, but the given buffer for that is null.",
    "The given length of a file attribute is over zero, but the given buffer for that is null.",
    "The given length of a file analysis information is over zero, but the given buffer for that is null.",
};
}  // namespace

void ZyrpStructFileStatExtensionBody::_set(Index i, char tag, uint16_t length, const void* bytes) {
    if (length == 0) throw ZyrpStructException(CLAZZ, __LINE__);
    _items[i].bytes.set(length, bytes, CLAZZ, __LINE__, NULL_TEXTS[i]);
    _items[i].tag = static_cast<uint8_t>(tag);
    _flags.set(BITS[i]);
}

size_t ZyrpStructFileStatExtensionBody::_content_length() const {
    size_t n = FIXED_;
    for (int i = 0; i < ITEMS; ++i) {
        if (_flags.has(BITS[i])) n += ITEM_HEAD_ + _items[i].bytes.length();
    }
    if (_flags.has(FLAGS_DELETE_RESULT_REASON_)) n += 2;
    return n;
}

void ZyrpStructFileStatExtensionBody::_fix2send() {
    checkMeanLength(_content_length(), CLAZZ, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructFileStatExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(0).u16(0);
    for (int i = 0; i < ITEMS; ++i) {
        if (_flags.has(BITS[i])) out.u8(_items[i].tag).u8(0).u16(_items[i].bytes.length());
    }
    for (int i = 0; i < ITEMS; ++i) {
        if (!_flags.has(BITS[i])) continue;
        if (_items[i].bytes.length() == 0) throw ZyrpStructException(CLAZZ, __LINE__);
        out.bytes(_items[i].bytes.ptr(), _items[i].bytes.length());
    }
    if (_flags.has(FLAGS_DELETE_RESULT_REASON_)) {
        const uint8_t le[2] = {static_cast<uint8_t>(_reason), static_cast<uint8_t>(_reason >> 8)};
        out.bytes(le, sizeof le);
    }
    _s_send_tail(io, out);
    _trace(__LINE__, true);
}

size_t ZyrpStructFileStatExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _flags.assign(in.u8());
    in.skip(3);
    uint16_t lengths[ITEMS] = {};
    for (int i = 0; i < ITEMS; ++i) {
        if (!_flags.has(BITS[i])) continue;
        _items[i].tag = in.u8();
        in.skip(1);
        lengths[i] = in.u16();
    }
    for (int i = 0; i < ITEMS; ++i) {
        if (lengths[i] == 0) _items[i].tag = 0;
        _items[i].bytes.view(lengths[i], in.bytes(lengths[i]));
    }
    if (_flags.has(FLAGS_DELETE_RESULT_REASON_)) {
        const uint8_t* le = in.bytes(2);
        _reason = static_cast<uint16_t>(le[0] | (le[1] << 8));
    }
    _block = in.release();
    _trace(__LINE__, false);
    return _get_netio_performed();
}

void ZyrpStructFileStatExtensionBody::_trace(int line, bool sent) const {
    const char* format = sent ? "[%02x][%04x][%02x][%02x][%04x][%02x][%04x][%02x][%04x][%02x][%04x][%02x]...[PAD(%u)]"
                              : "[%02x][%04x][%02x][%02x][%04x][%02x][%04x][%02x][%04x][%02x][%04x][%02x]...";
    _SEFOVLogDebug(CLAZZ, 0, line, format, getNextMessageBody(), getLength(), _flags.get(), _items[SPECIFIER].tag,
                   getSpecifierLength(), _items[DESTINATION].tag, getDestinationLength(), _items[FILE_ATTRIBUTES].tag,
                   getFileAttributesLength(), _items[FILE_ANALYSIS_INFORMATION].tag, getFileAnalysisInformationLength(),
                   _reason, _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
