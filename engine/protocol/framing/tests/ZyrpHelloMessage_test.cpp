// HELLO as it travels: golden bytes of a primary channel with every body
// and of a secondary channel, written and read back; the chain order of its
// repeatable bodies; and the refusals of a peer's malformed or over-long
// bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/ZyrtIOException.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::transport::io::ZyrtIOException;
using zyrptest::Bytes;
using zyrptest::Reading;
using zyrptest::written;

namespace hello_message_test {

Bytes send(ZyrpHelloMessage* m) {
    std::unique_ptr<ZyrpHelloMessage> owned(m);
    m->_fix2send();
    return written([&](auto* io) { m->s_send(io); });
}

std::unique_ptr<ZyrpHelloMessage> receive(const Bytes& bytes) {
    Reading r(bytes);
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    std::unique_ptr<ZyrpHelloMessage> m(ZyrpHelloMessage::createInstance(header.release()));
    m->s_recv(r.io());
    return m;
}

Bytes hex(std::string s) {
    std::erase(s, ' ');
    const std::string raw = zyrtest::fromHex(s);
    return Bytes(raw.begin(), raw.end());
}

std::string text(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Source, modes 3/2/1, options 5, one code page: a 28-byte payload whose
// length counts the code-page list as 8 bytes.
const Bytes EMPTY = hex("13190080 8200002c 00000000 00010002 0c210000 00000005 00000000 00000000 00100000 0001fde9");

// Every body of a primary channel in the order sent, and one environment
// modifier (PATH=x, overwrite, last): 225 bytes of payload, 241 declared.
const Bytes FULL =
    hex("13190080 820000f1 00000000"
        " 06010002 0c210000 00000005"
        " 00020088 00000000 00100000 41010000 00040001 50415448 78 0001fde9"
        " 07050003 01000000 01000001 61 00000002 6263 0000000000"
        " 09000003 0000000a 00000001 00000001 60000000 0000001e"
        " 0a000002 01000000 00000004 75736572"
        " 0c050002 00000003 253102 0000000000"
        " 0e000001 008007ff"
        " 11000001 00020705"
        " 11060003 01070004 00000003 aabbccdd eeff 000000000000"
        " 7e040002 02000000 00000000 00000000"
        " 13000001 90040000"
        " 19000001 40000018"
        " 19060002 03070002 1234 000000000000"
        " 00050002 01010003 7a7972 0000000000");

// A secondary channel: 16 bytes of encoded session id (shift 1), channel
// 2, 48 bytes of encrypted data and a 32-byte MAC: a 112-byte body.
const Bytes SECONDARY =
    hex("13190080 8200009c 00000000 1d000000 00000000 00000000 00000000 00000000 00100000 0001fde9"
        " 0004000e c0010002 00300020" +
        std::string(32, '1') + std::string(96, '2') + std::string(64, '3') + " 00000000");

ZyrpHelloMessage* primary() {
    ZyrpHelloMessage* m = ZyrpHelloMessage::createInstance(true);
    m->setFlags(ZyrpHelloMessage::FLAGS_SRC_);
    m->setApplicationType(2);
    m->setModes(3, 2, 1);
    m->setOptions(5);
    m->setBufferSize(0x100000);
    m->setEncoding(65001);
    return m;
}

ZyrpHelloMessage* full() {
    ZyrpHelloMessage* m = primary();
    m->setKelvCongModeRequest(2);
    m->setSessionFlags(0x08);
    m->setEnvironmentModifierFlags(0x41);
    m->setEnvironmentModifierCommand(1);
    m->setEnvironmentModifierName(4, "PATH");
    m->setEnvironmentModifierValue(1, "x");
    m->fixEnvironmentModifier();
    m->addSourcePath(1, "a");
    m->addSourcePath(2, "bc");
    m->setNoApplicationIOSpec(10, (uint64_t{1} << 32) + 1);
    m->setNoApplicationIOFlags(0x60);
    m->setNoApplicationIOTimeToMeasure(30);
    m->setChallengeResponse(true, 0, nullptr, 4, "user", false);
    for (uint8_t id : {0x25, 0x31, 0x02}) m->addBlockCipherTransformation(id);
    m->setCompressorFlags(0x80, 0x07FF);
    m->addMessageDigestAlgorithm(7);
    m->addMessageDigestAlgorithm(5);
    const uint8_t key[] = {0xAA, 0xBB, 0xCC, 0xDD}, hash[] = {0xEE, 0xFF};
    m->setKeyExchangeResponse(1, 3, sizeof key, key, 7, sizeof hash, hash);
    m->set2ndKeyExchangeResponse(2, 0, 0, nullptr, 0, 0, nullptr);
    m->setAbort(0x9004);
    m->setProtocolVersionSecond(0x18);
    m->setApplicationAttributeId(7);
    m->setApplicationAttributeUint16(0x1234);
    m->fixApplicationAttribute();
    m->setApplicationAttributeId(1);
    m->setApplicationAttributeStringBytes(3, "zyr");
    m->fixApplicationAttribute();
    return m;
}

ZyrpHelloMessage* secondary() {
    ZyrpHelloMessage* m = ZyrpHelloMessage::createInstance(true);
    m->setBufferSize(0x100000);
    m->setEncoding(65001);
    m->setSecondaryChannelRequestChannelIndex(2);
    m->setSecondaryChannelRequestIdEncoded(16, std::string(16, '\x11').data());
    m->setSecondaryChannelRequestEncrypted(48, std::string(48, '\x22').data());
    m->setSecondaryChannelRequestMac(32, std::string(32, '\x33').data());
    return m;
}

// The fixed head of a received message as "nextBody flags type copy/overwrite/fault options".
std::string head(const ZyrpHelloMessage& m) {
    return std::to_string(m.getNextMessageBody()) + " " + std::to_string(m.hasFlags(1)) + " " +
           std::to_string(m.getApplicationType()) + " " + std::to_string(m.getModeCopy()) + "/" +
           std::to_string(m.getModeOverwrite()) + "/" + std::to_string(m.getModeFaultAction()) + " " +
           std::to_string(m.getOptions());
}

// A payload-less HELLO (EMPTY's head) followed by the given bodies, the
// first named by code, with the declared length fitted.
Bytes withBodies(uint8_t first, const std::string& bodies) {
    Bytes bytes = EMPTY;
    bytes[12] = first;
    const Bytes extra = hex(bodies);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    bytes[7] = static_cast<uint8_t>(bytes.size() + 4);
    return bytes;
}

void expectRefused(const Bytes& bytes, const char* what) {
    try {
        receive(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const ZyrpMessageException& e) {
        EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
    }
}

TEST(ZyrpHelloMessage, GoldenBytesWritten) {
    EXPECT_EQ(send(primary()), EMPTY);
    EXPECT_EQ(send(full()), FULL);
    EXPECT_EQ(send(secondary()), SECONDARY);
}

TEST(ZyrpHelloMessage, EveryBodyReadBack) {
    auto m = receive(FULL);
    EXPECT_EQ(head(*m), "6 1 2 3/2/1 5");
    EXPECT_EQ(m->getKelvCongModeRequest(), 2);
    EXPECT_TRUE(m->hasSessionFlags(0x88));
    EXPECT_EQ(m->getEncoding(), 65001);
    ASSERT_TRUE(m->hasEnvironmentModifier());
    m->resetEnvironmentModifierIterator();
    m->nextEnvironmentModifier();
    EXPECT_TRUE(m->hasEnvironmentModifierFlags(0x41));
    EXPECT_EQ(m->getEnvironmentModifierCommand(), 1);
    EXPECT_EQ(text(m->getEnvironmentModifierNamePtr(), m->getEnvironmentModifierNameLength()), "PATH");
    EXPECT_EQ(text(m->getEnvironmentModifierValuePtr(), m->getEnvironmentModifierValueLength()), "x");
    EXPECT_FALSE(m->hasNextEnvironmentModifier());
    ASSERT_EQ(m->getNumberOfSourcePaths(), 2);
    EXPECT_EQ(text(m->getSourcePathPtr(1), m->getSourcePathLength(1)), "bc");
    EXPECT_EQ(m->getNoApplicationIOSpecFileLength(), (uint64_t{1} << 32) + 1);
    EXPECT_EQ(m->getNoApplicationIOTimeToMeasure(), 30u);
    EXPECT_TRUE(m->hasNoApplicationIOFlags(0x60));
    bool pre = false;
    m->queryChallengeResponseOptions(&pre);
    EXPECT_TRUE(pre);
    EXPECT_FALSE(m->hasChallengeResponseModifierProtected());
    EXPECT_EQ(text(m->getChallengeResponseModifierPtr(), m->getChallengeResponseModifierLength()), "user");
    EXPECT_EQ(m->getBlockCipherTransformation(1), 0x31);
    EXPECT_EQ(m->getCompressorFlagsLevel(), 0x07FF);
    EXPECT_EQ(m->getMessageDigestAlgorithm(1), 5);
    EXPECT_EQ(m->getKeyExchangeResponseKeySlot(), 3);
    EXPECT_EQ(m->getKeyExchangeResponseKeyHashLength(), 2);
    EXPECT_EQ(m->get2ndKeyExchangeResponseKeyFormat(), 2);
    EXPECT_EQ(m->getAbortReason(), 0x9004);
    EXPECT_FALSE(m->hasProtocolVersionFirst());
    EXPECT_EQ(m->getProtocolVersionSecond(), 0x18);
    m->resetApplicationAttributeIterator();
    m->nextApplicationAttribute();
    EXPECT_EQ(m->getApplicationAttributeUint16(), 0x1234);
    m->nextApplicationAttribute();
    EXPECT_EQ(text(m->getApplicationAttributeStringBytesPtr(), m->getApplicationAttributeStringBytesLength()), "zyr");
    EXPECT_THROW(m->nextApplicationAttribute(), ZyrpMessageException);
    EXPECT_THROW(m->getBlockCipherTransformation(3), ZyrpMessageException);

    auto s = receive(SECONDARY);
    EXPECT_EQ(s->getSecondaryChannelRequestChannelIndex(), 2);
    EXPECT_EQ(s->getSecondaryChannelRequestIdEncodedLength(), 16);
    EXPECT_EQ(s->getSecondaryChannelRequestEncryptedPtr()[47], 0x22);
    EXPECT_EQ(s->getSecondaryChannelRequestMacLength(), 32);
}

TEST(ZyrpHelloMessage, ChainOrderOfRepeatedAndOptionalBodies) {
    // Only the second key-exchange response; an attribute built but never
    // fixed is neither counted nor sent; the abort precedes the version.
    ZyrpHelloMessage* m = primary();
    m->set2ndKeyExchangeResponse(9, 0, 0, nullptr, 0, 0, nullptr);
    m->setAbort(1);
    m->setProtocolVersionFirst(0x19);
    m->setApplicationAttributeId(4);
    const Bytes bytes = send(m);
    EXPECT_EQ(bytes.size(), EMPTY.size() + 16 + 8 + 8);
    EXPECT_EQ(bytes[7], EMPTY[7] + 32);
    const size_t bodies = EMPTY.size();
    EXPECT_EQ(bytes[12], 17);
    EXPECT_EQ(bytes[bodies], 126);
    EXPECT_EQ(bytes[bodies + 16], 19);
    EXPECT_EQ(bytes[bodies + 24], 0);
    auto back = receive(bytes);
    EXPECT_FALSE(back->has2ndKeyExchangeResponse());
    EXPECT_EQ(back->getKeyExchangeResponseKeyFormat(), 9);
    EXPECT_FALSE(back->hasApplicationAttribute());
}

TEST(ZyrpHelloMessage, ModesKeepTheirBits) {
    ZyrpHelloMessage* m = primary();
    m->setModes(64, 2, 1);
    Bytes bytes = send(m);
    EXPECT_EQ(bytes[16], 0x00);
    EXPECT_EQ(bytes[17], 0x21);
    bytes[16] = bytes[17] = 0xFF;
    EXPECT_EQ(head(*receive(bytes)), "0 1 2 63/63/15 5");
}

TEST(ZyrpHelloMessage, DestinationAndSourceExcludeEachOtherOnlyWhenBuilt) {
    std::unique_ptr<ZyrpHelloMessage> m(primary());
    m->addSourcePath(1, "a");
    EXPECT_THROW(m->setDestinationPath(1, "b"), ZyrpMessageException);
    EXPECT_EQ(m->getNumberOfSourcePaths(), 1);
    EXPECT_EQ(m->getDestinationPathLength(), 0);
    m->clearSource();
    m->setDestinationPath(3, "abc");
    EXPECT_THROW(m->addSourcePath(1, "a"), ZyrpMessageException);
    EXPECT_THROW(m->setEncoding(932), ZyrpMessageException);
    // Received, both are accepted.
    auto both = receive(withBodies(5, "06050002 00000003 616263 0000000000 00000001 00000000"));
    EXPECT_EQ(text(both->getDestinationPathPtr(), both->getDestinationPathLength()), "abc");
    EXPECT_EQ(both->getNumberOfSourcePaths(), 0);
}

TEST(ZyrpHelloMessage, RefusesUnknownBodiesAndAThirdKeyExchange) {
    const std::string kx = "11040002 00000000 00000000 00000000";
    expectRefused(withBodies(17, kx + kx + "00040002 00000000 00000000 00000000"), "Unexpected key exchange response.");
    for (uint8_t code : {8, 127, 2}) {
        expectRefused(withBodies(code, "00000001 00000000"), "Unknown next message body on HelloMessage.");
    }
}

TEST(ZyrpHelloMessage, PeerLengthsBeyondTheMessageAreRefusedBeforeAllocation) {
    // Bodies announcing 0xFFFF units, a value, an id, encrypted data or a
    // path reaching past their body, a numeric attribute of the wrong
    // width, a no-application-I/O body of 32 bytes, a cut stream.
    const char* cases[][2] = {
        {"6", "0000ffff 01000000"},
        {"25", "00000001 0100ffff"},
        {"25", "00000002 03000004 00000000 00000000"},
        {"29", "00000002 00070000 00000000 00000000"},
        {"29", "00000003 40000000 ffff0000 00000000 00000000 00000000"},
        {"6", "00000002 01000000 0000ffff 00000000"},
        {"5", "00000001 0000ffff"},
        {"7", "00000004 00000000 00000000 00000000 00000000 00000000 00000000 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        EXPECT_ANY_THROW(receive(withBodies(static_cast<uint8_t>(std::stoi(c[0])), c[1])));
        try {
            receive(withBodies(static_cast<uint8_t>(std::stoi(c[0])), c[1]));
        } catch (const ZyrpMessageException&) {
        } catch (const sefo::_rt::SefoException& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_THROW(receive(Bytes(FULL.begin(), FULL.end() - 3)), ZyrtIOException);
    EXPECT_THROW(receive(Bytes(EMPTY.begin(), EMPTY.begin() + 20)), ZyrtIOException);
}

}  // namespace hello_message_test
