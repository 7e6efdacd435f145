// A message the session makes itself (the answer to the peer's NOP, the
// answer to a FIN, a pause), or one that another operation queues, while the
// session's sending thread waits for an operation whose half is at work but
// has nothing to send: the real session handler, operation table and
// adapters, with the sending thread played by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionDriver.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferInitiator.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"

namespace zyrp_session_own_messages_test {

using _zyr::driver::listraw::session::VuriListRawInitiatorSessionAdapter;
using _zyr::driver::listraw::session::VuriListRawInitiatorSessionDriver;
using _zyr::driver::transfer::session::ZyrpSessionDriverTransferInitiator;
using _zyr::driver::transfer::session::ZyrpSessionInitiator_;
using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using zyrsesstest::FakeDriver;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpSessionHandler;

// Far beyond any idle bound of the sending thread: a wait that nothing
// ends outlasts the test's limit.
constexpr int HALF_AN_HOUR_USEC = 1'800'000'000;

// What one look of the sending thread took, released afterwards.
struct Look {
    _zyr::proto::ZyrpNextMessages got;
    _zyr::proto::Held<ZyrpRequestMessage> request;
    _zyr::proto::Held<ZyrpResponseMessage> response;
    _zyr::proto::Held<ZyrpSignalMessage> signal;
    _zyr::proto::Held<ZyrpNopMessage> nop;

    explicit Look(ZyrpSessionHandler& h)
        : got(h.nextMessage(_zyr::proto::carriedKinds(true, true))),
          request(got.take<ZyrpRequestMessage>()),
          response(got.take<ZyrpResponseMessage>()),
          signal(got.take<ZyrpSignalMessage>()),
          nop(got.take<ZyrpNopMessage>()) {}
};

// The half at work: an adapter that is open and has nothing queued, so the
// sending thread waits inside it, as long as it is told.
struct BusyHalf {
    std::string name;
    std::function<_ZFMP_SESS_DRIVER*()> table;
    std::function<void()> release;        // ends every wait in it, for a failed test
    std::function<void(uint16_t)> reset;  // queues a SIGNAL with the reason
};

BusyHalf transferSendingHalf() {
    auto adapter = std::make_shared<ZyrpSessionInitiator_>(0, false, false);
    return {"a transfer's sending half",
            [adapter] { return ZyrpSessionDriverTransferInitiator::createDriverHandle(adapter.get()); },
            [adapter] { adapter->noTransportWorkAnyMore(); },
            [adapter](uint16_t reason) { ASSERT_TRUE(adapter->requestReset(reason)); }};
}

BusyHalf listingAcceptingHalf() {
    auto adapter = std::make_shared<VuriListRawInitiatorSessionAdapter>(false);
    return {"a raw listing's accepting half",
            [adapter] { return VuriListRawInitiatorSessionDriver::createDriverHandle(adapter.get()); },
            [adapter] { adapter->noFurtherRequests(); },
            [adapter](uint16_t reason) { ASSERT_TRUE(adapter->requestReset(reason)); }};
}

// What the session is made to send of its own, and how the test knows it.
struct OwnMessage {
    const char* name;
    std::function<void(ZyrpSessionHandler&)> cause;
    std::function<bool(const Look&)> is;
};

constexpr uint16_t DONE_OPERATION = 2;

const OwnMessage OWN_MESSAGES[] = {
    {"the answer to the peer's NOP",
     [](ZyrpSessionHandler& h) {
         std::unique_ptr<ZyrpSignalMessage> nop(ZyrpSignalMessage::createInstance(0, false));
         h.notifySignal(nop.get());
     },
     [](const Look& l) { return l.nop != nullptr && !l.nop->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_); }},
    {"the answer to another operation's FIN",
     [](ZyrpSessionHandler& h) {
         std::unique_ptr<ZyrpRequestMessage> fin(ZyrpRequestMessage::createInstance(false));
         fin->setOperationSequence(DONE_OPERATION);
         fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
         h.notifyRequest(fin.get());
     },
     [](const Look& l) {
         return l.response != nullptr && l.response->getOperationSequence() == DONE_OPERATION &&
                l.response->hasFlags(ZyrpResponseMessage::FLAGS_ACK_);
     }},
    {"a pause", [](ZyrpSessionHandler& h) { h.pause(); },
     [](const Look& l) { return l.nop != nullptr && l.nop->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_); }},
};

class SessionsOwnMessage : public ::testing::TestWithParam<std::tuple<BusyHalf (*)(), size_t>> {
protected:
    void SetUp() override {
        auto* properties = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        properties->setBlockCipherTransformation(1, false, false, false);
        handler = makeHandler(Role::Client, properties);
        handler->_finishNegotiation(true);
        ASSERT_TRUE(handler->isEstablished());
        half = std::get<0>(GetParam())();
        busyTable = half.table();
        admit(1, busyTable);
        // Another operation whose half has asked for all it will: the
        // session sends its FIN and then answers the peer's.
        done.noMoreRequests = done.noMoreNotifications = true;
        admit(DONE_OPERATION, &done.table);
        for (int i = 0; i < 4; ++i) {
            Look look(*handler);
            if (look.request != nullptr) handler->completeRequest(look.request.get());
        }
    }
    void TearDown() override {
        half.release();
        for (auto& op : ops) {
            op->unloadDriver();
            handler->unloadOperationHandler(op.get());
        }
        std::free(busyTable);
    }
    void admit(uint16_t sequence, _ZFMP_SESS_DRIVER* table) {
        ops.push_back(std::make_unique<TestOperation>(sequence));
        handler->loadOperationHandler(ops.back().get());
        ops.back()->negotiated(true);
        handler->validateOperationHandler(ops.back().get());
        ops.back()->loadDriver(table);
    }

