#include "engine/transport/ws/ws_mask.h"

#include <cstring>

void ws_mask_copy(uint8_t* to, const uint8_t* from, size_t length, const uint8_t key[4], size_t offset) {
    uint8_t rotated[8];
    for (size_t i = 0; i < 8; ++i) rotated[i] = key[(offset + i) & 3];
    uint64_t wide;
    std::memcpy(&wide, rotated, sizeof(wide));
    size_t i = 0;
    // Four words a turn: the loads of one turn do not wait for its stores.
    for (; i + 32 <= length; i += 32) {
        uint64_t v[4];
        std::memcpy(v, from + i, sizeof(v));
        for (uint64_t& word : v) word ^= wide;
        std::memcpy(to + i, v, sizeof(v));
    }
    for (; i + 8 <= length; i += 8) {
        uint64_t v;
        std::memcpy(&v, from + i, 8);
        v ^= wide;
        std::memcpy(to + i, &v, 8);
    }
    for (; i < length; ++i) to[i] = from[i] ^ rotated[i & 7];
}
