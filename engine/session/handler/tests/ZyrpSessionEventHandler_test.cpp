/*
 * Drives a session event handler in two ways: by calling its methods on the test's own thread, and
 * by starting it as a thread over an idle server session. The fixture supplies a negotiated client
 * session with a handler on top, and many outcomes are read from captured log lines instead of
 * return values. Events come in through _perform, or through the driver of a loaded operation,
 * from which _step takes them. A started handler is stopped and then joined before it and its
 * session go out of scope.
 */
#include "engine/session/handler/ZyrpSessionEventHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/session/events/ZyrpPauseEvent.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/session/events/ZyrpTxUnitSizeSetupEvent.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/ProcessCpu.h"

using _zyr::proto::ZyrpSessionEventHandler;
using _zyr::proto::evt::ZyrpEvent;
using _zyr::proto::evt::ZyrpPauseEvent;
using _zyr::proto::evt::ZyrpTxUnitSizeEvent;
using _zyr::proto::evt::ZyrpTxUnitSizeSetupEvent;
using zyrsesstest::FakeDriver;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpSessionHandler;
using zyrsesstest::ZyrpSessionHandlerTestAccess;

namespace {

class EventHandlerTest : public session_log_capture::SessionLogCapture {
protected:
    void SetUp() override {
        session_log_capture::SessionLogCapture::SetUp();
        auto* p = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        p->setBlockCipherTransformation(1, false, false, false);
        session = makeHandler(Role::Client, p);
        session->_finishNegotiation(true);
        events.reset(ZyrpSessionEventHandler::createInstance(session.get()));
    }
    void TearDown() override {
        // The handler was made from the raw session pointer, so it goes first; the session itself
        // lives until the fixture is destroyed.
        events.reset();
        session_log_capture::SessionLogCapture::TearDown();
    }

