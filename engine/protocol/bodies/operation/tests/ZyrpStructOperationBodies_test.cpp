// The operation control bodies on the wire.
#include <gtest/gtest.h>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructFinExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationIndicatorExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationModuleControlExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationOptionsExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyGolden.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/transport/ZyrtIOException.h"

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::transport::io::ZyrtIOException;
using zyrptest::Bytes;
using zyrptest::expectGolden;
using zyrptest::expectRefused;

TEST(ZyrpStructOperationBodies, GoldenBytes) {
    expectGolden<ZyrpStructOperationIndicatorExtensionBody>(
        [](auto& b) {
            b.setFlags(0x01);
            b.setType(0x01);
            b.setSequence(0x1234);
        },
        {0, 0, 0, 1, 0x01, 0x01, 0x12, 0x34},
        [](const auto& b) {
            EXPECT_TRUE(b.hasFlags(0x01));
            EXPECT_EQ(b.getType(), 1);
            EXPECT_EQ(b.getSequence(), 0x1234);
        });
    expectGolden<ZyrpStructFinExtensionBody>(
        [](auto& b) {
            b.setFlags(0x80);
            b.setExitCode(2);
        },
        {0, 0, 0, 1, 0x80, 0x00, 0x00, 0x02},
        [](const auto& b) {
            EXPECT_TRUE(b.hasFlags(0x80));
            EXPECT_EQ(b.getExitCode(), 2);
        });
    expectGolden<ZyrpStructOperationOptionsExtensionBody>(
        [](auto& b) { b.setFlagOptions(0x12345678); }, {0, 0, 0, 1, 0x78, 0x56, 0x34, 0x12},
        [](const auto& b) { EXPECT_EQ(b.getFlagOptions(), 0x12345678u); });
    expectGolden<ZyrpStructOperationModuleControlExtensionBody>(
        [](auto& b) {
            b.setFlags(0x40);
            b.setModuleNumber(3);
        },
        {0, 0, 0, 1, 0x40, 0x03, 0x00, 0x00},
        [](const auto& b) {
            EXPECT_TRUE(b.hasFlags(0x40));
            EXPECT_EQ(b.getModuleNumber(), 3);
        });
    expectGolden<ZyrpStructOperationModuleControlExtensionBody>(
        [](auto& b) {
            b.setFlags(0xC0);
            b.setModuleNumber(3);
            b.setResponseCode(0x0102);
        },
        {0, 0, 0, 2, 0xC0, 0x03, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0},
        [](const auto& b) { EXPECT_EQ(b.getResponseCode(), 0x0102); });
    expectGolden<ZyrpStructAbortExtensionBody>([](auto& b) { b.setReason(0xA001); }, {0, 0, 0, 1, 0xA0, 0x01, 0, 0},
                                               [](const auto& b) { EXPECT_EQ(b.getReason(), 0xA001); });
    expectGolden<ZyrpStructErrorExtensionBody>(
        [](auto& b) { b.setReason(ZyrpStructErrorExtensionBody::REASON_PROTO_ERROR); }, {0, 0, 0, 1, 0xBF, 0xFF, 0, 0},
        [](const auto& b) { EXPECT_EQ(b.getReason(), 0xBFFF); });
}

TEST(ZyrpStructOperationBodies, ReservedBytesAreIgnoredOnReceipt) {
    zyrptest::Reading r({0, 0, 0, 1, 0x80, 0xEE, 0x00, 0x02});
    ZyrpStructFinExtensionBody fin;
    EXPECT_EQ(fin.s_recv(r.io()), 8u);
    EXPECT_EQ(fin.getExitCode(), 2);
    EXPECT_EQ(fin.s_recv(r.io()), 0u);
}

TEST(ZyrpStructOperationBodies, WrongAnnouncedLengthsAreRefused) {
    const Bytes two{0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    expectRefused<ZyrpStructOperationIndicatorExtensionBody, ZyrpStructException>(two);
    expectRefused<ZyrpStructFinExtensionBody, ZyrpStructException>(two);
    expectRefused<ZyrpStructOperationOptionsExtensionBody, ZyrpStructException>(two);
    expectRefused<ZyrpStructOperationModuleControlExtensionBody, ZyrpStructException>(
        {0, 0, 0, 2, 0x40, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectRefused<ZyrpStructOperationModuleControlExtensionBody, ZyrpStructException>({0, 0, 0, 1, 0x80, 3, 0, 0});
    expectRefused<ZyrpStructErrorExtensionBody, ZyrtIOException>({0, 0, 0, 1, 0xA0, 1});
}

// The abort and error bodies are 8 bytes whatever length the head announces.
TEST(ZyrpStructOperationBodies, AbortAndErrorAreReadAsEightBytesWhenTheHeadAnnouncesLess) {
    const Bytes zero{0, 0, 0, 0, 0xA0, 1, 0, 0};
    zyrptest::Reading r1(zero);
    ZyrpStructAbortExtensionBody abort;
    EXPECT_EQ(abort.s_recv(r1.io()), 8u);
    EXPECT_EQ(abort.getReason(), 0xA001);
    zyrptest::Reading r2(zero);
    ZyrpStructErrorExtensionBody error;
    EXPECT_EQ(error.s_recv(r2.io()), 8u);
    EXPECT_EQ(error.getReason(), 0xA001);
}
