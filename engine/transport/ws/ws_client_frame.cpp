#include "engine/transport/ws/ws_client_frame.h"

#include <sys/random.h>

#include <cstring>

size_t ws_client_frame_binary(uint8_t* payload, size_t length) {
    uint8_t key[8];
    // The system's generator: it keeps no state in the service thread.
    if (getrandom(key, 4, 0) != 4) return 0;
    std::memcpy(key + 4, key, 4);
    uint64_t wide;
    std::memcpy(&wide, key, sizeof(wide));
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t v;
        std::memcpy(&v, payload + i, 8);
        v ^= wide;
        std::memcpy(payload + i, &v, 8);
    }
    for (; i < length; ++i) payload[i] ^= key[i & 3];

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
