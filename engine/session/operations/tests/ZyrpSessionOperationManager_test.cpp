/*
 * Drives a session operation manager through fake drivers, settings and a fake hub, and checks
 * which operation each message, event, wait and signal reaches. Most tests go through ManagerTest:
 * admit() registers an operation with a loaded driver, start() uses up the passes that only mark
 * operations as started, and a Pass then collects what one nextMessage call hands out. Fields of
 * the fake driver choose what an operation offers, and its call counts show what the manager asked
 * of it. The listener keeps operation events as text and counts the messages handed out.
 */
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/operations/ZyrpOperationEventListener.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

using _zyr::proto::ZyrpMessageEvent;
using _zyr::proto::ZyrpOperationEvent;
using _zyr::proto::ZyrpSessionOperationHandler;
using _zyr::proto::ZyrpSessionOperationManager;
using _zyr::proto::ZyrpSessionPauseHandler;
using _zyr::proto::msg::ZyrpNopMessage;
using zyrsesstest::dispose;
using zyrsesstest::FakeDriver;
using zyrsesstest::FakeHub;
using zyrsesstest::FakeSettings;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpEvent;
using zyrsesstest::ZyrpMessage;
using zyrsesstest::ZyrpRequestMessage;
using zyrsesstest::ZyrpResponseMessage;
using zyrsesstest::ZyrpSignalMessage;

namespace {

// One object takes both listener roles, so a test finds the operation steps and the message count
// in one place. The empty overrides are there because a test has no use for those events.
class Heard : public _zyr::proto::ZyrpOperationEventListener, public _zyr::proto::ZyrpMessageEventListener {
public:
    void onNegotiating(const ZyrpOperationEvent& e) override { add("negotiating", e); }
    void onNegotiated(const ZyrpOperationEvent& e) override { add("negotiated", e); }
    void onNegotiationFailed(const ZyrpOperationEvent& e) override { add("failed", e); }
    void onLoaded(const ZyrpOperationEvent& e) override { add("loaded", e); }
    void onUnloaded(const ZyrpOperationEvent& e) override { add("unloaded", e); }
    void onNextMessage(const ZyrpMessageEvent&) override { ++nextMessages; }
    void onSent(const ZyrpMessageEvent&) override {}
    void onSendingFailed(const ZyrpMessageEvent&) override {}
    void onReceived(const ZyrpMessageEvent&) override {}
    void onNotified(const ZyrpMessageEvent&) override {}

    std::mutex lock;
    std::vector<std::string> steps;
    // Grows by one for each message reported as next; a pass that yields nothing leaves it alone.
    int nextMessages = 0;

private:
    // Listeners are told outside the manager's lock, from any thread.
    void add(const char* what, const ZyrpOperationEvent& e) {
        std::lock_guard<std::mutex> guard(lock);
        // The reason is written in decimal: sequence 1 failing with 0x8001 becomes "failed 1
        // 32769".
        steps.push_back(std::string(what) + " " + std::to_string(e.getSequence()) + " " +
                        std::to_string(e.getReason()));
    }
};

// A manager whose idle clock a test moves.
class ClockedManager : public ZyrpSessionOperationManager {
public:
    // A fixed start that only a test moves, so idle time passes without sleeping.
    Clock::time_point now = Clock::time_point(std::chrono::hours(1));

protected:
    // Read without a lock, so a test must move the clock before it starts a thread that uses the
    // manager.
    Clock::time_point _now() const override { return now; }
};

// One pass's slots, disposed of at the end.
struct Pass {
    // Each slot starts null, so a slot that is set after the constructor was filled by that one
    // call.
    ZyrpRequestMessage* request = nullptr;
    ZyrpResponseMessage* response = nullptr;
    _zyr::proto::msg::ZyrpFileRequestMessage* fileRequest = nullptr;
    _zyr::proto::msg::ZyrpDataChunkMessage* dataChunk = nullptr;
    _zyr::proto::msg::ZyrpFileResponseMessage* fileResponse = nullptr;
    _zyr::proto::msg::ZyrpFileSyncRequestMessage* syncRequest = nullptr;
    _zyr::proto::msg::ZyrpFileSyncResponseMessage* syncResponse = nullptr;
    _zyr::proto::msg::ZyrpTextBlockMessage* textBlock = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    ZyrpNopMessage* nop = nullptr;
    bool finished = false;
    int code = 0;

