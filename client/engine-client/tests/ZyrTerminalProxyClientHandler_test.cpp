// The handler and its three threads against an engine played by the test
// over a socket pair with the IPC library itself: exchanges alone and side by side,
// time-outs and mismatches, a dying receiver, the terminal notifications,
// the registry, and the engine's questions (two at once, answers the
// engine would drop).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/log.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/ThreadFutexCalls.h"
#include "testsupport/qt/KobCapturedLog.h"

namespace handler_test {

using namespace std::chrono_literals;
using zyrtpc::ZyrConnectListener;
using zyrtpc::ZyrTerminalProxyClient;
using zyrtpc::ZyrTerminalProxyClientHandler;
using Clock = std::chrono::steady_clock;
namespace messages = zyrtpc::messages;

// What the client told the user, and the user's answers.
class Listener : public ZyrConnectListener {
public:
    std::mutex lock;
    std::vector<std::string> events;
    std::function<bool(std::string&)> onUser = [](std::string& a) {
        a = "user";
        return true;
    };
    HostKeyDecision decision = HostKeyDecision::kTrustNewKey;

    void record(const std::string& e) {
        std::lock_guard<std::mutex> l(lock);
        events.push_back(e);
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> l(lock);
        return events;
    }
    void onHostnameResolving(const std::string& h) override { record("resolving " + h); }
    void onConnecting(const std::string& h) override { record("connecting " + h); }
    void onConnectionNegotiated(const std::string& h, int e, const std::string& c, const std::string& d) override {
        record("negotiated " + h + " " + std::to_string(e) + " " + c + " " + d);
    }
    void onAuthenticating() override { record("authenticating"); }
    void onStatNotified(const std::string& k, const std::string& t, uint64_t s, uint64_t r) override {
        record("stat " + k + " " + t + " " + std::to_string(s) + " " + std::to_string(r));
    }
    bool onUsernameRequested(const std::string&, std::string& answer) override { return onUser(answer); }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string& a) override {
        a = "pp";
        return true;
    }
    // A host-key question is recorded as "changed" or "unknown".
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&,
                                         bool changed) override {
        record(changed ? "host-key changed" : "host-key unknown");
        return decision;
    }
};

// The engine's end of the channel.
class PlayedEngine {
public:
    PlayedEngine() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        client = fds[0];
        engine = fds[1];
        clientFilter = ZYRTPIPC_CreateFilter(1, client, client);
        engineFilter = ZYRTPIPC_CreateFilter(2, engine, engine);
    }
    ~PlayedEngine() {
        ZYRTPIPC_ReleaseFilter(clientFilter);
        ZYRTPIPC_ReleaseFilter(engineFilter);
        ::close(client);
        if (engine >= 0) ::close(engine);
    }
    void hangUp() { ::shutdown(engine, SHUT_RDWR); }

    // The next request the client wrote; its id and sequence.
    __ZYRTPIPC_CMD_REQ* nextRequest() {
        uint8_t type = 0;
        __ZYRTPIPC_CMD_REQ head{};
        if (ZYRTPIPC_recv_header_constructed(engineFilter, &type) != 0 || type != ZYRTPIPC_CONSTRUCTED_CMD_REQ ||
            ZYRTPIPC_recv_CmdReq(engineFilter, &head) != 0) {
            return nullptr;
        }
        int error = 0;
        return messages::receiveRequest(engineFilter, head, &error);
    }
    __ZYRTPIPC_CMD_RESP* nextAnswer() {
        uint8_t type = 0;
        __ZYRTPIPC_CMD_RESP head{};
        if (ZYRTPIPC_recv_header_constructed(engineFilter, &type) != 0 || type != ZYRTPIPC_CONSTRUCTED_CMD_RESP ||
            ZYRTPIPC_recv_CmdResp(engineFilter, &head) != 0) {
            return nullptr;
        }
        int error = 0;
        return messages::receiveResponse(engineFilter, head, &error);
    }
    // An answer to a terminal request.
    void respond(uint32_t cmdId, uint16_t seq, uint16_t termId = 1) {
        auto* r = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM*>(createResponse(cmdId));
        r->resp.seq = seq;
        r->term_id = termId;
        ASSERT_EQ(messages::sendResponse(engineFilter, &r->resp), 0);
    }
    // An answer to an operation's request, filled by the caller.
    template <class Fill>
    void answer(const __ZYRTPIPC_CMD_REQ* request, uint16_t operationId, Fill fill) {
        auto* r = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION*>(createResponse(request->cmd_id));
        ASSERT_NE(r, nullptr);
        r->resp.seq = request->seq;
        r->term_id = 1;
        r->operation_id = operationId;
        fill(&r->resp);
        ASSERT_EQ(messages::sendResponse(engineFilter, &r->resp), 0);
    }
    void question(__ZYRTPIPC_CMD_REQ* q, uint16_t seq) {
        q->seq = seq;
        reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM*>(q)->term_id = 1;
        ASSERT_EQ(messages::sendRequest(engineFilter, q), 0);
        messages::releaseRequest(q);
    }
    void u32(uint32_t v, uint16_t op = 0) { data<ZYRTPIPC_DataArgUint32>(ZYRTPIPC_CreateDataArgUint32, v, op); }
    void u16(uint16_t v, uint16_t op = 0) { data<ZYRTPIPC_DataArgUint16>(ZYRTPIPC_CreateDataArgUint16, v, op); }
    void u64(uint64_t v, uint16_t op = 0) { data<ZYRTPIPC_DataArgUint64>(ZYRTPIPC_CreateDataArgUint64, v, op); }
    void text(const char* t, uint16_t op = 0) {
        auto* a = ZYRTPIPC_CreateDataArgNTS();
        a->head.term_id = 1;
        a->head.operation_id = op;
        ZYRTPIPC_DataArgNTSSetValue(a, t);
        a->unset = 0;
        sendData(&a->head, [&] { return ZYRTPIPC_send_DataArgNTS(engineFilter, a); });
        ZYRTPIPC_ReleaseDataArgNTS(a);
    }

    int client = -1, engine = -1;
    ZYRTPIPC_FILTER* clientFilter = nullptr;
    ZYRTPIPC_FILTER* engineFilter = nullptr;

private:
    static __ZYRTPIPC_CMD_RESP* createResponse(uint32_t cmdId) {
        switch (cmdId) {
#define ZYR_CASE(Stem, STRUCT, id) \
    case id:                       \
        return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdResp##Stem());
            ZYRTPIPC_COMMANDS(ZYR_CASE)
#undef ZYR_CASE
        }
        return nullptr;
    }
    template <class A, class V>
    void data(A* (*create)(), V v, uint16_t op) {
        A* a = create();
        a->head.term_id = 1;
        a->head.operation_id = op;
        a->unset = 0;
        a->value = v;
        sendData(&a->head, [&] { return zyrSend(a); });
        zyrRelease(a);
    }
    int zyrSend(ZYRTPIPC_DataArgUint32* a) {
        return ZYRTPIPC_send_DataArgUint32(engineFilter, a);
    }
    int zyrSend(ZYRTPIPC_DataArgUint16* a) {
        return ZYRTPIPC_send_DataArgUint16(engineFilter, a);
    }
    int zyrSend(ZYRTPIPC_DataArgUint64* a) {
        return ZYRTPIPC_send_DataArgUint64(engineFilter, a);
    }
    static void zyrRelease(ZYRTPIPC_DataArgUint32* a) {
        ZYRTPIPC_ReleaseDataArgUint32(a);
    }
    static void zyrRelease(ZYRTPIPC_DataArgUint16* a) {
        ZYRTPIPC_ReleaseDataArgUint16(a);
    }
    static void zyrRelease(ZYRTPIPC_DataArgUint64* a) {
        ZYRTPIPC_ReleaseDataArgUint64(a);
    }
    template <class F>
    void sendData(__ZYRTPIPC_DATA*, F send) {
        ASSERT_EQ(ZYRTPIPC_send_header_constructed(engineFilter, ZYRTPIPC_CONSTRUCTED_DATA), 0);
        ASSERT_EQ(send(), 0);
        ASSERT_EQ(ZYRTPIPC_send_footer_constructed(engineFilter), 0);
    }
};

// The action fails as a lost connection to the engine, for the reason.
template <class Action>
void expectDisconnection(Action action, const char* reason) {
    try {
        action();
        ADD_FAILURE() << "no failure";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("The transfer engine of this session stopped unexpectedly, so the session ended.\n\n") +
                      reason);
        EXPECT_TRUE(e.disconnected());
    }
}

