// The SSH wire readers: chaining, bounds and the mpint sign rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sefo/_ssh/openssh_marshal.h"

namespace {

// Feeds hand-built byte sequences to the wire readers and checks the value, the returned position
// and the remaining count. Each successful read returns the position after its field and lowers
// the count, so calls can be chained; a failed read returns null and leaves its outputs alone.
// Strings and numbers come back as allocated copies that the test frees. The tables cover short
// input, empty values and the sign handling of mpints.
std::vector<unsigned char> bytes(std::initializer_list<int> list) {
    std::vector<unsigned char> v;
    for (int b : list) v.push_back(static_cast<unsigned char>(b));
    return v;
}

TEST(OpensshMarshal, ChainedReadsConsumeExactlyTheirFields) {
    // The fields take 1, 4, 4 + 3, 2 + 1 and 4 + 2 bytes, 21 in all, which is why the last
    // position must be the end of the buffer.
    auto buf = bytes({0x07, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 3, 'a', 'b', 'c', 'o', 'k', 0, 0, 0, 0, 2, 0x00, 0x80});
    uint64_t left = buf.size();
    uint8_t b = 0;
    uint32_t u = 0;
    unsigned char* s = nullptr;
    uint32_t slen = 0;
    unsigned char* nt = nullptr;
    uint64_t ntlen = 0;
    unsigned char* mp = nullptr;
    uint32_t mplen = 0;
    // Starts at 1 so that the later 0 proves the reader has written it.
    unsigned char neg = 1;
    unsigned char* p = Sefo_openssh_marshal_get_uint8(buf.data(), &left, &b);
    p = Sefo_openssh_marshal_get_uint32(p, &left, &u);
    p = Sefo_openssh_marshal_get_string(p, &left, &s, &slen);
    p = Sefo_openssh_marshal_get_ntstring(p, &left, &nt, &ntlen);
    p = Sefo_openssh_marshal_get_mpint(p, &left, &mp, &mplen, &neg);
    ASSERT_EQ(buf.data() + buf.size(), p);
    EXPECT_EQ(0u, left);
    EXPECT_EQ(7, b);
    EXPECT_EQ(0x01020304u, u);
    EXPECT_EQ(3u, slen);
    // The copy has a terminator that the wire format lacks and the length does not count, so it
    // can be read as a C string.
    EXPECT_STREQ("abc", reinterpret_cast<char*>(s));
    EXPECT_EQ(2u, ntlen);
    EXPECT_STREQ("ok", reinterpret_cast<char*>(nt));
    ASSERT_EQ(1u, mplen);  // the sign padding is dropped
    EXPECT_EQ(0x80, mp[0]);
    EXPECT_EQ(0, neg);
    std::free(s);
    std::free(nt);
    std::free(mp);
}

TEST(OpensshMarshal, ShortOrOverlongInputFailsAndChangesNothing) {
    struct Case {
        const char* name;
        std::vector<unsigned char> data;
    } cases[] = {
        {"three bytes", bytes({0, 0, 0})},
        {"declared 5, have 4", bytes({0, 0, 0, 5, 1, 2, 3, 4})},
        {"declared 4 GiB", bytes({0xff, 0xff, 0xff, 0xff, 1})},
    };
    for (auto& c : cases) {
        // Every output starts with a recognisable value, and the out pointer refers to u, so any
        // write by a failing read shows up below.
        uint64_t left = c.data.size();
        uint32_t u = 42;
        unsigned char* out = reinterpret_cast<unsigned char*>(&u);
        uint32_t len = 42;
        unsigned char neg = 42;
        // Only the three-byte case is too short for a number. The others hold four bytes, so this
        // read would succeed and change the count.
        if (c.data.size() < 4) {
            EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_uint32(c.data.data(), &left, &u)) << c.name;
        }
        // For the length 0xffffffff, adding the four header bytes in 32 bits would wrap to 3,
        // which is less than the 5 bytes present. The bounds check must not be fooled by that.
        EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_string(c.data.data(), &left, &out, &len)) << c.name;
        EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_mpint(c.data.data(), &left, &out, &len, &neg)) << c.name;
        EXPECT_EQ(c.data.size(), left) << c.name;
        EXPECT_EQ(42u, u);
        EXPECT_EQ(42u, len);
        EXPECT_EQ(42, neg);
        EXPECT_EQ(reinterpret_cast<unsigned char*>(&u), out);
    }
    uint64_t zero = 0;
    uint8_t b = 9;
    unsigned char one = 1;
    EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_uint8(&one, &zero, &b));
    // With nothing left, a null position is answered with null and not read from.
    EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_uint8(nullptr, &zero, &b));
    auto noZero = bytes({'a', 'b', 'c'});
    uint64_t left = noZero.size();
    unsigned char* nt = nullptr;
    uint64_t ntlen = 0;
    // The zero byte is searched for only within the remaining count, so text without one fails and
    // does not run on past the buffer.
    EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_ntstring(noZero.data(), &left, &nt, &ntlen));
    left = 0;
    EXPECT_EQ(nullptr, Sefo_openssh_marshal_get_ntstring(noZero.data(), &left, &nt, &ntlen));
}

