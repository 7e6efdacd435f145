// The path, source, destination, mode and text-block bodies on the wire.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationListExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPathExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructSourceExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructTextBlockExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyGolden.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/io/tests/SefoFileTestSupport.h"

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using zyrptest::Bytes;
using zyrptest::expectGolden;
using zyrptest::expectRefused;

namespace {
std::string text(const uint8_t* p, uint16_t n) {
    return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), n);
}
}  // namespace

TEST(ZyrpStructPathBodies, GoldenBytes) {
    expectGolden<ZyrpStructDestinationExtensionBody>(
        [](auto& b) { b.setPath(3, "abc"); }, {0, 5, 0, 2, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0},
        [](const auto& b) { EXPECT_EQ(text(b.getPathPtr(), b.getPathLength()), "abc"); });
    const auto twoPaths = [](auto& b) {
        b.addPath(1, "a");
        b.addPath(2, "bc");
    };
    const Bytes twoPathsWire{0, 5, 0, 3, 0x01, 0, 0, 0, 0x01, 0, 0, 1, 'a', 0, 0, 0, 2, 'b', 'c', 0, 0, 0, 0, 0};
    const auto twoPathsBack = [](const auto& b) {
        ASSERT_EQ(b.getNumberOfPaths(), 2);
        EXPECT_EQ(text(b.getPathPtr(1), b.getPathLength(1)), "bc");
        EXPECT_TRUE(b.hasFlags(0x01));
    };
    expectGolden<ZyrpStructSourceExtensionBody>(twoPaths, twoPathsWire, twoPathsBack);
    expectGolden<ZyrpStructDestinationListExtensionBody>(twoPaths, twoPathsWire, twoPathsBack);
    expectGolden<ZyrpStructSourceExtensionBody>([](auto& b) { b.setFlags(0x80); }, {0, 0, 0, 1, 0x80, 0, 0, 0},
                                                [](const auto& b) { EXPECT_EQ(b.getNumberOfPaths(), 0); });
    expectGolden<ZyrpStructPathExtensionBody>([](auto& b) { b.setPath('/', 0, nullptr); },
                                              {0, 4, 0, 2, 0x00, 0x2F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                              [](const auto& b) {
                                                  EXPECT_EQ(b.getPathSeparator(), '/');
                                                  EXPECT_EQ(b.getPathLength(), 0);
                                              });
    expectGolden<ZyrpStructModeExtensionBody>([](auto& b) { b.setModes(2, 1, 0); }, {0, 0, 0, 1, 0x20, 0x10, 0, 0},
                                              [](const auto& b) {
                                                  EXPECT_EQ(b.getModeCopy(), 2);
                                                  EXPECT_EQ(b.getModeOverwrite(), 1);
                                                  EXPECT_EQ(b.getModeFaultAction(), 0);
                                              });
    expectGolden<ZyrpStructTextBlockExtensionBody>(
        [](auto& b) {
            b.setFlags(0x40);
            b.setFooterSeparator(0x80);
            b.setSequence(5);
            b.setText(2, "ok");
        },
        {0, 2, 0, 2, 0x40, 0, 0, 0x80, 0, 5, 0, 2, 'o', 'k', 0, 0},
        [](const auto& b) {
            EXPECT_TRUE(b.hasFlags(0x40));
            EXPECT_EQ(b.getFooterSeparator(), 0x80);
            EXPECT_EQ(b.getSequence(), 5);
            EXPECT_EQ(text(b.getTextPtr(), b.getTextLength()), "ok");
        });
}

TEST(ZyrpStructPathBodies, SettersKeepWhatTheWireCanCarry) {
    ZyrpStructModeExtensionBody mode;
    mode.setModes(2, 1, 0);
    mode.setModes(1, 0, 0);
    // The modes are ORed into the word.
    EXPECT_EQ(mode.getModeCopy(), 3);
    EXPECT_EQ(mode.getModeOverwrite(), 1);
    EXPECT_EQ(mode.getModeFaultAction(), 0);
    EXPECT_TRUE(ZyrpStructModeExtensionBody::isCopyModeSupported(4));
    EXPECT_FALSE(ZyrpStructModeExtensionBody::isCopyModeSupported(5));
    EXPECT_TRUE(ZyrpStructModeExtensionBody::isFaultActionModeSupported(2));
    EXPECT_FALSE(ZyrpStructModeExtensionBody::isFaultActionModeSupported(3));

    ZyrpStructSourceExtensionBody source;
    source.addPath(1, "a");
    source.addPath(2, "bc");
    try {
        source.getPathLength(2);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "The given index of a path is over the number of paths saved.");
    }
    EXPECT_THROW(source.getPathPtr(2), std::out_of_range);
    const std::string big(65520 - 12, 'x');
    EXPECT_THROW(source.addPath(static_cast<uint16_t>(big.size() + 8), big.data()), ZyrpStructException);
    EXPECT_EQ(source.getNumberOfPaths(), 2);
    try {
        ZyrpStructDestinationExtensionBody d;
        d.setPath(3, nullptr);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "The given length of a path is over zero, but the given buffer for that is null.");
    }
    const std::string longest(65516, 'y');
    ZyrpStructTextBlockExtensionBody block;
    block.setText(static_cast<uint16_t>(longest.size()), longest.data());
    EXPECT_THROW(block.setText(65517, std::string(65517, 'z').data()), ZyrpStructException);
    block.setSequence(0x12345);
    EXPECT_EQ(block.getSequence(), 0x2345);
}