class Handler : public ::testing::Test {
protected:
    void SetUp() override {
        ZYRTPIPC_DisableLogging();
        client = std::make_unique<ZyrTerminalProxyClient>(&config, &listener);
        handler = ZyrTerminalProxyClientHandler::createInstance(engine.clientFilter, client.get());
        ASSERT_NE(handler, nullptr);
    }
    void TearDown() override {
        handler->shutdown();
        engine.hangUp();
        handler->join();
        delete handler;
    }
    // A terminal is-working request with a fresh sequence.
    __ZYRTPIPC_CMD_REQ* isWorking() {
        auto* r = ZYRTPIPC_CreateCmdReqTermIsWorking();
        r->head.term_id = 1;
        handler->generateCmdSeq(r->head.req.seq);
        return &r->head.req;
    }
    // One is-working exchange the engine answers; null when it failed.
    __ZYRTPIPC_CMD_RESP* answeredIsWorking(uint16_t& seq) {
        auto* request = isWorking();
        seq = request->seq;
        if (handler->pushCmdReq(request, false, -1) != 0) return nullptr;
        messages::releaseRequest(engine.nextRequest());
        engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, seq);
        __ZYRTPIPC_CMD_RESP* response = nullptr;
        return handler->nextCmdResp(response, false, 5000) == 0 ? response : nullptr;
    }
    template <class Pred>
    bool eventually(Pred pred) {
        const auto until = Clock::now() + 60s;
        while (!pred()) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The engine's side of one operation's life, on the calling thread: every
    // request is answered under the operation id (is-working as working),
    // the create request is shown to `created` first, `started` runs once
    // the start is answered, and the release ends it.
    void serveOperation(
        uint16_t operationId, const std::function<void(const __ZYRTPIPC_CMD_REQ*)>& created,
        const std::function<void()>& started = [] {}) {
        for (;;) {
            std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> r(engine.nextRequest(),
                                                                                 messages::releaseRequest);
            if (!r) return;
            if ((r->cmd_id & 0xFFFF0000u) == 0x02010000u) created(r.get());
            engine.answer(r.get(), operationId, [&](__ZYRTPIPC_CMD_RESP* resp) {
                if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING) {
                    auto* w = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_IS_WORKING*>(resp);
                    w->working.unset = 0;
                    w->working.value = 1;
                }
            });
            if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_START) started();
            if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_RELEASE) return;
        }
    }

    // A transfer question q (from "/s" to "/d") of terminal 1's operation
    // op, sent as seq.
    template <class Question>
    void askOf(Question* q, uint16_t op, uint16_t seq) {
        auto* head = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION*>(q);
        head->term_id = 1;
        head->operation_id = op;
        ZYRTPIPC_DataArgNTSSetValue(&q->source_path, "/s");
        ZYRTPIPC_DataArgNTSSetValue(&q->dest_path, "/d");
        engine.question(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(q), seq);
    }

    PlayedEngine engine;
    fs::KobZyrSessionConfiguration config;
    Listener listener;
    std::unique_ptr<ZyrTerminalProxyClient> client;
    ZyrTerminalProxyClientHandler* handler = nullptr;
};

// Requests and answers go out in the order they were pushed; an answer of
// no known command ends the sender with 22, the handler reports the sender,
// and what is pushed afterwards is refused.
TEST_F(Handler, TheSenderWritesInPushOrderAndEndsOnAnAnswerOfNoKnownCommand) {
    auto* request = isWorking();
    const uint16_t seq = request->seq;
    auto* answer = reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdRespTermConfirmUser());
    answer->cmd_id = ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER;
    answer->seq = 77;
    ASSERT_EQ(handler->pushCmdReq(request, false, -1), 0);
    ASSERT_EQ(handler->pushCmdResp(answer), 0);
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> first(engine.nextRequest(),
                                                                             messages::releaseRequest);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->seq, seq);
    std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> second(engine.nextAnswer(),
                                                                                messages::releaseResponse);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->seq, 77);

    auto* unknown = reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdRespTermCreate());
    unknown->cmd_id = 0x03010000u;  // a process command: never an answer
    ASSERT_EQ(handler->pushCmdResp(unknown), 0);
    ASSERT_TRUE(eventually([&] { return handler->sender()->isFinished(); }));
    EXPECT_EQ(handler->sender()->getErrno(), 22);
    expectDisconnection([&] { handler->checkErrors(); }, "IPC sender is finished unexpectedly.");
    auto* late = reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdRespTermConfirmUser());
    late->cmd_id = ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER;
    EXPECT_EQ(handler->pushCmdResp(late), 127);
    messages::releaseResponse(late);
    // The request's exchange still ends when its answer comes.
    engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, seq);
}

TEST_F(Handler, AnIdleHandlersThreadsSleep) {
    // Its sender and its question dispatcher wait for work, its receiver for
    // the engine: none of them wakes on a timer of its own.
    std::this_thread::sleep_for(50ms);
    EXPECT_LT(zyrtest::wakeUpsWhileSleeping(1000ms), 8u);
}

TEST_F(Handler, OneExchangeAtATimeWithTimeOutsAMismatchAndAResponseThatCameLate) {
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    EXPECT_EQ(handler->nextCmdResp(response, true, 0), ZyrTerminalProxyClientHandler::kNone);

    auto* first = isWorking();
    const uint16_t firstSeq = first->seq;
    ASSERT_EQ(handler->pushCmdReq(first, false, -1), 0);
    // The slot is busy: at once, or after the time given.
    auto* second = isWorking();
    EXPECT_EQ(handler->pushCmdReq(second, true, 0), ZyrTerminalProxyClientHandler::kTimedOut);
    const auto start = Clock::now();
    EXPECT_EQ(handler->pushCmdReq(second, true, 50), ZyrTerminalProxyClientHandler::kTimedOut);
    EXPECT_GE(Clock::now() - start, 50ms);
    // A fetch that timed out leaves the exchange open.
    EXPECT_EQ(handler->nextCmdResp(response, true, 20), ZyrTerminalProxyClientHandler::kTimedOut);
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sent(engine.nextRequest(),
                                                                            messages::releaseRequest);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->cmd_id, ZYRTPIPC_CMD_ID_TERM_IS_WORKING);
    engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, firstSeq);
    ASSERT_EQ(handler->nextCmdResp(response, false, -1), 0);
    EXPECT_EQ(response->seq, firstSeq);
    messages::releaseResponse(response);

    // A waiting push goes in once the exchange has ended; an answer of
    // another sequence ends the exchange with both slots emptied.
    // The engine answers what it has read: the request is on the wire
    // before its wrong answer comes.
    const uint16_t secondSeq = second->seq;
    ASSERT_EQ(handler->pushCmdReq(second, false, -1), 0);
    messages::releaseRequest(engine.nextRequest());
    engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, static_cast<uint16_t>(secondSeq + 7));
    EXPECT_EQ(handler->nextCmdResp(response, true, 60000), ZyrTerminalProxyClientHandler::kFailed);
    EXPECT_EQ(handler->nextCmdResp(response, true, 0), ZyrTerminalProxyClientHandler::kNone);
    EXPECT_EQ(handler->pushCmdReq(isWorking(), true, 0), 0);
}

// A caller waiting for its answer, or for its turn behind an open exchange,
// sleeps until it comes: it woke every millisecond to look (about a hundred
// times for an answer 100 ms late).
TEST_F(Handler, ACallerWaitingForItsAnswerOrItsTurnSleepsUntilItComes) {
    for (const bool forTurn : {false, true}) {
        SCOPED_TRACE(forTurn ? "its turn" : "its answer");
        auto* open = isWorking();
        const uint16_t openSeq = open->seq;
        auto* close = ZYRTPIPC_CreateCmdReqTermClose();
        close->head.term_id = 1;
        handler->generateCmdSeq(close->head.req.seq);
        // The main thread's exchange holds the turn; the waiter's close,
        // which goes alone, waits for it to end.
        if (forTurn) {
            ASSERT_EQ(handler->pushCmdReq(open, false, -1), 0);
        }
        std::atomic<long long> sleeps{-1};
        std::string reason;
        std::thread waiter([&] {
            if (!forTurn && handler->pushCmdReq(open, false, -1) != 0) return;
            __ZYRTPIPC_CMD_RESP* response = nullptr;
            const zyrtest::ThreadFutexCalls counter;
            const uint16_t waited = forTurn ? handler->pushCmdReq(&close->head.req, false, 5000)
                                            : handler->nextCmdResp(response, false, 5000);
            sleeps = counter.available() ? counter.sleeps() : -1;
            reason = counter.reason();
            EXPECT_EQ(waited, 0);
            if (forTurn) {
                ASSERT_EQ(handler->nextCmdResp(response, false, 5000), 0);
            }
            messages::releaseResponse(response);
        });
        messages::releaseRequest(engine.nextRequest());
        std::this_thread::sleep_for(100ms);
        engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, openSeq);
        if (forTurn) {
            __ZYRTPIPC_CMD_RESP* response = nullptr;
            ASSERT_EQ(handler->nextCmdResp(response, false, 5000), 0);
            messages::releaseResponse(response);
            std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sent(engine.nextRequest(),
                                                                                    messages::releaseRequest);
            ASSERT_TRUE(sent);
            engine.respond(sent->cmd_id, sent->seq);
        } else {
            messages::releaseRequest(&close->head.req);
        }
        waiter.join();
        if (sleeps < 0) GTEST_SKIP() << reason;
        EXPECT_LE(sleeps.load(), 3);
    }
}