    // Makes exactly one nextMessage call. The second argument plays the sender's view that the
    // session is already aborted.
    Pass(ZyrpSessionOperationManager& m, bool aborted = false) {
        m.nextMessage(&request, &response, &fileRequest, &dataChunk, &fileResponse, &syncRequest, &syncResponse,
                      &textBlock, &signal, &nop, aborted, &finished, code);
    }
    // The messages belong to the Pass, so a pointer taken from it must not be used after its scope
    // ends.
    ~Pass() {
        dispose(request);
        dispose(response);
        dispose(signal);
        dispose(nop);
    }
    // Looks at the same four kinds that the destructor disposes of; the file, sync and text slots
    // do not count here.
    bool empty() const { return request == nullptr && response == nullptr && signal == nullptr && nop == nullptr; }
};

class ManagerTest : public ::testing::Test {
protected:
    // The listener goes in twice, once for each of its two interfaces.
    void SetUp() override { manager.init(&settings, &hub, &pauses, &heard, &heard, false); }

    // An operation negotiated, registered and with its driver loaded.
    TestOperation& admit(uint16_t sequence, uint8_t type = 0x02) {
        // Held by pointer so that the reference returned by one admit() stays valid when a later
        // one makes the vector grow.
        ops.push_back(std::make_unique<TestOperation>(sequence, type));
        drivers.push_back(std::make_unique<FakeDriver>());
        TestOperation& op = *ops.back();
        // The order matters: the operation first takes the negotiating place, then learns its
        // outcome, and only then is validated as established. Another operation cannot begin
        // negotiating while this one still holds the place.
        manager.loadOperationHandlerNegotiating(&op);
        op.negotiated(true);
        manager.validateOperationHandlerEstablished(&op);
        op.loadDriver(&drivers.back()->table);
        return op;
    }
    // The index is the order of admission, not the sequence: after admit(5) and admit(6),
    // driverOf(1) serves sequence 6.
    FakeDriver& driverOf(size_t i) { return *drivers[i]; }
    // Passes until one produced something (the first marks operations
    // started).
    void start() {
        // One pass starts one operation, so four are enough for the one or two that the tests
        // admit. Whatever a pass yields is thrown away at once, which is why tests set up a
        // driver's messages after this call.
        for (int i = 0; i < 4; ++i) Pass p(manager);
    }

