/*
 * Checks how extension bodies turn a content length into padding and 8-byte units, how they are
 * written and read back, and which malformed heads are refused. The wire cases work in memory:
 * zyrptest::written collects what a body sends, and zyrptest::Reading feeds it bytes to receive.
 * Most of them use the abort body, whose head and reason fit in a single unit. The last case walks
 * through all 256 code values and compares the code table with a list written out here. No state
 * is shared between the cases, so they can run in any order.
 */
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/protocol/bodies/ZyrpStructBodyCodes.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorResponseExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructAbortExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructBodyCodes;
using _zyr::proto::msg::_struct::body::ZyrpStructCompressorResponseExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructErrorExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructExtensionBody;
using zyrptest::Bytes;

TEST(ZyrpStructExtensionBody, LengthsPadToEightBytes) {
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(0), 0);
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(1), 8);
    EXPECT_EQ(ZyrpStructExtensionBody::_body_length(8), 8);
    EXPECT_EQ(ZyrpStructExtensionBody::_pad_length(16), 0);
    EXPECT_EQ(ZyrpStructExtensionBody::_pad_length(17), 7);
    // Each row gives a length in bytes, the padding it needs and the resulting number of 8-byte
    // units: 9 + 7 = 16 bytes is 2 units. The last row guards against 16-bit wrap-around, since
    // 65535 + 1 = 65536 must give 8192 units and not 0.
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
    // The highest code with the top bit clear. It must still be there after the refusal below, so
    // the setter has to check a value before storing it.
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
    // Two sends but only eight bytes expected: a body remembers that it was written, and the
    // second call adds nothing.
    const Bytes bytes = zyrptest::written([&](auto* io) {
        body.s_send(io);
        body.s_send(io);
    });
    // The length (0x0001) and the reason (0xA001) go out high byte first, and two zero bytes fill
    // the unit. The first byte is 0 because no next body was set.
    EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0x00, 0x01, 0xA0, 0x01, 0x00, 0x00}));

    // Reserved bytes are ignored; a second read reads nothing.
    zyrptest::Reading r({0x7E, 0x00, 0x00, 0x01, 0xA0, 0x01, 0xFF, 0xFF});
    ZyrpStructAbortExtensionBody back;
    EXPECT_EQ(back.s_recv(r.io()), 8u);
    // The stream is already used up here, so a real second read would throw; 0 shows that the body
    // answers from its own state.
    EXPECT_EQ(back.s_recv(r.io()), 0u);
    EXPECT_EQ(back.getReason(), 0xA001);
    EXPECT_EQ(back.getNextMessageBody(), 0x7E);
}

TEST(ZyrpStructExtensionBody, FixedSizeBodiesHonourTheLengthInTheirHead) {
    // Announcing two units: the second is dropped, not taken for the next
    // body, and the body after it reads as sent.
    zyrptest::Reading longer({0x7E, 0x00, 0x00, 0x02, 0xA0, 0x01, 0x00, 0x00, 0x7E, 0, 0, 0, 0, 0, 0, 0,  //
                              0x00, 0x00, 0x00, 0x01, 0x12, 0x34, 0x00, 0x00});
    ZyrpStructAbortExtensionBody first, second;
    // The result counts the dropped bytes too: 2 units are 16 bytes. Had only 8 been consumed, the
    // second body would start at the inner 0x7E and its reason would read 0 instead of 0x1234.
    EXPECT_EQ(first.s_recv(longer.io()), 16u);
    EXPECT_EQ(second.s_recv(longer.io()), 8u);
    EXPECT_EQ(first.getReason(), 0xA001);
    EXPECT_EQ(second.getReason(), 0x1234);

    // Announcing less than its fixed content (but for the abort, error and
    // mode bodies, always read as 8 bytes), or more than the message holds,
    // is refused.
    zyrptest::Reading shorter({0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00});
    ZyrpStructCompressorResponseExtensionBody empty;
    EXPECT_THROW(empty.s_recv(shorter.io()), ZyrpStructException);
    // Three units are 24 bytes, beyond the limit of 16 set below. The stream holds only 8 bytes,
    // yet the struct exception is expected and not the I/O one, so the limit has to be checked
    // before the rest is read.
    zyrptest::Reading beyond({0x00, 0x00, 0x00, 0x03, 0xA0, 0x01, 0x00, 0x00});
    ZyrpStructAbortExtensionBody limited;
    limited._set_recv_limit(16);
    EXPECT_THROW(limited.s_recv(beyond.io()), ZyrpStructException);
}

