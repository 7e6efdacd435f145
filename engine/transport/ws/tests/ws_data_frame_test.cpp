#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/transport/ws/ws_data_buf.h"
#include "engine/transport/ws/ws_data_frame.h"

namespace {

// Reads a frame back as its peer does: header fields and the payload,
// unmasked byte by byte when the frame is masked.
struct ReadFrame {
    uint8_t first = 0;
    bool masked = false;
    uint64_t length = 0;
    size_t size = 0;
    std::vector<uint8_t> payload;
};

ReadFrame readFrame(const std::vector<uint8_t>& frame) {
    ReadFrame r;
    r.first = frame[0];
    r.masked = (frame[1] & 0x80) != 0;
    size_t at = 2;
    r.length = frame[1] & 0x7f;
    const int extra = r.length == 126 ? 2 : r.length == 127 ? 8 : 0;
    if (extra > 0) r.length = 0;
    for (int i = 0; i < extra; ++i) r.length = (r.length << 8) | frame[at++];
    uint8_t key[4] = {};
    if (r.masked) {
        for (uint8_t& k : key) k = frame[at++];
    }
    for (uint64_t i = 0; i < r.length && at + i < frame.size(); ++i) r.payload.push_back(frame[at + i] ^ key[i % 4]);
    r.size = at + r.payload.size();
    return r;
}

}  // namespace

TEST(WsDataFrame, AFramePutIntoTheRingAcrossItsWrapReadsBackAsThePayload) {
    // The 7-bit, 16-bit and 64-bit length forms at their edges, and lengths
    // that leave a tail of fewer than eight bytes; a client's masked frame
    // and a server's plain one, each put in as ws_send does (header, then
    // the payload masked on the way), where the ring wraps inside the header
    // or inside the payload.
    for (size_t length :
         {size_t(0), size_t(1), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(131072 + 5)}) {
        for (bool masked : {true, false}) {
            for (size_t beforeWrap : {size_t(3), size_t(40)}) {
                SCOPED_TRACE(::testing::Message() << length << (masked ? " masked" : " plain") << " " << beforeWrap);
                std::vector<uint8_t> payload(length);
                for (size_t i = 0; i < length; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
                uint8_t key[4];
                ASSERT_TRUE(ws_data_frame_key(key));
                const uint8_t* mask = masked ? key : nullptr;

                data_buf ring;
                const uint64_t size = length + WS_DATA_FRAME_HEADER_MAX + 64;
                ASSERT_EQ(ws_data_buf_init(&ring, size), 0);
                std::vector<uint8_t> skip(size - beforeWrap);
                ASSERT_EQ(ws_write_data_buf(&ring, skip.data(), skip.size(), true),
                          static_cast<long long>(skip.size()));
                ASSERT_EQ(ws_read_data_buf(&ring, skip.data(), skip.size()), skip.size());

                uint8_t header[WS_DATA_FRAME_HEADER_MAX];
                const size_t headerLength = ws_data_frame_header(header, length, mask);
                ASSERT_EQ(headerLength, (length < 126 ? 2u : length <= 65535 ? 4u : 10u) + (masked ? 4u : 0u));
                ws_data_buf_put(&ring, 0, header, headerLength);
                ws_data_buf_put(&ring, headerLength, payload.data(), length, mask);
                EXPECT_EQ(ws_data_buf_used(&ring), 0u) << "nothing is readable before the commit";
                ws_data_buf_commit(&ring, headerLength + length);

                std::vector<uint8_t> wire(headerLength + length);
                ASSERT_EQ(ws_read_data_buf(&ring, wire.data(), wire.size()), wire.size());
                const ReadFrame r = readFrame(wire);
                EXPECT_EQ(r.first, 0x82);
                EXPECT_EQ(r.masked, masked);
                EXPECT_EQ(r.length, length);
                EXPECT_EQ(r.size, wire.size());
                EXPECT_EQ(r.payload, payload);
                ws_data_buf_delete(&ring);
            }
        }
    }
}

TEST(WsDataFrame, PeekShowsTheReadableBytesInAtMostTwoPiecesUntilTheyAreDropped) {
    // A ring of 16 whose positions stand at 12: ten bytes lie as four before
    // the wrap and six after it.
    data_buf ring;
    ASSERT_EQ(ws_data_buf_init(&ring, 16), 0);
    std::vector<uint8_t> bytes(12);
    ASSERT_EQ(ws_write_data_buf(&ring, bytes.data(), bytes.size(), true), 12);
    ASSERT_EQ(ws_read_data_buf(&ring, bytes.data(), bytes.size()), 12u);
    const std::vector<uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(ws_write_data_buf(&ring, ten.data(), ten.size(), true), 10);

    size_t length = 10;
    const uint8_t* first = ws_data_buf_peek(&ring, 0, &length);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::vector<uint8_t>(first, first + length), std::vector<uint8_t>({1, 2, 3, 4}));
    length = 6;
    const uint8_t* second = ws_data_buf_peek(&ring, 4, &length);
    ASSERT_EQ(length, 6u);
    EXPECT_EQ(std::vector<uint8_t>(second, second + length), std::vector<uint8_t>({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ws_data_buf_used(&ring), 10u) << "a peek frees nothing";

    ws_data_buf_drop(&ring, 7);
    EXPECT_EQ(ws_data_buf_used(&ring), 3u);
    std::vector<uint8_t> rest(3);
    ASSERT_EQ(ws_read_data_buf(&ring, rest.data(), rest.size()), 3u);
    EXPECT_EQ(rest, std::vector<uint8_t>({8, 9, 10}));
    ws_data_buf_delete(&ring);
}