// The control requests of two operations are open at once and answered
// in whatever order the engine answers them (a start that waits for its
// negotiation holds up no other operation's is-working); a request the
// engine takes only after every earlier one (a create) waits for both,
// and the keep-alive one late waiter sent serves the other too.
TEST_F(Handler, TwoOperationsRequestsAreOpenAtOnceAndACreateWaitsForBoth) {
    auto operationRequest = [&](auto* r, uint16_t operationId) {
        r->head.term_id = 1;
        r->head.operation_id = operationId;
        handler->generateCmdSeq(r->head.req.seq);
        return &r->head.req;
    };
    __ZYRTPIPC_CMD_REQ* start = operationRequest(ZYRTPIPC_CreateCmdReqOperationStart(), 1);
    const uint16_t startSeq = start->seq;
    std::atomic<bool> startAnswered{false};
    std::thread starter([&] {
        ASSERT_EQ(handler->pushCmdReq(start, false, -1), 0);
        __ZYRTPIPC_CMD_RESP* response = nullptr;
        // Late past its time-out: a keep-alive goes out, and its answer
        // keeps the wait going.
        ASSERT_EQ(handler->nextCmdResp(response, false, 100), 0);
        EXPECT_EQ(response->seq, startSeq);
        messages::releaseResponse(response);
        startAnswered = true;
    });
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sentStart(engine.nextRequest(),
                                                                                 messages::releaseRequest);
    ASSERT_TRUE(sentStart);
    EXPECT_EQ(sentStart->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_START);

    __ZYRTPIPC_CMD_REQ* isWorkingOfOther = operationRequest(ZYRTPIPC_CreateCmdReqOperationIsWorking(), 2);
    ASSERT_EQ(handler->pushCmdReq(isWorkingOfOther, true, 0), 0);
    auto* listing = ZYRTPIPC_CreateCmdReqOperationCreateListRaw();
    listing->head.operation.term_id = 1;
    handler->generateCmdSeq(listing->head.operation.req.seq);
    __ZYRTPIPC_CMD_REQ* create = &listing->head.operation.req;
    std::atomic<int> createPushed{-1};
    std::thread creator([&] { createPushed = handler->pushCmdReq(create, true, 0); });
    creator.join();
    EXPECT_EQ(createPushed.load(), ZyrTerminalProxyClientHandler::kTimedOut);
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sentIsWorking(engine.nextRequest(),
                                                                                     messages::releaseRequest);
    ASSERT_TRUE(sentIsWorking);
    engine.answer(sentIsWorking.get(), 2, [](__ZYRTPIPC_CMD_RESP*) {});
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    ASSERT_EQ(handler->nextCmdResp(response, false, 5000), 0);
    EXPECT_EQ(response->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING);
    messages::releaseResponse(response);
    EXPECT_FALSE(startAnswered.load());

    // Both of the start's time-outs pass with the keep-alive answered.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> keepAlive(engine.nextRequest(),
                                                                                     messages::releaseRequest);
        ASSERT_TRUE(keepAlive);
        EXPECT_EQ(keepAlive->cmd_id, ZYRTPIPC_CMD_ID_TERM_IS_WORKING);
        engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, keepAlive->seq);
    }
    EXPECT_FALSE(startAnswered.load());
    engine.answer(sentStart.get(), 1, [](__ZYRTPIPC_CMD_RESP*) {});
    starter.join();
    EXPECT_TRUE(startAnswered.load());
    EXPECT_EQ(handler->pushCmdReq(create, true, 0), 0);
}

// A bounded wait (the close's, the abort's) ends at its bound, with the
// engine there to answer keep-alives: the close waited patiently, and a
// session closed with its server gone left its engine 17 to 47 s.
TEST_F(Handler, ABoundedWaitEndsAtItsBoundWhateverTheEngineAnswers) {
    auto* close = ZYRTPIPC_CreateCmdReqTermClose();
    close->head.term_id = 1;
    handler->generateCmdSeq(close->head.req.seq);
    ASSERT_EQ(handler->pushCmdReq(&close->head.req, true, 0), 0);
    std::atomic<bool> done{false};
    std::thread engineSide([&] {
        std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sentClose(engine.nextRequest(),
                                                                                     messages::releaseRequest);
        // Every keep-alive is answered at once; the close never is.
        while (!done) {
            std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> r(engine.nextRequest(),
                                                                                 messages::releaseRequest);
            if (r && r->cmd_id == ZYRTPIPC_CMD_ID_TERM_IS_WORKING) engine.respond(r->cmd_id, r->seq);
        }
    });
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(handler->nextCmdResp(response, true, 200, false), ZyrTerminalProxyClientHandler::kTimedOut);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 3s);
    done = true;
    handler->giveUpUnanswered();
    engine.hangUp();
    engineSide.join();
}

// A response that comes while no request waits for one is dropped: the
// next exchange gets its own answer, not that one.
TEST_F(Handler, AResponseNoRequestWaitsForIsDroppedAndTheNextExchangeGetsItsOwn) {
    engine.respond(ZYRTPIPC_CMD_ID_TERM_IS_WORKING, 4711);
    ASSERT_TRUE(eventually([&] { return handler->receiver()->droppedCount() == 1; }));
    uint16_t seq = 0;
    __ZYRTPIPC_CMD_RESP* response = answeredIsWorking(seq);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->seq, seq);
    messages::releaseResponse(response);
}

TEST_F(Handler, AnEngineGivenUpAsUnansweringReleasesTheCallerWaitingForTheSlot) {
    ASSERT_EQ(handler->pushCmdReq(isWorking(), false, -1), 0);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    EXPECT_EQ(handler->nextCmdResp(response, true, 20), ZyrTerminalProxyClientHandler::kTimedOut);
    // The unanswered request keeps the slot: a caller would wait for ever.
    __ZYRTPIPC_CMD_REQ* waiting = isWorking();
    std::thread giveUp([&] {
        std::this_thread::sleep_for(50ms);
        handler->giveUpUnanswered();
    });
    EXPECT_EQ(handler->pushCmdReq(waiting, true, -1), ZyrTerminalProxyClientHandler::kFailed);
    giveUp.join();
    messages::releaseRequest(waiting);
    try {
        handler->checkErrors();
        ADD_FAILURE() << "no failure";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_TRUE(e.disconnected());
    }
}

// The sender's end wakes a caller waiting without a bound for its answer.
TEST_F(Handler, ASenderThatEndsReleasesACallerWaitingForItsAnswer) {
    ASSERT_EQ(handler->pushCmdReq(isWorking(), false, -1), 0);
    messages::releaseRequest(engine.nextRequest());
    std::thread ender([&] {
        std::this_thread::sleep_for(50ms);
        auto* unknown = reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdRespTermCreate());
        unknown->cmd_id = 0x03010000u;  // a process command: never an answer
        EXPECT_EQ(handler->pushCmdResp(unknown), 0);
    });
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    expectDisconnection([&] { handler->nextCmdResp(response, false, -1); }, "IPC sender is finished unexpectedly.");
    ender.join();
}

TEST_F(Handler, AReceiverThatDiesReleasesAWaitingCallerWithTheDisconnectedFailure) {
    ASSERT_EQ(handler->pushCmdReq(isWorking(), false, -1), 0);
    std::thread hangUp([&] {
        std::this_thread::sleep_for(50ms);
        engine.hangUp();
    });
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    expectDisconnection([&] { handler->nextCmdResp(response, false, -1); }, "IPC receiver is finished unexpectedly.");
    hangUp.join();
    // A refused request stays the caller's.
    __ZYRTPIPC_CMD_REQ* refused = isWorking();
    EXPECT_EQ(handler->pushCmdReq(refused, true, -1), ZyrTerminalProxyClientHandler::kFailed);
    messages::releaseRequest(refused);
}

TEST_F(Handler, AWaitForTheEngineEndsAsSoonAsItsChannelBreaks) {
    // Bounded while the engine is there; released by the receiver's end,
    // and over at once when the end came before the wait.
    auto start = Clock::now();
    EXPECT_FALSE(handler->waitForReceiverEnd(30ms));
    EXPECT_GE(Clock::now() - start, 30ms);
    std::thread hangUp([&] {
        std::this_thread::sleep_for(50ms);
        engine.hangUp();
    });
    // Only a wait that ran its whole time-out (not the hang-up) reaches
    // half of it.
    start = Clock::now();
    EXPECT_TRUE(handler->waitForReceiverEnd(120s));
    EXPECT_LT(Clock::now() - start, 60s);
    hangUp.join();
    EXPECT_TRUE(handler->waitForReceiverEnd(0ms));
}

