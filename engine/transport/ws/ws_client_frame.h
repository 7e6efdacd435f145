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

// XORs bytes[0, length) with the four-byte key, starting at position offset
// of the key (a frame's mask runs on across the pieces it is read in); eight
// bytes at a time.
void ws_mask_bytes(uint8_t* bytes, size_t length, const uint8_t key[4], size_t offset);
