/*
 * Checks a session handler through its life: creation per role, the negotiation and authentication
 * outcomes, abort reasons, the operations loaded into it, and its end. Handlers come from
 * makeHandler, while ZyrpSessionHandlerTestAccess sets or reads state that the tests do not reach
 * through the handler itself. Many expectations count captured log lines, so a test that walks a
 * table of cases calls SetUp again where each row needs its own count. The later tests use a
 * second fixture, which finishes a plain negotiation first and keeps the admitted operations alive
 * until they are unloaded.
 */
#include "engine/session/handler/ZyrpSessionHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpEvent.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

using _zyr::proto::ZyrpException;
using zyrsesstest::AuthenticationHeard;
using zyrsesstest::FakeDriver;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpSessionHandler;
using zyrsesstest::ZyrpSessionHandlerTestAccess;
using zyrsesstest::ZyrpSessionProperties;

namespace session_handler_test {

class SessionHandlerTest : public session_log_capture::SessionLogCapture {};

constexpr uint8_t PLAIN = 1;
constexpr uint8_t AES_CBC = 0x02;  // authenticates with a message digest
constexpr uint8_t AES_GCM = 0x31;  // authenticates itself
constexpr uint8_t DIGEST_NONE = 1;
constexpr uint8_t DIGEST_SHA1 = 5;

// Returns a bare pointer that the tests pass straight to makeHandler and do not delete themselves.
// A transformation of 0 stands for a cipher that was never decided.
ZyrpSessionProperties* propertiesWith(uint8_t transformation, uint8_t digest) {
    ZyrpSessionProperties* p = ZyrpSessionProperties::createInstance(1);
    p->setBlockCipherTransformation(transformation, true, true, false);
    p->setMessageDigset(digest, 160);
    return p;
}

TEST_F(SessionHandlerTest, EachRoleHasItsOwnSecurityMachineryAndTheLoopbackNone) {
    struct Case {
        Role role;
        bool accepting, loopback, security;
        // One digit per handler, 1 where it must exist: the client's "1010" means both requesting
        // handlers and neither accepting one.
        const char* handlers;  // requesting cert, accepting cert, requesting auth, accepting auth
    };
    const Case cases[] = {
        {Role::Client, false, false, true, "1010"},
        {Role::Server, true, false, true, "0101"},
        {Role::LoopbackClient, false, true, false, "0000"},
        {Role::LoopbackServer, true, true, false, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zyrsesstest::roleName(c.role));
        auto h = makeHandler(c.role);
        EXPECT_EQ(h->isAcceptingSide(), c.accepting);
        EXPECT_EQ(h->isLoopback(), c.loopback);
        // Comparing with the flag checks both directions: a loopback role must have no key
        // manager, just as a networked role must have one.
        EXPECT_EQ(ZyrpSessionHandlerTestAccess::keyManager(*h) != nullptr, c.security);
        EXPECT_EQ(ZyrpSessionHandlerTestAccess::hasKeyExchangeHandler(*h), c.security);
        EXPECT_EQ(ZyrpSessionHandlerTestAccess::certAndAuthHandlers(*h), c.handlers);
        EXPECT_FALSE(h->isNegotiated());
        EXPECT_FALSE(h->isAborted());
        EXPECT_TRUE(h->require2ndSequence());
        EXPECT_TRUE(h->canAcceptFurtherOperation());
        EXPECT_THROW(h->getNegotiatingProtocolVersion(), sefo::_rt::SefoIllegalStateException);
        EXPECT_THROW(h->getValidatedProtocolVersion(), sefo::_rt::SefoIllegalStateException);
        EXPECT_THROW(h->exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
        EXPECT_THROW(h->importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    }
    // Each role makes four refused calls, 16 in all, but only two of the four are expected to log
    // this line: 4 roles x 2 = 8.
    EXPECT_EQ(countContaining("Internal error."), 8u);
}

TEST_F(SessionHandlerTest, FactoriesRefuseMissingPropertiesAndAMissingBackEnd) {
    EXPECT_THROW(ZyrpSessionHandler::createInstanceAsClient(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr),
                 sefo::_rt::SefoNullPointerException);
    // With a back end supplied, the missing properties are the only null that both this call and
    // the next one have to differ in.
    zyrsesstest::SilentBackEnd backEnd;
    EXPECT_THROW(ZyrpSessionHandler::createInstanceAsServer(nullptr, nullptr, &backEnd),
                 sefo::_rt::SefoNullPointerException);
    // The factory throws before a handler exists, so the properties stay with this unique_ptr. A
    // refusing factory that deleted them would cause a double delete here.
    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(1));
    EXPECT_THROW(ZyrpSessionHandler::createInstanceAsServer(properties.get(), nullptr, nullptr),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrpSessionHandler::createInstanceAsLocalLoopbackClient(nullptr, nullptr, nullptr),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(nullptr, nullptr),
                 sefo::_rt::SefoNullPointerException);
}

// The requesting roles start from the process's current directory unless
// a working directory was given; the accepting roles leave it to the
// authentication.
TEST_F(SessionHandlerTest, RequestingRolesWorkInTheCurrentDirectoryUnlessOneWasGiven) {
    char current[4096] = {};
    // An assertion rather than an expectation, because every comparison below would be meaningless
    // with an unfilled buffer.
    ASSERT_NE(::getcwd(current, sizeof current), nullptr);
    for (const Role role : {Role::Client, Role::LoopbackClient, Role::Server, Role::LoopbackServer}) {
        const bool requesting = role == Role::Client || role == Role::LoopbackClient;
        auto fresh = makeHandler(role);
        EXPECT_EQ(fresh->getWorkingDirectory(), requesting ? std::string(current) : std::string());
        // Made anew for each role, since each instance goes to a handler of its own.
        ZyrpSessionProperties* given = ZyrpSessionProperties::createInstance(1);
        given->setWorkingDirectory("/srv/given");
        EXPECT_EQ(makeHandler(role, given)->getWorkingDirectory(), "/srv/given");
    }
}

TEST_F(SessionHandlerTest, TheFirstReasonsWinAndTheNegotiationFailureOutranksTheAbort) {
    auto h = makeHandler(Role::Client);
    // A reason of 0 is no abort at all: the handler stays usable and the next reason still counts
    // as the first.
    h->_abort(0);
    EXPECT_FALSE(h->isAborted());
    h->_abort(0xB001);
    h->_abort(0xFFFE);
    EXPECT_TRUE(h->isAborted());
    EXPECT_EQ(h->getAbortReason(), 0xB001);
    // The log prints the reason in decimal, 0xB001 = 45057. One line for three calls shows that
    // neither the zero nor the second reason was acted on.
    EXPECT_EQ(countContaining("abort done 45057"), 1u);

    auto g = makeHandler(Role::Server);
    g->_setAbortReasonOnNegotiation(0x9009);
    g->_setAbortReasonOnNegotiation(0x9008);
    // The abort comes last and with a reason of its own, yet getAbortReason must answer 0x9009,
    // the reason recorded for the negotiation.
    g->_abort(0xBFFC);
    EXPECT_EQ(g->getReasonOnNegotiationFailure(), 0x9009);
    EXPECT_EQ(g->getAbortReason(), 0x9009);
    EXPECT_EQ(countContaining("set_abort_reason_on_nego error set (9009)."), 1u);
    // The skip line names the reason that was kept, 9009, and not the refused 9008.
    EXPECT_EQ(countContaining("set_abort_reason_on_nego skipped [already_set] (9009)."), 1u);
    EXPECT_FALSE(g->canAcceptFurtherOperation());
}

// The establishment check over the roles, ciphers, digests and keys; its
// reason is logged once, and not after a failed authentication.
TEST_F(SessionHandlerTest, TheSessionIsEstablishedOnlyWithACipherADigestAndAKeyWhereTheyAreNeeded) {
    struct Case {
        const char* name;
        Role role;
        uint8_t transformation, digest;
        bool keys, positive, established;
        // The one line the refusal must log, or null where the row checks no log line.
        const char* logged;
    };
    const Case cases[] = {
        {"refused outcome", Role::Client, AES_GCM, DIGEST_SHA1, true, false, false, nullptr},
        {"loop-back needs no key", Role::LoopbackServer, AES_CBC, DIGEST_NONE, false, true, true, nullptr},
        {"plain", Role::Server, PLAIN, DIGEST_NONE, false, true, true, nullptr},
        {"nothing decided", Role::Client, 0, DIGEST_SHA1, false, true, false,
         "You could not decide a cipher for communication security including plain mode."},
        {"digest not safe", Role::Client, AES_CBC, DIGEST_NONE, true, true, false,
         "A cipher is available, but any secure message digest for it is not available."},
        {"no key", Role::Server, AES_GCM, DIGEST_NONE, false, true, false,
         "A cipher is chosen, but no protection key for session messages was setup."},
        {"everything", Role::Client, AES_CBC, DIGEST_SHA1, true, true, true, nullptr},
        {"self-authenticating cipher", Role::Server, AES_GCM, DIGEST_NONE, true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the log count over, so that each row's expected single line is counted apart from
        // those of earlier rows.
        SetUp();
        auto h = makeHandler(c.role, propertiesWith(c.transformation, c.digest));
        // Set before the negotiation finishes, because an established session must then show this
        // version in its properties. A session that is not established leaves 0 there.
        ZyrpSessionHandlerTestAccess::setNegotiatingProtocolVersion(*h, 0x21);
        if (c.keys) zyrsesstest::exchangeKeys(*h);
        EXPECT_EQ(h->_finishNegotiation(c.positive), c.established);
        EXPECT_TRUE(h->isNegotiated());
        EXPECT_FALSE(h->require2ndSequence());
        EXPECT_EQ(h->isEstablished(), c.established);
        EXPECT_EQ(h->getProperties()->getNegotiatedProtocolVersion(), c.established ? 0x21 : 0);
        // The check looks at cipher, digest and key, not at the outcome. The row "refused outcome"
        // has all three, so the check answers true although the session is not established; "no
        // key" answers false.
        EXPECT_EQ(h->_checkEstablished(), c.established || !c.positive);
        if (c.logged != nullptr) {
            // Both _finishNegotiation and _checkEstablished have run by now, so a count of 1 also
            // shows that the repeated check does not log its reason again.
            EXPECT_EQ(countContaining(c.logged), 1u);
        }
    }
    SetUp();
    // The same undecided cipher and digest as in the row "nothing decided", but after a failed
    // authentication and with a refused outcome, so the reason must stay out of the log.
    auto quiet = makeHandler(Role::Client, propertiesWith(0, DIGEST_SHA1));
    ZyrpSessionHandlerTestAccess::setAuthentication(*quiet, true, false);
    quiet->_finishNegotiation(false);
    EXPECT_EQ(countContaining("You could not decide a cipher"), 0u);
}

TEST_F(SessionHandlerTest, FinishingANegotiationOnItsOwnNeedsApplicationIsolationAndHappensOnce) {
    auto h = makeHandler(Role::Client, propertiesWith(PLAIN, DIGEST_NONE));
    // The refusal must leave the handler unnegotiated, since the same handler finishes normally
    // further down once isolation is set.
    EXPECT_THROW(h->finishNegotiation(), sefo::_rt::SefoUnsupportedOperationException);
    ZyrpSessionHandlerTestAccess::setApplicationIsolation(*h, true);
    ZyrpSessionHandlerTestAccess::setAuthentication(*h, true, true);
    h->finishNegotiation();
    EXPECT_TRUE(h->isEstablished());
    // Comes after the session was established, so the second finishNegotiation must neither
    // evaluate it nor log again. The handler below records the same reason before finishing and is
    // refused.
    h->_setAbortReasonOnNegotiation(0x9009);
    h->finishNegotiation();
    EXPECT_TRUE(h->isEstablished());
    EXPECT_EQ(countContaining("finish_neg negotiated"), 1u);

    auto refused = makeHandler(Role::Server, propertiesWith(PLAIN, DIGEST_NONE));
    ZyrpSessionHandlerTestAccess::setApplicationIsolation(*refused, true);
    ZyrpSessionHandlerTestAccess::setAuthentication(*refused, true, true);
    refused->_setAbortReasonOnNegotiation(0x9009);
    refused->finishNegotiation();
    EXPECT_TRUE(refused->isNegotiated());
    EXPECT_FALSE(refused->isEstablished());
}

// A protocol version, once set, stays: the same one again is accepted
// quietly, another one is an internal fault that changes nothing.
TEST_F(SessionHandlerTest, AProtocolVersionIsSetOnceAndADifferentOneIsRefused) {
    struct Case {
        const char* which;
        void (*set)(ZyrpSessionHandler&, uint8_t);
        // A pointer to member, while set is a plain function that takes the handler; one row can
        // thus drive either version through the same steps.
        uint8_t (ZyrpSessionHandler::*get)() const;
    };
    const Case cases[] = {
        {"negotiating", ZyrpSessionHandlerTestAccess::setNegotiatingProtocolVersion,
         &ZyrpSessionHandler::getNegotiatingProtocolVersion},
        {"validated", ZyrpSessionHandlerTestAccess::setValidatedProtocolVersion,
         &ZyrpSessionHandler::getValidatedProtocolVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        // Without this the second row would still see the "Internal error." line of the first and
        // fail its count of 0.
        SetUp();
        auto h = makeHandler(Role::Server);
        c.set(*h, 0x19);
        EXPECT_NO_THROW(c.set(*h, 0x19));
        EXPECT_EQ(countContaining("Internal error."), 0u);
        EXPECT_THROW(c.set(*h, 0x18), sefo::_rt::SefoIllegalStateException);
        // A unique_ptr has no ->* operator, hence the dereference first. The value must still be
        // 0x19 after the refused 0x18.
        EXPECT_EQ(((*h).*c.get)(), 0x19);
        // The message shows versions as major.minor: 0x19 appears as 3.1 and 0x18 as 3.0.
        const std::string different =
            std::string("Different ") + c.which + " protocol version is found (current=3.1, new=3.0).";
        EXPECT_EQ(countContaining(different), 1u);
        EXPECT_EQ(countContaining("Internal error."), 1u);
    }
}

TEST_F(SessionHandlerTest, TheAuthenticationOutcomeReachesTheListenerAndWipesThePassphraseCache) {
    for (bool succeeded : {true, false}) {
        SCOPED_TRACE(succeeded);
        AuthenticationHeard heard;
        auto h = makeHandler(Role::Client, nullptr, &heard);
        // Filled before the authentication ends, so that the missing cache afterwards is the work
        // of _finishAuthentication, on success and failure alike.
        ZyrpSessionHandlerTestAccess::cachePassphrase(*h, "secret passphrase");
        EXPECT_EQ(h->_finishAuthentication(succeeded), succeeded);
        EXPECT_TRUE(h->isAuthenticationFinished());
        EXPECT_EQ(h->isAuthenticationCompleted(), succeeded);
        EXPECT_EQ(h->isAuthenticationFailed(), !succeeded);
        EXPECT_FALSE(ZyrpSessionHandlerTestAccess::hasPassphraseCache(*h));
        ASSERT_EQ(heard.heard.size(), 1u);
        EXPECT_EQ(heard.heard[0], succeeded ? "authenticated" : "failed");
        // The test gives no reason itself: a plain failure must reach the listener as 0x9008, a
        // success as 0.
        EXPECT_EQ(heard.lastReason, succeeded ? 0 : 0x9008);
        EXPECT_EQ(heard.lastUser, "alice");
        EXPECT_EQ(heard.lastHost, "peer.example.test");
    }
    // Counted over both passes, as the log is not reset between them: one clearing each for
    // success and failure.
    EXPECT_EQ(countContaining("finish_auth passphrase_cache_cleared [auth_evt_listener]."), 2u);
    EXPECT_EQ(countContaining("secret passphrase"), 0u);
}

// A thread waiting for the authentication's or the negotiation's end (as
// the accepting session waits for its handler) wakes when it ends, long
// before its bound: the end wakes the handler's waiters.
TEST_F(SessionHandlerTest, TheEndOfTheAuthenticationOrOfTheNegotiationWakesItsWaiter) {
    struct Case {
        const char* which;
        void (*finish)(ZyrpSessionHandler&);
        bool (ZyrpSessionHandler::*ended)() const;
    };
    const Case cases[] = {
        {"authentication", [](ZyrpSessionHandler& h) { h._finishAuthentication(false); },
         &ZyrpSessionHandler::isAuthenticationFinished},
        {"negotiation", [](ZyrpSessionHandler& h) { h._finishNegotiation(true); }, &ZyrpSessionHandler::isNegotiated},
    };
    // 60 seconds. The limit of 20 seconds below lies far under it, so a waiter that slept until
    // its bound cannot pass, while a slow machine still can.
    constexpr uint32_t BOUND_MICROSECONDS = 60000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        auto h = makeHandler(Role::Server, propertiesWith(PLAIN, DIGEST_NONE));
        std::atomic<bool> waiting{false};
        // Not atomic: the waiter writes it before it ends, and it is read only after the join.
        std::chrono::steady_clock::duration waited{};
        std::thread waiter([&] {
            const auto start = std::chrono::steady_clock::now();
            waiting = true;
            h->waitForStateChange(BOUND_MICROSECONDS, [&] { return ((*h).*c.ended)(); });
            waited = std::chrono::steady_clock::now() - start;
        });
        while (!waiting) std::this_thread::yield();
        // The flag goes up before the wait is entered, so it proves only that the thread runs. The
        // pause gives the thread time to be inside the wait when the end comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.finish(*h);
        waiter.join();
        EXPECT_TRUE(((*h).*c.ended)());
        EXPECT_LT(waited, std::chrono::seconds(20));
    }
}

// A plain session whose operations are registered as the session classes
// do it.
class SessionOperationsTest : public SessionHandlerTest {
protected:
    // The negotiation is finished here, so each test starts with an established session that needs
    // no key, its cipher being plain.
    void SetUp() override {
        SessionHandlerTest::SetUp();
        handler = makeHandler(Role::Server, propertiesWith(PLAIN, DIGEST_NONE));
        handler->_finishNegotiation(true);
    }
    // Loads, marks as negotiated, then validates, in this order. The handler gets a bare pointer
    // while ops owns the operation; the returned reference survives growth of the vector, because
    // only the unique_ptrs move.
    TestOperation& admit(uint16_t sequence) {
        ops.push_back(std::make_unique<TestOperation>(sequence));
        TestOperation& op = *ops.back();
        handler->loadOperationHandler(&op);
        op.negotiated(true);
        handler->validateOperationHandler(&op);
        return op;
    }
    // Members are destroyed in reverse order, ops before handler, so the handler must give up its
    // pointers here, while the operations still exist.
    void TearDown() override {
        for (auto& op : ops) handler->unloadOperationHandler(op.get());
        SessionHandlerTest::TearDown();
    }

    std::unique_ptr<ZyrpSessionHandler> handler;
    std::vector<std::unique_ptr<TestOperation>> ops;
};

TEST_F(SessionOperationsTest, NoDriverFailsTheCompletionOfAnEventButNotItsNotification) {
    TestOperation& op = admit(3);
    FakeDriver gone;
    gone.table.context = nullptr;  // a driver whose half has gone
    op.loadDriver(&gone.table);
    _zyr::proto::evt::ZyrpEvent event(1, _zyr::proto::evt::ZyrpEvent::FROM_SESS_);
    // Matches the sequence of the operation admitted above, the one whose driver has a null
    // context.
    event.setOperationSequence(3);
    EXPECT_NO_THROW(handler->notifyEvent(&event));
    EXPECT_THROW(handler->completeEvent(&event), ZyrpException);
    EXPECT_THROW(handler->failEvent(&event), ZyrpException);
    EXPECT_NO_THROW(handler->completeEvent(nullptr));
    EXPECT_THROW(handler->nextEvent(nullptr), sefo::_rt::SefoNullPointerException);
    // Starts out non-null, so the null afterwards shows that nextEvent wrote the slot and did not
    // merely leave it alone.
    _zyr::proto::evt::ZyrpEvent* next = &event;
    handler->nextEvent(&next);
    EXPECT_EQ(next, nullptr);
    // The operation belongs to the fixture and outlives this local driver, so the table must be
    // unloaded before the test returns.
    op.unloadDriver();
}

TEST_F(SessionOperationsTest, TheWaitForAnOperationEndsAtOnceWithoutADriverAndOnAnAbort) {
    TestOperation& driverless = admit(4);
    EXPECT_THROW(handler->waitForOperationTerminated(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_FALSE(handler->waitForOperationTerminated(&driverless));

    TestOperation& level = admit(5);
    level.sessionLevel(true);
    std::atomic<bool> returned{false};
    // Starts as true, so that the false expected at the end can only come from the wait itself.
    bool finished = true;
    std::thread waiter([&] {
        finished = handler->waitForOperationTerminated(&level);
        returned = true;
    });
    EXPECT_FALSE(returned.load());
    handler->_abort(0xB001);
    // The join also orders the waiter's write to finished, a plain bool, before the read below.
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(finished);
}

TEST_F(SessionOperationsTest, AnAbortedSessionWithAPendingNopIsFinishedOnlyWhenForced) {
    EXPECT_FALSE(handler->isFinished(false));
    handler->_abort(0x9FFD);
    // The abort alone is not enough for an unforced finish while this NOP is pending; forcing
    // disregards it.
    ZyrpSessionHandlerTestAccess::prepareNop(*handler);
    EXPECT_FALSE(handler->isFinished(false));
    EXPECT_TRUE(handler->isFinished(true));
}

// A wait for the session's end ends with the abort that ends it, not with
// its bound; an unended session answers false once the bound has passed.
TEST_F(SessionOperationsTest, AWaitForTheEndEndsWithTheAbort) {
    // The bound is in microseconds, so this waits about a millisecond on a live session. The wait
    // below has 60 seconds.
    EXPECT_FALSE(handler->waitForFinished(1000));
    bool finished = false;
    std::thread waiter([&] { finished = handler->waitForFinished(60u * 1000 * 1000); });
    handler->_abort(0xB001);
    waiter.join();
    EXPECT_TRUE(finished);
}

TEST_F(SessionOperationsTest, NoOperationLoadsIntoACompletedOrAbortedSession) {
    handler->noFurtherOperations();
    // The second call must change nothing, which the single log line confirms.
    handler->noFurtherOperations();
    EXPECT_EQ(countContaining("no_further_op ..."), 1u);
    EXPECT_TRUE(handler->isCompleted());
    EXPECT_TRUE(handler->isFinished(false));
    TestOperation op(6);
    // Caught by hand because the reason in the exception matters, which EXPECT_THROW would not
    // show. Reaching ADD_FAILURE means that the load was wrongly accepted.
    try {
        handler->loadOperationHandler(&op);
        ADD_FAILURE() << "loaded";
    } catch (const ZyrpException& e) {
        // The session completed without any failure, so the refusal carries reason 0. After the
        // two calls below it carries the negotiation's 0x9009, which outranks the abort's 0xBFFC.
        EXPECT_EQ(e.getReason(), 0);
    }
    handler->_setAbortReasonOnNegotiation(0x9009);
    handler->_abort(0xBFFC);
    try {
        handler->loadOperationHandler(&op);
        ADD_FAILURE() << "loaded";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0x9009);
    }
}

TEST_F(SessionOperationsTest, ATransportFailureAbortsTheSessionAndNeverThrows) {
    TestOperation& op = admit(7);
    FakeDriver driver;
    // Makes the driver's own callback throw, so the test covers the notice to the operation
    // failing while the session is being aborted.
    driver.throwIn = "noTransportWorkAnyMore";
    op.loadDriver(&driver.table);
    EXPECT_NO_THROW(handler->noTransportWorkAnyMore(0xBFFB));
    EXPECT_EQ(driver.count("noTransportWorkAnyMore"), 1u);
    EXPECT_TRUE(handler->isAborted());
    EXPECT_EQ(handler->getAbortReason(), 0xBFFB);
    // The text must match to the letter, including the missing space after "detected.".
    EXPECT_EQ(countContaining("Failure in transport was detected.The session will abort in a reason (reason=0xBFFB)."),
              1u);
    // The driver is a local and the operation is not, so its table is taken back before it goes
    // out of scope.
    op.unloadDriver();
}

}  // namespace session_handler_test
