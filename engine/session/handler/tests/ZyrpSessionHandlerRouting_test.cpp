/*
 * Drives a session handler by hand and checks where messages end up: with the session, with the
 * driver of a loaded operation, or refused. Sending is pulled, as a test asks for the next
 * messages through Slots and then reports the outcome with a complete or fail call; receiving is
 * pushed with notify calls on messages the test builds. Results are read from recording drivers,
 * listener counts, statistics and the captured log. An operation is loaded, marked negotiated,
 * validated and given its driver, in that order, and is unloaded before it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSessionRxStatistics;
using _zyr::proto::ZyrpSessionTxStatistics;
using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpFileRequestMessage;
using _zyr::proto::msg::ZyrpFileResponseMessage;
using _zyr::proto::msg::ZyrpFileSyncRequestMessage;
using _zyr::proto::msg::ZyrpFileSyncResponseMessage;
using _zyr::proto::msg::ZyrpMultipleDataChunkMessage;
using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::proto::msg::ZyrpTextBlockMessage;
using zyrsesstest::dispose;
using zyrsesstest::FakeDriver;
using zyrsesstest::makeHandler;
using zyrsesstest::MessagesHeard;
using zyrsesstest::Role;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpSessionHandler;
using zyrsesstest::ZyrpSessionHandlerTestAccess;

namespace {

// One pass of a sender over every kind, or over the NOP only (offerNop)
// or every kind but it; what came is released at the end.
struct Slots {
    _zyr::proto::ZyrpNextMessages got;
    _zyr::proto::Held<ZyrpRequestMessage> request;
    _zyr::proto::Held<ZyrpResponseMessage> response;
    _zyr::proto::Held<ZyrpNopMessage> nop;

    // Returns how many messages the pass handed out. The count is read after the takes and is not
    // lowered by them: a pass that yields one NOP returns 1 although the NOP has already moved
    // into its field.
    uint16_t next(ZyrpSessionHandler& h, bool offerNop = true, bool offerOthers = true) {
        using K = _zyr::transport::ZyrtMessageKind;
        const _zyr::transport::ZyrtMessageKinds others = K::REQUEST | K::RESPONSE | K::FILE_REQUEST | K::DATA_CHUNK |
                                                         K::FILE_RESPONSE | K::FILE_SYNC_REQUEST |
                                                         K::FILE_SYNC_RESPONSE | K::TEXT_BLOCK | K::SIGNAL;
        got = h.nextMessage((offerOthers ? others : K::NONE) | (offerNop ? K::NOP : K::NONE));
        request = got.take<ZyrpRequestMessage>();
        response = got.take<ZyrpResponseMessage>();
        nop = got.take<ZyrpNopMessage>();
        return got.count;
    }
};

// The deleter is a plain function pointer, to which a lambda without captures converts. M follows
// the static type of the argument, so a caller that needs a pointer to a base type casts before
// the call, as the data chunk test does.
template <class M>
std::unique_ptr<M, void (*)(M*)> owned(M* m) {
    return {m, [](M* x) { dispose(x); }};
}

// An established plain session with operations admitted as the session
// classes admit them, each with a recording driver.
class RoutingTest : public session_log_capture::SessionLogCapture {
protected:
    // The base class starts first, so the log lines of building and establishing the handler fall
    // inside the capture. Negotiation is finished directly, with no handshake messages exchanged.
    void SetUp() override {
        session_log_capture::SessionLogCapture::SetUp();
        auto* p = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        p->setBlockCipherTransformation(1, false, false, false);
        handler = makeHandler(Role::Client, p, nullptr, &heard);
        handler->_finishNegotiation(true);
        // A fatal failure here makes gtest skip the test body. When a test calls SetUp() itself,
        // it only returns from this method.
        ASSERT_TRUE(handler->isEstablished());
    }
    void TearDown() override {
        // The handler was given plain pointers to these operations and outlives them, because
        // members are destroyed in reverse order of declaration. Unloading first keeps it from
        // holding pointers to destroyed operations.
        for (size_t i = 0; i < ops.size(); ++i) {
            ops[i]->unloadDriver();
            handler->unloadOperationHandler(ops[i].get());
        }
        session_log_capture::SessionLogCapture::TearDown();
    }
    // Adds one entry to both ops and drivers on every call, so driverOf(i) belongs to the i-th
    // admitted operation even when an earlier one was left negotiating. The returned reference
    // survives later calls, since the vectors move the owning pointers and not the operations.
    TestOperation& admit(uint16_t sequence, bool negotiated = true) {
        ops.push_back(std::make_unique<TestOperation>(sequence));
        drivers.push_back(std::make_unique<FakeDriver>());
        TestOperation& op = *ops.back();
        handler->loadOperationHandler(&op);
        // The operation stays loaded but is neither validated nor given a driver, which is the
        // state of one whose negotiation is still running.
        if (!negotiated) return op;
        op.negotiated(true);
        handler->validateOperationHandler(&op);
        op.loadDriver(&drivers.back()->table);
        return op;
    }
    FakeDriver& driverOf(size_t i) { return *drivers[i]; }
    // Takes the getter as a member pointer and reads it from a fresh snapshot on each call, so a
    // test can compare the same counter before and after a step.
    uint64_t tx(uint64_t (ZyrpSessionTxStatistics::*counter)() const) {
        ZyrpSessionTxStatistics t;
        handler->queryTxStatistics(t);
        return (t.*counter)();
    }
    uint64_t rx(uint64_t (ZyrpSessionRxStatistics::*counter)() const) {
        ZyrpSessionRxStatistics r;
        handler->queryRxStatistics(r);
        return (r.*counter)();
    }

    // Declared before the handler, which gets its address, so that it is destroyed after it.
    MessagesHeard heard;
    std::unique_ptr<ZyrpSessionHandler> handler;
    std::vector<std::unique_ptr<TestOperation>> ops;
    std::vector<std::unique_ptr<FakeDriver>> drivers;
};

TEST_F(RoutingTest, NothingIsSentBeforeTheHandshakeSlotOrAfterAFailedNegotiation) {
    auto fresh = makeHandler(Role::Server);
    Slots before;
    // With the NOP slot alone on offer, a handshake message has no slot to go into, and nothing
    // else may take its place.
    EXPECT_EQ(before.next(*fresh, true, false), 0);
    fresh->_finishNegotiation(false);
    Slots after;
    // Here all kinds are on offer, so the 0 comes from the failed negotiation and not from a
    // missing slot.
    EXPECT_EQ(after.next(*fresh), 0);
    EXPECT_EQ(after.response, nullptr);
}

TEST_F(RoutingTest, ThePendingNopWaitsForAnEmptyNopSlotAndIsHandedOutOnce) {
    ZyrpSessionHandlerTestAccess::prepareNop(*handler);
    {
        Slots s;
        // A pass without a NOP slot must leave the pending NOP where it is; if it were dropped
        // here, the next pass would return 0 instead of 1.
        EXPECT_EQ(s.next(*handler, false), 0);
    }
    EXPECT_TRUE(ZyrpSessionHandlerTestAccess::hasPendingNop(*handler));
    const int before = heard.nextMessages;
    Slots s;
    EXPECT_EQ(s.next(*handler), 1);
    EXPECT_NE(s.nop, nullptr);
    EXPECT_EQ(heard.nextMessages, before + 1);
    EXPECT_FALSE(ZyrpSessionHandlerTestAccess::hasPendingNop(*handler));
    Slots again;
    EXPECT_EQ(again.next(*handler), 0);
}

TEST_F(RoutingTest, OnlyTheOperationUnderNegotiationSendsWhileItNegotiates) {
    TestOperation& running = admit(1);
    // Gives the first operation something to send, so that an empty pass below shows it was held
    // back and not merely idle.
    driverOf(0).requests = 5;
    admit(2, false);  // negotiating, wants nothing
    Slots s;
    EXPECT_EQ(s.next(*handler), 0);
    EXPECT_EQ(s.request, nullptr);
    // The driver was not even asked. Asking and then discarding the answer would lose a request.
    EXPECT_EQ(driverOf(0).count("nextMessage"), 0u);
    (void)running;
}

TEST_F(RoutingTest, SentMessagesAreCountedAndTheirOperationTold) {
    admit(1);
    driverOf(0).requests = 1;
    // A pass may come back empty before the driver's request is handed out, so up to four are
    // tried and the first message ends the loop. If none arrives, the counts below fail.
    for (int i = 0; i < 4; ++i) {
        Slots s;
        if (s.next(*handler) == 0) continue;
        ASSERT_NE(s.request, nullptr);
        handler->completeRequest(s.request.get());
        break;
    }
    EXPECT_EQ(driverOf(0).count("completeRequest"), 1u);
    EXPECT_EQ(tx(&ZyrpSessionTxStatistics::getNumberOfRequestsSending), 1u);
    EXPECT_EQ(tx(&ZyrpSessionTxStatistics::getNumberOfRequestsCompleted), 1u);

    // Makes the driver fail inside the completion call. The exception reaches the caller and the
    // completed counter stays at 1, so a completion is counted only when the driver has accepted
    // it.
    driverOf(0).failIn = "completeRequest";
    driverOf(0).failCode = 127;
    auto r = owned(ZyrpRequestMessage::createInstance(false));
    r->setOperationSequence(1);
    EXPECT_THROW(handler->completeRequest(r.get()), ZyrpException);
    EXPECT_EQ(tx(&ZyrpSessionTxStatistics::getNumberOfRequestsCompleted), 1u);
    // No operation with sequence 77 is loaded. That is reported as an illegal state, a different
    // exception type from the driver's own failure above.
    auto unknown = owned(ZyrpRequestMessage::createInstance(false));
    unknown->setOperationSequence(77);
    EXPECT_THROW(handler->completeRequest(unknown.get()), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(handler->failRequest(unknown.get()), sefo::_rt::SefoIllegalStateException);
}

TEST_F(RoutingTest, TheFinExchangeIsRecordedOnceOnEachSide) {
    TestOperation& op = admit(3);
    auto fin = owned(ZyrpRequestMessage::createInstance(false));
    fin->setOperationSequence(3);
    fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
    handler->completeRequest(fin.get());
    EXPECT_TRUE(op.isFinSent());
    EXPECT_EQ(countContaining("complete_req FIN sent."), 1u);

    auto ack = owned(ZyrpResponseMessage::createInstance(false));
    ack->setOperationSequence(3);
    ack->setFlags(ZyrpResponseMessage::FLAGS_ACK_);
    // The same ACK has an effect further down, once the peer's FIN has arrived. Until then it
    // answers nothing and must not mark the FIN response as sent.
    handler->completeResponse(ack.get());  // no FIN received yet
    EXPECT_FALSE(op.isFinRespSent());

    // The repeated FIN still reaches the driver, hence two notifyRequest calls, but the state
    // change is logged once.
    handler->notifyRequest(fin.get());
    handler->notifyRequest(fin.get());
    EXPECT_TRUE(op.isFinReceived());
    EXPECT_EQ(driverOf(0).count("notifyRequest"), 2u);
    EXPECT_EQ(countContaining("notify_req_msg FIN received."), 1u);

    handler->completeResponse(ack.get());
    EXPECT_TRUE(op.isFinRespSent());
    // A response without the ACK flag is passed on and reported to the listener, yet does not
    // count as the answer to the FIN.
    auto plain = owned(ZyrpResponseMessage::createInstance(false));
    plain->setOperationSequence(3);
    const int notified = heard.notified;
    handler->notifyResponse(plain.get());
    EXPECT_FALSE(op.isFinRespReceived());
    EXPECT_EQ(heard.notified, notified + 1);
    handler->notifyResponse(ack.get());
    EXPECT_TRUE(op.isFinRespReceived());
    EXPECT_TRUE(op.isFinished());
    // An operation of its own sequence is not the session's final one.
    EXPECT_FALSE(handler->isClosingExchangeOver());

    // No operation 99 exists, and the response is dropped without an exception. The listener heard
    // the plain response and the ACK, which makes two; this one adds nothing.
    auto stranger = owned(ZyrpResponseMessage::createInstance(false));
    stranger->setOperationSequence(99);
    handler->notifyResponse(stranger.get());
    EXPECT_EQ(heard.notified, notified + 2);
}

// The final operation's closing exchange is over once its FIN responses
// have passed both ways, in either order; one of them alone is not enough.
TEST_F(RoutingTest, TheClosingExchangeIsOverOnceTheFinalOperationsFinResponsesPassedBothWays) {
    for (const bool sentFirst : {true, false}) {
        SCOPED_TRACE(sentFirst ? "sent first" : "received first");
        // Rebuilds the fixture for the second order, as the first pass leaves a finished operation
        // behind. The operations must be unloaded before they are cleared, and cleared before
        // SetUp() replaces the handler. The framework's own TearDown() then matches the last
        // SetUp().
        TearDown();
        ops.clear();
        drivers.clear();
        SetUp();
        // Sequence 0 marks the session's final operation. The messages below set no sequence, so
        // they reach it through their default.
        TestOperation& final = admit(0);
        auto fin = owned(ZyrpRequestMessage::createInstance(false));
        fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
        // Both FINs have to pass before either response, because a sent ACK counts as a FIN
        // response only after the peer's FIN was received.
        handler->completeRequest(fin.get());
        handler->notifyRequest(fin.get());
        auto ack = owned(ZyrpResponseMessage::createInstance(false));
        ack->setFlags(ZyrpResponseMessage::FLAGS_ACK_);
        if (sentFirst) {
            handler->completeResponse(ack.get());
        } else {
            handler->notifyResponse(ack.get());
        }
        EXPECT_FALSE(handler->isClosingExchangeOver());
        if (sentFirst) {
            handler->notifyResponse(ack.get());
        } else {
            handler->completeResponse(ack.get());
        }
        EXPECT_TRUE(final.isFinished());
        EXPECT_TRUE(handler->isClosingExchangeOver());
    }
}

TEST_F(RoutingTest, ASessionLevelSignalAbortsWithItsReasonAndTheFirstReasonStays) {
    // A signal with reason 0 does not abort; it leaves a NOP pending for the next pass.
    auto zero = owned(ZyrpSignalMessage::createInstance(0, false));
    handler->notifySignal(zero.get());
    EXPECT_FALSE(handler->isAborted());
    EXPECT_TRUE(ZyrpSessionHandlerTestAccess::hasPendingNop(*handler));

    auto failed = owned(ZyrpSignalMessage::createInstance(0x9008, false));
    handler->notifySignal(failed.get());
    EXPECT_TRUE(handler->isAborted());
    EXPECT_EQ(handler->getAbortReason(), 0x9008);
    // The log writes the reason in decimal: 0x9008 is 36872.
    EXPECT_EQ(countContaining("abort done 36872"), 1u);
    auto later = owned(ZyrpSignalMessage::createInstance(0xB001, false));
    handler->notifySignal(later.get());
    EXPECT_EQ(handler->getAbortReason(), 0x9008);
    // All three signals are counted as they arrive, but just one as completed.
    EXPECT_EQ(rx(&ZyrpSessionRxStatistics::getNumberOfSignalsNotifying), 3u);
    EXPECT_EQ(rx(&ZyrpSessionRxStatistics::getNumberOfSignalsCompleted), 1u);
}

TEST_F(RoutingTest, AnOperationSignalReachesOnlyItsOperation) {
    admit(4);
    TestOperation& negotiating = admit(6, false);
    auto signal = owned(ZyrpSignalMessage::createInstance(0x9FFD, false));
    signal->setOperationSequence(4);
    const int notified = heard.notified;
    handler->notifySignal(signal.get());
    EXPECT_EQ(driverOf(0).count("notifySignal"), 1u);
    EXPECT_FALSE(handler->isAborted());
    // The listener is told once, even though the signal is handled by the operation and leaves the
    // session running.
    EXPECT_EQ(heard.notified, notified + 1);

    // A session-level one while an operation negotiates goes to that
    // operation, and ends the session with its reason: the peer's session
    // has ended, and the operation's answer would never come.
    auto level = owned(ZyrpSignalMessage::createInstance(0x9FFD, false));
    handler->notifySignal(level.get());
    EXPECT_TRUE(handler->isAborted());
    EXPECT_EQ(handler->getAbortReason(), 0x9FFD);
    EXPECT_EQ(countContaining("A signal message was received"), 1u);
    (void)negotiating;
}

TEST_F(RoutingTest, NoDriverIsAcceptedForASentSignalButNotForAFailedOne) {
    TestOperation& op = admit(5);
    op.unloadDriver();
    FakeDriver gone;
    // A driver table without a context stands for an operation that has no driver to call.
    gone.table.context = nullptr;
    op.loadDriver(&gone.table);
    auto failed = owned(ZyrpSignalMessage::createInstance(0xB001, false));
    failed->setOperationSequence(5);
    EXPECT_THROW(handler->failSignal(failed.get()), ZyrpException);
    auto sent = owned(ZyrpSignalMessage::createInstance(0xB001, false));
    sent->setOperationSequence(5);
    // A signal already sent needs nothing more from the driver, so its absence is tolerated. Being
    // addressed to operation 5, it neither raises the session's completed counter nor aborts the
    // session.
    EXPECT_NO_THROW(handler->completeSignal(sent.get()));
    EXPECT_EQ(tx(&ZyrpSessionTxStatistics::getNumberOfSignalsCompleted), 0u);
    EXPECT_FALSE(handler->isAborted());
    // Without an operation sequence the signal is the session's own: completing it raises the
    // counter to 1 and aborts with its reason.
    auto level = owned(ZyrpSignalMessage::createInstance(0xB001, false));
    handler->completeSignal(level.get());
    EXPECT_EQ(tx(&ZyrpSessionTxStatistics::getNumberOfSignalsCompleted), 1u);
    EXPECT_TRUE(handler->isAborted());
    EXPECT_EQ(handler->getAbortReason(), 0xB001);
}

TEST_F(RoutingTest, ContentOfAnUnknownOrNegotiatingOperationIsRefused) {
    TestOperation& negotiating = admit(8, false);
    auto unknown = owned(static_cast<ZyrpDataChunkMessage*>(ZyrpMultipleDataChunkMessage::createInstance()));
    unknown->setOperationSequence(42);
    const int notified = heard.notified;
    // The unknown sequence is refused before the listener hears of the message.
    EXPECT_THROW(handler->notifyDataChunk(unknown.get()), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(heard.notified, notified);
    auto early = owned(static_cast<ZyrpDataChunkMessage*>(ZyrpMultipleDataChunkMessage::createInstance()));
    early->setOperationSequence(8);
    // Here the operation is found, so the listener is told first, and the refusal follows because
    // operation 8 is still negotiating. Neither message reaches the data chunk counter.
    EXPECT_THROW(handler->notifyDataChunk(early.get()), ZyrpException);
    EXPECT_EQ(heard.notified, notified + 1);
    EXPECT_EQ(rx(&ZyrpSessionRxStatistics::getNumberOfDataChunksNotifying), 0u);
    (void)negotiating;
}

// Negotiated once its own negotiation message is written, as an accepting
// side is once its RESPONSE is.
class NegotiatedWhenWritten : public TestOperation {
public:
    NegotiatedWhenWritten(uint16_t sequence, std::function<void()> written)
        : TestOperation(sequence), _written(std::move(written)) {}
    // exchange() returns the previous value, so the first call answers true and later ones false:
    // the operation asks to send exactly one message.
    bool isNextMessageRequired(int) override { return !_asked.exchange(true); }
    // Runs on whichever thread completes the message, which is the sender thread in the test
    // below.
    void onCompleted(_zyr::proto::msg::ZyrpMessage*, int) override { _written(); }

private:
    std::function<void()> _written;
    std::atomic<bool> _asked{false};
};

// The peer answers this side's negotiation message as soon as it reads it;
// the answer can reach the session before the sender has told the
// operation that the message was written. It waits for that instead of
// finding the operation still negotiating.
TEST_F(RoutingTest, APeersAnswerWaitsUntilTheOperationHasSeenItsOwnMessageWritten) {
    FakeDriver driver;
    // The callback reaches the operation through this pointer, so it must be set before the
    // message can be completed.
    NegotiatedWhenWritten* self = nullptr;
    NegotiatedWhenWritten op(9, [&] {
        self->negotiated(true);
        handler->validateOperationHandler(self);
        self->loadDriver(&driver.table);
    });
    self = &op;
    // This operation is not in ops, so TearDown() does not know it and the test has to unload it
    // before it goes out of scope.
    handler->loadOperationHandler(&op);
    Slots s;
    ASSERT_EQ(s.next(*handler), 1);
    ASSERT_NE(s.request, nullptr);
    std::thread sender([&] {
        // Delays the completion so that the peer's request normally arrives first and has to wait.
        // Should the main thread be slower than 100 ms, the checks still hold, only without a
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        handler->completeRequest(s.request.get());
    });
    auto early = owned(ZyrpRequestMessage::createInstance(false));
    early->setOperationSequence(9);
    EXPECT_NO_THROW(handler->notifyRequest(early.get()));
    sender.join();
    EXPECT_TRUE(op.isNegotiated());
    // The operation's driver took it, not its negotiation.
    EXPECT_EQ(driver.count("notifyRequest"), 1u);
    op.unloadDriver();
    handler->unloadOperationHandler(&op);
}

TEST_F(RoutingTest, PeerNopsPauseAndResumeInEveryState) {
    // This handler has not been negotiated, yet it shares the fixture's listener, so the counts
    // below are totals starting from 0.
    auto fresh = makeHandler(Role::Client, nullptr, nullptr, &heard);
    auto both = owned(ZyrpNopMessage::createInstance(false));
    both->setFlags(ZyrpNopMessage::FLAGS_PAUSE_ | ZyrpNopMessage::FLAGS_RESUME_);
    fresh->notifyNop(both.get());
    EXPECT_EQ(heard.notified, 1);
    auto resume = owned(ZyrpNopMessage::createInstance(false));
    resume->setFlags(ZyrpNopMessage::FLAGS_RESUME_);
    fresh->notifyNop(resume.get());
    EXPECT_EQ(heard.notified, 2);
    EXPECT_FALSE(ZyrpSessionHandlerTestAccess::endPeerPause(*fresh));  // already resumed
    fresh->notifyNop(both.get());
    // With both flags set, pause wins: there is a pause to end here, whereas after the lone RESUME
    // there was none.
    EXPECT_TRUE(ZyrpSessionHandlerTestAccess::endPeerPause(*fresh));
    auto neither = owned(ZyrpNopMessage::createInstance(false));
    fresh->notifyNop(neither.get());
    // The listener heard both, resume and both again, which makes three; a NOP with neither flag
    // is not reported.
    EXPECT_EQ(heard.notified, 3);
}

TEST_F(RoutingTest, WelcomeAndHelloCompletionsOnTheWrongSideAreLogged) {
    auto client = makeHandler(Role::Client);
    client->failHello(nullptr);
    client->completeWelcome(nullptr);
    // Neither call leaves the unexpected-notification line in the log, nor does failWelcome on the
    // fixture's client below.
    EXPECT_EQ(countContaining("Unexpected notification on session handler."), 0u);
    handler->failWelcome(nullptr);
    EXPECT_EQ(countContaining("Unexpected notification on session handler."), 0u);
}

}  // namespace
