#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/transport/ws/ws_client_frame.h"
#include "engine/transport/ws/ws_mask.h"

namespace {

// Reads a client frame back as a server does: header fields and the
// unmasked payload.
struct ReadFrame {
    uint8_t first = 0;
    bool masked = false;
    uint64_t length = 0;
    std::vector<uint8_t> payload;
};

ReadFrame readFrame(const uint8_t* frame) {
    ReadFrame r;
    r.first = frame[0];
    r.masked = (frame[1] & 0x80) != 0;
    size_t at = 2;
    r.length = frame[1] & 0x7f;
    const int extra = r.length == 126 ? 2 : r.length == 127 ? 8 : 0;
    if (extra > 0) r.length = 0;
    for (int i = 0; i < extra; ++i) r.length = (r.length << 8) | frame[at++];
    const uint8_t* key = frame + at;
    at += 4;
    for (uint64_t i = 0; i < r.length; ++i) r.payload.push_back(frame[at + i] ^ key[i % 4]);
    return r;
}

}  // namespace

TEST(WsClientFrame, EveryLengthFormUnmasksToThePayload) {
    // The 7-bit, 16-bit and 64-bit length forms at their edges, and lengths
    // that leave a tail of fewer than eight bytes.
    for (size_t length :
         {size_t(0), size_t(1), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(131072 + 5)}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> buffer(WS_CLIENT_FRAME_HEADER_MAX + length);
        std::vector<uint8_t> payload(length);
        for (size_t i = 0; i < length; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
        std::copy(payload.begin(), payload.end(), buffer.begin() + WS_CLIENT_FRAME_HEADER_MAX);
        uint8_t key[4];
        ASSERT_TRUE(ws_client_frame_key(key));
        uint8_t* out = buffer.data() + WS_CLIENT_FRAME_HEADER_MAX;
        ws_mask_copy(out, out, length, key, 0);
        const size_t header = ws_client_frame_header(out, length, key);
        ASSERT_EQ(header, length < 126 ? 6u : length <= 65535 ? 8u : 14u);
        const ReadFrame r = readFrame(buffer.data() + WS_CLIENT_FRAME_HEADER_MAX - header);
        EXPECT_EQ(r.first, 0x82);
        EXPECT_TRUE(r.masked);
        EXPECT_EQ(r.length, length);
        EXPECT_EQ(r.payload, payload);
    }
}
