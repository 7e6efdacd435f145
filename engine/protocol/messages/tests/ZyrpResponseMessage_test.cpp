#include "engine/protocol/messages/ZyrpResponseMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"

using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpResponseMessage;
using zyrptest::Bytes;
using zyrptest::chainOf;
using Codes = std::vector<uint8_t>;

namespace {

std::unique_ptr<ZyrpResponseMessage> newResponse() {
    return std::unique_ptr<ZyrpResponseMessage>(ZyrpResponseMessage::createInstance(true));
}

Codes chainSent(ZyrpResponseMessage& m, Bytes* out = nullptr) {
    const Bytes bytes = zyrptest::sent(m);
    EXPECT_EQ(bytes.size(), m._length());
    if (out != nullptr) *out = Bytes(bytes.begin() + m.getHeader()->_length(), bytes.end());
    return chainOf(bytes, m.getHeader()->_length());
}

void setKey(ZyrpResponseMessage& m, bool second, uint16_t slot) {
    const uint8_t key[2] = {1, 2};
    if (second) {
        m.set2ndKeyExchangeResponse(1, slot, 2, key, 0, 0, nullptr);
    } else {
        m.setKeyExchangeResponse(1, slot, 2, key, 0, 0, nullptr);
    }
}

}  // namespace

TEST(ZyrpResponseMessage, FixedPartAndFlags) {
    auto ack = newResponse();
    ack->setFlags(ZyrpResponseMessage::FLAGS_ACK_);
    Bytes payload;
    EXPECT_EQ(chainSent(*ack, &payload), (Codes{0}));
    EXPECT_EQ(payload, (Bytes{0, 1, 0, 0}));
    auto back = zyrptest::received<ZyrpResponseMessage>({0, 3, 0, 0});
    EXPECT_TRUE(back->hasFlags(ZyrpResponseMessage::FLAGS_ACK_ | ZyrpResponseMessage::FLAGS_NEG_));
}

TEST(ZyrpResponseMessage, BodiesAreSentInTheFixedOrder) {
    auto choices = newResponse();
    choices->setMessageDigest(1, 256);
    choices->setCompressorScheme(0x80, 6);
    choices->setBlockCipherTransformation(3);
    EXPECT_EQ(chainSent(*choices), (Codes{11, 13, 15, 0}));
    EXPECT_EQ(choices->getMessageDigestLengthInBits(), 256);

    auto keys = newResponse();
    keys->setProtocolVersionFirst(0x19);
    setKey(*keys, true, 9);
    setKey(*keys, false, 8);
    Bytes payload;
    EXPECT_EQ(chainSent(*keys, &payload), (Codes{17, 17, 19, 0}));
    auto back = zyrptest::received<ZyrpResponseMessage>(payload);
    EXPECT_EQ(back->getKeyExchangeResponseKeySlot(), 8);
    EXPECT_EQ(back->get2ndKeyExchangeResponseKeySlot(), 9);

    auto onlySecond = newResponse();
    setKey(*onlySecond, true, 9);
    EXPECT_EQ(chainSent(*onlySecond, &payload), (Codes{17, 0}));
    back = zyrptest::received<ZyrpResponseMessage>(payload);
    EXPECT_TRUE(back->hasKeyExchangeResponse());
    EXPECT_FALSE(back->has2ndKeyExchangeResponse());

    auto lists = newResponse();
    lists->addSourcePath(1, "s");
    for (uint8_t i = 1; i <= 3; ++i) {
        lists->setApplicationAttributeUint8(i);
        if (i < 3) lists->fixApplicationAttribute();
        lists->setEnvironmentModifierCommand(1);
        lists->setEnvironmentModifierName(4, "PATH");
        lists->setEnvironmentModifierValue(1, "x");
        lists->fixEnvironmentModifier();
    }
    lists->setError(0xA001);
    lists->setAbort(0xA001);
    EXPECT_EQ(chainSent(*lists, &payload), (Codes{127, 126, 25, 25, 26, 26, 26, 6, 0}));
    back = zyrptest::received<ZyrpResponseMessage>(payload);
    back->resetEnvironmentModifierIterator();
    ASSERT_TRUE(back->hasNextEnvironmentModifier());
    back->nextEnvironmentModifier();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->getEnvironmentModifierNamePtr()),
                          back->getEnvironmentModifierNameLength()),
              "PATH");
    EXPECT_EQ(back->getNumberOfEnvironmentModifiers(), 3u);
    EXPECT_EQ(back->getErrorReason(), 0xA001);
}