TEST(OpensshMarshal, EmptyStringAndMagicText) {
    auto empty = bytes({0, 0, 0, 0});
    uint64_t left = 4;
    unsigned char* s = nullptr;
    uint32_t slen = 9;
    ASSERT_NE(nullptr, Sefo_openssh_marshal_get_string(empty.data(), &left, &s, &slen));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(0u, slen);
    // Even an empty string yields an allocated copy holding just the terminator, so the pointer
    // can be read and has to be freed.
    EXPECT_EQ(0, s[0]);
    std::free(s);

    // 14 characters, a zero byte and 4 more make 19. The reader also consumes the zero byte, so it
    // stops at offset 15 with 4 bytes left, while the reported length is 14.
    std::string magic("openssh-key-v1\0rest", 19);
    std::vector<unsigned char> m(magic.begin(), magic.end());
    left = m.size();
    unsigned char* nt = nullptr;
    uint64_t ntlen = 0;
    unsigned char* p = Sefo_openssh_marshal_get_ntstring(m.data(), &left, &nt, &ntlen);
    EXPECT_EQ(m.data() + 15, p);
    EXPECT_EQ(14u, ntlen);
    EXPECT_EQ(4u, left);
    EXPECT_STREQ("openssh-key-v1", reinterpret_cast<char*>(nt));
    std::free(nt);
}

TEST(OpensshMarshal, MpintSignRules) {
    // With a sign requested, a leading zero is dropped only if the next byte has its top bit set:
    // 00 80 becomes 80, but 00 7f stays. A set top bit in the first byte means negative and is
    // cleared, so ff 01 becomes 7f 01 with no further conversion. Without a sign pointer the bytes
    // are returned as they are.
    struct Case {
        std::vector<unsigned char> value;
        bool askSign;
        std::vector<unsigned char> expected;
        int negative;
    } cases[] = {
        {bytes({0x00, 0x80}), true, bytes({0x80}), 0},
        {bytes({0x00, 0x80}), false, bytes({0x00, 0x80}), -1},
        {bytes({0xff, 0x01}), true, bytes({0x7f, 0x01}), 1},
        {bytes({0x00, 0x7f}), true, bytes({0x00, 0x7f}), 0},
        {bytes({}), true, bytes({}), 0},
    };
    for (auto& c : cases) {
        std::vector<unsigned char> buf = {0, 0, 0, static_cast<unsigned char>(c.value.size())};
        buf.insert(buf.end(), c.value.begin(), c.value.end());
        uint64_t left = buf.size();
        unsigned char* out = nullptr;
        uint32_t size = 99;
        unsigned char neg = 7;
        ASSERT_NE(nullptr, Sefo_openssh_marshal_get_mpint(buf.data(), &left, &out, &size, c.askSign ? &neg : nullptr));
        EXPECT_EQ(0u, left);
        EXPECT_EQ(c.expected, std::vector<unsigned char>(out, out + size));
        if (c.askSign) {
            EXPECT_EQ(c.negative, neg);
        }
        if (c.negative == 1) {
            // Offset 4 is the first byte after the length. The reader changes its input here, so
            // the buffer must be writable, and a second read of it would no longer see a negative
            // number.
            EXPECT_EQ(0x7f, buf[4]);  // the sign bit is cleared in place
        }
        std::free(out);
    }
}

}  // namespace
