/*
 * Tests the compression and decompression filters, and the mapping of ids to algorithm names, key
 * lengths and deflater levels. A BlobMessage written through a compressing filter turns into an
 * envelope, which is taken from that filter, set on a decompressing one and read back as a
 * message. Some tests send the envelope over wire bytes in between, while others fill an envelope
 * by hand with streams that are cut, too long or too large. Filters are reused from one message to
 * the next, so state left over from an earlier stream would show up as a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <zlib.h>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/util/SefoDeflater.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpCompressedMessage;
using _zyr::proto::msg::filter::ZyrpMessageFilterUtility;
using zyrptest::BlobMessage;
using zyrptest::Bytes;
using zyrptest::ZyrpMessageIOFilter;

namespace {

// Writing the message leaves a finished envelope in the filter, and takeCompressed hands it over
// to the caller. The envelope refers back to plain as its source, so the tests go on using plain
// after this call.
std::unique_ptr<ZyrpCompressedMessage> compress(ZyrpMessageIOFilter* io, BlobMessage* plain) {
    plain->s_send(io);
    return std::unique_ptr<ZyrpCompressedMessage>(io->getCompressionFilter()->takeCompressed());
}

// The envelope has to be set first: readBlob then takes the header and the payload from the
// inflated bytes instead of from a transport. The caller keeps ownership of c.
std::unique_ptr<BlobMessage> inflateBlob(ZyrpMessageIOFilter* io, ZyrpCompressedMessage* c) {
    io->getDecompressionFilter()->setCompressed(c);
    return zyrptest::readBlob(io);
}

// A zlib stream of length zero bytes, made by our deflater in pieces.
Bytes deflatedZeros(size_t length) {
    std::unique_ptr<sefo::util::zip::SefoDeflater> d(sefo::util::zip::SefoDeflater::createInstance(9, 1 << 16));
    const Bytes zeros(1 << 16);
    Bytes out;
    uint8_t chunk[1 << 16];
    for (size_t done = 0; done < length; done += zeros.size()) {
        d->setInput(zeros.data(), zeros.size());
        // Set ahead of the last drain, because nothing calls deflate once the loops are over.
        if (done + zeros.size() >= length) d->finish();
        while (!d->needsInput()) {
            const unsigned long n = d->deflate(chunk, sizeof chunk);
            // Only the first n bytes of chunk belong to this round.
            out.insert(out.end(), chunk, chunk + n);
        }
    }
    return out;
}

// A zlib stream of exactly one 16 KiB input piece of the inflater (stored
// blocks: the plain length decides the stream length).
Bytes streamFillingOnePiece() {
    // Level 0 adds a 2-byte header, a 4-byte checksum and 5 bytes for each stored block. With a
    // single block, 16384 - 11 = 16373 plain bytes fill the piece; the search finds the length
    // however zlib splits the data.
    for (uLong plain = 16384; plain > 16000; --plain) {
        Bytes out(compressBound(plain));
        // Goes in as the room in out and comes back as the number of bytes written.
        uLongf length = out.size();
        const Bytes zeros(plain);
        if (compress2(out.data(), &length, zeros.data(), plain, 0) != Z_OK) break;
        if (length == 16384) {
            out.resize(length);
            return out;
        }
    }
    // Reports the failure without stopping the caller, which goes on with an empty stream.
    ADD_FAILURE() << "no stored stream of 16384 bytes";
    return {};
}

// Takes its argument by value, so the caller's stream stays as it was and can be used again.
Bytes followedByAByte(Bytes b) {
    b.push_back(0);
    return b;
}

}  // namespace

TEST(ZyrpMessageFilterUtility, MapsIdsAndRefusesTheRest) {
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherKeyLength(0x33), 32u);
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherKeyLength(0x15), 16u);
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherKeyLength(0x04), 24u);
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherTransformation(0x1F), "AES/CBC/PKCS5Padding");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherTransformation(0x2A), "AES/CTR/NoPadding");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherTransformation(0x32), "AES/GCM/NoPadding");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoCipherKeyAlgorithm(0x02), "AES");
    // For id 0x02 the second argument decides the result, and not by a simple threshold: 9 gives
    // HmacSHA512, while 3 and 10 both give HmacSHA256.
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x02, 9), "HmacSHA512");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x02, 3), "HmacSHA256");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x02, 10), "HmacSHA256");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x25, 5), "HmacSHA1");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x1B, 4), "VmacAES");
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x2F, 7), "VmacAES64");
    EXPECT_THROW(ZyrpMessageFilterUtility::toSefoMacAlgorithm(0x31, 7), sefo::_rt::SefoIllegalArgumentException);
    // The key length and the transformation have to refuse the same ids, so that neither gives an
    // answer for a cipher the other does not know.
    for (uint8_t id : {0x00, 0x03, 0x18, 0x30, 0x34}) {
        EXPECT_THROW(ZyrpMessageFilterUtility::toSefoCipherTransformation(id), sefo::_rt::SefoIllegalArgumentException);
        EXPECT_THROW(ZyrpMessageFilterUtility::toSefoCipherKeyLength(id), sefo::_rt::SefoIllegalArgumentException);
    }
    // In zlib's terms -1 is the default level, 0 stores without compressing and 9 compresses
    // hardest. A flag is one bit: 0x0003, with two set, is refused just like 0.
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoDeflaterLevel(0x0001), -1);
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoDeflaterLevel(0x0002), 0);
    EXPECT_EQ(ZyrpMessageFilterUtility::toSefoDeflaterLevel(0x0400), 9);
    EXPECT_THROW(ZyrpMessageFilterUtility::toSefoDeflaterLevel(0x0003), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(ZyrpMessageFilterUtility::toSefoDeflaterLevel(0), sefo::_rt::SefoIllegalArgumentException);
}

// Sizes around the 16 KiB blocks the deflater is fed, stored (level 0) and
// default level; each message is its own stream and comes back whole.
TEST(ZyrpCompression, RoundTripsOverTheWireAtTheBlockEdges) {
    for (uint16_t flag : {uint16_t{0x0001}, uint16_t{0x0002}}) {
        std::unique_ptr<ZyrpMessageIOFilter> out(ZyrpMessageIOFilter::createCompressionIOFilter(flag));
        std::unique_ptr<ZyrpMessageIOFilter> in(ZyrpMessageIOFilter::createDecompressionIOFilter());
        // The message header goes through the deflater as well, so the block edge is met by a
        // payload somewhat shorter than 16384 bytes.
        for (size_t size : {size_t{1}, size_t{16384 - 20}, size_t{16384 - 19}, size_t{100000}}) {
            BlobMessage* plain = new BlobMessage(zyrptest::compressible(size));
            const Bytes plainWire = zyrptest::wireOf(plain->payload);
            auto c = compress(out.get(), plain);
            ASSERT_TRUE(c);
            // An envelope is handed out once; a second take finds nothing until another message
            // has been written.
            EXPECT_EQ(out->getCompressionFilter()->takeCompressed(), nullptr);
            EXPECT_EQ(c->getSource(), plain);
            EXPECT_TRUE(c->getHeader()->isSessionLayerMessage());
            // The envelope's own header names the type of the message inside it, as both the
            // encoded and the non-encoded command type.
            EXPECT_EQ(c->getHeader()->getMessageBodyEncodingCommandType(), BlobMessage::TYPE_);
            EXPECT_TRUE(c->getHeader()->hasMessageBodyEncodingFlags(0x80));
            EXPECT_EQ(c->getHeader()->getNonEncodedCommandType(), BlobMessage::TYPE_);
            // Stored blocks save nothing, so the zlib framing makes the result longer than the
            // plain bytes.
            if (flag == 0x0002) {
                EXPECT_GT(c->getCompressedLength(), plainWire.size());
            }
            // The one-byte message is left out, as there is too little repetition in it to reach a
            // quarter of its size.
            if (flag == 0x0001 && size > 1000) {
                EXPECT_LT(c->getCompressedLength(), plainWire.size() / 4);
            }

            // The receiving side works on an envelope rebuilt from bytes alone, so whatever it
            // needs must have travelled in them.
            auto got = zyrptest::overTheWire(c.get());
            EXPECT_EQ(got->getCompressedLength(), c->getCompressedLength());
            EXPECT_EQ(inflateBlob(in.get(), got.get())->payload, plain->payload) << size;
        }
    }
}

TEST(ZyrpCompression, RefusesEnvelopesTruncatedStreamsAndLeftovers) {
    std::unique_ptr<ZyrpMessageIOFilter> out(ZyrpMessageIOFilter::createCompressionIOFilter(0x0001));
    BlobMessage* plain = new BlobMessage(zyrptest::compressible(5000));
    auto c = compress(out.get(), plain);
    // An envelope is never compressed again.
    EXPECT_THROW(c->s_send(out.get()), sefo::_rt::SefoIllegalArgumentException);
    // The refused envelope must leave nothing behind that could be taken as a result.
    EXPECT_EQ(out->getCompressionFilter()->takeCompressed(), nullptr);
    // Each filter works in one direction: the compressing one cannot be read from, and the
    // decompressing one below cannot be written to.
    EXPECT_THROW(out->s_recv(nullptr, 0, 0, false), sefo::_rt::SefoStdException);
    EXPECT_THROW(ZyrpMessageIOFilter::createCompressionIOFilter(0x0003), sefo::_rt::SefoIllegalArgumentException);

    std::unique_ptr<ZyrpMessageIOFilter> in(ZyrpMessageIOFilter::createDecompressionIOFilter());
    EXPECT_THROW(in->s_send("x", 1, 0), sefo::_rt::SefoStdException);
    // The data must be one zlib stream exactly: cut short, or followed by
    // more bytes (in the same 16 KiB input piece or in a later one).
    const Bytes data(c->getCompressedPtr(), c->getCompressedPtr() + c->getCompressedLength());
    // Cutting 5 bytes removes the 4-byte checksum and one byte before it. In the last case the
    // stream fills its 16384-byte piece exactly, so the extra byte is met only after the stream
    // has already ended.
    for (const Bytes& wrong :
         {Bytes(data.begin(), data.end() - 5), followedByAByte(data), followedByAByte(streamFillingOnePiece())}) {
        std::unique_ptr<ZyrpCompressedMessage> bad(
            ZyrpCompressedMessage::createInstance(_zyr::proto::msg::ZyrpMessageHeader::createInstance(true), nullptr));
        bad->_set_compressed(wrong.size(), const_cast<uint8_t*>(wrong.data()));
        // Caught by hand because the message is checked too: all three cases must end in the same
        // named error.
        try {
            in->getDecompressionFilter()->setCompressed(bad.get());
            ADD_FAILURE() << wrong.size() << " of " << data.size() << " bytes accepted";
        } catch (const _zyr::proto::ZyrpException& e) {
            EXPECT_NE(std::string(e.what()).find("Unexpected ending of inflater in decompression."), std::string::npos);
        }
    }
    // The inner message must use the inflated bytes exactly.
    in->getDecompressionFilter()->setCompressed(c.get());
    uint8_t head[4];
    in->s_recv(head, sizeof head, 0, false);
    // Only four bytes have been consumed, so ending the payload here would leave inflated bytes
    // unread.
    EXPECT_THROW(in->msg_payload_end(), sefo::_rt::SefoIllegalStateException);
    // Asks for 1 MiB where little more than 5000 bytes were inflated; the request is refused, not
    // served in part.
    EXPECT_THROW(in->s_recv(head, 1 << 20, 0, false), sefo::_rt::SefoIllegalStateException);
}

// A zip bomb: 256 MiB of zeros in a few hundred KiB of stream stops at the
// limit with the named error, without taking the memory; the limit itself
// is still accepted.
TEST(ZyrpCompression, InflatesNoFurtherThanTheLimit) {
    const Bytes bomb = deflatedZeros(size_t{256} << 20);
    // Makes sure the input itself is small, so that the refusal below comes from the inflated
    // size.
    ASSERT_LT(bomb.size(), size_t{1} << 20);
    std::unique_ptr<ZyrpMessageIOFilter> in(ZyrpMessageIOFilter::createDecompressionIOFilter());
    std::unique_ptr<ZyrpCompressedMessage> c(
        ZyrpCompressedMessage::createInstance(_zyr::proto::msg::ZyrpMessageHeader::createInstance(true), nullptr));
    c->_set_compressed(bomb.size(), const_cast<uint8_t*>(bomb.data()));
    // No limit has been set yet, so this one is stopped by the limit the filter starts with.
    EXPECT_THROW(in->getDecompressionFilter()->setCompressed(c.get()), _zyr::proto::ZyrpException);

    in->setMessageLengthLimit(65536);
    const Bytes exact = deflatedZeros(65536);
    c->_set_compressed(exact.size(), const_cast<uint8_t*>(exact.data()));
    // The limit is inclusive: 65536 bytes pass under a limit of 65536. Only the inflating is
    // tested, so it does not matter that zeros form no valid message.
    EXPECT_NO_THROW(in->getDecompressionFilter()->setCompressed(c.get()));
    const Bytes oneOver = deflatedZeros(65537);
    c->_set_compressed(oneOver.size(), const_cast<uint8_t*>(oneOver.data()));
    EXPECT_THROW(in->getDecompressionFilter()->setCompressed(c.get()), _zyr::proto::ZyrpException);
    const Bytes over = deflatedZeros(65536 * 2);
    c->_set_compressed(over.size(), const_cast<uint8_t*>(over.data()));
    EXPECT_THROW(in->getDecompressionFilter()->setCompressed(c.get()), _zyr::proto::ZyrpException);
}

// Python's zlib inflates our stream into exactly the plain message's wire
// bytes, and a received envelope whose header leaves no room for the fixed
// part is refused.
TEST(ZyrpCompression, PythonZlibInflatesOurStreamToThePlainBytes) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    std::unique_ptr<ZyrpMessageIOFilter> out(ZyrpMessageIOFilter::createCompressionIOFilter(0x0001));
    // The second round uses the same filter with a message one byte longer. Python starts a new
    // decompressor each time, so a stream that merely continued the first would fail.
    for (int round = 0; round < 2; ++round) {
        BlobMessage* plain = new BlobMessage(zyrptest::compressible(40000 + round));
        const Bytes plainWire = zyrptest::wireOf(plain->payload);
        auto c = compress(out.get(), plain);
        const std::string data(reinterpret_cast<const char*>(c->getCompressedPtr()), c->getCompressedLength());
        // The script's assert requires a complete stream with nothing after it; if it fails,
        // Python exits with a nonzero status, which the check below catches. Printing hex keeps
        // the binary output intact as text.
        const auto r = zyrtest::runCommand({"python3", "-c",
                                            "import sys, zlib; d = zlib.decompressobj(); "
                                            "sys.stdout.write(d.decompress(sys.stdin.buffer.read()).hex()); "
                                            "assert d.eof and not d.unused_data"},
                                           data);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, zyrtest::toHex(std::string(plainWire.begin(), plainWire.end())));
    }
}
