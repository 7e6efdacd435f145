/*
 * Draws masking keys and builds frame headers of 2 to 14 bytes, the key last.
 */
#include "engine/transport/ws/ws_data_frame.h"

#include <sys/random.h>

#include <cstring>

bool ws_data_frame_key(uint8_t key[4]) {
    // The system's generator: it keeps no state in the sending thread.
    return getrandom(key, 4, 0) == 4;
}

size_t ws_data_frame_header(uint8_t header[WS_DATA_FRAME_HEADER_MAX], size_t length, const uint8_t* key) {
    const uint8_t masked = key != nullptr ? 0x80 : 0x00;
    size_t h = 0;
    header[h++] = 0x82;  // FIN, binary
    // The shortest form that fits is taken: 125 sits in the second byte, 300 becomes 126, 0x01,
    // 0x2C, and 65536 becomes 127 and eight bytes, high byte first.
    if (length < 126) {
        header[h++] = static_cast<uint8_t>(masked | length);
    } else if (length <= 0xffff) {
        header[h++] = masked | 126;
        header[h++] = static_cast<uint8_t>(length >> 8);
        header[h++] = static_cast<uint8_t>(length);
    } else {
        header[h++] = masked | 127;
        for (int shift = 56; shift >= 0; shift -= 8) header[h++] = static_cast<uint8_t>(uint64_t{length} >> shift);
    }
    if (key != nullptr) {
        std::memcpy(header + h, key, 4);
        h += 4;
    }
    return h;
}
