// The session properties response body (code 2), the first body of a
// RESPONSE, with its run of secondary-channel options: golden bytes,
// refusals of malformed input and a random cross-check against the
// independent Python reader and writer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/protocol/bodies/handshake/ZyrpStructSessionPropertiesResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/tests/ZyrpStructSecondaryChannelOptionJson.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructSessionPropertiesResponseExtensionBody;
using zyrptest::Bytes;
using zyrptest::GoldenBody;
using zyrptest::hexBytes;
using zyrptest::JsonObject;
using zyrptest::zeros;

namespace {

using SessionBody = ZyrpStructSessionPropertiesResponseExtensionBody;

std::string sessionJson(const SessionBody& b) {
    JsonObject o = zyrptest::bodyHead(b, 2, "session_properties_response");
    uint8_t flags = 0;
    for (int bit = 0; bit < 8; ++bit)
        flags = static_cast<uint8_t>(flags | (b.hasFlags(uint8_t(1 << bit)) ? 1 << bit : 0));
    o.num("kelv_cong_mode", b.getKelvCongModeResponse()).num("reserved", 0).num("flags", flags);
    o.num("buffer_size", b.getBufferSize());
    if (flags & SessionBody::FLAGS_SECONDARY_CHANNELS_) {
        o.num("shift", static_cast<uint64_t>(__builtin_ctz(b.getIdEncodedLength()) - 3));
        o.hex("id_encoded", b.getIdEncodedPtr(), b.getIdEncodedLength());
        std::vector<std::string> options;
        for (uint16_t i = 0; i < b.getNumberOfSecondaryChannelOptions(); ++i) {
            options.push_back(zyrptest::optionJson([&](uint8_t f) { return b.hasSecondaryChannelOptionFlags(i, f); },
                                                   b.getSecondaryChannelOptionPortNumber(i),
                                                   b.getSecondaryChannelOptionKelvPortNumber(i),
                                                   b.getSecondaryChannelOptionHostnamePtr(i),
                                                   b.getSecondaryChannelOptionHostnameLength(i))
                                  .text());
        }
        o.list("options", options);
    }
    return o.text();
}

const std::string ID32 = std::string(64, 'a');

std::vector<GoldenBody<SessionBody>> goldenSessionBodies() {
    return {
        {"no secondary channels",
         [](SessionBody& b) {
             b.setKelvCongModeResponse(2);
             b.setBufferSize(0x0000000100000002);
         },
         "00000002 0002 00 00 00000001 00000002"},
        {"32-byte id and one TCP and Kelv option",
         [](SessionBody& b) {
             const Bytes id = hexBytes(ID32);
             b.setIdEncoded(32, id.data());
             b.addSecondaryChannelOption(3000, true, true, 3001, false, false, 0, nullptr);
         },
         "00070008 0000 00 08 0000000000000000 02" + ID32 + "09000BB8 0BB90000" + zeros(7)},
        {"two options, the first flagged for the second",
         [](SessionBody& b) {
             const Bytes id = hexBytes(zeros(8));
             b.setIdEncoded(8, id.data());
             b.addSecondaryChannelOption(1, false, false, 0, true, true, 2, "ab");
             b.addSecondaryChannelOption(2, true, false, 9, false, false, 0, "x");
         },
         "00030005 0000 00 08 0000000000000000 00" + zeros(8) + "96000001 0002 6162 01000002" + zeros(3)},
    };
}

TEST(ZyrpStructSessionPropertiesResponseExtensionBody, GoldenBodiesWriteReadBackAndRefuseTruncation) {
    zyrptest::checkGoldenBodies(goldenSessionBodies(), sessionJson);
}

TEST(ZyrpStructSessionPropertiesResponseExtensionBody, MalformedBodiesAreRefused) {
    const struct {
        const char* name;
        std::string hex;
        bool argument;  // SefoIllegalArgumentException, else ZyrpStructException
    } cases[] = {
        {"shorter than its fixed fields", "00000001 00000000", false},
        {"id shift beyond 1,024 bytes", "00000003 0000 00 08 0000000000000000 08" + zeros(7), true},
        {"id beyond the body", "00000003 0000 00 08 0000000000000000 01" + zeros(7), false},
        {"option beyond the body", "00000004 0000 00 08 0000000000000000 00" + zeros(8) + "10000001" + zeros(3), false},
        {"host name beyond the body", "00000004 0000 00 08 0000000000000000 00" + zeros(8) + "800000010009" + zeros(1),
         false},
        {"8 bytes to spare", "00000003 0000 00 00 0000000000000000" + zeros(8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zyrptest::Reading r(hexBytes(c.hex));
        SessionBody back;
        if (c.argument) {
            EXPECT_THROW(back.s_recv(r.io()), sefo::_rt::SefoIllegalArgumentException);
        } else {
            EXPECT_THROW(back.s_recv(r.io()), ZyrpStructException);
        }
    }
}

TEST(ZyrpStructSessionPropertiesResponseExtensionBody, SecondaryChannelsNeedTheIdAndAnOption) {
    const Bytes id = hexBytes(zeros(1024));
    SessionBody onlyFlag;
    onlyFlag.setFlags(SessionBody::FLAGS_SECONDARY_CHANNELS_);
    EXPECT_THROW(onlyFlag._fix2send(), ZyrpStructException);
    SessionBody onlyId;
    onlyId.setIdEncoded(1024, id.data());
    EXPECT_EQ(onlyId.getIdEncodedLength(), 1024);
    EXPECT_THROW(onlyId._fix2send(), ZyrpStructException);
    EXPECT_THROW(zyrptest::written([&](auto* io) { onlyId.s_send(io); }), ZyrpStructException);
    SessionBody onlyOption;
    onlyOption.addSecondaryChannelOption(1, true, false, 0, false, false, 0, nullptr);
    EXPECT_THROW(onlyOption._fix2send(), ZyrpStructException);
    onlyOption.setIdEncoded(8, id.data());
    onlyOption._fix2send();
    EXPECT_EQ(onlyOption._get_mean_length(), 17 + 8 + 4);
}

TEST(ZyrpStructSessionPropertiesResponseExtensionBody, AcceptsOnlyIdsOfAPowerOfTwoAndOptionsThatFit) {
    const Bytes id = hexBytes(zeros(2048));
    SessionBody b;
    EXPECT_EQ(b.getIdEncodedLength(), 8);
    EXPECT_EQ(b.getIdEncodedPtr(), nullptr);
    for (uint16_t bad : {0, 4, 24, 2048}) {
        EXPECT_THROW(b.setIdEncoded(bad, id.data()), sefo::_rt::SefoIllegalArgumentException) << bad;
    }
    EXPECT_FALSE(b.hasFlags(SessionBody::FLAGS_SECONDARY_CHANNELS_));
    EXPECT_THROW(b.setIdEncoded(8, nullptr), ZyrpStructException);
    b.setIdEncoded(1024, id.data());
    EXPECT_EQ(b.getIdEncodedLength(), 1024);
    EXPECT_THROW(b.getSecondaryChannelOptionPortNumber(0), ZyrpStructException);

    const std::string name(60000, 'h');
    b.addSecondaryChannelOption(1, false, false, 0, false, false, static_cast<uint16_t>(name.size()), name.data());
    try {
        b.addSecondaryChannelOption(2, false, false, 0, false, false, 8000, name.data());
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "The length of secondary channel options is over the limit each container.");
    }
    EXPECT_EQ(b.getNumberOfSecondaryChannelOptions(), 1);
}

TEST(ZyrpStructSessionPropertiesResponseExtensionBody, RandomBodiesAgreeWithThePythonCodecBothWays) {
    zyrptest::crossCheckBodies<SessionBody>(
        [](uint32_t seed, SessionBody& b) {
            std::mt19937 rng(seed);
            b.setKelvCongModeResponse(static_cast<uint16_t>(rng()));
            b.setBufferSize((uint64_t{rng()} << 32) | rng());
            b.setFlags(static_cast<uint8_t>(rng() & 0xF7));
            if (rng() & 1) return;
            const Bytes id(size_t{8} << (rng() % 8), static_cast<uint8_t>(rng()));
            b.setIdEncoded(static_cast<uint16_t>(id.size()), id.data());
            for (uint32_t i = 0, n = 1 + rng() % 4; i < n; ++i) {
                const std::string name(rng() % 9, static_cast<char>('a' + rng() % 26));
                b.addSecondaryChannelOption(static_cast<uint16_t>(rng()), rng() & 1, rng() & 2,
                                            static_cast<uint16_t>(rng()), rng() & 4, rng() & 8,
                                            static_cast<uint16_t>(name.size()), (rng() & 1) ? name.data() : nullptr);
            }
        },
        sessionJson, "2");
}

}  // namespace