// A notification is its signal code and the values after it. A broken one
// never swallows the next, an empty text is a text, and values that belong
// to nothing are dropped.
TEST_F(Handler, TerminalNotificationsAreAssembledAndABrokenOneLeavesTheNextIntact) {
    engine.u32(0x03040000);
    engine.text("host");
    engine.u16(22);
    engine.u32(0);
    engine.text("cipher");
    engine.text("description");
    engine.u32(0x13800000);
    engine.text("nothing pending");
    engine.u32(0x03400000);  // connecting, broken off after its code
    engine.u32(0x03800000);
    engine.text("");         // an empty host name is still the notification's text
    engine.u32(0x7F7F0000);  // an unknown code is ignored
    engine.text("dropped");
    engine.u32(0x06800000);
    engine.u64(10);
    engine.u64(20);
    engine.u64(30);
    engine.text("tcp");
    ASSERT_TRUE(eventually([&] { return listener.seen().size() >= 4; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(listener.seen(), (std::vector<std::string>{"negotiated host 0 cipher description", "authenticating",
                                                         "resolving ", "stat tcp tcp 10 20"}));
    EXPECT_EQ(handler->receiver()->droppedCount(), 0u);
}

class NoDataOperation : public zyrtpc::ZyrTerminalProxyClientOperation {
public:
    NoDataOperation(ZyrTerminalProxyClientHandler* h, uint16_t id, uint8_t indicator)
        : ZyrTerminalProxyClientOperation(h, 1) {
        _setIdentity(id, indicator);
    }
};

TEST_F(Handler, TheRegistryHoldsOneReferenceAndDataNobodyTakesIsDroppedWithoutEndingTheSession) {
    auto* remove = new NoDataOperation(handler, 5, 2);
    auto* other = new NoDataOperation(handler, 5, 2);
    handler->onOperationCreated(1, 5, remove);
    handler->onOperationCreated(1, 5, other);
    EXPECT_EQ(remove->refCount(), 2);
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_TRUE(other->refRelease());
    delete other;
    // Data for a kind that takes none, and for an operation not registered.
    engine.text("for a remove", 5);
    engine.text("for nobody", 9);
    engine.u32(0x03400000);
    engine.text("still here");
    ASSERT_TRUE(eventually([&] { return !listener.seen().empty(); }));
    EXPECT_EQ(listener.seen().front(), "connecting still here");
    EXPECT_EQ(handler->receiver()->droppedCount(), 1u);
    EXPECT_FALSE(handler->receiver()->isFinished());
    handler->onOperationReleased(1, 5);
    EXPECT_EQ(remove->refCount(), 1);
    EXPECT_TRUE(remove->refRelease());
    // A release too many reports no last reference a second time.
    EXPECT_FALSE(remove->refRelease());
    EXPECT_EQ(remove->refCount(), 0);
    delete remove;
    EXPECT_EQ(handler->operationCount(), 0u);
    EXPECT_FALSE(remove == nullptr);
}

// While the user looks at one question the receiver takes the next, and
// every answer is set and carries its question's sequence.
TEST_F(Handler, TwoQuestionsAtOnceAreBothAnsweredAndAnAnswerTheEngineWouldDropIsSentEmpty) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int asked = 0;
    listener.onUser = [&](std::string& answer) {
        std::unique_lock<std::mutex> l(m);
        if (++asked == 1) {
            // The second question reaches the queue while this one is open.
            EXPECT_TRUE(cv.wait_for(l, 60s, [&] { return release; }));
            answer = "first";
        } else {
            answer = std::string(5000, 'x');
        }
        return true;
    };
    auto* q1 = ZYRTPIPC_CreateCmdReqTermConfirmUser();
    ZYRTPIPC_DataArgNTSSetValue(&q1->hostname, "h");
    engine.question(&q1->head.req, 11);
    auto* q2 = ZYRTPIPC_CreateCmdReqTermConfirmUser();
    ZYRTPIPC_DataArgNTSSetValue(&q2->hostname, "h");
    engine.question(&q2->head.req, 12);
    ASSERT_TRUE(eventually([&] { return handler->dispatcher()->queued() == 1; }));
    {
        std::lock_guard<std::mutex> l(m);
        release = true;
    }
    cv.notify_all();
    for (uint16_t seq : {11, 12}) {
        std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> a(engine.nextAnswer(),
                                                                               messages::releaseResponse);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->cmd_id, ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER);
        EXPECT_EQ(a->seq, seq);
        auto* user = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_USER*>(a.get());
        EXPECT_EQ(user->username.unset, 0);
        EXPECT_STREQ(user->username.value, seq == 11 ? "first" : "");
    }
}

// A transfer question for an operation this client does not know (ended,
// or never made) is answered no at once: left unanswered it would hold the
// engine's transfer, and the questions after it are still answered.
TEST_F(Handler, AQuestionForNoKnownTransferIsAnsweredNoAndTheNextIsStillAsked) {
    listener.onUser = [](std::string& answer) {
        answer = "next";
        return true;
    };
    askOf(ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiator(), 77, 21);
    auto* user = ZYRTPIPC_CreateCmdReqTermConfirmUser();
    ZYRTPIPC_DataArgNTSSetValue(&user->hostname, "h");
    engine.question(&user->head.req, 22);
    std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> no(engine.nextAnswer(),
                                                                            messages::releaseResponse);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR);
    EXPECT_EQ(no->seq, 21);
    auto* answer = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(no.get());
    EXPECT_EQ(answer->head.operation_id, 77);
    EXPECT_EQ(answer->yes.unset, 0);
    EXPECT_EQ(answer->yes.value, 0);
    EXPECT_EQ(answer->to_all.value, 0);
    std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> next(engine.nextAnswer(),
                                                                              messages::releaseResponse);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->seq, 22);
    EXPECT_STREQ(reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_USER*>(next.get())->username.value, "next");
    EXPECT_FALSE(handler->dispatcher()->isFinished());
}

// An upload the engine made as operation 7, registered with the handler for
// as long as it lives, whose file-filter questions pass.
struct UploadSeven {
    struct Passing : fs::KobZyrTransferProgress {
        bool handleFileConfirmation(const fs::KobZyrFileConfirmation&) override { return true; }
    };
    struct Made : zyrtpc::ZyrTerminalProxyClientTransfer {
        Made(ZyrTerminalProxyClientHandler* h, const fs::KobZyrTransferOptions& o, fs::KobZyrTransferProgress* p)
            : ZyrTerminalProxyClientTransfer(h, o, p, 1, false, true, "h", 1, {"s"}, "d", false) {
            _setIdentity(7, kTransfer);
        }
    };
    explicit UploadSeven(ZyrTerminalProxyClientHandler* h) : handler(h), transfer(h, options, &progress) {
        handler->onOperationCreated(1, 7, &transfer);
    }
    ~UploadSeven() { handler->onOperationReleased(1, 7); }
    ZyrTerminalProxyClientHandler* handler;
    const fs::KobZyrTransferOptions options;
    Passing progress;
    Made transfer;
};

// A transfer stopped under its overwrite question sends its abort first and
// then the question's no, on the one channel: a no that came first the
// engine could not tell from the user's refusal. The abort goes once, and
// the file-filter question is answered as the filter says.
TEST_F(Handler, AStoppedTransfersOverwriteQuestionIsAnsweredNoOnlyAfterItsAbort) {
    UploadSeven upload(handler);
    upload.progress.cancel();
    askOf(ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiator(), 7, 31);
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> abort(engine.nextRequest(),
                                                                             messages::releaseRequest);
    ASSERT_TRUE(abort) << "the no came before the abort";
    ASSERT_EQ(abort->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_ON_ABORT);
    EXPECT_EQ(reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_ON_ABORT*>(abort.get())->reason.value, 0x9FFD);
    engine.answer(abort.get(), 7, [](__ZYRTPIPC_CMD_RESP*) {});
    askOf(ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiator(), 7, 32);
    askOf(ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiatorFileFilter(), 7, 33);
    for (uint16_t seq : {31, 32, 33}) {
        std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> a(engine.nextAnswer(),
                                                                               messages::releaseResponse);
        ASSERT_TRUE(a) << "a second abort, or no answer, before " << seq;
        EXPECT_EQ(a->seq, seq);
        if (seq == 33) {
            EXPECT_EQ(a->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF);
            EXPECT_EQ(
                reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF*>(a.get())->passed.value,
                1);
        } else {
            auto* no = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(a.get());
            EXPECT_EQ(no->yes.unset, 0);
            EXPECT_EQ(no->yes.value, 0);
        }
    }
    EXPECT_FALSE(handler->dispatcher()->isFinished());
}

// A transfer whose run ended under its overwrite question (its session
// lost) is being shut down by its worker, which the engine holds until that
// question is answered; the stop that then ends the question answers it no
// at once. Its abort would have waited behind the shutdown, the shutdown
// for the answer, until the engine was given up as not answering (10 s)
// and killed, the row meanwhile "Listing ..." with its clock running.
TEST_F(Handler, AQuestionStoppedWhileItsTransferShutsDownIsAnsweredWithoutAnAbort) {
    UploadSeven upload(handler);
    std::thread worker([&] {
        try {
            upload.transfer.shutdownRun();
        } catch (...) {}
    });
    std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> shutdown(engine.nextRequest(),
                                                                                messages::releaseRequest);
    ASSERT_TRUE(shutdown);
    EXPECT_EQ(shutdown->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_SHUTDOWN);
    upload.progress.cancel();
    askOf(ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiator(), 7, 31);
    // Well within the client's own wait for the shutdown's answer.
    const timeval within{3, 0};
    ASSERT_EQ(::setsockopt(engine.engine, SOL_SOCKET, SO_RCVTIMEO, &within, sizeof within), 0);
    std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> no(engine.nextAnswer(),
                                                                            messages::releaseResponse);
    EXPECT_TRUE(no) << "the question waited for an abort behind the shutdown";
    if (no) {
        EXPECT_EQ(no->seq, 31);
        EXPECT_EQ(reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(no.get())->yes.value, 0);
    }
    engine.answer(shutdown.get(), 7, [](__ZYRTPIPC_CMD_RESP*) {});
    worker.join();
}

