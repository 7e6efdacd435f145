/*
 * Sends and receives a message made of encrypted data followed by its MAC, using the envelope base
 * for the headers and fixed part. The send pointers are plain views; ownership is held separately,
 * by the kept pooled buffer or by _ownedMac.
 */
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"

#include <new>
#include <utility>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpSecureMessage";
}

ZyrpSecureMessage* ZyrpSecureMessage::createInstance(ZyrpMessageHeader* header, ZyrpMessage* source) {
    auto* m = new (std::nothrow) ZyrpSecureMessage(header, source);
    if (m == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return m;
}

void ZyrpSecureMessage::setEncryptedBuffer(size_t length, ZyrpPooledBytes buffer) {
    // The view is taken before the move, since buffer no longer holds the block afterwards.
    _set_encrypted(length, buffer.get());
    _keepBuffer(std::move(buffer));
}

void ZyrpSecureMessage::setMacBufferPtr(uint16_t length, void* buffer) {
    _ownedMac.reset(static_cast<uint8_t*>(buffer));
    _set_mac(length, buffer);
}

void ZyrpSecureMessage::_set_encrypted(size_t length, void* data) {
    _encrypted = static_cast<const uint8_t*>(data);
    // Both lengths enter _dataLength(), so changing either one must drop the cached message
    // length.
    _encryptedBytes = length;
    _reset_length_cache();
}

void ZyrpSecureMessage::_set_mac(uint16_t length, void* data) {
    _mac = static_cast<const uint8_t*>(data);
    _macBytes = length;
    _reset_length_cache();
}

void ZyrpSecureMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    const Piece pieces[] = {{_encrypted, _encryptedBytes}, {_mac, _macBytes}};
    _send(io, _macBytes, pieces, 2);
}

void ZyrpSecureMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    const Received r = _recv(io, CLAZZ);
    if (r.data == nullptr) return;
    // Guards the subtraction below. With 100 bytes received and a trailer of 16, the encrypted
    // data is the first 84 bytes and the MAC starts at offset 84 of the same block; a trailer of
    // 101 is refused.
    if (r.trailer > r.length) throw ZyrpMessageException(CLAZZ, __LINE__);
    _set_encrypted(r.length - r.trailer, r.data);
    _set_mac(r.trailer, r.data + (r.length - r.trailer));
}

}  // namespace _zyr::proto::msg
