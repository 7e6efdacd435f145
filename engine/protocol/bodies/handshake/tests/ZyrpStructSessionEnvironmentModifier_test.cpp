// Environment modifiers: the mark on the last of a list, and the answer
// body of code 26.
#include <gtest/gtest.h>

#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifierExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionProperties.h"
#include "engine/protocol/bodies/tests/ZyrpBodyGolden.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using zyrptest::expectGolden;
using zyrptest::expectRefused;

TEST(ZyrpStructSessionEnvironmentModifier, OnlyTheLastOfAListIsMarkedWhenTheListIsSettled) {
    ZyrpStructSessionProperties properties;
    for (uint8_t command : {1, 2, 3}) {
        properties.setEnvironmentModifierCommand(command);
        // A caller's stray mark on the first is not what the reader sees.
        if (command == 1) properties.setEnvironmentModifierFlags(ZyrpStructSessionEnvironmentModifier::FLAGS_LAST_);
        properties.fixEnvironmentModifier();
    }
    properties._fix2send();
    const zyrptest::Bytes bytes = zyrptest::written([&](auto* io) { properties.s_send(io); });
    zyrptest::Reading r(bytes);
    ZyrpStructSessionProperties back;
    EXPECT_EQ(back.s_recv(r.io(), bytes.size()), bytes.size());
    int count = 0, last = 0;
    for (back.resetEnvironmentModifierIterator(); back.hasNextEnvironmentModifier(); ++count) {
        back.nextEnvironmentModifier();
        if (back.hasEnvironmentModifierFlags(ZyrpStructSessionEnvironmentModifier::FLAGS_LAST_)) last = count + 1;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(last, 3);
}

TEST(ZyrpStructSessionEnvironmentModifier, AnswerBodyOnTheWire) {
    expectGolden<ZyrpStructSessionEnvironmentModifierExtensionBody>(
        [](auto& b) {
            b.modifier().setCommand(1);
            b.setName(4, "PATH");
            b.setValue(1, "x");
        },
        {0, 7, 0, 3, 0, 1, 0, 0, 0, 4, 0, 1, 'P', 'A', 'T', 'H', 'x', 0, 0, 0, 0, 0, 0, 0},
        [](const auto& b) {
            EXPECT_EQ(b.modifier().getCommand(), 1);
            EXPECT_EQ(b.modifier().getNameLength(), 4);
            EXPECT_EQ(b.modifier().getValueLength(), 1);
            EXPECT_EQ(*b.modifier().getValuePtr(), 'x');
        });
    // A pad that is not what is left, and a name beyond the body.
    expectRefused<ZyrpStructSessionEnvironmentModifierExtensionBody, ZyrpStructException>(
        {0, 6, 0, 3, 0, 1, 0, 0, 0, 4, 0, 1, 'P', 'A', 'T', 'H', 'x', 0, 0, 0, 0, 0, 0, 0});
    expectRefused<ZyrpStructSessionEnvironmentModifierExtensionBody, ZyrpStructException>(
        {0, 0, 0, 2, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
}
