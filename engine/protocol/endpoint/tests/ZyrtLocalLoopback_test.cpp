#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::transport::ZyrtLocalLoopback;
using _zyr::transport::ZyrtLocalLoopbackChannel;
using _zyr::transport::ZyrtLocalLoopbackQueue;
using _zyr::transport::io::ZyrtIOException;

namespace local_loopback_test {

using namespace _zyr::proto::msg;

using _zyr::transport::ZyrtMessageKind;
using _zyr::transport::ZyrtReceived;

// What these tests expect: SIGNAL, and NOP unless told otherwise.
ZyrtReceived next(ZyrtLocalLoopback* e, bool expectNop = true) {
    return e->receiveNextMessage(expectNop ? ZyrtMessageKind::SIGNAL | ZyrtMessageKind::NOP : ZyrtMessageKind::SIGNAL);
}

ZyrpNopMessage* fixedNop() {
    ZyrpNopMessage* nop = ZyrpNopMessage::createInstance(false);
    nop->_fix2send();
    return nop;
}

// The sender's object itself crosses with one more reference: after both
// sides let go it is gone (AddressSanitizer reports a double delete or a
// leak).
TEST(ZyrtLocalLoopback, MessageObjectsCrossWithOneMoreReference) {
    ZyrtLocalLoopbackChannel channel;
    std::unique_ptr<ZyrpWelcomeMessage> welcome(ZyrpWelcomeMessage::createInstance(true));
    welcome->_fix2send();
    channel.getServer()->sendWelcome(welcome.get());
    ZyrpWelcomeMessage* got = nullptr;
    channel.getClient()->receiveWelcome(&got);
    EXPECT_EQ(got, welcome.get());
    channel.getClient()->welcomeOnNotified(got);  // the peer's reference
    EXPECT_TRUE(welcome->release());              // the sender's was the last

    ZyrpHelloMessage* hello = ZyrpHelloMessage::createInstance(true);
    hello->setBufferSize(1 << 16);
    hello->_fix2send();
    channel.getClient()->sendHello(hello);
    EXPECT_FALSE(hello->release());  // the sender lets go first
    ZyrpHelloMessage* answer = nullptr;
    channel.getServer()->receiveHello(&answer);
    ASSERT_EQ(answer, hello);
    EXPECT_EQ(answer->getBufferSize(), 1u << 16);
    channel.getServer()->helloOnNotified(answer);  // deletes

    ZyrpNopMessage* nop = fixedNop();
    channel.getClient()->sendNop(nop);
    std::unique_ptr<ZyrpSignalMessage> abort(channel.getClient()->abort(0x9FFD));
    EXPECT_FALSE(nop->release());  // the sender lets go first

    ZyrtReceived r = next(channel.getServer());
    EXPECT_EQ(r.kind, ZyrtMessageKind::NOP);
    EXPECT_EQ(r.message.get(), nop);
    EXPECT_FALSE(r.take<ZyrpSignalMessage>());                               // another kind: the value keeps it
    channel.getServer()->nopOnNotified(r.take<ZyrpNopMessage>().release());  // deletes
    EXPECT_FALSE(r);
    r = next(channel.getServer());
    ZyrpSignalMessage* signal = r.take<ZyrpSignalMessage>().release();
    ASSERT_EQ(signal, abort.get());
    EXPECT_EQ(signal->getResetReason(), 0x9FFD);
    channel.getServer()->signalOnNotified(signal);
    EXPECT_TRUE(abort->release());
    abort.release();  // released to the count: deleted below
    delete signal;

    // A message the receiver does not take is released with the value: the
    // sender's reference is then the last.
    nop = fixedNop();
    channel.getClient()->sendNop(nop);
    EXPECT_TRUE(next(channel.getServer()).is<ZyrpNopMessage>());
    EXPECT_TRUE(nop->release());
    delete nop;

    EXPECT_EQ(channel.getClient()->tx(), channel.getServer()->rx());
    EXPECT_GT(channel.getServer()->rx(), 0);
}

TEST(ZyrtLocalLoopback, ReceivingNeverWaitsAndRefusesWhatCannotArrive) {
    ZyrtLocalLoopbackChannel channel;
    const ZyrtReceived none = next(channel.getServer());
    EXPECT_FALSE(none);
    EXPECT_EQ(none.kind, ZyrtMessageKind::NONE);
    EXPECT_FALSE(none.ended);

    // NOP not expected: refused, and the message is released, not leaked.
    ZyrpNopMessage* nop = fixedNop();
    channel.getClient()->sendNop(nop);
    EXPECT_FALSE(nop->release());
    EXPECT_THROW(next(channel.getServer(), false), sefo::_rt::SefoNullPointerException);

    EXPECT_THROW(channel.getClient()->sendSecure(nullptr), sefo::_rt::SefoStdException);
    EXPECT_THROW(channel.getClient()->sendNop(nullptr), sefo::_rt::SefoNullPointerException);

    // The handshake expects WELCOME.
    nop = fixedNop();
    channel.getClient()->sendNop(nop);
    EXPECT_FALSE(nop->release());
    ZyrpWelcomeMessage* welcome = nullptr;
    EXPECT_THROW(channel.getServer()->receiveWelcome(&welcome), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(welcome, nullptr);
    // And HELLO where HELLO is expected; after the handshake it is unknown.
    nop = fixedNop();
    channel.getClient()->sendNop(nop);
    EXPECT_FALSE(nop->release());
    ZyrpHelloMessage* hello = nullptr;
    EXPECT_THROW(channel.getServer()->receiveHello(&hello), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(hello, nullptr);
    hello = ZyrpHelloMessage::createInstance(true);
    hello->_fix2send();
    channel.getClient()->sendHello(hello);
    EXPECT_FALSE(hello->release());
    EXPECT_THROW(next(channel.getServer()), ZyrpMessageException);
}

// With a time-out the wait for HELLO ends; a message that is there is taken
// whatever the time-out, and waitForReceive returns at once for it.
TEST(ZyrtLocalLoopback, TheTimeOutEndsTheWaitForAHandshakeMessage) {
    ZyrtLocalLoopbackChannel channel;
    channel.getServer()->setTimeout(1, 0);
    EXPECT_EQ(channel.getServer()->getTimeout(), 1u);
    ZyrpHelloMessage* hello = nullptr;
    EXPECT_THROW(channel.getServer()->receiveHello(&hello), _zyr::transport::io::ZyrtTimeoutException);
    EXPECT_EQ(hello, nullptr);

    ZyrpHelloMessage* sent = ZyrpHelloMessage::createInstance(true);
    sent->_fix2send();
    channel.getClient()->sendHello(sent);
    EXPECT_FALSE(sent->release());
    channel.getServer()->waitForReceive();
    channel.getServer()->receiveHello(&hello);
    EXPECT_EQ(hello, sent);
    channel.getServer()->helloOnNotified(hello);
}

// An end point that was never joined to a pair refuses instead of reaching
// for a queue it does not have.
TEST(ZyrtLocalLoopback, AnEndPointWithoutQueuesRefusesToSendOrReceive) {
    ZyrtLocalLoopback alone;
    EXPECT_THROW(delete alone.abort(0x9FFD), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(alone.receiveNextMessage(ZyrtMessageKind::NOP), sefo::_rt::SefoIllegalStateException);
    ZyrpWelcomeMessage* welcome = nullptr;
    EXPECT_THROW(alone.receiveWelcome(&welcome), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyrtLocalLoopbackQueue, AdmitsOneMessageWhileBelowCapacity) {
    // The queue goes first, releasing the reference it still holds.
    std::unique_ptr<ZyrpNopMessage> nop(fixedNop());
    ZyrtLocalLoopbackQueue queue;
    EXPECT_FALSE(queue.offer(nop.get()));  // capacity 0
    const uint32_t length = nop->_length();
    queue.setCapacity(length + 1);
    nop->retain();
    EXPECT_TRUE(queue.offer(nop.get()));
    nop->retain();
    EXPECT_TRUE(queue.offer(nop.get()));  // 1 byte below: admitted, now above
    EXPECT_FALSE(queue.offer(nop.get()));
    ZyrpMessage* first = queue.poll();
    EXPECT_EQ(first, nop.get());
    EXPECT_FALSE(first->release());
    // One still queued: its reference goes with the queue.
    EXPECT_THROW(queue.offer(nullptr), sefo::_rt::SefoNullPointerException);
}

// Each side is woken by what it waits for alone: a receiver waiting on an
// empty queue sleeps through the other end's calls that bring nothing
// (visits, polls of an empty queue), and a sender waiting on a full one
// through offers that are turned away, until a message arrives or room is
// made.
TEST(ZyrtLocalLoopbackQueue, AWaitingSideIsWokenOnlyByWhatItWaitsFor) {
    constexpr int CALLS = 2000;
    for (bool receiving : {true, false}) {
        SCOPED_TRACE(receiving ? "receiver on an empty queue" : "sender on a full queue");
        std::unique_ptr<ZyrpNopMessage> nop(fixedNop());  // outlives the queue's references
        auto queue = std::make_unique<ZyrtLocalLoopbackQueue>();
        queue->setCapacity(1);
        if (!receiving) {
            nop->retain();
            ASSERT_TRUE(queue->offer(nop.get()));
        }
        std::atomic<bool> waiting{false};
        std::atomic<bool> done{false};
        std::atomic<int> woken{0};
        std::thread waiter([&] {
            waiting = true;
            while (!done) {
                ZyrtLocalLoopbackQueue::Visit visit(*queue);
                if (receiving) {
                    queue->waitForPoll(60000000);
                } else {
                    queue->waitForOffer(60000000);
                }
                if (!done) ++woken;
            }
        });
        while (!waiting) std::this_thread::yield();
        for (int i = 0; i < CALLS; ++i) {
            ZyrtLocalLoopbackQueue::Visit visit(*queue);
            if (receiving) {
                EXPECT_EQ(queue->poll(), nullptr);
            } else {
                EXPECT_FALSE(queue->offer(nop.get()));
            }
            std::this_thread::yield();
        }
        const int idle = woken;
        done = true;
        if (receiving) {
            nop->retain();
            EXPECT_TRUE(queue->offer(nop.get()));
        } else {
            ZyrpMessage* taken = queue->poll();
            ASSERT_EQ(taken, nop.get());
            EXPECT_FALSE(taken->release());
        }
        waiter.join();
        EXPECT_LE(idle, 2) << "woken " << idle << " times by " << CALLS << " calls that changed nothing";
        queue.reset();
        EXPECT_TRUE(nop->release());
    }
}

// A side woken for each message (a receiver on an empty queue, a sender on
// a full one) sleeps once in the kernel for it and makes no other system
// call: a wake that left the queue's lock marked contended made the woken
// side's next unlock a call that woke nobody, one more for every message
// handed over one at a time.
TEST(ZyrtLocalLoopbackQueue, AWokenSideMakesOneSystemCallForEachSleep) {
    constexpr int ROUNDS = 200;
    for (bool receiving : {true, false}) {
        SCOPED_TRACE(receiving ? "receiver on an empty queue" : "sender on a full queue");
        std::unique_ptr<ZyrpNopMessage> nop(fixedNop());  // outlives the queue's references
        auto queue = std::make_unique<ZyrtLocalLoopbackQueue>();
        queue->setCapacity(1);
        auto fill = [&] {
            nop->retain();
            return queue->offer(nop.get());
        };
        auto take = [&] {
            ZyrpMessage* taken = queue->poll();
            if (taken != nullptr) EXPECT_FALSE(taken->release());
            return taken != nullptr;
        };
        if (!receiving) ASSERT_TRUE(fill());
        const zyrtest::WaiterCost cost = zyrtest::costOfWaiting(
            ROUNDS,
            [&] {
                ZyrtLocalLoopbackQueue::Visit visit(*queue);
                if (receiving) {
                    queue->waitForPoll(30000000);
                    return take();
                }
                queue->waitForOffer(30000000);
                if (!fill()) {
                    nop->release();
                    return false;
                }
                return true;
            },
            [&] {
                ZyrtLocalLoopbackQueue::Visit visit(*queue);
                EXPECT_TRUE(receiving ? fill() : take());
            });
        if (cost.calls < 0) GTEST_SKIP() << "futex calls cannot be counted here: " << cost.reason;
        // Nearly every round sleeps; on a loaded machine the waker now and
        // then comes before the waiter has gone to sleep (199 of 200).
        EXPECT_GE(cost.sleeps, ROUNDS * 9 / 10);
        // The fault made one call more for every message; a loaded machine
        // adds a few dozen where the waker is put off holding the lock.
        EXPECT_LE(cost.calls, cost.sleeps + ROUNDS / 2) << cost.sleeps << " sleeps";
        queue.reset();
        EXPECT_TRUE(nop->release());
    }
}

// A sender blocked on a full queue gives up when the queue is closed.
TEST(ZyrtLocalLoopbackQueue, CloseStopsABlockedSender) {
    auto queue = std::make_unique<ZyrtLocalLoopbackQueue>();
    queue->setCapacity(1);
    ZyrtLocalLoopback endpoint;
    endpoint.setQueueToSend(queue.get());
    std::unique_ptr<ZyrpNopMessage> nop(fixedNop());
    endpoint.sendNop(nop.get());  // admitted: the queue is now full
    std::thread blocked([&] { EXPECT_THROW(endpoint.sendNop(nop.get()), ZyrtIOException); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue->close();
    blocked.join();
    queue.reset();  // releases the queued reference
    EXPECT_TRUE(nop->release());
}

// A sender and a poller busy on a small queue both stop when it is closed;
// the queue is freed after they are gone.
TEST(ZyrtLocalLoopbackQueue, CloseStopsConcurrentOfferAndPoll) {
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<ZyrpNopMessage> nop(fixedNop());  // outlives the queue's references
        auto queue = std::make_unique<ZyrtLocalLoopbackQueue>();
        queue->setCapacity(64);
        ZyrtLocalLoopback sending, receiving;
        sending.setQueueToSend(queue.get());
        receiving.setQueueToRecv(queue.get());
        std::atomic<int> stopped{0};
        std::atomic<int> received{0};
        std::thread sender([&] {
            try {
                for (;;) sending.sendNop(nop.get());
            } catch (const ZyrtIOException&) {
                ++stopped;
            }
        });
        std::thread poller([&] {
            try {
                for (;;) {
                    ZyrtReceived r = next(&receiving);
                    if (r.is<ZyrpNopMessage>()) {
                        receiving.nopOnNotified(r.take<ZyrpNopMessage>().release());
                        ++received;
                    }
                }
            } catch (const ZyrtIOException&) {
                ++stopped;
            }
        });
        while (received < 100) std::this_thread::yield();
        queue->close();
        poller.join();
        sender.join();
        EXPECT_EQ(stopped, 2);
        EXPECT_GE(sending.tx(), receiving.rx());
        queue.reset();  // releases what is still queued
        EXPECT_TRUE(nop->release());
    }
}

// The end's shutdown wakes its receiver from a wait for a message, whether
// the wait is under way or begins after it, long before the wait's bound.
TEST(ZyrtLocalLoopback, AShutdownEndsTheReceiversWaitForAMessage) {
    constexpr unsigned int BOUND_MICROSECONDS = 60000000;
    for (bool waitingFirst : {true, false}) {
        SCOPED_TRACE(waitingFirst ? "wait under way" : "wait after the shutdown");
        ZyrtLocalLoopbackChannel channel;
        ZyrtLocalLoopback* server = channel.getServer();
        if (!waitingFirst) server->shutdown(false, false, false);
        std::atomic<bool> waiting{false};
        std::chrono::steady_clock::duration waited{};
        std::thread receiver([&] {
            const auto start = std::chrono::steady_clock::now();
            waiting = true;
            server->waitForReceive(BOUND_MICROSECONDS);
            waited = std::chrono::steady_clock::now() - start;
        });
        while (!waiting) std::this_thread::yield();
        if (waitingFirst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            server->shutdown(false, false, false);
        }
        receiver.join();
        EXPECT_LT(waited, std::chrono::seconds(20));
    }
}

// A receiver waiting for WELCOME gives up when the channel goes.
TEST(ZyrtLocalLoopbackChannel, TeardownStopsAWaitingReceiver) {
    auto channel = std::make_unique<ZyrtLocalLoopbackChannel>();
    ZyrtLocalLoopback* client = channel->getClient();
    std::atomic<bool> waiting{false};
    std::thread handshake([&] {
        ZyrpWelcomeMessage* welcome = nullptr;
        waiting = true;
        EXPECT_THROW(client->receiveWelcome(&welcome), ZyrtIOException);
    });
    while (!waiting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    channel.reset();
    handshake.join();
}

}  // namespace local_loopback_test