// A question too long to show is refused without asking; the host-key
// answer follows the user's decision and whether the key changed.
TEST_F(Handler, HostKeyAnswersFollowTheDecisionAndAnUnreadableQuestionIsRefused) {
    struct Case {
        ZyrConnectListener::HostKeyDecision decision;
        bool changed;
        bool longHost;
        uint8_t accepted;
        // The question the user saw: "unknown", "changed" or none.
        const char* asked;
        // Both flags unset (their values say "changed"): read as false,
        // which leaves nothing to confirm.
        bool flagsUnset = false;
        // Both flags set: the new unknown key's question comes first.
        bool bothSet = false;
    };
    using D = ZyrConnectListener::HostKeyDecision;
    const Case cases[] = {
        {D::kTrustNewKey, false, false, 1, "unknown"},     {D::kRefuse, false, false, 0, "unknown"},
        {D::kTrustNewKey, true, false, 0, "changed"},      {D::kReplaceKnownKey, true, false, 1, "changed"},
        {D::kReplaceKnownKey, false, false, 1, "unknown"}, {D::kTrustNewKey, false, true, 0, ""},
        {D::kTrustNewKey, true, false, 0, "", true},       {D::kTrustNewKey, true, false, 1, "unknown", false, true}};
    uint16_t seq = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(seq);
        listener.decision = c.decision;
        const size_t before = listener.seen().size();
        auto* q = ZYRTPIPC_CreateCmdReqTermConfirmKnownHost();
        ZYRTPIPC_DataArgNTSSetValue(&q->hostname, c.longHost ? std::string(3000, 'h').c_str() : "h");
        ZYRTPIPC_DataArgNTSSetValue(&q->finger_print_alg, "SHA256");
        ZYRTPIPC_DataArgNTSSetValue(&q->finger_print, "fp");
        q->new_unknown_host_key.unset = q->hit_alternative_known_host_key.unset = c.flagsUnset ? 1 : 0;
        q->new_unknown_host_key.value = !c.changed || c.bothSet;
        q->hit_alternative_known_host_key.value = c.changed;
        engine.question(&q->head.req, ++seq);
        std::unique_ptr<__ZYRTPIPC_CMD_RESP, void (*)(__ZYRTPIPC_CMD_RESP*)> a(engine.nextAnswer(),
                                                                               messages::releaseResponse);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->seq, seq);
        auto* known = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONFIRM_KNOWN_HOST*>(a.get());
        EXPECT_EQ(known->accepted.unset, 0);
        EXPECT_EQ(known->accepted.value, c.accepted);
        const std::vector<std::string> seen = listener.seen();
        const std::vector<std::string> asked(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end());
        EXPECT_EQ(asked,
                  *c.asked ? std::vector<std::string>{std::string("host-key ") + c.asked} : std::vector<std::string>{});
    }
}

using kobtest::CapturedLog;

TEST_F(Handler, TheLogFollowsEachElementTheReceiverTakesAndWhereItsDataWent) {
    CapturedLog log;
    uint16_t seq = 0;
    messages::releaseResponse(answeredIsWorking(seq));
    engine.u32(0x03400000);
    engine.text("host");
    engine.text("for nobody", 9);
    ASSERT_TRUE(eventually([&] {
        return log.hasInOrder(
            {"kob::zyrtpc::handler::recv_data term_id 1 op_id 9 ...", "kob::zyrtpc::handler::recv_data done."});
    }));
    EXPECT_TRUE(log.hasInOrder({
        "kob::zyrtpc::receiver::run received (type=2, err=0).",
        "kob::zyrtpc::receiver::recv_cmdresp ...",
        "kob::zyrtpc::receiver::recv_cmdresp term_is_working ...",
        "kob::zyrtpc::receiver::run received (type=3, err=0).",
        "kob::zyrtpc::receiver::recv_data ...",
        "kob::zyrtpc::receiver::recv_data uint32 ...",
        "kob::zyrtpc::receiver::recv_data uint32 handler ",
        "kob::zyrtpc::receiver::recv_data uint32 notify_uint32 ...",
        "kob::zyrtpc::handler::recv_data term_id 1 op_id 0 ...",
        "kob::zyrtpc::handler::recv_data not_for_op.",
        "kob::zyrtpc::handler::recv_data uint32 cmd=03 flags=40.",
        "kob::zyrtpc::handler::recv_data done.",
        "kob::zyrtpc::receiver::recv_data nts ...",
        "kob::zyrtpc::handler::recv_data not_for_op.",
    }));
    // The sender took the request, then went back for the next message (its
    // first look may have come before the log was captured).
    EXPECT_TRUE(eventually([&] {
        return log.hasInOrder({"kob::zyrtpc::sender::next_msg done.", "kob::zyrtpc::sender::next_msg ..."});
    }));
}

// Each of the four answers to an overwrite question reaches the engine as
// given: "No to all" is a to-all answer as "Yes to all" is.
TEST_F(Handler, AnOverwriteAnswerKeepsItsToAllWhetherYesOrNo) {
    struct Answering : fs::KobZyrTransferProgress {
        bool yes = false, toAll = false;
        bool handleOverwriteConfirmation(const std::string&, int64_t, const fs::KobZyrDateTime&, const std::string&,
                                         int64_t, const fs::KobZyrDateTime&, const std::string&, bool& all) override {
            all = toAll;
            return yes;
        }
    };
    const fs::KobZyrTransferOptions options;
    const fs::KobZyrDateTime t;
    for (const bool yes : {true, false}) {
        for (const bool toAll : {true, false}) {
            Answering progress;
            progress.yes = yes;
            progress.toAll = toAll;
            bool all = !toAll;
            EXPECT_EQ(client->handleOverwriteConfirmation("s", 1, t, "d", 2, t, "", options, &progress, all),
                      yes ? 1 : 0);
            EXPECT_EQ(all, toAll) << yes;
        }
    }
}

// A transfer whose engine goes away while it is being aborted reports the
// abort's failure, still marked as the lost connection it is.
TEST_F(Handler, AnAbortTheEngineNeverAnswersFailsAsTheAbortAndAsADisconnection) {
    fs::KobZyrTransferOptions options;
    fs::KobZyrTransferProgress progress;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(handler, options, &progress, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
    progress.cancel();
    std::thread vanish([&] {
        std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> sent(engine.nextRequest(),
                                                                                messages::releaseRequest);
        EXPECT_TRUE(sent && sent->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_ON_ABORT);
        engine.hangUp();
    });
    bool completed = false, failed = false, aborted = false;
    try {
        transfer.handleEvents(&progress, completed, failed, aborted, 1ms);
        ADD_FAILURE() << "no failure";
    } catch (const fs::KobFileSystemException& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Abort of file transfer was failed."), std::string::npos) << what;
        EXPECT_TRUE(e.disconnected());
    }
    vanish.join();
    EXPECT_FALSE(aborted);
}

// One operation's life, step by step as the log tells it: an exit code the
// engine left unset fails the query and hands nothing out, and the release
// after a shutdown sends no second shutdown.
TEST_F(Handler, AnOperationsStepsAreLoggedAndAnUnsetExitCodeIsAFailure) {
    CapturedLog log;
    std::vector<uint32_t> sent;
    std::thread played([&] {
        for (int i = 0; i < 6; ++i) {
            std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> r(engine.nextRequest(),
                                                                                 messages::releaseRequest);
            if (!r) return;
            sent.push_back(r->cmd_id);
            engine.answer(r.get(), 7, [&](__ZYRTPIPC_CMD_RESP* resp) {
                if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING) {
                    auto* w = reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_IS_WORKING*>(resp);
                    w->working.unset = 0;
                    w->working.value = 1;
                }
            });
        }
    });
    auto* op = zyrtpc::ZyrTerminalProxyClientMakeDirectory::createInstance(handler, &config, 1, "/d");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->start());
    EXPECT_TRUE(op->isWorking());
    op->shutdown(false);
    uint8_t exitCode = 99;
    uint16_t reason = 99;
    try {
        op->queryResult(exitCode, reason);
        ADD_FAILURE() << "no failure";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_STREQ(e.what(), "Exit code is null.");
    }
    EXPECT_EQ(exitCode, 99);
    EXPECT_EQ(reason, 99);
    op->_release(false);
    played.join();
    EXPECT_EQ(sent, (std::vector<uint32_t>{ZYRTPIPC_CMD_ID_OPERATION_CREATE_MKD, ZYRTPIPC_CMD_ID_OPERATION_START,
                                           ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING, ZYRTPIPC_CMD_ID_OPERATION_SHUTDOWN,
                                           ZYRTPIPC_CMD_ID_OPERATION_GET_RESULT, ZYRTPIPC_CMD_ID_OPERATION_RELEASE}));
    EXPECT_TRUE(log.hasInOrder({
        "kob::zyrtpc::op::setup ...",
        "kob::zyrtpc::op::setup done.",
        "kob::zyrtpc::op::on_created done (op_id 7 op_ind 4).",
        "kob::zyrtpc::op::start term_id 1 op_id 7 ...",
        "kob::zyrtpc::op::start term_id 1 op_id 7 cmdreq pushed.",
        "kob::zyrtpc::op::start term_id 1 op_id 7 cmdresp received.",
        "kob::zyrtpc::op::start done.",
        "kob::zyrtpc::op::is_working done (0, 1).",
        "kob::zyrtpc::op::shutdown done.",
        "kob::zyrtpc::op::query_result skipped [exit_code_null].",
        "kob::zyrtpc::op::release term_id 1 op_id 7 ...",
        "kob::zyrtpc::op::release_op done.",
        "kob::zyrtpc::op::ref_release delete obj ...",
        "kob::zyrtpc::op::destruct ...",
        "kob::zyrtpc::op::release done.",
    }));
}

// The texts of a sequence argument, in order.
std::vector<std::string> textsOf(const ZYRTPIPC_DataArgNormalSeqNTS& sequence) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < sequence.count; ++i) texts.emplace_back(sequence.values[i]);
    return texts;
}

template <class A>
bool isSetTo(const A& argument, uint64_t value) {
    return argument.unset == 0 && argument.value == value;
}

bool isText(const ZYRTPIPC_DataArgNTS& argument, const std::string& text) {
    return argument.unset == 0 && argument.value != nullptr && argument.value == text;
}

// The common part of every create request but the transfer's: no canonical
// check, no atomic-like saving, content transmitted.
void expectPlainCommonPart(const __ZYRTPIPC_CMD_REQ* request) {
    const auto* c = reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE*>(request);
    EXPECT_TRUE(isSetTo(c->validate_doc_point_canonical, 0));
    EXPECT_TRUE(isSetTo(c->no_content_tx, 0));
    EXPECT_NE(c->use_atomic_like_saving.unset, 0);
    EXPECT_NE(c->atomic_like_saving_prefix.unset, 0);
    EXPECT_NE(c->atomic_like_saving_part_dir.unset, 0);
}

