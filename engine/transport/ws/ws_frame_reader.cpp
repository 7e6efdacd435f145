/*
 * Cuts a byte stream into WebSocket frame events, keeping its progress in the object so that the
 * input may break off at any byte. next() gathers a header, has startFrame() check it and set up
 * the frame's state, then takes payload until there is something to report. The caller passes the
 * bytes after the consumed ones again until it gets need_more. A close frame or an error sets
 * _ended, and later calls then take nothing.
 */
#include "engine/transport/ws/ws_frame_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/transport/ws/ws_mask.h"

namespace {

constexpr uint8_t OP_CONTINUATION = 0x0;
constexpr uint8_t OP_TEXT = 0x1;
constexpr uint8_t OP_BINARY = 0x2;
constexpr uint8_t OP_CLOSE = 0x8;
constexpr uint8_t OP_PING = 0x9;
constexpr uint8_t OP_PONG = 0xa;
constexpr uint16_t STATUS_PROTOCOL_ERROR = 1002;

// The header's length: two bytes, the extended length, the key.
size_t headerLength(const uint8_t* header) {
    // The length code and the mask bit sit in the second byte, so two bytes must have been read. A
    // masked header with code 126 takes 2 + 2 + 4 = 8 bytes; the longest, 14, just fills _header.
    const uint8_t length7 = header[1] & 0x7f;
    return 2 + (length7 == 126 ? 2 : length7 == 127 ? 8 : 0) + ((header[1] & 0x80) != 0 ? 4 : 0);
}

}  // namespace

ws_frame_reader::step ws_frame_reader::fail(uint16_t status, size_t consumed) {
    _ended = true;
    _error_status = status;
    step s;
    s.what = event::error;
    s.consumed = consumed;
    return s;
}

bool ws_frame_reader::startFrame() {
    const bool fin = (_header[0] & 0x80) != 0;
    const bool masked = (_header[1] & 0x80) != 0;
    _opcode = _header[0] & 0x0f;
    // No extension is negotiated: the reserved bits stay clear.
    if ((_header[0] & 0x70) != 0 || masked != _masked) return false;
    uint64_t length = _header[1] & 0x7f;
    size_t at = 2;
    if (length >= 126) {
        const int bytes = length == 126 ? 2 : 8;
        length = 0;
        // The most significant byte comes first: 01 00 gives 256.
        for (int i = 0; i < bytes; ++i) length = (length << 8) | _header[at++];
    }
    // The top bit of a 64-bit length is always clear.
    if ((length >> 63) != 0) return false;
    if (masked) std::memcpy(_key, _header + at, 4);
    _key_offset = 0;
    _left = length;
    switch (_opcode) {
        case OP_CONTINUATION:
            if (!_in_message) return false;
            _in_message = !fin;
            break;
        case OP_TEXT:
        case OP_BINARY:
            if (_in_message) return false;
            _in_message = !fin;
            break;
        case OP_CLOSE:
        case OP_PING:
        case OP_PONG:
            // Control frames leave _in_message alone, so a ping may come between two fragments.
            // The length limit keeps the copies into _control within its bounds.
            if (!fin || length > CONTROL_MAX) return false;
            _control_length = 0;
            break;
        default:
            return false;
    }
    _in_payload = true;
    return true;
}

ws_frame_reader::step ws_frame_reader::next(const uint8_t* input, size_t length) {
    size_t used = 0;
    while (!_ended && used < length) {
        if (!_in_payload) {
            // A header may come in pieces: collect it.
            const size_t need = _header_have < 2 ? 2 : headerLength(_header);
            const size_t take = std::min(need - _header_have, length - used);
            std::memcpy(_header + _header_have, input + used, take);
            _header_have += take;
            used += take;
            if (_header_have < 2 || _header_have < headerLength(_header)) continue;
            _header_have = 0;
            if (!startFrame()) return fail(STATUS_PROTOCOL_ERROR, used);
        }
        // This is 0 when the header used up the input or the frame is empty. The code runs on even
        // so, which reports an empty ping at once instead of at the next input.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(_left, length - used));
        const bool control = (_opcode & 0x08) != 0;
        const uint8_t* piece = input + used;
        // The key position before this piece: after 5 bytes of the frame the next piece starts at
        // 5, which is key[1].
        const size_t keyOffset = _key_offset;
        _key_offset += take;
        _left -= take;
        used += take;
        step s;
        s.consumed = used;
        if (!control) {
            if (_left == 0) _in_payload = false;
            // An empty data frame gives no event, but startFrame() has already noted its fin bit.
            if (take == 0) continue;
            s.what = event::data;
            s.payload = piece;
            s.length = take;
            s.key = _masked ? _key : nullptr;
            s.key_offset = keyOffset;
            return s;
        }
        if (_masked) {
            ws_mask_copy(_control + _control_length, piece, take, _key, keyOffset);
        } else {
            std::memcpy(_control + _control_length, piece, take);
        }
        _control_length += take;
        if (_left > 0) continue;
        _in_payload = false;
        s.what = _opcode == OP_PING ? event::ping : _opcode == OP_PONG ? event::pong : event::close;
        s.payload = _control;
        s.length = _control_length;
        if (s.what == event::close) _ended = true;
        return s;
    }
    step s;
    s.consumed = used;
    return s;
}
