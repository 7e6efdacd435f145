#include "engine/transport/ws/ws_client_frame.h"

#include <sys/random.h>

#include <cstring>

bool ws_client_frame_key(uint8_t key[4]) {
    // The system's generator: it keeps no state in the service thread.
    return getrandom(key, 4, 0) == 4;
}

size_t ws_client_frame_header(uint8_t* payload, size_t length, const uint8_t key[4]) {
    uint8_t header[WS_CLIENT_FRAME_HEADER_MAX];
    size_t h = 0;
    header[h++] = 0x82;  // FIN, binary
    if (length < 126) {
        header[h++] = static_cast<uint8_t>(0x80 | length);
    } else if (length <= 0xffff) {
        header[h++] = 0x80 | 126;
        header[h++] = static_cast<uint8_t>(length >> 8);
        header[h++] = static_cast<uint8_t>(length);
    } else {
        header[h++] = 0x80 | 127;
        for (int shift = 56; shift >= 0; shift -= 8) header[h++] = static_cast<uint8_t>(uint64_t{length} >> shift);
    }
    std::memcpy(header + h, key, 4);
    h += 4;
    std::memcpy(payload - h, header, h);
    return h;
}