    std::unique_ptr<ZyrpSessionHandler> session;
    std::unique_ptr<ZyrpSessionEventHandler> events;
};

TEST_F(EventHandlerTest, PauseEventsPauseAndResumeTheSessionsSending) {
    ZyrpPauseEvent pause(ZyrpEvent::TO_SESS_, true);
    // The argument's static type picks the overload: a null ZyrpPauseEvent* throws below, while a
    // null ZyrpEvent* in the next test is accepted quietly.
    events->_perform(&pause);
    EXPECT_TRUE(ZyrpSessionHandlerTestAccess::isPausedByLocal(*session));
    ZyrpPauseEvent resume(ZyrpEvent::TO_SESS_, false);
    events->_perform(static_cast<ZyrpEvent*>(&resume));
    EXPECT_FALSE(ZyrpSessionHandlerTestAccess::isPausedByLocal(*session));
    EXPECT_THROW(events->_perform(static_cast<ZyrpPauseEvent*>(nullptr)), sefo::_rt::SefoNullPointerException);
}

TEST_F(EventHandlerTest, EventsFromTheSessionOrOfUnknownKindsAreOnlyLogged) {
    // The pause flag is true so that an event handled in spite of its direction would show up as a
    // paused session.
    ZyrpPauseEvent outbound(ZyrpEvent::FROM_SESS_, true);
    events->_perform(static_cast<ZyrpEvent*>(&outbound));
    EXPECT_FALSE(ZyrpSessionHandlerTestAccess::isPausedByLocal(*session));
    EXPECT_EQ(countContaining("Unexpected direction of the given event being performed (id=4, dir=2)."), 1u);
    ZyrpEvent unknown(9, ZyrpEvent::TO_SESS_);
    events->_perform(&unknown);
    EXPECT_EQ(countContaining("Unknown event was received (id=9, dir=1)."), 1u);
    events->_perform(static_cast<ZyrpEvent*>(nullptr));
}

TEST_F(EventHandlerTest, TunedSizesAreAnnouncedOnceEachAndOnlyWhenSetUp) {
    events->_notifyTxUnitSize();
    EXPECT_EQ(countContaining("notify_usize_"), 0u);  // nothing set up: size 0

    ZyrpTxUnitSizeSetupEvent header(4096, 65536, ZyrpTxUnitSizeSetupEvent::TYPE_HEADER_);
    ZyrpTxUnitSizeSetupEvent content(65536, 1048576, ZyrpTxUnitSizeSetupEvent::TYPE_CONTENT_);
    events->_perform(static_cast<ZyrpEvent*>(&header));
    events->_perform(static_cast<ZyrpEvent*>(&content));
    EXPECT_EQ(countContaining("perform_usize_setup_evt done (min=4096, max=65536, type=1, notified_to_optimizer)."),
              1u);
    // This size equals the content minimum set above, so the 65536 announced below agrees with
    // both.
    ZyrpTxUnitSizeEvent using_(ZyrpEvent::TO_SESS_, 65536, ZyrpTxUnitSizeEvent::TYPE_CONTENT_);
    events->_perform(static_cast<ZyrpEvent*>(&using_));
    EXPECT_EQ(countContaining("perform_usize_evt done (size=65536, type=2, notified_to_optimizer)."), 1u);

    events->_notifyTxUnitSize();
    EXPECT_EQ(countContaining("notify_usize_header_evt done (size=4096)."), 1u);
    EXPECT_EQ(countContaining("notify_usize_content_evt done (size=65536)."), 1u);
    events->_notifyTxUnitSize();
    // The count runs over the whole capture: one header line and one content line from the first
    // call, none from the second, because neither size has changed.
    EXPECT_EQ(countContaining("notify_usize_"), 2u);
}

TEST_F(EventHandlerTest, AStepCarriesOutOneQueuedEventAndGivesItBack) {
    TestOperation op(2);
    FakeDriver driver;
    driver.events = 1;
    session->loadOperationHandler(&op);
    op.negotiated(true);
    session->validateOperationHandler(&op);
    // The driver is attached after the session has validated the operation; its one queued event
    // is what the next step finds.
    op.loadDriver(&driver.table);
    EXPECT_TRUE(events->_step());
    EXPECT_EQ(countContaining("Unknown event was received (id=7, dir=1)."), 1u);
    EXPECT_EQ(driver.count("completeEvent"), 1u);
    // The event went back to the driver that made it; this one leaves it to the test.
    delete static_cast<const ZyrpEvent*>(driver.lastMessage);
    bool valid = true;
    EXPECT_EQ(events->_queryTransportThroughput(&valid), 0);  // no primary channel
    EXPECT_THROW(events->_queryTransportThroughput(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_FALSE(events->_step());  // nothing queued, nothing moving: an idle step
    // Detaching runs in reverse order of attaching. Both op and driver are locals that die before
    // the fixture's session, which must not keep a pointer to them.
    op.unloadDriver();
    session->unloadOperationHandler(&op);
}

TEST_F(EventHandlerTest, AnIdleSessionsStepsComeAFewTimesASecond) {
    auto idle = makeHandler(Role::Server);
    std::unique_ptr<ZyrpSessionEventHandler> thread(ZyrpSessionEventHandler::createInstance(idle.get()));
    thread->start();
    // The steps stretch once the session has idled for a second; at the
    // busy pace two seconds would wake it some thirty times.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    // The limit of 15 is half the thirty or so wake-ups of the busy pace, which leaves room for
    // noise on either side.
    EXPECT_LT(zyrtest::wakeUpsWhileSleeping(std::chrono::milliseconds(2000)), 15u);
    EXPECT_EQ(countContaining("run done."), 0u);  // it was stepping all along
    thread->stop();
    thread->join();
}

TEST_F(EventHandlerTest, TheThreadEndsOnAFinishedSessionOrAStopWithoutWaitingOutItsPace) {
    session->noFurtherOperations();  // no final operation: completed, so finished
    // Called directly, so run works on the test's thread and has to return by itself; a loop that
    // missed the finished session would hang here.
    events->run();
    EXPECT_EQ(countContaining("run done."), 1u);
    EXPECT_EQ(countContaining("perform_"), 0u);

    auto running = makeHandler(Role::Server);
    std::unique_ptr<ZyrpSessionEventHandler> thread(ZyrpSessionEventHandler::createInstance(running.get()));
    thread->start();
    thread->stop();
    thread->join();
    // The total of 2 includes the line logged by the direct run above.
    EXPECT_EQ(countContaining("run done."), 2u);

    // A handler without a session can be constructed; the missing session is reported when a step
    // needs it.
    ZyrpSessionEventHandler orphan(nullptr);
    EXPECT_THROW(orphan._step(), sefo::_rt::SefoIllegalStateException);
}

}  // namespace
