#include "engine/protocol/bodies/handshake/ZyrpStructApplicationAttributeExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructApplicationAttributeExtensionBody";
// The value bytes of a number type, 0 for the others.
uint16_t widthOf(uint8_t type) {
    static constexpr uint16_t WIDTHS[] = {0, 0, 1, 2, 4, 8};
    return type < sizeof WIDTHS / sizeof WIDTHS[0] ? WIDTHS[type] : 0;
}
}  // namespace

void ZyrpStructApplicationAttributeExtensionBody::setStringBytes(uint16_t length, const void* bytes) {
    if (FIXED_LEN_ + size_t{length} > MAX_MEAN_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    _value.set(length, bytes, CLAZZ, __LINE__,
               "The given length of a string is over zero, but the given buffer for that is null.");
    _type = TYPE_STRING_BYTES_;
}

void ZyrpStructApplicationAttributeExtensionBody::_require(uint8_t type, int line) const {
    if (_value.length() == 0 || _type != type) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
}

uint16_t ZyrpStructApplicationAttributeExtensionBody::getStringBytesLength() const {
    _require(TYPE_STRING_BYTES_, __LINE__);
    return _value.length();
}

const uint8_t* ZyrpStructApplicationAttributeExtensionBody::getStringBytesPtr() const {
    _require(TYPE_STRING_BYTES_, __LINE__);
    return _value.ptr();
}

void ZyrpStructApplicationAttributeExtensionBody::_setNumber(uint8_t type, uint64_t v, uint16_t width) {
    if (_value.length() != 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    uint8_t bytes[8];
    for (uint16_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
    _value.set(width, bytes, CLAZZ, __LINE__);
    _type = type;
}

uint64_t ZyrpStructApplicationAttributeExtensionBody::_getNumber(uint8_t type) const {
    _require(type, __LINE__);
    uint64_t v = 0;
    for (uint16_t i = 0; i < _value.length(); ++i) v = (v << 8) | _value.ptr()[i];
    return v;
}

void ZyrpStructApplicationAttributeExtensionBody::setDouble(double) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

double ZyrpStructApplicationAttributeExtensionBody::getDouble() const {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void ZyrpStructApplicationAttributeExtensionBody::setFloat(float) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

float ZyrpStructApplicationAttributeExtensionBody::getFloat() const {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void ZyrpStructApplicationAttributeExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_type).u8(_id).u16(_value.length()).bytes(_value.ptr(), _value.length());
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _type, _id, _value.length(), _get_pad_length());
}

size_t ZyrpStructApplicationAttributeExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _type = in.u8();
    _id = in.u8();
    const uint16_t n = in.u16();
    const uint16_t width = widthOf(_type);
    if (width != 0 && n != 0 && n != width) throw ZyrpStructException(CLAZZ, __LINE__);
    _value.view(n, in.bytes(n));
    _check_padding(in, true, CLAZZ, __LINE__);
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x]", getNextMessageBody(), getLength(), _type, _id,
                   n);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