TEST(ZyrpResponseMessage, EveryKindInItsPlace) {
    auto all = newResponse();
    all->secondaryChannelOptions().setSecondaryChannelOptionFlags(0x08);  // Kelv: its port travels
    all->secondaryChannelOptions().setSecondaryChannelOptionPortNumber(5000);
    all->secondaryChannelOptions().setSecondaryChannelOptionKelvPortNumber(6000);
    all->fixSecondaryChannelOption();
    all->addSourcePath(1, "s");
    all->setOperationModuleControlModuleNumber(1);
    all->transferSyncExOptions();
    all->fixTransferSyncExOptions();
    for (uint8_t i = 1; i <= 2; ++i) {
        all->setEnvironmentModifierCommand(3);
        all->fixEnvironmentModifier();
        all->setApplicationAttributeUint8(i);
        all->fixApplicationAttribute();
    }
    all->setProtocolVersionFirst(0x19);
    all->setAbort(1);
    all->setError(2);
    setKey(*all, true, 2);
    setKey(*all, false, 1);
    all->setMessageDigest(1, 160);
    all->setCompressorScheme(0x80, 1);
    all->setBlockCipherTransformation(1);
    all->setChallenge(false, true, 2, "ch", 0, nullptr);
    all->setSessionBufferSize(1 << 20);
    Bytes payload;
    const Codes expected{2, 8, 11, 13, 15, 17, 17, 127, 126, 19, 25, 25, 26, 26, 23, 27, 6, 28, 0};
    EXPECT_EQ(chainSent(*all, &payload), expected);
    auto back = zyrptest::received<ZyrpResponseMessage>(payload);
    EXPECT_EQ(back->getSessionBufferSize(), 1u << 20);
    back->resetSecondaryChannelOptionIterator();
    ASSERT_TRUE(back->hasNextSecondaryChannelOption());
    back->nextSecondaryChannelOption();
    EXPECT_EQ(back->getSecondaryChannelOptions()->getSecondaryChannelOptionPortNumber(), 5000);
    EXPECT_EQ(back->getSecondaryChannelOptions()->getSecondaryChannelOptionKelvPortNumber(), 6000);
    EXPECT_EQ(back->getMessageDigestLengthInBits(), 160);
    EXPECT_EQ(back->getNumberOfEnvironmentModifiers(), 2u);

    // An empty session properties body is still sent.
    auto empty = newResponse();
    empty->clearSessionFlags(0x08);
    EXPECT_TRUE(empty->hasSessionProperties());
    EXPECT_EQ(chainSent(*empty), (Codes{2, 0}));
}

TEST(ZyrpResponseMessage, ReceiptRefusesWhatAResponseDoesNotCarry) {
    for (uint8_t code : {5, 9, 16, 20, 0x82}) {
        try {
            zyrptest::received<ZyrpResponseMessage>({code, 0, 0, 0});
            ADD_FAILURE() << int(code);
        } catch (const ZyrpMessageException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown next message body on ResponseMessage.");
        }
    }
    auto three = newResponse();
    setKey(*three, false, 1);
    setKey(*three, true, 2);
    Bytes payload;
    chainSent(*three, &payload);
    // Make the second name 17 once more and append a third.
    const Bytes body(payload.begin() + 4 + 16, payload.end());
    Bytes third = body;
    Bytes more(payload.begin(), payload.end());
    more[4 + 16] = 17;
    more.insert(more.end(), third.begin(), third.end());
    try {
        zyrptest::received<ZyrpResponseMessage>(more);
        FAIL();
    } catch (const ZyrpMessageException& e) {
        EXPECT_EQ(e.getMessage(), "Unexpected key exchange response.");
    }
}

TEST(ZyrpResponseMessage, AccessorsWithoutBodies) {
    auto m = newResponse();
    EXPECT_EQ(m->getMessageDigestLengthInBits(), 0);
    bool pre = true, auth = true;
    m->queryChallengeOptions(&pre, &auth);
    EXPECT_TRUE(pre && auth);
    m->clearSourceFlags(0x80);
    EXPECT_FALSE(m->hasSource());
    EXPECT_THROW(m->nextEnvironmentModifier(), ZyrpMessageException);
    m->setChallenge(false, false, 0, nullptr, 0, nullptr);
    m->queryChallengeOptions(&pre, &auth);
    EXPECT_FALSE(pre);
    EXPECT_FALSE(auth);
    m->transferSyncExOptions();
    EXPECT_TRUE(m->hasTransferSyncExOptions());
    EXPECT_FALSE(m->hasChangeAttributesOperationOptions());
}
