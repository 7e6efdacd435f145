#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifier.h"

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructEnvironmentModifier";
constexpr size_t FIXED_BYTES_ = 8;
}  // namespace

void ZyrpStructSessionEnvironmentModifier::setCommand(uint8_t command) {
    if (command < 1 || command > 3) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _command = command;
}

void ZyrpStructSessionEnvironmentModifier::setName(uint16_t length, const void* bytes) {
    _name.set(length, bytes, CLAZZ, __LINE__,
              "The given length of a name is over zero, but the given buffer for that is null.");
}

void ZyrpStructSessionEnvironmentModifier::setValue(uint16_t length, const void* bytes) {
    _value.set(length, bytes, CLAZZ, __LINE__,
               "The given length of a value is over zero, but the given buffer for that is null.");
}

void ZyrpStructSessionEnvironmentModifier::write(ZyrpStructFieldWriter& out) const {
    out.u8(_flags.get()).u8(_command).u16(_errorCode).u16(_name.length()).u16(_value.length());
    out.bytes(_name.ptr(), _name.length()).bytes(_value.ptr(), _value.length());
}

void ZyrpStructSessionEnvironmentModifier::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    write(out);
    _netio = static_cast<uint16_t>(out.count());
}

size_t ZyrpStructSessionEnvironmentModifier::_take_fields(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    _command = in.u8();
    _errorCode = in.u16();
    _nameLength = in.u16();
    _valueLength = in.u16();
    return size_t{_nameLength} + _valueLength;
}

void ZyrpStructSessionEnvironmentModifier::_take_strings(ZyrpStructFieldReader& in) {
    const uint8_t* name = in.bytes(_nameLength);
    const uint8_t* value = in.bytes(_valueLength);
    _name.view(_nameLength, name);
    _value.view(_valueLength, value);
}

void ZyrpStructSessionEnvironmentModifier::read(ZyrpStructFieldReader& in) {
    _take_fields(in);
    _take_strings(in);
}

size_t ZyrpStructSessionEnvironmentModifier::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader fixed(io, FIXED_BYTES_, limit, CLAZZ, __LINE__);
    const size_t strings = _take_fields(fixed);
    ZyrpStructFieldReader in(io, strings, limit - FIXED_BYTES_, CLAZZ, __LINE__);
    _take_strings(in);
    _block = in.release();
    _netio = static_cast<uint16_t>(FIXED_BYTES_ + strings);
    return FIXED_BYTES_ + strings;
}

}  // namespace _zyr::proto::msg::_struct::body
