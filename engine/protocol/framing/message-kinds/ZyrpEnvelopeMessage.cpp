#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::proto::msg {

ZyrpEnvelopeMessage::ZyrpEnvelopeMessage(ZyrpMessageHeader* header, ZyrpMessage* source, uint8_t type)
    : ZyrpMessage(header), _source(source) {
    header->setCommandType(type);
}

ZyrpEnvelopeMessage::~ZyrpEnvelopeMessage() = default;

uint32_t ZyrpEnvelopeMessage::_length() {
    if (_lengthCache == 0) {
        _lengthCache = static_cast<uint32_t>(getHeader()->_length() + FIXED_BYTES_ + _dataLength());
    }
    return _lengthCache;
}

void ZyrpEnvelopeMessage::_fix2send() {
    getHeader()->_fix2send();
    _reset_length_cache();
    _lengthCache = getHeader()->_fix_length2send(_length());
}

void ZyrpEnvelopeMessage::_sendHead(filter::ZyrpMessageIOFilter* io, uint16_t trailer) {
    getHeader()->s_send(io);
    if (_payloadDone != 0) return;
    io->msg_payload_start(this);
    uint8_t fixed[FIXED_BYTES_] = {_reserved};
    _struct::putU16(fixed + 6, trailer);
    io->s_send(fixed, sizeof fixed, 0);
    _payloadDone += FIXED_BYTES_;
}

void ZyrpEnvelopeMessage::_send(filter::ZyrpMessageIOFilter* io, uint16_t trailer, const Piece* pieces, size_t count) {
    if (_payloadDone != 0) {
        getHeader()->s_send(io);
        return;
    }
    _sendHead(io, trailer);
    // One vector: over TCP the headers and the pieces leave in one system call.
    io->s_sendv(pieces, count, 0);
    for (size_t i = 0; i < count; ++i) _payloadDone += static_cast<uint32_t>(pieces[i].length);
    io->msg_payload_end();
}

ZyrpEnvelopeMessage::Received ZyrpEnvelopeMessage::_recv(filter::ZyrpMessageIOFilter* io, const char* clazz) {
    Received r;
    if (_payloadDone != 0) return r;
    io->msg_payload_start(this);
    // The header reader has held the declared length to the filter's limit.
    const uint32_t declared = getHeader()->getLength();
    const uint32_t headers = getHeader()->_length();
    if (declared < headers || declared - headers < FIXED_BYTES_) throw ZyrpMessageException(clazz, __LINE__);
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, clazz, __LINE__);
    _payloadDone += FIXED_BYTES_;
    _reserved = fixed[0];
    r.trailer = _struct::getU16(fixed + 6);
    r.length = declared - headers - FIXED_BYTES_;
    // Not zeroed: the read fills the first r.length bytes, a failed read
    // drops the buffer, and nothing reads past r.length.
    _buffer = ZyrpBlockPool::shared().take(r.length, clazz, __LINE__);
    r.data = _buffer.get();
    sefo::_rt::SefoScopeGuard drop([&] { _buffer.reset(); });
    _struct::readFully(io, r.data, r.length, clazz, __LINE__);
    drop.dismiss();
    _payloadDone += static_cast<uint32_t>(r.length);
    io->msg_payload_end();
    return r;
}

}  // namespace _zyr::proto::msg
