#include "engine/session/events/ZyrpSessionPauseHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/session/threads/ZyrpKeepAliveSender.h"
#include "engine/session/events/ZyrpPauseEvent.h"
#include "engine/session/events/ZyrpTxUnitSizeSetupEvent.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpKeepAliveSender;
using _zyr::proto::ZyrpSessionPauseHandler;
using _zyr::proto::msg::ZyrpNopMessage;

namespace {

// An in-process endpoint that counts the switches of its send time-out
// monitor.
class MonitorEndPoint : public _zyr::transport::ZyrtLocalLoopback {
public:
    int switches = 0;
    bool monitoring = true;

    void setTimeoutMonitorSending(bool on) override {
        ++switches;
        monitoring = on;
    }
};

class ClockedPauses : public ZyrpSessionPauseHandler {
public:
    Clock::time_point now = Clock::time_point(std::chrono::hours(1));

protected:
    Clock::time_point _now() const override { return now; }
};

std::unique_ptr<ZyrpNopMessage> take(ZyrpSessionPauseHandler& p) {
    return std::unique_ptr<ZyrpNopMessage>(p.takeNextMessage());
}

TEST(ZyrpSessionPauseHandlerTest, OnlyThePassagesBetweenRunningAndPausedTouchTheMonitor) {
    MonitorEndPoint endpoint;
    ZyrpSessionPauseHandler p;
    p.init(&endpoint);
    EXPECT_TRUE(p.pause(false));
    EXPECT_FALSE(p.pause(true));  // already paused by the peer
    EXPECT_EQ(endpoint.switches, 1);
    EXPECT_FALSE(endpoint.monitoring);
    EXPECT_FALSE(p.unpause(false));
    EXPECT_TRUE(p.unpause(true));
    EXPECT_EQ(endpoint.switches, 2);
    EXPECT_TRUE(endpoint.monitoring);
    // The pause NOP first, then its end.
    auto first = take(p);
    auto second = take(p);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_));
    EXPECT_TRUE(second->hasFlags(ZyrpNopMessage::FLAGS_RESUME_));
    EXPECT_FALSE(first->isSessionLayerMessage());
    EXPECT_EQ(take(p), nullptr);
}

TEST(ZyrpSessionPauseHandlerTest, RemotePausesCountAndAnUnbalancedEndDoesNotUnderflow) {
    MonitorEndPoint endpoint;
    ZyrpSessionPauseHandler p;
    p.init(&endpoint);
    EXPECT_FALSE(p.unpause(false));  // the peer ends a pause it never announced
    EXPECT_TRUE(p.pause(false));     // so its next pause is a real passage
    EXPECT_FALSE(p.pause(false));
    EXPECT_FALSE(p.unpause(false));
    EXPECT_TRUE(p.unpause(false));
    EXPECT_FALSE(p.unpause(false));
    EXPECT_EQ(p.transportIdling(100, nullptr), nullptr);  // running again
    EXPECT_EQ(endpoint.switches, 2);
}

TEST(ZyrpSessionPauseHandlerTest, LocalPausesDoNotNest) {
    ZyrpSessionPauseHandler p;
    EXPECT_THROW(p.unpause(true), sefo::_rt::SefoIllegalStateException);
    p.pause(true);
    EXPECT_THROW(p.pause(true), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(p.isPausingByLocal());
    take(p);
    EXPECT_EQ(take(p), nullptr);  // the refused pause made no NOP
}

TEST(ZyrpSessionPauseHandlerTest, EndingALocalPauseTwiceEndsItOnce) {
    ZyrpSessionPauseHandler p;
    EXPECT_FALSE(p.endLocalPause());  // none to end
    EXPECT_EQ(take(p), nullptr);
    p.pause(true);
    take(p);
    EXPECT_TRUE(p.endLocalPause());
    EXPECT_NE(take(p), nullptr);  // the end of the pause is announced once
    EXPECT_FALSE(p.endLocalPause());
    EXPECT_EQ(take(p), nullptr);
    EXPECT_TRUE(p.pause(true));  // and the next pause is taken
}

TEST(ZyrpSessionPauseHandlerTest, AnIdlePausedTransportGetsAKeepAliveAfterTheInterval) {
    struct Case {
        uint32_t idle;
        int interval;
    };
    for (Case c : {Case{100, 6}, Case{10, 3}}) {
        SCOPED_TRACE(c.idle);
        ClockedPauses p;
        EXPECT_EQ(p.transportIdling(c.idle, nullptr), nullptr);
        p.pause(false);
        for (int second = 0; second < c.interval; ++second) {
            p.transportIdling(c.idle, nullptr);
            EXPECT_EQ(take(p), nullptr);
            p.now += std::chrono::seconds(1);
        }
        p.transportIdling(c.idle, nullptr);
        auto keepAlive = take(p);
        ASSERT_NE(keepAlive, nullptr);
        EXPECT_TRUE(keepAlive->isSessionLayerMessage());
        // A gap longer than the interval starts the timing again.
        p.transportIdling(c.idle, nullptr);
        p.now += std::chrono::seconds(c.interval + 1);
        p.transportIdling(c.idle, nullptr);
        p.now += std::chrono::seconds(1);
        p.transportIdling(c.idle, nullptr);
        EXPECT_EQ(take(p), nullptr);
    }
}

TEST(ZyrpSessionPauseHandlerTest, ASenderWithItsOwnKeepAliveDecides) {
    struct Sender : ZyrpKeepAliveSender {
        ZyrpNopMessage* transportIdling(uint32_t idle) override {
            asked = idle;
            return nullptr;
        }
        uint32_t asked = 0;
    } sender;
    ZyrpSessionPauseHandler p;
    p.pause(false);
    p.transportIdling(42, &sender);
    EXPECT_EQ(sender.asked, 42u);
}

TEST(ZyrpSessionEventTest, KindsHaveTheirIdsAndDirections) {
    _zyr::proto::evt::ZyrpTxUnitSizeSetupEvent setup(1, 2, 1);
    EXPECT_EQ(setup.getDirection(), _zyr::proto::evt::ZyrpEvent::TO_SESS_);
    EXPECT_EQ(setup.getId(), 2);
    _zyr::proto::evt::ZyrpPauseEvent pause(_zyr::proto::evt::ZyrpEvent::TO_SESS_, true);
    EXPECT_EQ(pause.getId(), 4);
    EXPECT_TRUE(pause.isPause());
    EXPECT_EQ(pause.getOperationSequence(), 0);
}

}  // namespace