TEST(ZyrpStructPathBodies, LengthsThatDoNotFitTheRecordsAreRefused) {
    // An empty list announcing two units.
    expectRefused<ZyrpStructSourceExtensionBody, ZyrpStructException>({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A path record longer than its body, and a body longer than its
    // record by 8 bytes or more.
    const auto refusal = [](auto body, const zyrptest::Bytes& wire) {
        zyrptest::Reading r(wire);
        try {
            body.s_recv(r.io());
        } catch (const ZyrpStructException& e) {
            return e.getMessage();
        }
        return std::string("accepted");
    };
    const std::string destination = "Insufficient length to read at a structure of destination extension body.";
    EXPECT_EQ(refusal(ZyrpStructDestinationExtensionBody(), {0, 0, 0, 1, 0, 0, 0, 9, 'a', 'b', 'c', 0}), destination);
    EXPECT_EQ(refusal(ZyrpStructDestinationExtensionBody(),
                      {0, 0, 0, 3, 0, 0, 0, 1, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              destination);
    EXPECT_EQ(refusal(ZyrpStructPathExtensionBody(), {0, 0, 0, 2, 0, '/', 0, 0, 0, 0, 0, 9, 'a', 'b', 'c', 0}),
              "Insufficient length to read at a structure of path extension body.");
    // Pad 3 announced, 2 left.
    sefofiletest::LogCapture log;
    expectRefused<ZyrpStructTextBlockExtensionBody, ZyrpStructException>(
        {0, 3, 0, 2, 0x40, 0, 0, 0x80, 0, 5, 0, 2, 'o', 'k', 0, 0});
    EXPECT_TRUE(log.hasInfoStartingWith("Unexpected padding in reading text block (2 != 3)."));
    // A last record that still names another.
    expectRefused<ZyrpStructDestinationListExtensionBody, ZyrpStructException>(
        {0, 0, 0, 2, 0x01, 0, 0, 0, 0x01, 0, 0, 1, 'a', 0, 0, 0});
}

TEST(ZyrpStructPathBodies, TakenTextsStayValid) {
    ZyrpStructTextBlockExtensionBody sent;
    sent.setText(2, "ok");
    const uint8_t* p = sent.getTextPtr();
    std::vector<uint8_t> kept = sent.takeBufferPtr();
    EXPECT_EQ(kept.data(), p);

    zyrptest::Reading r({0, 2, 0, 2, 0x40, 0, 0, 0x80, 0, 5, 0, 2, 'o', 'k', 0, 0});
    ZyrpStructTextBlockExtensionBody received;
    received.s_recv(r.io());
    const uint8_t* q = received.getTextPtr();
    std::vector<uint8_t> block = received.takeBufferPtr();
    EXPECT_EQ(text(q, received.getTextLength()), "ok");
    EXPECT_FALSE(block.empty());
}