    // Declared before the manager so that they are destroyed after it, since it was given their
    // addresses in SetUp.
    FakeSettings settings;
    FakeHub hub;
    ZyrpSessionPauseHandler pauses;
    Heard heard;
    ClockedManager manager;
    std::vector<std::unique_ptr<TestOperation>> ops;
    std::vector<std::unique_ptr<FakeDriver>> drivers;
};

TEST_F(ManagerTest, MessagesReachTheOperationOfTheirSequenceOnly) {
    admit(5);
    admit(6);
    std::unique_ptr<ZyrpRequestMessage> r(ZyrpRequestMessage::createInstance(false));
    r->setOperationSequence(6);
    // 77 is a marker: a change to 0 shows that an operation answered, while a code still at 77
    // shows that none was asked.
    int code = 77;
    manager.notifyRequest(r.get(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(driverOf(1).count("notifyRequest"), 1u);
    EXPECT_EQ(driverOf(0).count("notifyRequest"), 0u);

    r->setOperationSequence(9);  // nobody's
    code = 77;
    manager.notifyRequest(r.get(), code);
    EXPECT_EQ(code, 77);
    std::unique_ptr<ZyrpRequestMessage> level(ZyrpRequestMessage::createInstance(false));  // sequence 0
    manager.notifyRequest(level.get(), code);
    EXPECT_EQ(code, 77);
}

// A second operation under a taken sequence is admitted without an error, but messages for that
// sequence go on reaching the first one.
TEST_F(ManagerTest, TheFirstOperationRegisteredUnderASequenceKeepsIt) {
    admit(5);
    admit(5);
    std::unique_ptr<ZyrpRequestMessage> r(ZyrpRequestMessage::createInstance(false));
    r->setOperationSequence(5);
    int code = 0;
    manager.notifyRequest(r.get(), code);
    EXPECT_EQ(driverOf(0).count("notifyRequest"), 1u);
    EXPECT_EQ(driverOf(1).count("notifyRequest"), 0u);
}

TEST_F(ManagerTest, OperationsTakeTurnsNewestFirstAndStartOnTheirFirstPass) {
    admit(1);
    admit(2);
    // Far more requests than there are passes, so the order seen below comes from turn-taking and
    // not from a driver running dry.
    driverOf(0).requests = driverOf(1).requests = 100;
    {
        // A pass that starts an operation returns nothing, even though that operation already has
        // requests waiting.
        Pass p(manager);  // marks 2 started
        EXPECT_TRUE(p.empty());
    }
    {
        Pass p(manager);  // marks 1 started
        EXPECT_TRUE(p.empty());
    }
    std::vector<uint16_t> order;
    for (int i = 0; i < 4; ++i) {
        Pass p(manager);
        ASSERT_NE(p.request, nullptr);
        order.push_back(p.request->getOperationSequence());
    }
    // Sequence 2 was admitted last and goes first; after that the two alternate, although each
    // could fill every pass.
    EXPECT_EQ(order, (std::vector<uint16_t>{2, 1, 2, 1}));
    // Six passes ran, but the two that only started operations were not reported.
    EXPECT_EQ(heard.nextMessages, 4);
}

TEST_F(ManagerTest, AnAbortedSessionSendsOnlySignalsAndDropsTheRest) {
    admit(5);
    start();
    driverOf(0).requests = 1;
    driverOf(0).signals = 1;
    driverOf(0).signalReason = 0x9FFD;  // a session-level reason
    // The driver is still asked for its request, so its counter falls from 1 to 0, yet the slot
    // stays null. Only the signal comes through.
    Pass p(manager, true);
    EXPECT_EQ(p.request, nullptr);
    ASSERT_NE(p.signal, nullptr);
    // The signal keeps the operation's sequence even with a session-level reason.
    EXPECT_EQ(p.signal->getOperationSequence(), 5);
    EXPECT_EQ(driverOf(0).requests, 0);  // made and dropped
}

// An abort takes three passes: the caller's own reason, then 0x9FFA, then a request with the FIN
// flag under the same sequence.
TEST_F(ManagerTest, AnAbortSendsItsTwoSignalsThenTheFinRequest) {
    TestOperation& op = admit(5);
    start();
    op.abort(0x2001);
    std::vector<uint16_t> reasons;
    for (int i = 0; i < 2; ++i) {
        Pass p(manager);
        ASSERT_NE(p.signal, nullptr);
        EXPECT_EQ(p.signal->getOperationSequence(), 5);
        reasons.push_back(p.signal->getResetReason());
        int code = 0;
        // Completing a signal does not take it over; the Pass still disposes of it at the end of
        // the block.
        manager.completeSignal(p.signal, code);
    }
    EXPECT_EQ(reasons, (std::vector<uint16_t>{0x2001, 0x9FFA}));
    Pass fin(manager);
    ASSERT_NE(fin.request, nullptr);
    EXPECT_TRUE(fin.request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
    EXPECT_EQ(fin.request->getOperationSequence(), 5);
}

// Walks through an orderly close: our FIN request goes out, the peer's FIN comes in, and only then
// is the acknowledging response produced.
TEST_F(ManagerTest, FinRequestAndFinResponseCloseAnOperation) {
    TestOperation& op = admit(5);
    start();
    // With no requests left to come, the next pass yields a FIN request in place of an ordinary
    // one.
    driverOf(0).noMoreRequests = true;
    {
        Pass p(manager);
        ASSERT_NE(p.request, nullptr);
        EXPECT_TRUE(p.request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
        // Has to be reported inside this block, because the request is gone once the Pass ends.
        op.onFinSent(p.request);
    }
    {
        Pass p(manager);  // nothing more until the peer's FIN arrives
        EXPECT_EQ(p.response, nullptr);
    }
    // Made with true, unlike the ordinary requests in these tests, to stand for the peer's FIN.
    std::unique_ptr<ZyrpRequestMessage> peerFin(ZyrpRequestMessage::createInstance(true));
    peerFin->setOperationSequence(5);
    op.onNotifyFinReceived(peerFin.get());
    Pass p(manager);
    ASSERT_NE(p.response, nullptr);
    EXPECT_TRUE(p.response->hasFlags(ZyrpResponseMessage::FLAGS_ACK_));
    EXPECT_EQ(p.response->getOperationSequence(), 5);
    EXPECT_TRUE(op.isFinRespRequested());
}

// The sender's wait goes to the operations whose halves still ask for
// something; once none does, it is the session's own (127), which hears of
// the closing answers and NOPs the session makes itself. A wait inside a
// finished half's adapter, which nothing wakes, held the end of a local copy
// up to a quarter of a second.
TEST_F(ManagerTest, TheWaitSkipsOperationsThatAskForNothingMore) {
    admit(5);
    admit(6);
    start();
    // Sequence 5 now asks for nothing, so sequence 6 is the only one left to wait in.
    driverOf(0).noMoreRequests = true;
    int code = 0;
    manager.waitForNextMessage(10, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(driverOf(0).count("waitForNextMessage"), 0u);
    EXPECT_EQ(driverOf(1).count("waitForNextMessage"), 1u);

    driverOf(1).noMoreRequests = true;
    manager.waitForNextMessage(10, code);
    // The unchanged counts below show that neither driver was entered for this second wait.
    EXPECT_EQ(code, 127);
    EXPECT_EQ(driverOf(0).count("waitForNextMessage"), 0u);
    EXPECT_EQ(driverOf(1).count("waitForNextMessage"), 1u);
}

// A half's wait wakes only on its own adapter's changes. Alone, an
// operation's driver has the whole wait; beside another, the sender waits
// once on the wake-up every driver is handed, which either driver's change
// ends (also one that came before the wait), so that what one queues is
// taken at once: inside one driver a printing beside a listing waited out
// the listing's whole wait, and its own, at each of its steps. Once a driver
// is unloaded it holds the wake-up no longer.
TEST_F(ManagerTest, AWaitOverSeveralOperationsEndsOnAnyOfTheirChanges) {
    // 1,800,000,000 microseconds are 1,800 seconds, which still fits a 32-bit int. A wait that
    // returns within the minute allowed below can therefore only have been woken.
    constexpr int HALF_AN_HOUR_USEC = 1'800'000'000;
    admit(5);
    admit(6);
    start();
    int code = 0;
    // The drivers take the wake-up now: what they did before went unheard,
    // and the sender looks again at once.
    manager.waitForNextMessage(HALF_AN_HOUR_USEC, code);
    EXPECT_EQ(code, 0);
    for (size_t waker = 0; waker < 2; ++waker) {
        SCOPED_TRACE(waker);
        // The async policy forces a real thread. A deferred task would run only at get(), and
        // wait_for would never report it as ready.
        auto wait = std::async(std::launch::async, [&] {
            int waitCode = 0;
            manager.waitForNextMessage(HALF_AN_HOUR_USEC, waitCode);
            return waitCode;
        });
        // The wake may come before the other thread has begun to wait; it must end that wait all
        // the same.
        ASSERT_TRUE(driverOf(waker).wakeSender());
        const bool ended = wait.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        // The future's destructor blocks until its task ends, so a stuck wait is woken by hand
        // before the assertion leaves the test. Otherwise a failure would hang for the rest of the
        // half hour.
        if (!ended) manager.wakeForNextMessage();
        ASSERT_TRUE(ended);
        EXPECT_EQ(wait.get(), 0);
    }
    // Three waits have run by now, but each driver was handed the wake-up just once.
    EXPECT_EQ(driverOf(0).count("setSenderWake"), 1u);
    EXPECT_EQ(driverOf(1).count("setSenderWake"), 1u);
    // While two operations were asking, the wait was never given to a single driver.
    EXPECT_TRUE(driverOf(0).waits().empty());
    EXPECT_TRUE(driverOf(1).waits().empty());

    // Only sequence 6 still asks, so its driver gets the full 10 as its own wait.
    driverOf(0).noMoreRequests = true;
    manager.waitForNextMessage(10, code);
    EXPECT_EQ(driverOf(1).waits(), std::vector<unsigned>{10});
    manager.unloadOperationHandler(ops[0].get());
    // The second call takes the wake-up back, after which the driver has nothing to wake.
    EXPECT_EQ(driverOf(0).count("setSenderWake"), 2u);
    EXPECT_FALSE(driverOf(0).wakeSender());
}

TEST_F(ManagerTest, AnEmptyTableHasOnlyTheSessionsOwnMessages) {
    int code = 0;
    manager.waitForNextMessage(10, code);
    EXPECT_EQ(code, 127);
    // 55 is a marker that must survive, as there is no operation to ask for an event.
    code = 55;
    ZyrpEvent* event = nullptr;
    manager.nextEvent(&event, code);
    EXPECT_EQ(code, 55);
    // With no operations the answer is yes, since nobody is left who could make a request.
    EXPECT_TRUE(manager.isNotAnyMoreRequestesPerformed(code));
    // A local pause is the session's own business, so it yields a NOP with the pause flag even
    // with an empty table.
    pauses.pause(true);
    Pass p(manager);
    ASSERT_NE(p.nop, nullptr);
    EXPECT_TRUE(p.nop->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_));
}

TEST_F(ManagerTest, EventCompletionsReachTheOperationThatAskedForThem) {
    admit(5);
    admit(6);
    // Only the first driver has an event, so the completion must find its way back there by the
    // event's sequence.
    driverOf(0).events = 1;
    ZyrpEvent* event = nullptr;
    int code = 0;
    manager.nextEvent(&event, code);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getOperationSequence(), 5);
    manager.completeEvent(event, code);
    EXPECT_EQ(driverOf(0).count("completeEvent"), 1u);
    EXPECT_EQ(driverOf(1).count("completeEvent"), 0u);
    // The operation is still in the table, so completing the event did not free it and the test
    // has to.
    delete event;
}

TEST_F(ManagerTest, AnEventWhoseOperationLeftTheTableIsFreedOnCompletionOrFailure) {
    // An operation can be unloaded between handing an event out and the
    // event handler finishing it; nobody else is left to free the event.
    struct Counted : ZyrpEvent {
        // Sequence 9 belongs to nobody here, as only 5 is admitted. The destructor counts, so a
        // leak and a double free both show up as a total other than 2.
        explicit Counted(int& freed) : freed(freed) { setOperationSequence(9); }
        ~Counted() override { ++freed; }
        int& freed;
    };
    admit(5);
    int freed = 0;
    int code = 0;
    // Ownership passes to the manager with the call, so the test must not delete these events
    // itself.
    manager.completeEvent(new Counted(freed), code);
    manager.failEvent(new Counted(freed), code);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(driverOf(0).count("completeEvent"), 0u);
}

TEST_F(ManagerTest, NoManagerLockIsHeldWhileADriverEntryRuns) {
    admit(5);
    // The driver calls back into the manager from inside every entry; a lock
    // held across the call would deadlock here.
    driverOf(0).reenter = [this] {
        // Retaining takes a reference, which must be given back or a later unload would wait for
        // it.
        if (ZyrpSessionOperationHandler* h = manager.retainOperationHandler(5, false, false)) h->release();
    };
    int code = 0;
    manager.noFurtherNotification(code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(manager.isNotAnyMoreNotificationArizes(code));
    // The passes and the notification below bring the callback into more driver entries than the
    // two questions above.
    start();
    std::unique_ptr<ZyrpRequestMessage> r(ZyrpRequestMessage::createInstance(false));
    r->setOperationSequence(5);
    manager.notifyRequest(r.get(), code);
    EXPECT_EQ(driverOf(0).count("notifyRequest"), 1u);
}

// A driver can fail in two ways, by throwing or by setting a code. The manager must pass on either
// one and still drop the reference it took for the call.
TEST_F(ManagerTest, ADriverFailureInTheCrossOperationQuestionsPassesThroughAndReleases) {
    TestOperation& op = admit(5);
    driverOf(0).throwIn = "noTransportWorkAnyMore";
    int code = 0;
    EXPECT_THROW(manager.noTransportWorkAnyMore(code), _zyr::proto::ZyrpException);
    // Cleared first, so that the code is the only failure left in the second half.
    driverOf(0).throwIn.clear();
    driverOf(0).failIn = "noTransportWorkAnyMore";
    driverOf(0).failCode = 129;
    manager.noTransportWorkAnyMore(code);
    EXPECT_EQ(code, 129);
    manager.unloadOperationHandler(&op);  // would wait forever on a leaked reference
    // Reason 0, because this operation was neither refused nor aborted.
    EXPECT_EQ(heard.steps.back(), "unloaded 5 0");
}

TEST_F(ManagerTest, ASecondNegotiationWaitsForTheFirst) {
    TestOperation first(1);
    TestOperation second(2);
    manager.loadOperationHandlerNegotiating(&first);
    // Blocks inside the call while the first operation holds the negotiating place, hence the
    // extra thread.
    std::thread waiter([&] { manager.loadOperationHandlerNegotiating(&second); });
    first.negotiated(false, 0x8001);
    manager.unloadOperationHandler(&first);
    // Returns only if unloading the first operation freed the place. Joining also makes the
    // listener's steps safe to read without its lock.
    waiter.join();
    ZyrpSessionOperationHandler* negotiating = manager.getOperationHandlerNegotiating();
    EXPECT_EQ(negotiating, &second);
    // The getter hands out a reference of its own, which the caller gives back.
    negotiating->release();
    // Searched for rather than taken as the last step, since later steps follow it.
    EXPECT_NE(std::find(heard.steps.begin(), heard.steps.end(), "failed 1 32769"), heard.steps.end());
}

TEST_F(ManagerTest, TheLastOperationLeavingPausesTheSessionExceptTheLogout) {
    settings.pauseOutOfOperation = true;
    TestOperation& op = admit(5);
    // The table is now empty and the setting asks for a pause in that state, so the session pauses
    // itself.
    manager.unloadOperationHandler(&op);
    EXPECT_TRUE(pauses.isPausingByLocal());
    TestOperation& logout = admit(6, ZyrpSessionOperationHandler::TYPE_LOGOUT_);  // resumes
    EXPECT_FALSE(pauses.isPausingByLocal());
    // The table is empty again, but the operation that left was a logout, so no pause follows.
    manager.unloadOperationHandler(&logout);
    EXPECT_FALSE(pauses.isPausingByLocal());
}

TEST_F(ManagerTest, APauseTheLastOperationLeftOpenEndsWithIt) {
    TestOperation& op = admit(5);
    // A pause that is still open when the table empties must not outlive the operation that asked
    // for it.
    pauses.pause(true);  // its resume never came
    manager.unloadOperationHandler(&op);
    EXPECT_FALSE(pauses.isPausingByLocal());
    // Its resume, coming through after all, finds nothing to end.
    EXPECT_FALSE(pauses.endLocalPause());
    // The next operation pauses and resumes as the first would have.
    TestOperation& next = admit(6);
    // State left over from the first pause would show here as an exception.
    EXPECT_NO_THROW(pauses.pause(true));
    EXPECT_NO_THROW(pauses.unpause(true));
    manager.unloadOperationHandler(&next);
}

// A "transfer encoding" that upper-cases, so that a test sees the
// conversion.
class UpperCase : public _zyr::proto::ZyrpSessionStringConverter {
public:
    // Returns a new string that the caller owns. The length is narrowed to 16 bits, so the text
    // must stay below 65,536 bytes.
    _zyr::proto::ZyrpString* convert(const std::string& host) const override {
        std::string up = host;
        // toupper is undefined for negative values, so each char goes through unsigned char first.
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return new _zyr::proto::ZyrpString(static_cast<uint16_t>(up.size()),
                                           reinterpret_cast<const uint8_t*>(up.data()));
    }
    std::string invert(const _zyr::proto::ZyrpString&) const override { return {}; }
};

TEST_F(ManagerTest, TheEnvironmentModifiersOutcomeGoesOutInOneSessionResponse) {
    manager.onPrivilegeSeparationPerformed();  // none: nothing to answer
    {
        Pass p(manager);
        EXPECT_EQ(p.response, nullptr);
    }
    // Two outcomes: "lang" succeeded with error code 0, "tz" failed with code 2.
    settings.modifiers = {{1, true, "lang", "c", 0}, {2, false, "tz", "", 2}};
    // Names have to be converted before they go out, so modifiers without a converter are an
    // error. The failed call loses nothing, and the retry below reports both.
    EXPECT_THROW(manager.onPrivilegeSeparationPerformed(), sefo::_rt::SefoIllegalStateException);
    UpperCase converter;
    manager.setStringConverter(&converter);
    manager.onPrivilegeSeparationPerformed();
    Pass p(manager);
    ASSERT_NE(p.response, nullptr);
    EXPECT_TRUE(p.response->isSessionLayerMessage());
    ASSERT_EQ(p.response->getNumberOfEnvironmentModifiers(), 2u);
    // The iterator starts before the first modifier, so one step is needed before anything can be
    // read.
    p.response->resetEnvironmentModifierIterator();
    p.response->nextEnvironmentModifier();
    // The name comes as a pointer and a separate length, and both are used to build the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.response->getEnvironmentModifierNamePtr()),
                          p.response->getEnvironmentModifierNameLength()),
              "LANG");
    // The successful modifier carries 0x01 and not 0x40; the failed one below carries 0x40 along
    // with its code.
    EXPECT_TRUE(p.response->hasEnvironmentModifierFlags(0x01));
    EXPECT_FALSE(p.response->hasEnvironmentModifierFlags(0x40));
    p.response->nextEnvironmentModifier();
    EXPECT_EQ(p.response->getEnvironmentModifierErrorCode(), 2);
    EXPECT_TRUE(p.response->hasEnvironmentModifierFlags(0x40));
    EXPECT_EQ(heard.nextMessages, 1);
}

TEST(ZyrpSessionOperationManagerIdleTest, AnIdleSessionTimesOutOnce) {
    FakeSettings settings;
    settings.idleTimeout = 30;
    FakeHub hub;
    ZyrpSessionPauseHandler pauses;
    ClockedManager manager;
    manager.init(&settings, &hub, &pauses, nullptr, nullptr, false);
    // One second past the limit of 30. The clock moves after init, so the 31 seconds count as idle
    // time.
    manager.now += std::chrono::seconds(31);
    ZyrpSessionOperationHandler* next = nullptr;
    // Waiting for an operation blocks, so it runs beside the passes that must hand out the timeout
    // signal.
    std::thread waiter([&] { next = manager.waitForNextOperation(); });
    Pass* pass = nullptr;
    // The other thread may not be waiting yet, so passes repeat until one brings the signal. That
    // last Pass is kept on the heap to hold the signal beyond the loop.
    while (true) {
        pass = new Pass(manager);
        if (pass->signal != nullptr) break;
        delete pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(pass->signal->getResetReason(), ZyrpReasonCodes::REASON_IDLE_TIMEOUT);
    EXPECT_TRUE(pass->signal->isSessionLayerMessage());
    TestOperation late(1);
    // Once the timeout signal has been handed out, no new operation may begin.
    EXPECT_THROW(manager.loadOperationHandlerNegotiating(&late), sefo::_rt::SefoIllegalStateException);
    // Lets the waiting thread go, with null as its answer; joining before this call could block.
    manager.completeIdlingTimeoutSignal();
    waiter.join();
    EXPECT_EQ(next, nullptr);
    delete pass;
    // The clock still stands past the limit, but the signal is not made a second time.
    Pass again(manager);
    EXPECT_EQ(again.signal, nullptr);
}

}  // namespace
