#include "engine/transport/ws/ws_client_frame.h"

#include <sys/random.h>

#include <cstring>

void ws_mask_bytes(uint8_t* bytes, size_t length, const uint8_t key[4], size_t offset) {
    uint8_t rotated[8];
    for (size_t i = 0; i < 8; ++i) rotated[i] = key[(offset + i) & 3];
    uint64_t wide;
    std::memcpy(&wide, rotated, sizeof(wide));
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + i, 8);
        v ^= wide;
        std::memcpy(bytes + i, &v, 8);
    }
    for (; i < length; ++i) bytes[i] ^= rotated[i & 7];
}

size_t ws_client_frame_binary(uint8_t* payload, size_t length) {
    uint8_t key[4];
    // The system's generator: it keeps no state in the service thread.
    if (getrandom(key, 4, 0) != 4) return 0;
    ws_mask_bytes(payload, length, key, 0);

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
