#pragma once

#include <cstddef>
#include <cstdint>

// The longest header of a data frame: two bytes, a 64-bit length and the
// masking key.
constexpr size_t WS_DATA_FRAME_HEADER_MAX = 14;

// Draws a fresh masking key for a client frame; false when the system has
// none to give.
bool ws_data_frame_key(uint8_t key[4]);

// Writes the header of one final binary frame of length payload bytes into
// header and returns its length: masked with key when one is given (a
// client's frame), else unmasked (a server's). The payload that follows is
// the caller's to mask (ws_mask_copy, from offset 0).
size_t ws_data_frame_header(uint8_t header[WS_DATA_FRAME_HEADER_MAX], size_t length, const uint8_t* key);
