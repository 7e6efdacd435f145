#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBody.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructX509CerdentialExtensionBody";
}

void ZyrpStructX509CredentialExtensionBody::setEncoded(uint16_t length, const void* bytes) {
    _encoded.set(length, bytes, CLAZZ, __LINE__,
                 "The given length of encoded data in X.509 is over zero but the given buffer for that encoded data "
                 "is null.");
}

void ZyrpStructX509CredentialExtensionBody::setDigitalSignature(uint8_t algorithm, uint16_t messageLength,
                                                                const void* message, uint16_t signatureLength,
                                                                const void* signature) {
    if (!_signature) _signature = createOwned<ZyrpStructDigitalSignature>(CLAZZ, __LINE__);
    _signature->setAlgorithm(algorithm);
    _signature->setMessage(messageLength, message);
    _signature->setSignature(signatureLength, signature);
    _flags.set(FLAGS_SIGNATURE_);
}

void ZyrpStructX509CredentialExtensionBody::clearDigitalSignature() {
    _signature.reset();
    _flags.clear(FLAGS_SIGNATURE_);
}

uint16_t ZyrpStructX509CredentialExtensionBody::_mean_length() const {
    return static_cast<uint16_t>(8 + _encoded.length() + (_signature ? _signature->_length() : 0));
}

void ZyrpStructX509CredentialExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(0).u16(_encoded.length()).bytes(_encoded.ptr(), _encoded.length());
    if (_signature) _signature->s_send(out);
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _flags.get(), _encoded.length(), _get_pad_length());
}

size_t ZyrpStructX509CredentialExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _flags.assign(in.u8());
    in.skip(1);
    const uint16_t e = in.u16();
    _encoded.view(e, in.bytes(e));
    if (_flags.has(FLAGS_SIGNATURE_)) {
        _signature = createOwned<ZyrpStructDigitalSignature>(CLAZZ, __LINE__);
        _signature->s_recv(in);
    }
    _check_padding(in, true, CLAZZ, __LINE__);
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]...", getNextMessageBody(), getLength(), _flags.get(),
                   e);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
