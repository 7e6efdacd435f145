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

void ZyrpStructSessionEnvironmentModifier::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u8(_flags.get()).u8(_command).u16(_errorCode).u16(_name.length()).u16(_value.length());
    out.bytes(_name.ptr(), _name.length()).bytes(_value.ptr(), _value.length());
    _netio = static_cast<uint16_t>(out.count());
}

size_t ZyrpStructSessionEnvironmentModifier::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader fixed(io, FIXED_BYTES_, limit, CLAZZ, __LINE__);
    _flags.assign(fixed.u8());
    _command = fixed.u8();
    _errorCode = fixed.u16();
    const uint16_t n = fixed.u16();
    const uint16_t v = fixed.u16();
    ZyrpStructFieldReader in(io, size_t{n} + v, limit - FIXED_BYTES_, CLAZZ, __LINE__);
    const uint8_t* name = in.bytes(n);
    const uint8_t* value = in.bytes(v);
    _name.view(n, name);
    _value.view(v, value);
    _block = in.release();
    _netio = static_cast<uint16_t>(FIXED_BYTES_ + n + v);
    return FIXED_BYTES_ + n + v;
}

}  // namespace _zyr::proto::msg::_struct::body