TEST(ZyrpStructExtensionBody, HeadsThatCannotBeReadAreRefused) {
    // 0x86 is code 6 with the top bit 0x80 set. Reading refuses it with the same message as the
    // setter.
    zyrptest::Reading mustUnderstand({0x86, 0x00, 0x00, 0x01, 0, 0, 0, 0});
    ZyrpStructAbortExtensionBody body;
    try {
        body.s_recv(mustUnderstand.io());
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid next message body type.");
    }
    // Three bytes cannot fill the four-byte head. The six-byte case below has a whole head but
    // ends two bytes short of the announced unit.
    zyrptest::Reading cut({0x00, 0x00, 0x00});
    ZyrpStructAbortExtensionBody truncated;
    EXPECT_THROW(truncated.s_recv(cut.io()), _zyr::transport::io::ZyrtIOException);
    zyrptest::Reading six({0x00, 0x00, 0x00, 0x01, 0xA0, 0x01});
    ZyrpStructAbortExtensionBody partial;
    EXPECT_THROW(partial.s_recv(six.io()), _zyr::transport::io::ZyrtIOException);
}

TEST(ZyrpStructBodyCodes, EveryCodeIsKnownWithItsCarriers) {
    using C = ZyrpStructBodyCodes;
    const uint8_t defined[] = {2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,  19, 20, 21,
                               22, 23, 25, 26, 27, 28, 29, 65, 66, 67, 68, 69, 70, 71, 72,  73, 74, 75,
                               76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 126, 127};
    size_t count = 0;
    // The counter is wider than the code, because a uint8_t would wrap from 255 to 0 and the loop
    // would never end.
    for (unsigned code = 0; code < 256; ++code) {
        const bool known = std::find(std::begin(defined), std::end(defined), code) != std::end(defined);
        EXPECT_EQ(C::isDefined(static_cast<uint8_t>(code)), known) << code;
        count += known;
    }
    // A code listed twice above would pass the comparison unnoticed, but would leave this count
    // short of the size of the list.
    EXPECT_EQ(count, 52u);
    // Carriers are bit flags, so one call can ask about several message kinds joined with |.
    EXPECT_TRUE(C::isCarriedBy(C::ABORT_, C::HELLO_ | C::NOP_ | C::FILE_SYNC_REQUEST_BUNDLE_));
    EXPECT_FALSE(C::isCarriedBy(C::ABORT_, C::SINGLE_FILE_RESPONSE_));
    EXPECT_TRUE(C::isCarriedBy(C::ERROR_, C::FILE_RESPONSE_BUNDLE_));
    EXPECT_TRUE(C::isCarriedBy(C::OPERATION_EXTRA_OPTIONS_, C::REQUEST_ | C::RESPONSE_));
    EXPECT_FALSE(C::isCarriedBy(C::BLOCK_CIPHER_, C::RESPONSE_));
    EXPECT_TRUE(C::isCarriedBy(C::TEXT_BLOCK_, C::MULTIPLE_TEXT_BLOCK_));
    EXPECT_STREQ(C::find(C::FILE_STAT_)->className, "ZyrpStructFileStatExtensionBody");
    EXPECT_TRUE(C::find(C::KEY_EXCHANGE_RESPONSE_)->repeatable);
    EXPECT_EQ(ZyrpStructAbortExtensionBody::CODE_, C::ABORT_);
    EXPECT_EQ(ZyrpStructErrorExtensionBody::CODE_, C::ERROR_);
    EXPECT_EQ(ZyrpStructErrorExtensionBody::REASON_FILE_NOT_FOUND, 0xA001);
}
