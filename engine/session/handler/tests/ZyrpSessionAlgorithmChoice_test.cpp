#include "engine/session/handler/ZyrpSessionAlgorithmChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/SessionLogCapture.h"

using _zyr::proto::ZyrpSessionAlgorithmChoice;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::msg::ZyrpHelloMessage;

namespace {

class ChoiceLog : public session_log_capture::SessionLogCapture {};

using Codes = std::vector<uint8_t>;

const ZyrpSessionAlgorithmChoice::Circumstances kKeyExchanged{false, false, true};
const ZyrpSessionAlgorithmChoice::Circumstances kNoKeyExchange{false, false, false};

struct Offer {
    Codes ciphers{};
    uint8_t cipherFlags = 0;
    uint8_t cipherFlagsExtension = 0;
    Codes digests{};
    uint8_t compressor = 0;
    uint16_t levels = 0;
    uint8_t compressorFlags = 0;
    uint64_t bufferSize = 0;
    uint16_t codePage = 65001;
};

std::unique_ptr<ZyrpHelloMessage> hello(const Offer& o) {
    std::unique_ptr<ZyrpHelloMessage> m(ZyrpHelloMessage::createInstance(true));
    for (uint8_t c : o.ciphers) m->addBlockCipherTransformation(c);
    if (!o.ciphers.empty()) {
        m->addBlockCipherFlags(o.cipherFlags);
        m->addBlockCipherFlagsExtension(o.cipherFlagsExtension);
    }
    for (uint8_t d : o.digests) m->addMessageDigestAlgorithm(d);
    if (o.compressor != 0) {
        m->setCompressorFlags(o.compressor, o.levels);
        m->addCompressorFlags(o.compressorFlags);
    }
    m->setBufferSize(o.bufferSize);
    m->setEncoding(o.codePage);
    return m;
}

void configure(ZyrpSessionProperties& p, const Codes& ciphers, const Codes& digests) {
    for (uint8_t c : ciphers) p.addBlockCipherTransformation(c);
    for (uint8_t d : digests) p.addMessageDigestAlgorithm(d);
}

TEST(ZyrpSessionAlgorithmChoice, CipherFollowsOwnOrderAmongOffered) {
    struct Case {
        Codes configured;
        Codes offered;
        ZyrpSessionAlgorithmChoice::Circumstances circumstances;
        uint8_t decided;
    };
    const Case cases[] = {
        {{25, 2}, {2, 25}, kKeyExchanged, 25},
        {{2}, {25}, kKeyExchanged, 0},
        {{}, {25}, kKeyExchanged, 0},
        {{2, 1}, {2, 1}, kNoKeyExchange, 1},
        {{2, 1}, {2, 1}, {true, false, false}, 2},   // the loop-back
        {{2, 1}, {2, 1}, {false, true, false}, 2},   // server certificate required
        {{25, 25}, {25, 25, 2}, kKeyExchanged, 25},  // duplicates change nothing
    };
    for (const auto& c : cases) {
        ZyrpSessionProperties p;
        configure(p, c.configured, {});
        ZyrpSessionAlgorithmChoice choice;
        choice.notifyHello(*hello({.ciphers = c.offered}), p, c.circumstances);
        EXPECT_EQ(choice.getDecidedTransformation(), c.decided);
        EXPECT_EQ(p.getBlockCipherTransformation(), c.decided);
    }
}

TEST_F(ChoiceLog, SkippedCryptographicCiphersAreReportedOnce) {
    ZyrpSessionProperties p;
    configure(p, {2, 25, 1}, {});
    ZyrpSessionAlgorithmChoice choice;
    choice.notifyHello(*hello({.ciphers = {1, 2, 25}}), p, kNoKeyExchange);
    EXPECT_EQ(choice.getDecidedTransformation(), 1);
    EXPECT_EQ(countContaining("Cryptographic transformation was skipped"), 1u);
}

TEST(ZyrpSessionAlgorithmChoice, ForcedPlainIgnoresTheOffer) {
    ZyrpSessionProperties p;
    configure(p, {25}, {});
    p.setNoBlockCipherTransformation(true);
    ZyrpSessionAlgorithmChoice choice;
    choice.notifyHello(*hello({.ciphers = {25}, .cipherFlags = 0xC1, .cipherFlagsExtension = 0x80}), p, kKeyExchanged);
    EXPECT_EQ(choice.getDecidedTransformation(), 1);
    EXPECT_EQ(choice.getDecidedCipherFlags(), 0);
    EXPECT_EQ(p.getBlockCipherTransformation(), 1);
    EXPECT_FALSE(p.isHeaderMessageSecurity());
    EXPECT_FALSE(p.isNoDataIntegrityChecking());
}

TEST_F(ChoiceLog, CipherFlagsAndTheIntegrityRequest) {
    for (bool require : {false, true}) {
        ZyrpSessionProperties p;
        configure(p, {25}, {});
        p.setRequireDataIntegrityChecking(require);
        ZyrpSessionAlgorithmChoice choice;
        choice.notifyHello(*hello({.ciphers = {25}, .cipherFlags = 0xC1, .cipherFlagsExtension = 0x80}), p,
                           kKeyExchanged);
        EXPECT_EQ(choice.getDecidedCipherFlags(), 0xC0);
        EXPECT_TRUE(p.isHeaderMessageSecurity());
        EXPECT_TRUE(p.isContentMessageSecurity());
        EXPECT_FALSE(p.isContentSecurity());
        EXPECT_EQ(choice.getDecidedCipherFlagsExtension(), require ? 0x00 : 0x80);
        EXPECT_EQ(p.isNoDataIntegrityChecking(), !require);
    }
    EXPECT_EQ(countContaining("Rejecting a request from the client to disable data integrity checking."), 1u);
}

TEST_F(ChoiceLog, DigestNeedsASafeOneUnderAnAuthenticatingCipher) {
    struct Case {
        Codes ciphers;
        Codes digestsOffered;
        uint8_t digest;
        uint16_t bits;
    };
    const Case cases[] = {
        {{2}, {2, 7}, 7, 256},   // 2 needs a cryptographic digest, digest 2 is not one
        {{25}, {2, 7}, 2, 128},  // 25 brings its own MAC
        {{25}, {9}, 1, 0},       // nothing in common
    };
    for (const auto& c : cases) {
        ZyrpSessionProperties p;
        configure(p, c.ciphers, {2, 7});
        ZyrpSessionAlgorithmChoice choice;
        choice.notifyHello(*hello({.ciphers = c.ciphers, .digests = c.digestsOffered}), p, kKeyExchanged);
        EXPECT_EQ(choice.getDecidedDigest(), c.digest);
        EXPECT_EQ(p.getMessageDigestAlgorithm(), c.digest);
        EXPECT_EQ(p.getMessageDigestLengthInBits(), c.bits);
    }
    EXPECT_EQ(countContaining("Non-cryptographic hash was skipped"), 1u);
}

TEST(ZyrpSessionAlgorithmChoice, CompressorNeedsExactlyOneLevel) {
    struct Case {
        uint16_t levels;
        uint8_t algorithm;
    };
    for (const Case c : {Case{0x0041, 0}, Case{0x0040, 0x80}, Case{0x0000, 0}}) {
        ZyrpSessionProperties p;
        ZyrpSessionAlgorithmChoice choice;
        choice.notifyHello(*hello({.compressor = 0x80, .levels = c.levels, .compressorFlags = 0x81}), p, kKeyExchanged);
        EXPECT_EQ(p.getCompressorAlgorithm(), c.algorithm) << c.levels;
        if (c.algorithm != 0) {
            EXPECT_EQ(p.getCompressorLevel(), 0x0040);  // level 5
            EXPECT_TRUE(p.isHeaderMessageCompression());
            EXPECT_FALSE(p.isContentMessageCompression());
            EXPECT_FALSE(p.isContentCompression());
            EXPECT_EQ(choice.getDecidedCompressorFlags(), 0x80);
        }
    }
}

TEST(ZyrpSessionAlgorithmChoice, BufferSizeAndCodePage) {
    EXPECT_EQ(ZyrpSessionAlgorithmChoice::decideBufferSize(0, 0), UINT64_MAX);
    EXPECT_EQ(ZyrpSessionAlgorithmChoice::decideBufferSize(0, 65536), 65536u);
    EXPECT_EQ(ZyrpSessionAlgorithmChoice::decideBufferSize(1048576, 65536), 65536u);

    ZyrpSessionProperties p;
    p.setBufferSizeToNotify(65536);
    ZyrpSessionAlgorithmChoice choice;
    choice.addEncodingNotified(65001);
    choice.notifyHello(*hello({.bufferSize = 1048576, .codePage = 1200}), p, kKeyExchanged);
    EXPECT_EQ(p.getBufferSize(), 65536u);
    // HELLO's code page is taken as it is.
    EXPECT_EQ(p.getCharacterTransferEncoding(), 1200);
    EXPECT_FALSE(choice.findInEncodingsNotified(1200));
    EXPECT_TRUE(choice.findInEncodingsNotified(65001));
}

TEST(ZyrpSessionAlgorithmChoice, HelloWithoutCodePageIsRefused) {
    ZyrpSessionProperties p;
    ZyrpSessionAlgorithmChoice choice;
    std::unique_ptr<ZyrpHelloMessage> m(ZyrpHelloMessage::createInstance(true));
    EXPECT_THROW(choice.notifyHello(*m, p, kKeyExchanged), _zyr::proto::msg::ZyrpMessageException);
}

}  // namespace
