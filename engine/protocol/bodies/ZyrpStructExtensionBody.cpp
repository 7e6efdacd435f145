#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
// The base's own failures carry the tag the peers' logs have always shown.
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructModeExtensionBody";
constexpr size_t MAX_BLOCK_ = 56;
}  // namespace

ZyrpStructExtensionBody::~ZyrpStructExtensionBody() {
    _head = 0;
    _units = 0;
    _meanLength = 0;
    _padLength = 0;
    _netio = 0;
}

bool ZyrpStructExtensionBody::setNextMessageBody(uint8_t code) {
    if ((code & MUST_UNDERSTAND_) != 0) {
        throw ZyrpStructException(CLAZZ, __LINE__, std::string("Invalid next message body type."));
    }
    const bool previous = isMustUnderstand();
    _set_nmb(code);
    return previous;
}

void ZyrpStructExtensionBody::_set_must_understand(bool on) {
    _head = on ? static_cast<uint8_t>(_head | MUST_UNDERSTAND_) : static_cast<uint8_t>(_head & ~MUST_UNDERSTAND_);
}

void ZyrpStructExtensionBody::_reset_mean_length() {
    _meanLength = 0;
    _units = 0;
    _padLength = 0;
}

void ZyrpStructExtensionBody::_set_mean_length(uint16_t n) {
    _meanLength = n;
    _padLength = static_cast<uint8_t>(_pad_length(n));
    _units = static_cast<uint16_t>((static_cast<uint32_t>(n) + _padLength) / 8);
}

void ZyrpStructExtensionBody::_fix2send() {
    _reset_mean_length();
    _set_mean_length(_mean_length());
}

void ZyrpStructExtensionBody::_put_head(uint8_t* out) const {
    out[0] = _head;
    out[1] = _padLength;
    putU16(out + 2, _units);
}

void ZyrpStructExtensionBody::_s_send(filter::ZyrpMessageIOFilter* io) {
    uint8_t head[HEAD_BYTES_];
    _put_head(head);
    io->s_send(head, sizeof head, 0);
    _update_netio_performed(HEAD_BYTES_);
}

void ZyrpStructExtensionBody::_s_send_padding(filter::ZyrpMessageIOFilter* io) {
    if (_padLength == 0) return;
    static constexpr uint8_t ZEROS[8] = {};
    io->s_send(ZEROS, _padLength, 0);
    _update_netio_performed(_padLength);
}

void ZyrpStructExtensionBody::_s_send_block(filter::ZyrpMessageIOFilter* io, const uint8_t* content, size_t length) {
    uint8_t bytes[HEAD_BYTES_ + MAX_BLOCK_ + 8] = {};
    if (length > MAX_BLOCK_) throw ZyrpStructException(CLAZZ, __LINE__);
    _put_head(bytes);
    std::memcpy(bytes + HEAD_BYTES_, content, length);
    const size_t n = HEAD_BYTES_ + length + _padLength;
    io->s_send(bytes, n, 0);
    _update_netio_performed(static_cast<uint16_t>(n));
}

size_t ZyrpStructExtensionBody::_s_recv(filter::ZyrpMessageIOFilter* io) {
    uint8_t head[HEAD_BYTES_];
    readFully(io, head, sizeof head, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).\n");
    _update_netio_performed(HEAD_BYTES_);
    _s_recv4parse(head);
    return HEAD_BYTES_;
}

const uint8_t* ZyrpStructExtensionBody::_s_recv4parse(const uint8_t* buffer) {
    // The head byte goes whole through the chain check: a received body
    // never keeps the must-understand bit.
    setNextMessageBody(buffer[0]);
    _padLength = buffer[1];
    _units = getU16(buffer + 2);
    return buffer + HEAD_BYTES_;
}

ZyrpStructFieldWriter ZyrpStructExtensionBody::_s_send_head(filter::ZyrpMessageIOFilter* io) {
    _s_send(io);
    return ZyrpStructFieldWriter(io);
}

void ZyrpStructExtensionBody::_s_send_tail(filter::ZyrpMessageIOFilter* io, const ZyrpStructFieldWriter& content) {
    _update_netio_performed(static_cast<uint16_t>(content.count()));
    _s_send_padding(io);
}

ZyrpStructFieldReader ZyrpStructExtensionBody::_s_recv_rest(filter::ZyrpMessageIOFilter* io, const char* clazz,
                                                            int line) {
    const size_t limit = _get_recv_limit();
    if (limit < HEAD_BYTES_) throw ZyrpStructException(clazz, line);
    _s_recv(io);
    if (_units == 0) throw ZyrpStructException(clazz, line);
    ZyrpStructFieldReader in(io, getLengthInBytes() - HEAD_BYTES_, limit - HEAD_BYTES_, clazz, line);
    _update_netio_performed(static_cast<uint16_t>(in.size()));
    return in;
}

void ZyrpStructExtensionBody::_check_padding(const ZyrpStructFieldReader& in, bool exact, const char* clazz,
                                             int line) const {
    if (in.left() >= 8 || (exact && in.left() != _padLength)) throw ZyrpStructException(clazz, line);
}

size_t ZyrpStructExtensionBody::_s_recv_fixed(filter::ZyrpMessageIOFilter* io, uint8_t* content, size_t size,
                                              FixedLength policy, const char* clazz, int line) {
    const size_t limit = _get_recv_limit();
    if (limit < HEAD_BYTES_ + size || size > MAX_BLOCK_) throw ZyrpStructException(clazz, line);
    _s_recv(io);
    const size_t fixed = HEAD_BYTES_ + size;
    const size_t announced =
        policy == FixedLength::UNCHECKED ? std::max(getLengthInBytes(), fixed) : getLengthInBytes();
    if (announced < fixed || announced > limit) throw ZyrpStructException(clazz, line);
    if (announced != fixed && policy == FixedLength::EXACT) {
        _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
        throw ZyrpStructException(clazz, line);
    }
    readFully(io, content, size, clazz, line);
    _update_netio_performed(static_cast<uint16_t>(size));
    _s_recv_skip(io, announced - fixed, clazz, line);
    return announced;
}

void ZyrpStructExtensionBody::_s_recv_skip(filter::ZyrpMessageIOFilter* io, size_t n, const char* clazz, int line) {
    uint8_t sink[256];
    while (n > 0) {
        const size_t step = n < sizeof sink ? n : sizeof sink;
        readFully(io, sink, step, clazz, line);
        _update_netio_performed(static_cast<uint16_t>(step));
        n -= step;
    }
}

}  // namespace _zyr::proto::msg::_struct::body