// Ends the played engine's thread when a test leaves early.
struct PlayedThread {
    PlayedEngine& engine;
    std::thread thread;
    ~PlayedThread() {
        if (thread.joinable()) {
            engine.hangUp();
            thread.join();
        }
    }
};

// A write to an engine that has gone disables the sender with the channel's
// error number, and the handler then reports the sender first.
TEST_F(Handler, AWriteToAnEngineThatHasGoneEndsTheSenderWithItsErrorNumber) {
    ::close(engine.engine);
    engine.engine = -1;
    ASSERT_TRUE(handler->waitForReceiverEnd(60s));
    auto* request = isWorking();
    ASSERT_EQ(handler->sender()->pushComReq(request), 0);
    ASSERT_TRUE(eventually([&] { return handler->sender()->isFinished(); }));
    EXPECT_EQ(handler->sender()->getErrno(), EPIPE);
    EXPECT_EQ(handler->sender()->pushComReq(request), 127);
    expectDisconnection([&] { handler->checkErrors(); }, "IPC sender is finished unexpectedly.");
    messages::releaseRequest(request);
}

// A raw listing hands out its lines without one line break, skips the
// notices around them and ends on its exit code; a text that belongs to no
// message is refused, a word of another family dropped, neither ends the
// session.
TEST_F(Handler, ARawListingHandsOutItsLinesAndEndsOnItsExitCode) {
    PlayedThread played{engine, std::thread([&] {
                            serveOperation(
                                3,
                                [](const __ZYRTPIPC_CMD_REQ* r) {
                                    const auto* c =
                                        reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LISTRAW*>(r);
                                    expectPlainCommonPart(r);
                                    EXPECT_TRUE(isSetTo(c->query_command_name, 1));
                                    EXPECT_NE(c->command_options.unset, 0);
                                    EXPECT_NE(c->paths.unset, 0);
                                },
                                [&] {
                                    engine.text("no message under assembly", 3);
                                    engine.u32(0x02000000, 3);
                                    engine.u32(0x01800000, 3);
                                    engine.u32(0x01400000, 3);
                                    engine.u32(7, 3);
                                    engine.text("host", 3);
                                    engine.u16(22, 3);
                                    engine.text("/p", 3);
                                    for (const char* text : {"a\n", "b\n\n", ""}) {
                                        engine.u32(0x01010000, 3);
                                        engine.text(text, 3);
                                    }
                                    // A file notice broken off by the next word is dropped.
                                    engine.u32(0x01400000, 3);
                                    engine.u32(8, 3);
                                    engine.u32(0x01010000, 3);
                                    engine.text("c", 3);
                                    engine.u32(0x01200000, 3);
                                    engine.u32(0x01100000, 3);
                                });
                        })};
    auto* op = zyrtpc::ZyrTerminalProxyClientListRaw::createInstance(handler, &config, 1, "", "", true);
    ASSERT_NE(op, nullptr);
    // Nothing sent before the start: the call only times out.
    std::string line = "kept";
    bool timedOut = false;
    EXPECT_TRUE(op->nextLine(line, timedOut, 8ms));
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(line, "kept");
    EXPECT_FALSE(op->hasExitCode());

    ASSERT_TRUE(op->start());
    std::vector<std::string> lines;
    const auto until = Clock::now() + 60s;
    for (;;) {
        timedOut = false;
        if (!op->nextLine(line, timedOut, 8ms)) break;
        if (!timedOut) lines.push_back(line);
        if (Clock::now() > until) {
            ADD_FAILURE() << "no end of the listing";
            break;
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b\n", "", "c"}));
    EXPECT_TRUE(op->hasExitCode());
    EXPECT_EQ(op->getExitCode(), 0);
    EXPECT_FALSE(op->nextLine(line, timedOut, 8ms));
    EXPECT_EQ(handler->receiver()->droppedCount(), 1u);
    op->_release(false);
    played.thread.join();
}

// The working directory's start waits for a name: an empty one does not end
// the wait, the next one does; a word of the raw listing's family is refused.
TEST_F(Handler, APrintWorkingDirectoryStartWaitsForANonEmptyName) {
    std::atomic<bool> returned{false};
    bool waitedPastTheEmptyName = false;
    PlayedThread played{engine, std::thread([&] {
                            serveOperation(
                                4,
                                [](const __ZYRTPIPC_CMD_REQ* r) {
                                    const auto* c = reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_PWD*>(r);
                                    expectPlainCommonPart(r);
                                    EXPECT_TRUE(isSetTo(c->logical, 1));
                                    EXPECT_TRUE(isSetTo(c->physical, 0));
                                },
                                [&] {
                                    engine.u32(0x02000000, 4);
                                    engine.text("", 4);
                                    engine.u32(0x01010000, 4);
                                    waitedPastTheEmptyName =
                                        eventually([&] { return handler->receiver()->droppedCount() == 1; }) &&
                                        !returned;
                                    engine.text("/home/u", 4);
                                });
                        })};
    auto* op = zyrtpc::ZyrTerminalProxyClientPrintWorkingDirectory::createInstance(handler, &config, 1);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->start());
    returned = true;
    EXPECT_EQ(op->getWorkingDirectory(), "/home/u");
    op->_release(false);
    played.thread.join();
    EXPECT_TRUE(waitedPastTheEmptyName);
}

// What each file operation asks of the engine.
TEST_F(Handler, FileOperationsAskTheEngineForExactlyWhatTheyDo) {
    using namespace zyrtpc;
    using Check = std::function<void(const __ZYRTPIPC_CMD_REQ*)>;
    struct Case {
        const char* what;
        std::function<ZyrTerminalProxyClientOperation*()> create;
        Check check;
    };
    auto link = [](const __ZYRTPIPC_CMD_REQ* r) {
        return reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LINK*>(r);
    };
    auto rename = [](const __ZYRTPIPC_CMD_REQ* r) {
        return reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_RENAME*>(r);
    };
    const std::vector<Case> cases = {
        {"symbolic link",
         [&] { return ZyrTerminalProxyClientLink::createInstance(handler, &config, 1, "/l", "/t", true); },
         [&](const __ZYRTPIPC_CMD_REQ* r) {
             EXPECT_TRUE(isSetTo(link(r)->symbolic, 1));
             // An existing file of the link's name is never replaced.
             EXPECT_TRUE(isSetTo(link(r)->force, 0));
             EXPECT_EQ(textsOf(link(r)->targets), std::vector<std::string>{"/t"});
             EXPECT_TRUE(isText(link(r)->link_name_or_directory, "/l"));
             EXPECT_NE(link(r)->interactive.unset, 0);
         }},
        {"hard link",
         [&] { return ZyrTerminalProxyClientLink::createInstance(handler, &config, 1, "/l", "/t", false); },
         [&](const __ZYRTPIPC_CMD_REQ* r) { EXPECT_TRUE(isSetTo(link(r)->symbolic, 0)); }},
        {"folder of an empty path",
         [&] { return ZyrTerminalProxyClientMakeDirectory::createInstance(handler, &config, 1, ""); },
         [](const __ZYRTPIPC_CMD_REQ* r) {
             const auto* c = reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_MKD*>(r);
             EXPECT_EQ(c->paths.unset, 0);
             EXPECT_EQ(textsOf(c->paths), std::vector<std::string>{""});
             EXPECT_NE(c->parents.unset, 0);
         }},
        {"removal of nothing", [&] { return ZyrTerminalProxyClientRemove::createInstance(handler, &config, 1, {}); },
         [](const __ZYRTPIPC_CMD_REQ* r) {
             const auto* c = reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_REMOVE*>(r);
             EXPECT_TRUE(isSetTo(c->force, 1));
             EXPECT_TRUE(isSetTo(c->recursive, 1));
             EXPECT_EQ(c->targets.unset, 0);
             EXPECT_EQ(c->targets.count, 0u);
             EXPECT_NE(c->prompt_once.unset, 0);
         }},
        {"rename", [&] { return ZyrTerminalProxyClientRename::createInstance(handler, &config, 1, "/a", "/b"); },
         [&](const __ZYRTPIPC_CMD_REQ* r) {
             EXPECT_TRUE(isSetTo(rename(r)->force, 1));
             EXPECT_TRUE(isSetTo(rename(r)->no_overwrite, 1));
             EXPECT_NE(rename(r)->interactive.unset, 0);
             EXPECT_TRUE(isText(rename(r)->destination, "/b"));
             EXPECT_EQ(textsOf(rename(r)->sources), std::vector<std::string>{"/a"});
         }},
        {"move",
         [&] {
             return ZyrTerminalProxyClientRename::createInstance(handler, &config, 1,
                                                                 std::list<std::string>{"/y", "/x"}, "/d");
         },
         [&](const __ZYRTPIPC_CMD_REQ* r) {
             EXPECT_TRUE(isSetTo(rename(r)->force, 1));
             EXPECT_TRUE(isSetTo(rename(r)->no_overwrite, 1));
             EXPECT_EQ(textsOf(rename(r)->sources), (std::vector<std::string>{"/y", "/x"}));
         }},
        {"copy at the server",
         [&] {
             return ZyrTerminalProxyClientRemoteOperation::createInstanceToTransferAtRemote(handler, &config, 1, "/s",
                                                                                            "/d");
         },
         [](const __ZYRTPIPC_CMD_REQ* r) {
             const auto* c = reinterpret_cast<const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP*>(r);
             EXPECT_TRUE(isSetTo(c->use_transfer, 1));
             // Asked, and nobody answers the server's own transfer yes: an
             // existing destination stays.
             EXPECT_TRUE(isSetTo(c->transfer.overwrite_mode, 11));
             EXPECT_TRUE(isSetTo(c->transfer.copy_in_recursive, 1));
             EXPECT_TRUE(isSetTo(c->transfer.preserve_permission, 1));
             EXPECT_TRUE(isText(c->transfer.destination_path, "/d"));
             EXPECT_EQ(textsOf(c->transfer.source_paths), std::vector<std::string>{"/s"});
             EXPECT_NE(c->transfer.fail_action.unset, 0);
             EXPECT_NE(c->transfer.ahead_listing.unset, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedThread played{engine, std::thread([&] {
                                serveOperation(9, [&](const __ZYRTPIPC_CMD_REQ* r) {
                                    expectPlainCommonPart(r);
                                    c.check(r);
                                });
                            })};
        ZyrTerminalProxyClientOperation* op = c.create();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(handler->operationCount(), 1u);
        op->_release(false);
        played.thread.join();
        EXPECT_EQ(handler->operationCount(), 0u);
    }
}

// The server is the destination of an upload and the source of a download;
// only an upload asks for acknowledged sequences.
void expectRemoteEnd(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER& r, bool upload) {
    EXPECT_TRUE(isText(upload ? r.destination_host : r.source_host, "h"));
    EXPECT_TRUE(isSetTo(upload ? r.destination_port : r.source_port, 22));
    EXPECT_NE((upload ? r.source_host : r.destination_host).unset, 0);
    EXPECT_NE((upload ? r.source_port : r.destination_port).unset, 0);
    EXPECT_EQ(r.notify_ack_seq.unset == 0, upload);
}

// Without hidden entries shown, names that begin with a dot and dead links
// stay behind.
void expectHiddenEntries(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER& r, bool shown) {
    EXPECT_TRUE(isSetTo(r.copy_hidden, shown));
    EXPECT_TRUE(isSetTo(r.no_copy_file_start_in_dot, !shown));
    EXPECT_TRUE(isSetTo(r.no_copy_directory_start_in_dot, !shown));
    EXPECT_TRUE(isSetTo(r.no_dead_symbolic_link, !shown));
}

// What a transfer asks of the engine, by direction and options.
TEST_F(Handler, ATransferAsksTheEngineForWhatItsOptionsSay) {
    using Transfer = zyrtpc::ZyrTerminalProxyClientTransfer;
    using Request = __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER;
    struct Case {
        const char* what;
        bool synchronise;
        bool upload;
        uint32_t flags;
        std::function<void(fs::KobZyrTransferOptions&)> options;
        std::function<void(const Request&)> check;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"a download without the overwrite question or hidden files", false, false, 0, nullptr,
         [](const Request& r) {
             expectRemoteEnd(r, false);
             EXPECT_TRUE(isSetTo(r.overwrite_mode, 12));
             expectHiddenEntries(r, false);
             EXPECT_TRUE(isSetTo(r.fail_action, 22));
             EXPECT_NE(r.resuming.unset, 0);
             EXPECT_NE(r.resuming_info_path.unset, 0);
             EXPECT_NE(r.copy_mode.unset, 0);
             EXPECT_TRUE(isSetTo(r.head.validate_doc_point_canonical, 1));
             EXPECT_NE(r.head.use_atomic_like_saving.unset, 0);
         },
         "ZYR transfer (server -> client)"},
        {"an upload that asks, shows hidden files and saves through a temporary file", false, true, 0x1 | 0x2 | 0x10,
         [](fs::KobZyrTransferOptions& o) {
             o.setResumeInfoPath("/r");
             o.setPartialDir("/part");
         },
         [](const Request& r) {
             expectRemoteEnd(r, true);
             EXPECT_TRUE(isSetTo(r.overwrite_mode, 11));
             expectHiddenEntries(r, true);
             EXPECT_TRUE(isText(r.resuming_info_path, "/r"));
             EXPECT_TRUE(isSetTo(r.resuming, 1));
             EXPECT_TRUE(isSetTo(r.head.use_atomic_like_saving, 1));
             EXPECT_TRUE(isText(r.head.atomic_like_saving_prefix, ".part."));
             EXPECT_TRUE(isText(r.head.atomic_like_saving_suffix, "RAND"));
             EXPECT_TRUE(isSetTo(r.head.atomic_like_saving_random_suffix_length, 6));
             EXPECT_TRUE(isSetTo(r.head.atomic_like_saving_keep_on_abort, 1));
             EXPECT_TRUE(isText(r.head.atomic_like_saving_part_dir, "/part"));
         },
         "ZYR transfer (client -> server)"},
        {"a synchronisation by update that ignores times, with a user map", true, true, 0x20 | 0x40 | 0x80,
         [](fs::KobZyrTransferOptions& o) { o.setUsermap("a:b"); },
         [](const Request& r) {
             EXPECT_TRUE(isSetTo(r.sync_ex, 1));
             EXPECT_TRUE(isSetTo(r.sync_ex_rsync_compat, 1));
             EXPECT_TRUE(isSetTo(r.sync_ex_include_modified_newer, 1));
             EXPECT_TRUE(isSetTo(r.sync_ex_include_size_different, 0));
             EXPECT_NE(r.sync_ex_exclude_modified_older.unset, 0);
             EXPECT_NE(r.sync_ex_use_checksum.unset, 0);
             EXPECT_TRUE(isSetTo(r.preserve_owner, 1));
             EXPECT_TRUE(isSetTo(r.preserve_permission, 1));
             EXPECT_TRUE(isText(r.usermap, "a:b"));
             EXPECT_NE(r.groupmap.unset, 0);
             EXPECT_NE(r.mode_modifiers.unset, 0);
             EXPECT_EQ(r.sync_ex_maximum_file_size.unset, 0);
             EXPECT_EQ(r.sync_ex_minimum_file_size.unset, 0);
             EXPECT_NE(r.overwrite_mode.unset, 0);
             EXPECT_NE(r.copy_mode.unset, 0);
             EXPECT_EQ(textsOf(r.source_paths), std::vector<std::string>{"/s"});
             EXPECT_TRUE(isSetTo(r.head.use_atomic_like_saving, 1));
         },
         "ZYR synchronize (client -> server)"},
        {"a synchronisation that deletes extraneous files", true, false, 0x8, nullptr,
         [](const Request& r) {
             EXPECT_TRUE(isSetTo(r.sync_ex_delete_extraneous_from_destination, 1));
             EXPECT_TRUE(isSetTo(r.sync_ex_delete_during, 1));
             EXPECT_TRUE(isSetTo(r.head.no_content_tx, 0));
         },
         "ZYR synchronize (server -> client)"},
        // An estimate transfers nothing, so it deletes nothing either.
        {"an estimate of a synchronisation that would delete", true, false, 0x8 | 0x10, nullptr,
         [](const Request& r) {
             EXPECT_TRUE(isSetTo(r.sync_ex_delete_extraneous_from_destination, 0));
             EXPECT_NE(r.sync_ex_delete_during.unset, 0);
             EXPECT_TRUE(isSetTo(r.head.no_content_tx, 1));
         },
         "ZYR synchronize (server -> client)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::KobZyrTransferOptions options;
        options.addFlags(c.flags);
        if (c.options) c.options(options);
        PlayedThread played{engine, std::thread([&] {
                                serveOperation(9, [&](const __ZYRTPIPC_CMD_REQ* r) {
                                    EXPECT_EQ(r->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER);
                                    c.check(*reinterpret_cast<const Request*>(r));
                                });
                            })};
        Transfer* transfer = c.synchronise
                                 ? Transfer::createInstance(handler, &config, options, nullptr, 1, c.upload, "h", 22,
                                                            std::string("/s"), "/d", false)
                                 : Transfer::createInstance(handler, &config, options, nullptr, 1, c.upload, "h", 22,
                                                            std::list<std::string>{"/s"}, "/d", false);
        ASSERT_NE(transfer, nullptr);
        EXPECT_EQ(transfer->getIndicator(), 1);
        EXPECT_EQ(transfer->getLabel(), c.label);
        transfer->_release(false);
        played.thread.join();
    }
}

// A start the engine refuses leaves the proxy unstarted, and its release
// then sends no shutdown; a release the engine refuses still ends the
// proxy, so that none stays registered; a quiet shutdown on a dead sender
// returns, a loud one raises the lost connection.
TEST_F(Handler, ARefusedReleaseEndsTheProxyAndAQuietShutdownOnADeadChannelReturns) {
    std::vector<uint32_t> sent;
    PlayedThread played{engine, std::thread([&] {
                            for (int i = 0; i < 3; ++i) {
                                std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> r(
                                    engine.nextRequest(), messages::releaseRequest);
                                if (!r) return;
                                sent.push_back(r->cmd_id);
                                engine.answer(r.get(), 5, [&](__ZYRTPIPC_CMD_RESP* resp) {
                                    if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_START) resp->result = 2;
                                    if (r->cmd_id == ZYRTPIPC_CMD_ID_OPERATION_RELEASE) resp->result = 127;
                                });
                            }
                        })};
    auto* refused = zyrtpc::ZyrTerminalProxyClientMakeDirectory::createInstance(handler, &config, 1, "/d");
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->start());
    EXPECT_FALSE(refused->wasStarted());
    try {
        refused->_release(false);
        ADD_FAILURE() << "no failure";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_STREQ(e.what(), "The result of a command sequence is not successfull.");
        EXPECT_FALSE(e.disconnected());
    }
    played.thread.join();
    EXPECT_EQ(handler->operationCount(), 0u);
    EXPECT_EQ(sent, (std::vector<uint32_t>{ZYRTPIPC_CMD_ID_OPERATION_CREATE_MKD, ZYRTPIPC_CMD_ID_OPERATION_START,
                                           ZYRTPIPC_CMD_ID_OPERATION_RELEASE}));

    PlayedThread created{engine, std::thread([&] { serveOperation(6, [](const __ZYRTPIPC_CMD_REQ*) {}); })};
    auto* op = zyrtpc::ZyrTerminalProxyClientMakeDirectory::createInstance(handler, &config, 1, "/e");
    ASSERT_NE(op, nullptr);
    auto* unknown = reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(ZYRTPIPC_CreateCmdRespTermCreate());
    unknown->cmd_id = 0x03010000u;
    ASSERT_EQ(handler->pushCmdResp(unknown), 0);
    ASSERT_TRUE(eventually([&] { return handler->sender()->isFinished(); }));
    op->shutdown(true);
    expectDisconnection([&] { op->shutdown(false); }, "IPC sender is finished unexpectedly.");
    op->_release(true);
    EXPECT_EQ(handler->operationCount(), 0u);
}

// What the transfer's events told the session.
class RecordingProgress : public fs::KobZyrTransferProgress {
public:
    std::vector<std::string> calls;
    void onTransferCompleted(const std::string& name) override { calls.push_back("completed " + name); }
    void onTransferFailed(const std::string& name, uint16_t reason) override {
        calls.push_back("failed " + name + " " + std::to_string(reason));
    }
    void onFilesAccepted(int64_t size, int64_t bytes, uint64_t files) override {
        calls.push_back("accepted " + std::to_string(size) + " " + std::to_string(bytes) + " " + std::to_string(files));
    }
    void onFilesAcceptedFileNames(const std::list<std::string>& names) override {
        std::string line = "names";
        for (const std::string& name : names) line += " " + name;
        calls.push_back(line);
    }
};

// The worker reports the end only on a call that finds nothing queued, and
// a cancellation found then is sent as one on-abort that wins over an end
// already seen; a file's failure without the error bit reaches nobody.
TEST_F(Handler, ATransfersEndIsReportedOnceItsEventsAreHandledAndACancelWinsOverIt) {
    fs::KobZyrTransferOptions options;
    RecordingProgress progress;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(handler, options, &progress, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
    auto offer = [&](__ZYRTPIPC_DATA* argument) { EXPECT_EQ(transfer.notifyData(argument), 0); };
    auto word = [&](uint32_t v) {
        auto* a = ZYRTPIPC_CreateDataArgUint32();
        a->value = v;
        offer(&a->head);
    };
    auto number = [&](uint64_t v) {
        auto* a = ZYRTPIPC_CreateDataArgUint64();
        a->value = v;
        offer(&a->head);
    };
    auto text = [&](const char* v) {
        auto* a = ZYRTPIPC_CreateDataArgNTS();
        ZYRTPIPC_DataArgNTSSetValue(a, v);
        offer(&a->head);
    };
    word(0x14800000);
    number(10);
    number(7);
    number(2);
    text("x");
    text("y");
    word(0x04800000);
    text("a");
    number(7);
    word(0x04020001);
    word(3);
    text("no error");
    word(0x04028001);
    word(4);
    text("b");
    word(0x04080000);
    word(0x04400000);
    text("a");

    bool completed = false, failed = false, aborted = false;
    EXPECT_TRUE(transfer.handleEvents(&progress, completed, failed, aborted, 1ms));
    EXPECT_FALSE(completed);
    EXPECT_EQ(progress.file(), "a");
    EXPECT_EQ(progress.transferSize(), 7);
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"accepted 10 7 2", "names x y", "failed b 32769", "completed a"}));
    EXPECT_FALSE(transfer.handleEvents(&progress, completed, failed, aborted, 1ms));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(failed || aborted);

    completed = false;
    progress.cancel();
    PlayedThread played{engine, std::thread([&] {
                            std::unique_ptr<__ZYRTPIPC_CMD_REQ, void (*)(__ZYRTPIPC_CMD_REQ*)> r(
                                engine.nextRequest(), messages::releaseRequest);
                            ASSERT_TRUE(r);
                            EXPECT_EQ(r->cmd_id, ZYRTPIPC_CMD_ID_OPERATION_ON_ABORT);
                            const auto* abort = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_ON_ABORT*>(r.get());
                            EXPECT_TRUE(isSetTo(abort->reason, 0x9FFD));
                            EXPECT_TRUE(isSetTo(abort->immediately, 1));
                            engine.answer(r.get(), 0, [](__ZYRTPIPC_CMD_RESP*) {});
                        })};
    EXPECT_FALSE(transfer.handleEvents(&progress, completed, failed, aborted, 1ms));
    played.thread.join();
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(progress.transferringFile());
    // One abort per transfer: the next quiet call reports the end it saw.
    aborted = false;
    EXPECT_FALSE(transfer.handleEvents(&progress, completed, failed, aborted, 1ms));
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(completed);
}

