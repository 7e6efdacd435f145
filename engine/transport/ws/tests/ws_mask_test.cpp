#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/transport/ws/ws_data_buf.h"
#include "engine/transport/ws/ws_mask.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t KEY[4] = {0x37, 0xfa, 0x21, 0x3d};

// The masking as RFC 6455 writes it: byte i with key byte (offset + i) mod 4.
Bytes maskedPlainly(const Bytes& bytes, size_t offset) {
    Bytes out(bytes);
    for (size_t i = 0; i < out.size(); ++i) out[i] ^= KEY[(offset + i) % 4];
    return out;
}

Bytes pattern(size_t length) {
    Bytes b(length);
    for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(i * 131 + 17);
    return b;
}

Bytes slice(const Bytes& b, size_t at, size_t length) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
}

}  // namespace

TEST(WsMask, EveryLengthOffsetAndAlignmentMatchesThePlainMasking) {
    // Lengths around the word and block edges (the widest block is 128
    // bytes), past several blocks and around the 16 KiB steps a copy is
    // masked in; source and destination at every alignment, apart and in
    // place.
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 420; length += length < 140 ? 1 : 37) lengths.push_back(length);
    for (size_t length : {16383, 16384, 16385, 16386, 32771, 49155}) lengths.push_back(length);
    for (size_t length : lengths) {
        const Bytes source = pattern(length);
        for (size_t offset = 0; offset < 4; ++offset) {
            const Bytes expected = maskedPlainly(source, offset);
            for (size_t from = 0; from < 8; ++from) {
                SCOPED_TRACE(testing::Message() << length << " " << offset << " " << from);
                Bytes in(from + length + 8, 0xee);
                std::copy(source.begin(), source.end(), in.begin() + static_cast<long>(from));
                for (size_t to = 0; to < 8; ++to) {
                    Bytes out(to + length + 8, 0xee);
                    ws_mask_copy(out.data() + to, in.data() + from, length, KEY, offset);
                    EXPECT_EQ(slice(out, to, length), expected) << "to " << to;
                    // Nothing beyond the end is touched.
                    EXPECT_EQ(slice(out, to + length, 8), Bytes(8, 0xee)) << "to " << to;
                }
                ws_mask_copy(in.data() + from, in.data() + from, length, KEY, offset);
                EXPECT_EQ(slice(in, from, length), expected);
                EXPECT_EQ(slice(in, from + length, 8), Bytes(8, 0xee));
            }
        }
    }
}

TEST(WsMask, TheRingMasksAcrossItsWrapAsOneRun) {
    // A ring of 64 bytes whose positions stand at 50: the 40 bytes unmasked
    // on the way out wrap after 14, and the key runs on across the wrap.
    const Bytes source = pattern(40);
    for (size_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(offset);
        data_buf ring;
        ASSERT_EQ(ws_data_buf_init(&ring, 64), 0);
        Bytes skip(50);
        ASSERT_EQ(ws_write_data_buf(&ring, skip.data(), skip.size(), true), 50);
        ASSERT_EQ(ws_read_data_buf(&ring, skip.data(), skip.size()), 50u);

        // A masked piece from key position offset comes out plain.
        const Bytes wire = maskedPlainly(source, offset);
        ASSERT_EQ(ws_write_data_buf(&ring, wire.data(), wire.size(), true), 40);
        Bytes plain(40);
        ASSERT_EQ(ws_read_data_buf(&ring, plain.data(), plain.size(), KEY, offset), 40u);
        EXPECT_EQ(plain, source);

        ws_data_buf_delete(&ring);
    }
}
