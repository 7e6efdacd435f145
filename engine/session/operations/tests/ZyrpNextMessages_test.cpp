#include "engine/session/operations/ZyrpNextMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"

namespace {

using _zyr::proto::Held;
using _zyr::proto::ZyrpNextMessages;
using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::transport::ZyrtMessageKind;
using _zyr::transport::ZyrtReceived;

// A pull's value owns one reference to each message it holds: what the
// caller takes it takes once, what it leaves goes with the value, and the
// messages come out in the order the bonding filter numbers them, whatever
// the order they were put in.
TEST(ZyrpNextMessages, HandsEachMessageOverOnceAndReleasesTheRest) {
    ZyrpRequestMessage* request = ZyrpRequestMessage::createInstance(false);
    ZyrpSignalMessage* signal = ZyrpSignalMessage::createInstance(0x9FFD, false);
    signal->retain();  // the test's own reference
    Held<ZyrpRequestMessage> taken;
    {
        ZyrpNextMessages next;
        next.put(ZyrpNopMessage::createInstance(false));
        next.put(signal);
        next.put(request);
        next.put(ZyrpResponseMessage::createInstance(false));
        std::vector<ZyrtMessageKind> order;
        next.forEach([&](ZyrtReceived& r) { order.push_back(r.kind); });
        EXPECT_EQ(order, (std::vector<ZyrtMessageKind>{ZyrtMessageKind::REQUEST, ZyrtMessageKind::RESPONSE,
                                                       ZyrtMessageKind::SIGNAL, ZyrtMessageKind::NOP}));
        taken = next.take<ZyrpRequestMessage>();
        EXPECT_EQ(taken.get(), request);
        EXPECT_FALSE(next.has<ZyrpRequestMessage>());
        EXPECT_EQ(next.take<ZyrpRequestMessage>(), nullptr);
        EXPECT_TRUE(next.has<ZyrpSignalMessage>());
    }
    // The value gave back its reference to the SIGNAL: the test's is the last.
    EXPECT_TRUE(signal->release());
    delete signal;
    EXPECT_NE(taken, nullptr);
}

}  // namespace
