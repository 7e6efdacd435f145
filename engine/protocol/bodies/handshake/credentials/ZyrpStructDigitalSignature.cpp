#include "engine/protocol/bodies/handshake/credentials/ZyrpStructDigitalSignature.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDigitalSignature";
}

void ZyrpStructDigitalSignature::setMessage(uint16_t length, const void* bytes) {
    _message.set(length, bytes, CLAZZ, __LINE__);
}

void ZyrpStructDigitalSignature::setSignature(uint16_t length, const void* bytes) {
    _signature.set(length, bytes, CLAZZ, __LINE__);
}

void ZyrpStructDigitalSignature::s_send(ZyrpStructFieldWriter& out) {
    if (_netio != 0) return;
    out.u8(_algorithm).u8(0).u16(0).u16(_message.length()).u16(_signature.length());
    out.bytes(_message.ptr(), _message.length()).bytes(_signature.ptr(), _signature.length());
    _netio = static_cast<uint16_t>(_length());
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%04x]", _algorithm, _message.length(), _signature.length());
}

void ZyrpStructDigitalSignature::s_recv(ZyrpStructFieldReader& in) {
    if (_netio != 0) return;
    _algorithm = in.u8();
    in.skip(3);
    const uint16_t m = in.u16();
    const uint16_t s = in.u16();
    const uint8_t* message = in.bytes(m);
    const uint8_t* signature = in.bytes(s);
    _message.view(m, message);
    _signature.view(s, signature);
    _netio = static_cast<uint16_t>(_length());
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%04x]", _algorithm, m, s);
}

}  // namespace _zyr::proto::msg::_struct::body
