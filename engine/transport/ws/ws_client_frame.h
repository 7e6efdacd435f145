#pragma once

#include <cstddef>
#include <cstdint>

// The longest header of a masked client frame: two bytes, a 64-bit length
// and the masking key.
constexpr size_t WS_CLIENT_FRAME_HEADER_MAX = 14;

// Makes payload[0, length) one final binary client frame in place: masks it
// with a fresh random key and writes the header into the bytes just before
// payload, which must have room for WS_CLIENT_FRAME_HEADER_MAX bytes. The
// library masks byte by byte; this masks eight bytes at a time. Returns the
// header's length, 0 when no random key could be drawn.
size_t ws_client_frame_binary(uint8_t* payload, size_t length);