    std::unique_ptr<ZyrpSessionHandler> handler;
    BusyHalf half;
    _ZFMP_SESS_DRIVER* busyTable = nullptr;
    FakeDriver done;
    std::vector<std::unique_ptr<TestOperation>> ops;
};

// The sending thread, as the session runs it, looks and, finding nothing,
// waits; here it waits half an hour each time, so only a wake-up brings it
// back. It looks until the session's own message comes: once asleep in the
// busy half, the message ends the wait it is in. Before, the wait lasted
// its whole bound (up to a quarter of a second in the program), whatever
// the session had to send.
TEST_P(SessionsOwnMessage, EndsTheSendersWaitInAHalfAtWork) {
    const OwnMessage& own = OWN_MESSAGES[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(own.name) + " while the sender waits in " + half.name);
    std::atomic<int> waits{0};
    std::atomic<bool> givenUp{false};
    auto sender = std::async(std::launch::async, [&] {
        for (;;) {
            Look look(*handler);
            if (own.is(look) || givenUp.load()) return;
            ++waits;
            handler->waitForNextMessage(HALF_AN_HOUR_USEC);
        }
    });
    while (waits.load() == 0) std::this_thread::yield();
    ASSERT_EQ(sender.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "nothing to send yet";
    own.cause(*handler);
    const bool answered = sender.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!answered) {
        givenUp.store(true);
        half.release();
    }
    ASSERT_TRUE(answered);
    EXPECT_LE(waits.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(BusyHalves, SessionsOwnMessage,
                         ::testing::Combine(::testing::Values(&transferSendingHalf, &listingAcceptingHalf),
                                            ::testing::Range<size_t>(0, std::size(OWN_MESSAGES))));

// Two operations at work, a transfer's sending half and a listing's, both
// with nothing to send.
class TwoBusyHalves : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        auto* properties = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        properties->setBlockCipherTransformation(1, false, false, false);
        handler = makeHandler(Role::Client, properties);
        handler->_finishNegotiation(true);
        ASSERT_TRUE(handler->isEstablished());
        halves = {transferSendingHalf(), listingAcceptingHalf()};
        for (size_t i = 0; i < halves.size(); ++i) {
            tables.push_back(halves[i].table());
            ops.push_back(std::make_unique<TestOperation>(static_cast<uint16_t>(i + 1)));
            handler->loadOperationHandler(ops.back().get());
            ops.back()->negotiated(true);
            handler->validateOperationHandler(ops.back().get());
            ops.back()->loadDriver(tables.back());
        }
        for (int i = 0; i < 4; ++i) Look look(*handler);
    }
    void TearDown() override {
        for (BusyHalf& half : halves) half.release();
        for (auto& op : ops) {
            op->unloadDriver();
            handler->unloadOperationHandler(op.get());
        }
        for (_ZFMP_SESS_DRIVER* table : tables) std::free(table);
    }

    std::unique_ptr<ZyrpSessionHandler> handler;
    std::vector<BusyHalf> halves;
    std::vector<_ZFMP_SESS_DRIVER*> tables;
    std::vector<std::unique_ptr<TestOperation>> ops;
};

// The sending thread looks and waits half an hour each time, as above. While
// both halves are idle it sleeps: a few waits over 300 ms, where a wait
// sliced into a millisecond for each operation counted hundreds. Once one
// half queues a SIGNAL, the sender's wait ends, whichever operation it waits
// for: inside the other operation's adapter it waited its whole bound.
TEST_P(TwoBusyHalves, AMessageOfEitherEndsTheSendersWait) {
    constexpr uint16_t REASON = 0x2345;
    BusyHalf& queuing = halves[GetParam()];
    SCOPED_TRACE(queuing.name + " queues");
    std::atomic<int> waits{0};
    std::atomic<bool> givenUp{false};
    auto sender = std::async(std::launch::async, [&] {
        for (;;) {
            Look look(*handler);
            if ((look.signal != nullptr && look.signal->hasReset() && look.signal->getResetReason() == REASON) ||
                givenUp.load())
                return;
            ++waits;
            handler->waitForNextMessage(HALF_AN_HOUR_USEC);
        }
    });
    while (waits.load() == 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(waits.load(), 3) << "the sender woke while nothing changed";
    queuing.reset(REASON);
    const bool ended = sender.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!ended) {
        givenUp.store(true);
        handler->pause();
    }
    ASSERT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(EitherQueues, TwoBusyHalves, ::testing::Values(0, 1));

}  // namespace zyrp_session_own_messages_test
