#pragma once

#include <cstddef>
#include <cstdint>

// XORs from[0, length) with the four-byte masking key into to[0, length),
// starting at position offset of the key (a frame's mask runs on across the
// pieces it is read or written in). to may be from itself; otherwise the two
// do not overlap. A copy is made a step at a time, each step masked in place
// while it is still in the cache.
void ws_mask_copy(uint8_t* to, const uint8_t* from, size_t length, const uint8_t key[4], size_t offset);
