// The data-chunk bodies on the wire: the examples the protocol gives,
// written and read back byte for byte; what a receiver refuses before it
// allocates; and the payload handed through without a copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/datachunk/tests/ZyrpStructDataChunkJson.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageMemoryFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/transport/ZyrtIOException.h"

namespace {

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using zyrptest::Bytes;
using zyrptest::GoldenBody;
using zyrptest::hexBytes;
using zyrptest::zeros;

// A malloc'd copy of n bytes of value, as payload and digest buffers are.
uint8_t* buffer(size_t n, uint8_t value) {
    // malloc(0) may return null, so an empty buffer still asks for one byte. Whoever receives the
    // pointer has to release it with free.
    auto* p = static_cast<uint8_t*>(std::malloc(n == 0 ? 1 : n));
    std::memset(p, value, n);
    return p;
}

// With a two-digit hex string n counts bytes: repeat("dd", 32) gives 64 digits.
std::string repeat(const std::string& hex, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += hex;
    return out;
}

TEST(ZyrpStructDataChunkBodies, SliceExamples) {
    // Each row holds a description, the setters to run and the expected bytes. The head reads next
    // code, pad count, then length in 8-byte units: 20 fixed bytes, 32 of digest and 1000 of data
    // make 1052, padded by 4 to 1056, which is 132 units or 0x84.
    const std::vector<GoldenBody<ZyrpStructDataChunkSliceExtensionBody>> golden = {
        {"32-byte digest, 1000 data bytes: mean 1052, 4 padding bytes, 132 units",
         [](auto& b) {
             b.setFileSequence(9);
             b.setDigest(7, 32, buffer(32, 0xDD));
             // The first argument needs more than 32 bits, so the row shows that its whole 8-byte
             // field travels.
             b.setData(0x0000000100000000, 1000, buffer(1000, 0xAB));
         },
         "00040084 00 07 0020 00000009 0000000100000000" + repeat("dd", 32) + repeat("ab", 1000) + zeros(4)},
        {"an alignment of 4096: the 8-byte extra info between header and digest",
         [](auto& b) {
             // The 0x80 after the head marks the extra info, and c0 in its first byte includes the
             // 0x40 that goes with a length. 20 fixed bytes, 8 of extra info, 4 of digest and 3 of
             // data make 35, padded by 5 to 5 units.
             b.setExtraInfo(ZyrpStructDataChunkExtraInfo::FLAGS_ALIGNMENT_EXPECTED_, 4096);
             b.setDigest(2, 4, buffer(4, 0x11));
             b.setData(8, 3, buffer(3, 0x22));
         },
         "00050005 80 02 0004 00000000 0000000000000008 c0000000 00001000 11111111 222222" + zeros(5)},
        {"no digest, no data", [](auto&) {}, "00040003" + zeros(20)},
    };
    zyrptest::checkGoldenBodies(golden, zyrptest::sliceJson);
}

TEST(ZyrpStructDataChunkBodies, SliceReceiverRefusesBeforeItAllocates) {
    // Padding to 8-byte units never needs more than 7 bytes, so a pad of 8 is wrong. The second
    // row announces 24 bytes, which leave 4 after the fixed 20, yet claims a digest of 0xff00. The
    // third announces 16, fewer than the fixed 20. In the last, flag 0x40 calls for a length word
    // that would end at byte 28 of 24.
    const struct {
        const char* what;
        std::string hex;
    } cases[] = {
        {"a head that claims 8 padding bytes", "00080004 00 00 0000 00000000 0000000000000000" + zeros(12)},
        {"a length that leaves no room for the digest", "00000003 00 00 ff00 00000000 0000000000000000 00000000"},
        {"a length below the fixed parts", "00000002 00 00 0000 00000000 00000000"},
        {"extra info past the body", "00000003 80 00 0000 00000000 0000000000000000 40000000"},
    };
    for (const auto& c : cases) {
        // A new reader and a new body for each row keep one refusal from affecting the next.
        zyrptest::Reading r(hexBytes(c.hex));
        EXPECT_THROW(ZyrpStructDataChunkSliceExtensionBody().s_recv(r.io()), ZyrpStructException) << c.what;
    }
    // A data length over the negotiated message length is refused too.
    zyrptest::Reading big(hexBytes("00000201 00 00 0000 00000000 0000000000000000" + zeros(4084)));
    // 0x201 units are 4104 bytes, just what the input holds, so the limit of 1024 is the one
    // reason left to refuse.
    big.io()->setMessageLengthLimit(1024);
    ZyrpStructDataChunkSliceExtensionBody b;
    EXPECT_THROW(b.s_recv(big.io()), ZyrpStructException);

    // The sender keeps a slice within one body.
    ZyrpStructDataChunkSliceExtensionBody full;
    // The refused setData does not take the buffer over, so the test still owns it and frees it
    // below.
    uint8_t* data = buffer(70000, 0);
    EXPECT_THROW(full.setData(0, 70000, data), ZyrpStructException);
    std::free(data);
    // The largest of everything at once: 20 fixed bytes, 8 of extra info, 128 of digest and 65380
    // of data come to 65536, one more than a 16-bit length holds. Each setter accepts its part,
    // and the sum is refused in _fix2send.
    full.setExtraInfo(0x80, 4096);
    full.setDigest(7, 128, buffer(128, 1));
    full.setData(0, ZyrpStructDataChunkSliceExtensionBody::getMaximumPayloadLength(),
                 buffer(ZyrpStructDataChunkSliceExtensionBody::getMaximumPayloadLength(), 2));
    EXPECT_THROW(full._fix2send(), ZyrpStructException);
    EXPECT_EQ(ZyrpStructDataChunkSliceExtensionBody::getMaximumHeaderLength(), 156);
    EXPECT_EQ(ZyrpStructDataChunkSliceExtensionBody::getMaximumPayloadLength(), 65380);
}

TEST(ZyrpStructDataChunkBodies, PayloadPassesWithoutACopy) {
    // One memory filter serves both ends: what out writes into it, in reads back.
    std::unique_ptr<ZyrpMessageIOFilter> io(ZyrpMessageIOFilter::createMemoryIOFilter());
    uint8_t* payload = buffer(4096, 0x5A);
    ZyrpStructDataChunkSliceExtensionBody out;
    out.setDigest(5, 20, buffer(20, 0x01));
    out.setData(0, 4096, payload);
    out._fix2send();
    out.s_send(io.get());
    // The same pointer after sending shows that the body kept the caller's buffer and made no copy
    // of it.
    EXPECT_EQ(out.getDataPtr(), payload);

    ZyrpStructDataChunkSliceExtensionBody in;
    // s_recv answers the whole body, head and padding included, so it must equal all the bytes
    // written.
    EXPECT_EQ(in.s_recv(io.get()), io->getMemoryFilter()->bytes().size());
    ASSERT_EQ(in.getDataLength(), 4096u);
    // Fetched before the buffer is taken, so that the checks below can show that taking it moves
    // nothing.
    const uint8_t* data = in.getDataPtr();
    // Ownership passes to the test here, while in keeps pointing into the buffer; its getters may
    // be used only until the free at the end.
    uint8_t* taken = in.takeBufferPtr();
    // One buffer, digest first: what the reader got is what it now owns.
    EXPECT_EQ(in.getDigestPtr(), taken);
    // The digest set above is 20 bytes long, so the data starts 20 bytes into the buffer.
    EXPECT_EQ(data, taken + 20);
    EXPECT_EQ(in.getDataPtr(), data);
    EXPECT_EQ(std::memcmp(data, payload, 4096), 0);
    std::free(taken);
}

TEST(ZyrpStructDataChunkBodies, FinIndicatorSourceInfoAndFileOperation) {
    // Without a digest, head and record take 4 + 10 = 14 bytes, padded by 2 to 2 units. With 20
    // digest bytes they take 34, padded by 6 to 5 units, and the length byte is 0x13, or 19.
    const std::vector<GoldenBody<ZyrpStructFileFinExtensionBody>> fin = {
        {"without a digest: 16 bytes", [](auto& b) { b.setFileInfo(0x1234); }, "00020002 0000000000001234 0000 0000"},
        {"a 20-byte digest: length byte 19, mean 34 in 40 bytes",
         [](auto& b) {
             b.setFileInfo(1);
             // The string is gone once this statement ends, so the row passes only if setDigest
             // copies the bytes.
             b.setDigest(5, 20, std::string(20, '\x44').data());
         },
         "00060005 0000000000000001 05 13" + repeat("44", 20) + zeros(6)},
    };
    zyrptest::checkGoldenBodies(fin, zyrptest::finJson);
    EXPECT_THROW(ZyrpStructFileFinExtensionBody().setDigest(5, 0, "x"), ZyrpStructException);
    // 257 is the first length past the limit; minus 1 it would be 256, which no longer fits the
    // length byte.
    EXPECT_THROW(ZyrpStructFileFinExtensionBody().setDigest(5, 257, std::string(257, 'x').data()), ZyrpStructException);
    // A fin with id 1 reports no digest bytes; one whose digest overruns the
    // body is refused.
    zyrptest::Reading none(hexBytes("00000003 0000000000000001 0103 00000000 00000000 0000"));
    // Length byte 3 makes the reader consume 4 digest bytes although id 1 names no hash. Of the 20
    // bytes after the head, 10 are fixed and 4 digest, and the 6 left pass as padding.
    ZyrpStructFileFinExtensionBody back;
    back.s_recv(none.io());
    EXPECT_EQ(back.getDigestLengthInBytes(), 0);
    // Length byte 0x10 asks for 17 digest bytes where the 16-byte body has 2 left.
    zyrptest::Reading over(hexBytes("00000002 0000000000000001 0510 0000"));
    EXPECT_THROW(ZyrpStructFileFinExtensionBody().s_recv(over.io()), ZyrpStructException);

    const std::vector<GoldenBody<ZyrpStructDataChunkSourceInfoExtensionBody>> source = {
        {"2 to the 32, plus 1, travels as 1", [](auto& b) { b.setSize(0x100000001); }, "00000001 00000001"},
    };
    zyrptest::checkGoldenBodies(source, zyrptest::sourceInfoJson);
    const std::vector<GoldenBody<ZyrpStructFileIndicatorExtensionBody>> indicator = {
        {"sequence", [](auto& b) { b.setSequence(0xA1B2C3D4); }, "00000001 a1b2c3d4"},
    };
    zyrptest::checkGoldenBodies(indicator, zyrptest::fileIndicatorJson);
    // The 4 bytes after the head count as padding, hence the pad count of 4 in a body of one unit.
    const std::vector<GoldenBody<ZyrpStructFileOperationExtensionBody>> operation = {
        {"head and padding", [](auto&) {}, "00040001 00000000"},
    };
    zyrptest::checkGoldenBodies(operation, zyrptest::fileOperationJson);
    // A length adds its own word and sets 0x40 in the flags: 4 + 8 = 12 bytes, padded by 4 to 2
    // units.
    const std::vector<GoldenBody<ZyrpStructDataChunkExtraInfoExtensionBody>> extra = {
        {"without a length: 8 bytes", [](auto& b) { b.setFlags(0x80); }, "00000001 80000000"},
        {"with a length: 16 bytes", [](auto& b) { b.setSpecificAlignmentLength(512); },
         "00040002 40000000 00000200 00000000"},
    };
    zyrptest::checkGoldenBodies(extra, zyrptest::extraInfoJson);

    // Both are exactly 8 bytes: one declared as 16 is refused.
    const Bytes sixteen = hexBytes("00040002" + zeros(12));
    zyrptest::Reading op(sixteen);
    EXPECT_THROW(ZyrpStructFileOperationExtensionBody().s_recv(op.io()), ZyrpStructException);
    zyrptest::Reading fi(sixteen);
    EXPECT_THROW(ZyrpStructFileIndicatorExtensionBody().s_recv(fi.io()), ZyrpStructException);
    // With zero flags the extra info takes 4 bytes after the head, which leaves 16 of the 24, more
    // than padding can be.
    zyrptest::Reading longer(hexBytes("00000003 00000000 00000000 00000000 00000000 00000000"));
    EXPECT_THROW(ZyrpStructDataChunkExtraInfoExtensionBody().s_recv(longer.io()), ZyrpStructException);
}

}  // namespace
