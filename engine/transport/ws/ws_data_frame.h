#pragma once

#include <cstddef>
#include <cstdint>

// The longest header of a masked client frame: two bytes, a 64-bit length
// and the masking key.
constexpr size_t WS_CLIENT_FRAME_HEADER_MAX = 14;

// Draws a fresh masking key for a client frame; false when the system has
// none to give.
bool ws_client_frame_key(uint8_t key[4]);

// Writes the header of one final binary client frame of length payload
// bytes, masked with key, into the bytes just before payload, which must have
// room for WS_CLIENT_FRAME_HEADER_MAX bytes; the payload is the caller's to
// mask (ws_mask_copy, from offset 0). The library masks byte by byte; the
// caller masks as it copies the payload in. Returns the header's length.
size_t ws_client_frame_header(uint8_t* payload, size_t length, const uint8_t key[4]);
