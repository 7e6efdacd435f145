/*
 * Carries a key and its hash as two variable runs of bytes behind a fixed part that states the
 * key's length only. For sending, setKey and setKeyHash fill the fields; on receipt, s_recv works
 * out the hash length and points _key and _hash into the received block, which the body then
 * keeps.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeResponseExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructKeyExchangeRequestExtensionBody";
}

void ZyrpStructKeyExchangeResponseExtensionBody::setKey(uint8_t format, uint16_t slot, uint16_t length,
                                                        const void* bytes) {
    // Comes first because it may throw; format and slot then keep their earlier values.
    _key.set(length, bytes, CLAZZ, __LINE__,
             "The given length of key is over zero but the given buffer for that key is null.");
    _format = format;
    _slot = slot;
}

void ZyrpStructKeyExchangeResponseExtensionBody::setKeyHash(uint8_t algorithm, uint16_t length, const void* bytes) {
    _hash.set(length, bytes, CLAZZ, __LINE__,
              "The given length of hash is over zero but the given buffer for that hash is null.");
    _hashAlgorithm = algorithm;
}

void ZyrpStructKeyExchangeResponseExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    // These eight bytes and the four-byte head are the 12 in _mean_length; the zero between key
    // length and slot is what s_recv skips.
    out.u8(_format).u8(_hashAlgorithm).u16(_key.length()).u16(0).u16(_slot);
    out.bytes(_key.ptr(), _key.length()).bytes(_hash.ptr(), _hash.length());
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%04x]...[PAD(%u)]", getNextMessageBody(),
                   getLength(), _format, _hashAlgorithm, _key.length(), _hash.length(), _get_pad_length());
}

size_t ZyrpStructKeyExchangeResponseExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _format = in.u8();
    _hashAlgorithm = in.u8();
    const uint16_t k = in.u16();
    in.skip(2);
    _slot = in.u16();
    const uint8_t* key = in.bytes(k);
    // Without this test the subtraction below could go negative and wrap: 2 bytes left with a
    // padding of 3 would give a hash length of 65535.
    if (in.left() < _get_pad_length()) throw ZyrpStructException(CLAZZ, __LINE__);
    // For a 32-byte key and a 21-byte hash padded by 3, 24 bytes are left after the key, and 24 -
    // 3 gives 21.
    const auto h = static_cast<uint16_t>(in.left() - _get_pad_length());
    const uint8_t* hash = in.bytes(h);
    _check_padding(in, true, CLAZZ, __LINE__);
    // The views are set after the padding check, so a throw there leaves the earlier key and hash
    // in place.
    _key.view(k, key);
    _hash.view(h, hash);
    // The views point into this buffer, so it has to live as long as they are used.
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%04x]...", getNextMessageBody(), getLength(),
                   _format, _hashAlgorithm, k, h);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
