#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelRequestExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructUtility.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelRequestExtensionBody";
constexpr uint8_t BOTH_ = ZyrpStructSecondaryChannelRequestExtensionBody::FLAGS_ENCRYPTED_ |
                          ZyrpStructSecondaryChannelRequestExtensionBody::FLAGS_MAC_;
}  // namespace

void ZyrpStructSecondaryChannelRequestExtensionBody::setIdEncoded(uint16_t length, const void* bytes) {
    const uint8_t shift = ZyrpStructUtility::getShiftForSessionDataLength(length);
    _id.set(length, bytes, CLAZZ, __LINE__);
    _shift = shift;
}

void ZyrpStructSecondaryChannelRequestExtensionBody::setEncrypted(uint16_t length, const void* bytes) {
    _encrypted.set(length, bytes, CLAZZ, __LINE__);
    _flags.set(FLAGS_ENCRYPTED_);
}

void ZyrpStructSecondaryChannelRequestExtensionBody::setMac(uint16_t length, const void* bytes) {
    _mac.set(length, bytes, CLAZZ, __LINE__);
    _flags.set(FLAGS_MAC_);
}

uint16_t ZyrpStructSecondaryChannelRequestExtensionBody::_mean_length() const {
    size_t n = FIXED_LEN_ + getIdEncodedLength();
    if (_flags.has(FLAGS_ENCRYPTED_)) n += _encrypted.length();
    if (_flags.has(FLAGS_MAC_)) n += _mac.length();
    return static_cast<uint16_t>(n > MAX_MEAN_LEN_ ? 0 : n);
}

void ZyrpStructSecondaryChannelRequestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    const uint8_t pair = static_cast<uint8_t>(_flags.get() & BOTH_);
    if ((pair != 0 && pair != BOTH_) || _id.ptr() == nullptr || _mean_length() == 0) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(_shift).u16(_channelIndex).u16(_encrypted.length()).u16(_mac.length());
    out.bytes(_id.ptr(), _id.length());
    if (_flags.has(FLAGS_ENCRYPTED_)) out.bytes(_encrypted.ptr(), _encrypted.length());
    if (_flags.has(FLAGS_MAC_)) out.bytes(_mac.ptr(), _mac.length());
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _flags.get(), getIdEncodedLength(), _get_pad_length());
}

size_t ZyrpStructSecondaryChannelRequestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _flags.assign(in.u8());
    const uint8_t shift = static_cast<uint8_t>(in.u8() & 0x1F);
    _channelIndex = in.u16();
    const uint16_t e = in.u16();
    const uint16_t m = in.u16();
    // Refuses a shift beyond 1,024 bytes before it is used.
    const size_t idLength = shift > 7 ? 0 : size_t{8} << shift;
    ZyrpStructUtility::getShiftForSessionDataLength(static_cast<uint16_t>(idLength));
    _shift = shift;
    _id.view(static_cast<uint16_t>(idLength), in.bytes(idLength));
    if (_flags.has(FLAGS_ENCRYPTED_)) _encrypted.view(e, in.bytes(e));
    if (_flags.has(FLAGS_MAC_)) _mac.view(m, in.bytes(m));
    _check_padding(in, true, CLAZZ, __LINE__);
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]...", getNextMessageBody(), getLength(), _flags.get(),
                   getIdEncodedLength());
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