// Elements the receiver cannot read end it with the IPC library's error
// numbers, and the handler then reports the receiver to every caller.
TEST(HandlerReceiver, AnElementItCannotReadEndsTheReceiverWithItsCode) {
    ZYRTPIPC_DisableLogging();
    struct Case {
        const char* what;
        std::function<void(ZYRTPIPC_FILTER*)> send;
        uint16_t errorNumber;
    };
    auto withData = [](ZYRTPIPC_FILTER* f, const std::function<int()>& body) {
        ASSERT_EQ(ZYRTPIPC_send_header_constructed(f, ZYRTPIPC_CONSTRUCTED_DATA), 0);
        ASSERT_EQ(body(), 0);
        ASSERT_EQ(ZYRTPIPC_send_footer_constructed(f), 0);
    };
    const Case cases[] = {
        {"an element of type 4", [](ZYRTPIPC_FILTER* f) { ZYRTPIPC_send_header_constructed(f, 4); }, 127},
        {"a data argument of another kind",
         [&](ZYRTPIPC_FILTER* f) {
             auto* a = ZYRTPIPC_CreateDataArgUint16();
             a->head.data_type = 0x02030000u;
             withData(f, [&] { return ZYRTPIPC_send_DataArgUint16(f, a); });
             ZYRTPIPC_ReleaseDataArgUint16(a);
         },
         127},
        {"a process response",
         [](ZYRTPIPC_FILTER* f) {
             auto* r = ZYRTPIPC_CreateCmdRespProcEnd();
             ASSERT_EQ(ZYRTPIPC_send_header_constructed(f, ZYRTPIPC_CONSTRUCTED_CMD_RESP), 0);
             ASSERT_EQ(ZYRTPIPC_send_CmdRespProcEnd(f, r), 0);
             ASSERT_EQ(ZYRTPIPC_send_footer_constructed(f), 0);
             ZYRTPIPC_ReleaseCmdRespProcEnd(r);
         },
         127},
        {"a boolean data argument",
         [&](ZYRTPIPC_FILTER* f) {
             auto* a = ZYRTPIPC_CreateDataArgBool();
             withData(f, [&] { return ZYRTPIPC_send_DataArgBool(f, a); });
             ZYRTPIPC_ReleaseDataArgBool(a);
         },
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedEngine engine;
        fs::KobZyrSessionConfiguration config;
        Listener listener;
        ZyrTerminalProxyClient client(&config, &listener);
        ZyrTerminalProxyClientHandler* handler =
            ZyrTerminalProxyClientHandler::createInstance(engine.clientFilter, &client);
        ASSERT_NE(handler, nullptr);
        c.send(engine.engineFilter);
        EXPECT_TRUE(handler->waitForReceiverEnd(60s));
        EXPECT_EQ(handler->receiver()->getErrno(), c.errorNumber);
        __ZYRTPIPC_CMD_RESP* response = nullptr;
        auto* request = ZYRTPIPC_CreateCmdReqTermIsWorking();
        EXPECT_EQ(handler->pushCmdReq(&request->head.req, true, -1), ZyrTerminalProxyClientHandler::kFailed);
        EXPECT_EQ(handler->nextCmdResp(response, true, 0), ZyrTerminalProxyClientHandler::kFailed);
        messages::releaseRequest(&request->head.req);
        handler->shutdown();
        engine.hangUp();
        handler->join();
        delete handler;
    }
}

TEST(Messages, EveryRequestIsMadeByTheLibrarysCreateFunctionWithItsOwnId) {
    // The operation codes are the library's: change attributes is 9 and
    // change working directory 6, not the remote-initiated transfer (10) or
    // the link (8).
    auto* chattr = ZYRTPIPC_CreateCmdReqOperationCreateChattr();
    auto* cwd = ZYRTPIPC_CreateCmdReqOperationCreateCwd();
    EXPECT_EQ(chattr->head.operation.req.cmd_id, 0x02010900u);
    EXPECT_EQ(cwd->head.operation.req.cmd_id, 0x02010600u);
    EXPECT_TRUE(messages::isKnownCommand(chattr->head.operation.req.cmd_id));
    EXPECT_FALSE(messages::isKnownCommand(0x02010B00u));
    messages::releaseRequest(&chattr->head.operation.req);
    messages::releaseRequest(&cwd->head.operation.req);
}

}  // namespace handler_test
