// The frames of a WebSocket connection's data phase come from the peer: read
// in pieces of any size, as the socket gives them, by the frame reader and the
// handling of each read. Every byte read is noted as payload or skipped, the
// payload lies inside what was read, nothing is taken after a close or a
// forbidden frame, and the close owed to the peer carries a status a close
// may carry.
//
// Input: one byte of flags (bit 0: the accepting side, which reads masked
// frames; bit 1: our close went out first), then reads, each a 16-bit length
// (little endian) and that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/ws/ws_data_rx.h"
#include "engine/transport/ws/ws_mask.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zyrfuzz::InputReader in(data, size);
    const uint8_t flags = static_cast<uint8_t>(in.le(1));
    ws_data_rx rx;
    rx.reader = ws_frame_reader((flags & 1) != 0);
    const bool closeSent = (flags & 2) != 0;
    bool ended = false;
    std::vector<uint8_t> unmasked;
    while (in.has(1)) {
        const std::string read = in.bytes(static_cast<size_t>(in.le(2)));
        const auto* bytes = reinterpret_cast<const uint8_t*>(read.data());
        const ws_rx_consumed done = ws_data_rx_consume(rx, closeSent, bytes, read.size());
        size_t covered = 0;
        for (const ws_rx_piece& piece : rx.pieces) {
            if (piece.length == 0 || piece.length > read.size() - covered) __builtin_trap();
            // Nothing is payload once the reading has ended.
            if (piece.payload && ended) __builtin_trap();
            if (piece.payload) {
                unmasked.assign(bytes + covered, bytes + covered + piece.length);
                if (piece.masked) {
                    ws_mask_copy(unmasked.data(), bytes + covered, piece.length, piece.key, piece.key_offset);
                }
            }
            covered += piece.length;
        }
        if (covered != read.size()) __builtin_trap();
        if (!done.more) ended = true;
        if (done.close_acknowledged && !closeSent) __builtin_trap();
        if (rx.pong_length > 125 || rx.close_reason_length > sizeof rx.close_reason) __builtin_trap();
        if (rx.close_due && rx.close_status != 1000 && rx.close_status != 1002 &&
            !ws_close_status_sendable(rx.close_status)) {
            __builtin_trap();
        }
    }
    return 0;
}
