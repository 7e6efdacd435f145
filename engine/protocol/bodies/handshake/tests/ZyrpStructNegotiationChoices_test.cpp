// The chosen cipher, compressor and digest of a RESPONSE (codes 11, 13,
// 15): golden bytes, the length their head announces, and a random
// cross-check against the independent Python reader and writer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestResponseExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructBlockCipherResponseExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructCompressorResponseExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructMessageDigestResponseExtensionBody;
using zyrptest::GoldenBody;
using zyrptest::hexBytes;
using zyrptest::JsonObject;

namespace {

using CipherBody = ZyrpStructBlockCipherResponseExtensionBody;
using CompressorBody = ZyrpStructCompressorResponseExtensionBody;
using DigestBody = ZyrpStructMessageDigestResponseExtensionBody;

std::string cipherJson(const CipherBody& b) {
    JsonObject o = zyrptest::bodyHead(b, 11, "block_cipher_response");
    return o.num("flags", b.getFlags())
        .num("flags_extension", b.getFlagsExtension())
        .num("transformation", b.getTransformation())
        .text();
}

std::string compressorJson(const CompressorBody& b) {
    JsonObject o = zyrptest::bodyHead(b, 13, "compressor_response");
    return o.num("flags", b.getFlags())
        .num("algorithm", b.getSchemeAlgorithm())
        .num("level", b.getSchemeLevel())
        .text();
}

std::string digestJson(const DigestBody& b) {
    JsonObject o = zyrptest::bodyHead(b, 15, "message_digest_response");
    return o.num("reserved", 0).num("algorithm", b.getDigestAlgorithm()).num("length", b.getDigestLength()).text();
}

TEST(ZyrpStructNegotiationChoices, ChoicesWriteReadBackAndRefuseTruncation) {
    zyrptest::checkGoldenBodies(std::vector<GoldenBody<CipherBody>>{{"cipher AES-128 CTR with HMAC",
                                                                     [](CipherBody& b) {
                                                                         b.addFlags(0x01);
                                                                         b.addFlagsExtension(0x02);
                                                                         b.setTransformation(37);
                                                                     },
                                                                     "00000001 01 02 0025"}},
                                cipherJson);
    zyrptest::checkGoldenBodies(std::vector<GoldenBody<CompressorBody>>{{"deflate at level 5",
                                                                         [](CompressorBody& b) {
                                                                             b.addFlags(0x10);
                                                                             b.setScheme(0x80, 0x0040);
                                                                         },
                                                                         "00000001 10 80 0040"}},
                                compressorJson);
    zyrptest::checkGoldenBodies(
        std::vector<GoldenBody<DigestBody>>{
            {"SHA-256", [](DigestBody& b) { b.setDigest(7, 31); }, "00000001 0000 07 1F"}},
        digestJson);
}

TEST(ZyrpStructNegotiationChoices, HonoursTheLengthInItsHead) {
    // Longer: read to its announced end, so the next body starts right.
    zyrptest::Reading longer(hexBytes("00000002 0000071F FFFFFFFF FFFFFFFF 7E"));
    DigestBody digest;
    EXPECT_EQ(digest.s_recv(longer.io()), 16u);
    EXPECT_EQ(digest.getDigestLengthInBytes(), 32);
    EXPECT_EQ(digest.getDigestLengthInBits(), 256);
    uint8_t next = 0;
    EXPECT_EQ(longer.io()->s_recv(&next, 1, 0, false), 1u);
    EXPECT_EQ(next, 0x7E);
    // Shorter than its content: refused before the content is read.
    zyrptest::Reading shorter(hexBytes("00000000 0000071F"));
    EXPECT_THROW(CipherBody().s_recv(shorter.io()), ZyrpStructException);
}

TEST(ZyrpStructCompressorResponseExtensionBody, SchemeSetterChecksWhatReceiptTakesAsItComes) {
    CompressorBody b;
    const struct {
        uint8_t algorithm;
        uint16_t level;
        const char* text;
    } refused[] = {
        {0x40, 1, "Invalid algorithm value for a structure of compressor response extension body."},
        {0x80, 0x0800, "Invalid level value for a structure of compressor response extension body."},
    };
    for (const auto& r : refused) {
        try {
            b.setScheme(r.algorithm, r.level);
            ADD_FAILURE() << r.text;
        } catch (const ZyrpStructException& e) {
            EXPECT_EQ(e.getMessage(), r.text);
        }
    }
    EXPECT_EQ(b.getSchemeLevel(), 0);
    zyrptest::Reading r(hexBytes("00000001 00 40 0800"));
    EXPECT_EQ(b.s_recv(r.io()), 8u);
    EXPECT_EQ(b.getSchemeAlgorithm(), 0x40);
    EXPECT_EQ(b.getSchemeLevel(), 0x0800);
}

TEST(ZyrpStructNegotiationChoices, RandomChoicesAgreeWithThePythonCodecBothWays) {
    zyrptest::crossCheckBodies<CipherBody>(
        [](uint32_t seed, CipherBody& b) {
            std::mt19937 rng(seed);
            b.addFlags(static_cast<uint8_t>(rng()));
            b.addFlagsExtension(static_cast<uint8_t>(rng()));
            b.setTransformation(static_cast<uint16_t>(rng()));
        },
        cipherJson, "11", 40);
    zyrptest::crossCheckBodies<CompressorBody>(
        [](uint32_t seed, CompressorBody& b) {
            std::mt19937 rng(seed);
            b.addFlags(static_cast<uint8_t>(rng()));
            b._set_scheme(static_cast<uint8_t>(rng()), static_cast<uint16_t>(rng()));
        },
        compressorJson, "13", 40);
    zyrptest::crossCheckBodies<DigestBody>(
        [](uint32_t seed, DigestBody& b) {
            std::mt19937 rng(seed);
            b.setDigest(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
        },
        digestJson, "15", 40);
}

}  // namespace
