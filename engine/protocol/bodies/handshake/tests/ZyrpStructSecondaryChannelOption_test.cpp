// Secondary-channel options (code 28): the option record in its body,
// the bundle that chains them, golden bytes, refusals of malformed input and
// a random cross-check against the independent Python reader and writer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBundle.h"
#include "engine/protocol/bodies/handshake/tests/ZyrpStructSecondaryChannelOptionJson.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOption;
using _zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOptionExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOptionExtensionBundle;
using zyrptest::Bytes;
using zyrptest::GoldenBody;
using zyrptest::hexBytes;
using zyrptest::JsonObject;
using zyrptest::zeros;

namespace {

using OptionBody = ZyrpStructSecondaryChannelOptionExtensionBody;

std::string optionBodyJson(const OptionBody& b) {
    JsonObject head = zyrptest::bodyHead(b, 28, "secondary_channel_option");
    const JsonObject fields = zyrptest::optionJson([&](uint8_t f) { return b.hasFlags(f); }, b.getPortNumber(),
                                                   b.getKelvPortNumber(), b.getHostnamePtr(), b.getHostnameLength());
    // The option's fields sit beside the head fields.
    return head.text().substr(0, head.text().size() - 1) + "," + fields.text().substr(1);
}

std::vector<GoldenBody<OptionBody>> goldenOptionBodies() {
    return {
        {"TCP on port 3000",
         [](OptionBody& b) {
             b.setFlags(ZyrpStructSecondaryChannelOption::FLAGS_TCP_);
             b.setPortNumber(3000);
             b.setKelvPortNumber(3001);
         },
         "00000001 01000BB8"},
        {"TCP and Kelv with a two-byte host name",
         [](OptionBody& b) {
             b.setFlags(ZyrpStructSecondaryChannelOption::FLAGS_TCP_ | ZyrpStructSecondaryChannelOption::FLAGS_KELV_);
             b.setPortNumber(3000);
             b.setKelvPortNumber(3001);
             b.setHostname(2, "ab");
         },
         "00000002 89000BB8 0BB90000 00026162"},
        {"empty host name", [](OptionBody& b) { b.setHostname(0, nullptr); }, "00060002 80000000 0000" + zeros(6)},
    };
}

TEST(ZyrpStructSecondaryChannelOptionExtensionBundle, OptionsChainByCode28AndEndWithWhatFollows) {
    ZyrpStructSecondaryChannelOptionExtensionBundle bundle;
    EXPECT_FALSE(bundle.hasSecondaryChannelOptionFlags(0x01));
    EXPECT_EQ(bundle.getSecondaryChannelOptionHostnamePtr(), nullptr);
    for (uint16_t port : {1000, 2000, 3000}) {
        bundle.setSecondaryChannelOptionFlags(ZyrpStructSecondaryChannelOption::FLAGS_TCP_);
        bundle.setSecondaryChannelOptionPortNumber(port);
        bundle.fixSecondaryChannelOption();
    }
    bundle._fix2send();
    bundle.setNextMessageBody(0x7E);
    const Bytes bytes = zyrptest::written([&](auto* io) { bundle.s_send(io); });
    EXPECT_EQ(bytes, hexBytes("1C000001 010003E8 1C000001 010007D0 7E000001 01000BB8"));

    zyrptest::Reading r(bytes);
    ZyrpStructSecondaryChannelOptionExtensionBundle back;
    EXPECT_EQ(back.s_recv(r.io()), 24u);
    EXPECT_EQ(back.getNextMessageBody(), 0x7E);
    EXPECT_EQ(back.getNumberOfSecondaryChannelOptions(), 3u);
    std::vector<uint16_t> ports;
    for (back.resetSecondaryChannelOptionIterator(); back.hasNextSecondaryChannelOption();) {
        back.nextSecondaryChannelOption();
        ports.push_back(back.getSecondaryChannelOptionPortNumber());
    }
    EXPECT_EQ(ports, (std::vector<uint16_t>{1000, 2000, 3000}));
    EXPECT_THROW(back.nextSecondaryChannelOption(), ZyrpStructException);

    ZyrpStructSecondaryChannelOptionExtensionBundle empty;
    empty._fix2send();
    empty.setNextMessageBody(5);
    EXPECT_EQ(empty._length(), 0u);
    EXPECT_TRUE(zyrptest::written([&](auto* io) { empty.s_send(io); }).empty());
    EXPECT_THROW(empty.setNextMessageBody(0x81), ZyrpStructException);
    EXPECT_EQ(empty.getNextMessageBody(), 5);
}

TEST(ZyrpStructSecondaryChannelOptionExtensionBody, GoldenBodiesWriteReadBackAndRefuseTruncation) {
    zyrptest::checkGoldenBodies(goldenOptionBodies(), optionBodyJson);
}

TEST(ZyrpStructSecondaryChannelOptionExtensionBody, AHostNameTooLongForOneBodyIsRefusedWhenSet) {
    const std::string name(65514, 'h');
    OptionBody b;
    b.setFlags(ZyrpStructSecondaryChannelOption::FLAGS_KELV_);
    b.setHostname(static_cast<uint16_t>(name.size()), name.data());
    EXPECT_EQ(zyrptest::sentBody(b).size(), 65528u);
    OptionBody over;
    EXPECT_THROW(over.setHostname(static_cast<uint16_t>(name.size() + 1), name.data()), ZyrpStructException);
    EXPECT_FALSE(over.hasFlags(ZyrpStructSecondaryChannelOption::FLAGS_HOSTNAME_));
}

TEST(ZyrpStructSecondaryChannelOptionExtensionBody, PaddingMustBeWhatTheHeadAnnounces) {
    for (const std::string& hex : {std::string("00030001 01000BB8"), std::string("00000002 01000BB8" + zeros(8))}) {
        zyrptest::Reading r(hexBytes(hex));
        EXPECT_THROW(OptionBody().s_recv(r.io()), ZyrpStructException) << hex;
    }
}

TEST(ZyrpStructSecondaryChannelOptionExtensionBody, RandomBodiesAgreeWithThePythonCodecBothWays) {
    zyrptest::crossCheckBodies<OptionBody>(
        [](uint32_t seed, OptionBody& b) {
            std::mt19937 rng(seed);
            b.setFlags(static_cast<uint8_t>(rng()));
            b.setPortNumber(static_cast<uint16_t>(rng()));
            b.setKelvPortNumber(static_cast<uint16_t>(rng()));
            if (rng() & 1) {
                const std::string name(rng() % 9, static_cast<char>('a' + rng() % 26));
                b.setHostname(static_cast<uint16_t>(name.size()), name.data());
            }
        },
        optionBodyJson, "28");
}

}  // namespace
