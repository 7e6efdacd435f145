#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

#include <gtest/gtest.h>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructAbortExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructExtensionBody;
using zyrptest::Bytes;

TEST(ZyrpStructExtensionBody, LengthsPadToEightBytes) {
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(0), 0);
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(1), 8);
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(8), 8);
    EXPECT_EQ(ZyrpStructExtensionBody::_pad_length(16), 0);
    EXPECT_EQ(ZyrpStructExtensionBody::_pad_length(17), 7);
    const struct {
        uint16_t mean;
        uint8_t pad;
        uint16_t units;
    } cases[] = {{8, 0, 1}, {9, 7, 2}, {4, 4, 1}, {65535, 1, 8192}};
    for (const auto& c : cases) {
        ZyrpStructAbortExtensionBody body;
        body._set_mean_length(c.mean);
        EXPECT_EQ(body._get_pad_length(), c.pad) << c.mean;
        EXPECT_EQ(body.getLength(), c.units) << c.mean;
    }
}

TEST(ZyrpStructExtensionBody, NextBodyCodeRefusesTheMustUnderstandBit) {
    ZyrpStructAbortExtensionBody body;
    body.setNextMessageBody(0x7F);
    try {
        body.setNextMessageBody(0x81);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid next message body type.");
    }
    EXPECT_EQ(body.getNextMessageBody(), 0x7F);
    EXPECT_FALSE(body.isMustUnderstand());
}

TEST(ZyrpStructExtensionBody, AbortBodyOnTheWire) {
    ZyrpStructAbortExtensionBody body;
    body.setReason(0xA001);
    const Bytes bytes = zyrptest::written([&](auto* io) {
        body.s_send(io);
        body.s_send(io);
    });
    EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0x00, 0x01, 0xA0, 0x01, 0x00, 0x00}));

    // Read back whatever length the head announces; a second read reads
    // nothing.
    zyrptest::Reading r({0x7E, 0x00, 0x00, 0x05, 0xA0, 0x01, 0xFF, 0xFF});
    ZyrpStructAbortExtensionBody back;
    EXPECT_EQ(back.s_recv(r.io()), 8u);
    EXPECT_EQ(back.s_recv(r.io()), 0u);
    EXPECT_EQ(back.getReason(), 0xA001);
    EXPECT_EQ(back.getNextMessageBody(), 0x7E);
    EXPECT_EQ(back.getLength(), 5);
}
