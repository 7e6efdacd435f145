#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

using _zyr::proto::ZyrpSessionChannel;
using _zyr::proto::filter::ZyrpChannelBondingHub;
using _zyr::proto::filter::ZyrpSessionChannelBondingFilter;
namespace msg = _zyr::proto::msg;

namespace {

// A channel that only records what the filter tells it.
class RecordingChannel : public ZyrpSessionChannel {
public:
    explicit RecordingChannel(uint16_t index) : ZyrpSessionChannel(nullptr, nullptr, index, false, true, true) {}

    bool isPrimary() const override { return getIndex() == 0; }
    bool isSecondary() const override { return getIndex() != 0; }
    bool isLocalLoopback() const override { return false; }
    _zyr::transport::ZyrtLocalLoopback* getLocalLoopback() const override { return nullptr; }
    bool isFinished() const override { return finished; }
    void bindChannelBondingFilter(ZyrpChannelBondingHub* filter) override { bound = filter; }
    void setNoBlockRecvMessageBoundary() override { ++noBlock; }
    void noTransportWorkAnyMore(uint16_t reason, bool byAnotherChannel) override {
        told.push_back(reason);
        if (byAnotherChannel && endsWhenTold) finished = true;
    }

    std::atomic<bool> finished{false};
    bool endsWhenTold = true;
    ZyrpChannelBondingHub* bound = nullptr;
    int noBlock = 0;
    std::vector<uint16_t> told;

protected:
    void _setup() override {}
};

// Hands out what the test queues and records what is delivered.
class RecordingHub : public zyrsesstest::StubSessionHub {
public:
    _zyr::proto::ZyrpNextMessages nextMessage(_zyr::transport::ZyrtMessageKinds wanted) override {
        using K = _zyr::transport::ZyrtMessageKind;
        _zyr::proto::ZyrpNextMessages next;
        if (giveSignal && wanted.contains(K::SIGNAL)) next.put(msg::ZyrpSignalMessage::createInstance(0x9FFD, false));
        if (giveResponse && wanted.contains(K::RESPONSE)) next.put(msg::ZyrpResponseMessage::createInstance(false));
        if (giveRequest && wanted.contains(K::REQUEST)) next.put(msg::ZyrpRequestMessage::createInstance(false));
        if (giveNop && wanted.contains(K::NOP)) next.put(msg::ZyrpNopMessage::createInstance(false));
        next.count = static_cast<uint16_t>(next.has<msg::ZyrpSignalMessage>() + next.has<msg::ZyrpResponseMessage>() +
                                           next.has<msg::ZyrpRequestMessage>() + next.has<msg::ZyrpNopMessage>());
        next.finalizing = finalize;
        return next;
    }
    void notifyRequest(msg::ZyrpRequestMessage* m) override { _delivered(m); }
    void notifyNop(msg::ZyrpNopMessage* m) override { _delivered(m); }
    void notifyDataChunk(msg::ZyrpDataChunkMessage* m) override {
        std::lock_guard<std::mutex> guard(lock);
        chunks.push_back(m->getMessageSequence());
        delivered.push_back(m->getMessageSequence());
        arrived.notify_all();
    }
    void noTransportWorkAnyMore(uint16_t reason) override {
        std::lock_guard<std::mutex> guard(lock);
        reasons.push_back(reason);
    }
    // Sleeps out every wait, counting the threads that wait at once.
    void waitForNextMessage(int microseconds) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            mostWaiting = std::max(mostWaiting, ++waiting);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        std::lock_guard<std::mutex> guard(lock);
        --waiting;
    }

    // Waits until count messages were delivered (or 60 s passed).
    std::vector<uint32_t> awaitDelivered(size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(60), [&] { return delivered.size() >= count; });
        return delivered;
    }

    bool giveRequest = false, giveResponse = false, giveSignal = false, giveNop = false, finalize = false;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<uint32_t> delivered;
    std::vector<uint32_t> chunks;  // the sequences delivered as data chunks
    std::vector<uint16_t> reasons;
    int waiting = 0, mostWaiting = 0;

private:
    void _delivered(msg::ZyrpMessage* m) {
        std::lock_guard<std::mutex> guard(lock);
        delivered.push_back(m->getMessageSequence());
        arrived.notify_all();
    }
};

msg::ZyrpRequestMessage* received(uint32_t sequence, uint32_t ack) {
    msg::ZyrpRequestMessage* m = msg::ZyrpRequestMessage::createInstance(false);
    m->setMessageSequence(sequence);
    m->setMessageAcknowledgment(ack);
    return m;
}

// A received data chunk with a payload of the given size.
msg::ZyrpDataChunkMessage* receivedChunk(uint32_t sequence, size_t size) {
    msg::ZyrpSingleDataChunkMessage* m = msg::ZyrpSingleDataChunkMessage::createInstance(1);
    m->setData(0, size, static_cast<uint8_t*>(std::calloc(size, 1)));
    m->setMessageSequence(sequence);
    m->setMessageAcknowledgment(0);
    return m;
}

// The sequences 0 to count - 1.
std::vector<uint32_t> upTo(uint32_t count) {
    std::vector<uint32_t> all(count);
    for (uint32_t s = 0; s < count; ++s) all[s] = s;
    return all;
}

// One pull of the kinds a header-and-content channel carries.
struct Pulled {
    _zyr::proto::ZyrpNextMessages next;
    _zyr::proto::Held<msg::ZyrpRequestMessage> request;
    _zyr::proto::Held<msg::ZyrpResponseMessage> response;
    _zyr::proto::Held<msg::ZyrpSignalMessage> signal;
    _zyr::proto::Held<msg::ZyrpNopMessage> nop;

    explicit Pulled(ZyrpSessionChannelBondingFilter& f)
        : next(f.nextMessage(_zyr::proto::carriedKinds(true, true))),
          request(next.take<msg::ZyrpRequestMessage>()),
          response(next.take<msg::ZyrpResponseMessage>()),
          signal(next.take<msg::ZyrpSignalMessage>()),
          nop(next.take<msg::ZyrpNopMessage>()) {}
};

class BondingFilter : public ::testing::Test {
protected:
    void TearDown() override {
        filter.stop();
        // No channels remain unfinished: the delivery loop ends.
        for (auto& c : channels) c->finished = true;
        filter.onTransportNormallyFinished(nullptr);
        filter.join();
    }
    // A transport failure that leaves the channel running: the thread is
    // asked to stop, so a refused offer gives up at once (the message is
    // dropped), while delivery goes on until the channel ends.
    void giveUpRefusedOffers(RecordingChannel* channel) {
        channel->endsWhenTold = false;
        filter.noTransportWorkAnyMore(channel, 0xB002);
    }
    RecordingChannel* addChannel() {
        channels.push_back(std::make_unique<RecordingChannel>(static_cast<uint16_t>(channels.size())));
        filter.registerChannel(channels.back().get());
        return channels.back().get();
    }

    RecordingHub hub;
    ZyrpSessionChannelBondingFilter filter{&hub};
    std::vector<std::unique_ptr<RecordingChannel>> channels;
};

TEST_F(BondingFilter, SendWindowGrowsWithChannelsAndBufferAndKeepsItsFloor) {
    EXPECT_EQ(filter.getOutboundCapacity(), 2048u);
    addChannel();
    addChannel();
    EXPECT_EQ(filter.getOutboundCapacity(), 2048u);  // sizes not known yet
    filter.updateBufferSize(8388608);
    EXPECT_EQ(filter.getOutboundCapacity(), 2048u);
    filter.updateBlockSize(65536);
    EXPECT_EQ(filter.getOutboundCapacity(), 2049u);
    for (uint32_t expected : {2561u, 3073u, 3329u, 3585u}) {
        addChannel();
        EXPECT_EQ(filter.getOutboundCapacity(), expected) << channels.size();
    }
    filter.updateBlockSize(1048576);
    filter.updateBufferSize(4194304);
    EXPECT_EQ(filter.getOutboundCapacity(), 384u);
    // A block smaller than its shift weighs one byte instead of dividing by
    // zero; a sum beyond 31 bits saturates.
    filter.updateBlockSize(4);
    EXPECT_EQ(filter.getOutboundCapacity(), 4u * 4194304 + 2u * 2097152 + 1);
    filter.updateBufferSize(1ULL << 40);
    EXPECT_EQ(filter.getOutboundCapacity(), ZyrpSessionChannelBondingFilter::MAXIMUM_OUTBOUND_CAPACITY_);
    for (auto* c : {channels[0].get(), channels[5].get()}) EXPECT_EQ(c->bound, &filter);
}

TEST_F(BondingFilter, SmallBufferKeepsTheFloorOf384) {
    addChannel();
    filter.updateBlockSize(1048576);
    filter.updateBufferSize(4194304);
    EXPECT_EQ(filter.getOutboundCapacity(), 384u);
    addChannel();
    EXPECT_EQ(filter.getOutboundCapacity(), 384u);
}

TEST_F(BondingFilter, PullsNumberMessagesInSlotOrderAndCarryTheAcknowledgement) {
    RecordingChannel* channel = addChannel();
    {
        Pulled none(filter);  // before the thread runs nothing is handed out
        EXPECT_EQ(none.request, nullptr);
    }
    filter.start();
    // Make the queue's next sequence 2: deliver two received messages.
    filter.notifyRequest(received(1, 0));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(2), (std::vector<uint32_t>{0, 1}));

    hub.giveRequest = hub.giveResponse = hub.giveSignal = true;
    hub.finalize = true;
    Pulled p(filter);
    ASSERT_NE(p.request, nullptr);
    ASSERT_NE(p.response, nullptr);
    ASSERT_NE(p.signal, nullptr);
    EXPECT_EQ(p.request->getMessageSequence(), 0u);
    EXPECT_EQ(p.response->getMessageSequence(), 1u);
    EXPECT_EQ(p.signal->getMessageSequence(), 2u);
    EXPECT_EQ(p.signal->getMessageAcknowledgment(), 2u);
    EXPECT_EQ(p.nop, nullptr);  // the handler produced something
    EXPECT_EQ(channel->noBlock, 1);
    EXPECT_EQ(filter.getOutboundSequence(), 3u);
}

TEST_F(BondingFilter, AcknowledgementsMoveForwardOnlyWithinWhatWasSent) {
    addChannel();
    filter.start();
    hub.giveRequest = true;
    for (int i = 0; i < 5; ++i) Pulled p(filter);
    ASSERT_EQ(filter.getOutboundSequence(), 5u);

    const struct {
        uint32_t ack;
        uint32_t stored;
    } steps[] = {
        {3, 3},           // forward
        {2, 3},           // older: ignored
        {3, 3},           // equal
        {6, 3},           // beyond the five sent: refused
        {0x80000003, 3},  // far ahead: refused
        {5, 5},           // everything sent
    };
    uint32_t sequence = 0;
    for (const auto& s : steps) {
        filter.notifyRequest(received(sequence++, s.ack));
        EXPECT_EQ(filter.getAcknowledgedSequence(), s.stored) << s.ack;
    }
    EXPECT_EQ(hub.awaitDelivered(6).size(), 6u);
}

TEST_F(BondingFilter, FullWindowSendsOnlyPacedNopsThatTakeTheNextSequence) {
    const uint64_t saved = ZyrpSessionChannelBondingFilter::getOutboundCapacityInBytes();
    ZyrpSessionChannelBondingFilter::setOutboundCapacity(1 << 20);  // a window of one message
    RecordingHub small;
    ZyrpSessionChannelBondingFilter tight(&small);
    ZyrpSessionChannelBondingFilter::setOutboundCapacity(saved);
    tight.start();
    small.giveRequest = true;
    {
        Pulled first(tight);
        ASSERT_NE(first.request, nullptr);
    }
    {
        Pulled full(tight);
        EXPECT_EQ(full.request, nullptr);
        ASSERT_NE(full.nop, nullptr);
        EXPECT_EQ(full.nop->getMessageSequence(), 1u);
    }
    EXPECT_EQ(tight.getOutboundSequence(), 2u);  // beyond the window by the NOP

    // After the end of a receive stream a full window aborts the pull.
    tight.onTransportEndOfStreamReached(nullptr);
    EXPECT_TRUE(tight.isOutboundWindowFullInEoSReached());
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(Pulled again(tight), _zyr::transport::io::ZyrtIOException);
    }
    tight.stop();
    tight.onTransportNormallyFinished(nullptr);
    tight.join();
}

TEST_F(BondingFilter, DeliveredOrDuplicateSequencesAreDroppedAtOnce) {
    addChannel();
    filter.start();
    filter.notifyRequest(received(0, 0));
    ASSERT_EQ(hub.awaitDelivered(1).size(), 1u);
    filter.notifyRequest(received(0, 0));           // delivered already
    filter.notifyRequest(received(0xFFFFFFF0, 0));  // far behind
    filter.notifyRequest(received(1, 0));
    EXPECT_EQ(hub.awaitDelivered(2), (std::vector<uint32_t>{0, 1}));
}

// A peer that resends a message the reorder queue holds: the copy is
// dropped at once, and its receiving thread goes back to its channel
// instead of retrying the offer for as long as the gap before it is open.
TEST_F(BondingFilter, CopyOfAHeldSequenceIsDroppedWithoutBusyWaitingForTheGap) {
    addChannel();
    filter.start();
    filter.notifyRequest(received(1, 0));  // held behind the gap at 0
    long long receiverCpuNanoseconds = -1;
    std::thread receiving([&] {
        filter.notifyRequest(received(1, 0));
        struct timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        receiverCpuNanoseconds = t.tv_sec * 1000000000LL + t.tv_nsec;
    });
    // The gap stays open for a fixed time; a thread retrying its offer
    // burns most of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    filter.notifyRequest(received(0, 0));
    receiving.join();
    EXPECT_LT(receiverCpuNanoseconds, 30000000LL);
    filter.notifyRequest(received(2, 0));
    EXPECT_EQ(hub.awaitDelivered(3), (std::vector<uint32_t>{0, 1, 2}));
}

// A channel that never reports its end does not hold the delivery thread:
// a stop request ends it, so join and the destructor return.
TEST_F(BondingFilter, StopOrDestructionEndsDeliveryWhileAChannelRunsOn) {
    addChannel();
    filter.start();
    filter.notifyRequest(received(0, 0));
    ASSERT_EQ(hub.awaitDelivered(1).size(), 1u);
    filter.stop();
    auto joined = std::async(std::launch::async, [&] { filter.join(); });
    const bool returned = joined.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned);
    if (!returned) TearDown();  // lets the join go before the future waits for it
    EXPECT_TRUE(filter.isInboundFinished());

    RecordingHub other;
    RecordingChannel lasting(1);
    auto* own = new ZyrpSessionChannelBondingFilter(&other);
    own->registerChannel(&lasting);
    own->start();
    auto destroyed = std::async(std::launch::async, [own] { delete own; });
    const bool gone = destroyed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(gone);
    if (!gone) {
        lasting.finished = true;
        own->onTransportNormallyFinished(nullptr);
    }
}

TEST_F(BondingFilter, SequencesBeyondTheReorderWindowAreNotHeld) {
    RecordingChannel* channel = addChannel();
    filter.start();
    giveUpRefusedOffers(channel);
    filter.notifyRequest(received(ZyrpSessionChannelBondingFilter::INBOUND_WINDOW_, 0));
    filter.notifyRequest(received(ZyrpSessionChannelBondingFilter::INBOUND_WINDOW_ - 1, 0));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(1), (std::vector<uint32_t>{0}));
}

// Besides the next message, the reorder queue holds a bounded number of
// bytes: a chunk that would go beyond it is refused (here, with refused
// offers giving up, dropped instead of waiting for room), while the next message is
// always taken.
TEST_F(BondingFilter, ReorderQueueRefusesBytesBeyondItsLimitButNeverTheNextMessage) {
    RecordingChannel* channel = addChannel();
    filter.start();
    giveUpRefusedOffers(channel);
    const size_t big = ZyrpSessionChannelBondingFilter::INBOUND_LENGTH_PER_CHANNEL_ / 2 + 1;
    const uint32_t far = ZyrpSessionChannelBondingFilter::INBOUND_NEAR_SPAN_;
    filter.notifyDataChunk(receivedChunk(far + 1, big));  // held
    filter.notifyDataChunk(receivedChunk(far, big));      // beyond the limit
    for (uint32_t s = far; s > 0; --s) filter.notifyRequest(received(s, 0));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(far + 2), upTo(far + 2));
    EXPECT_EQ(hub.chunks, (std::vector<uint32_t>{far + 1}));
}

// A peer's turn may carry a request and the data chunk numbered after it,
// and write the chunk first: with the limit full, the chunk is taken all
// the same, or the thread reading it would wait for ever for the request
// behind it on its own connection (an upload over four connections to a
// slowly writing server hung so, its socket full).
TEST_F(BondingFilter, AChunkWrittenBeforeTheRequestNumberedAheadOfItIsTakenWithTheLimitFull) {
    RecordingChannel* channel = addChannel();
    filter.start();
    giveUpRefusedOffers(channel);
    const uint32_t far = ZyrpSessionChannelBondingFilter::INBOUND_NEAR_SPAN_;
    const size_t limit = ZyrpSessionChannelBondingFilter::INBOUND_LENGTH_PER_CHANNEL_;
    filter.notifyDataChunk(receivedChunk(far, limit - 4096));  // held: the limit is full
    filter.notifyDataChunk(receivedChunk(1, limit / 8));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(2), (std::vector<uint32_t>{0, 1}));
    for (uint32_t s = 2; s < far; ++s) filter.notifyRequest(received(s, 0));
    EXPECT_EQ(hub.awaitDelivered(far + 1), upTo(far + 1));
    EXPECT_EQ(hub.chunks, (std::vector<uint32_t>{1, far}));
}

// What the reorder queue may hold is a few chunks per channel, not a second
// copy of the session's buffers: with 64 MiB the receiving side of a 1 GiB
// upload over four channels peaked at over 90 MiB whenever its writer fell
// behind (with 16 MiB, at 46-48 MiB). Two chunks of 640 KiB waiting for an
// earlier message are already more than it holds for one channel.
TEST_F(BondingFilter, ReorderQueueHoldsAtMostAFewChunksPerChannel) {
    RecordingChannel* channel = addChannel();
    filter.start();
    giveUpRefusedOffers(channel);
    const size_t chunk = 640U << 10;
    const uint32_t far = ZyrpSessionChannelBondingFilter::INBOUND_NEAR_SPAN_;
    filter.notifyDataChunk(receivedChunk(far, chunk));      // held
    filter.notifyDataChunk(receivedChunk(far + 1, chunk));  // beyond the limit
    filter.notifyRequest(received(far + 1, 0));
    for (uint32_t s = far - 1; s > 0; --s) filter.notifyRequest(received(s, 0));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(far + 2), upTo(far + 2));
    EXPECT_EQ(hub.chunks, (std::vector<uint32_t>{far}));
}

// The bytes it holds follow the channels' count: what one channel's share
// refuses, four channels' shares hold.
TEST_F(BondingFilter, ReorderQueueHoldsMoreAsChannelsJoin) {
    RecordingChannel* channel = addChannel();
    for (int i = 0; i < 3; ++i) addChannel();
    filter.start();
    giveUpRefusedOffers(channel);
    const size_t chunk = 3 * ZyrpSessionChannelBondingFilter::INBOUND_LENGTH_PER_CHANNEL_ / 2;
    filter.notifyDataChunk(receivedChunk(1, chunk));
    filter.notifyDataChunk(receivedChunk(2, chunk));
    filter.notifyRequest(received(0, 0));
    EXPECT_EQ(hub.awaitDelivered(3), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(hub.chunks, (std::vector<uint32_t>{1, 2}));
}

// A side that only receives sends the acknowledgement in a NOP once
// ACK_STRIDE_ messages were delivered, without waiting for the NOP pacing.
TEST_F(BondingFilter, DeliveredStrideOfMessagesIsAcknowledgedAtOnce) {
    addChannel();
    filter.start();
    const uint32_t stride = ZyrpSessionChannelBondingFilter::ACK_STRIDE_;
    for (uint32_t s = 0; s < stride; ++s) filter.notifyRequest(received(s, 0));
    ASSERT_EQ(hub.awaitDelivered(stride).size(), stride);
    Pulled p(filter);
    ASSERT_NE(p.nop, nullptr);
    EXPECT_EQ(p.nop->getMessageAcknowledgment(), stride);
}

TEST_F(BondingFilter, FirstTransportFailureEndsEveryChannelAndTellsTheSessionOnce) {
    RecordingChannel* a = addChannel();
    RecordingChannel* b = addChannel();
    filter.start();
    b->endsWhenTold = false;
    filter.noTransportWorkAnyMore(a, 0xB002);
    EXPECT_EQ(a->told, (std::vector<uint16_t>{0xB002}));
    EXPECT_EQ(b->told, (std::vector<uint16_t>{0xB002}));
    EXPECT_TRUE(hub.reasons.empty());  // b has not finished
    EXPECT_FALSE(filter.isInboundFinished());

    b->finished = true;
    filter.noTransportWorkAnyMore(b, 0xA001);
    filter.onTransportNormallyFinished(a);
    filter.join();
    EXPECT_TRUE(filter.isInboundFinished());
    // Told once, with the first reason, when the last channel has finished.
    EXPECT_EQ(hub.reasons, (std::vector<uint16_t>{0xB002}));
}

TEST_F(BondingFilter, TransportFailureWithAllChannelsFinishedReachesTheSession) {
    RecordingChannel* a = addChannel();
    addChannel();
    filter.start();
    filter.noTransportWorkAnyMore(a, 0xB002);
    filter.join();
    EXPECT_EQ(hub.reasons, (std::vector<uint16_t>{0xB002}));
    EXPECT_TRUE(filter.isInboundFinished());
    filter.noTransportWorkAnyMore(a, 0xA001);
    EXPECT_EQ(hub.reasons, (std::vector<uint16_t>{0xB002}));
    // The queue is shut down: a late message is dropped.
    filter.notifyRequest(received(0, 0));
}

// Idle threads of several channels, one after the other (header, content):
// one waits on the session for the kinds it carries and those whose kinds it
// covers wait on the filter, so a message queued wakes one of them, not
// every channel's; a thread carrying a kind no waiter carries waits on the
// session too, so that no kind is left without a thread looking out for it.
TEST_F(BondingFilter, OneIdleThreadWaitsOnTheSessionForTheKindsItCarries) {
    struct Case {
        std::vector<std::pair<bool, bool>> threads;
        int onSession;
    };
    const bool H = true, C = true, N = false;
    for (const Case& c : {Case{{{H, C}, {H, C}, {H, C}, {H, C}}, 1}, Case{{{H, C}, {N, C}, {N, C}}, 1},
                          Case{{{N, C}, {H, C}}, 2}, Case{{{H, N}, {N, C}}, 2}}) {
        hub.mostWaiting = 0;
        std::vector<std::thread> threads;
        for (const auto& [header, content] : c.threads) {
            threads.emplace_back(
                [this, header = header, content = content] { filter.waitForNextMessage(300000, header, content); });
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(hub.mostWaiting, c.onSession) << c.threads.size() << " threads";
    }
}

// A thread waiting on the filter wakes as soon as another channel's pull took
// a message, to take the next one, not when its own wait is up.
TEST_F(BondingFilter, PullThatTookAMessageWakesAThreadWaitingOnTheFilter) {
    addChannel();
    filter.start();
    std::thread onSession([this] { filter.waitForNextMessage(1000000, true, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::promise<void> woke;
    std::thread onFilter([&] {
        filter.waitForNextMessage(10000000, true, true);
        woke.set_value();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hub.giveRequest = true;
    {
        Pulled p(filter);
        EXPECT_NE(p.request, nullptr);
    }
    EXPECT_EQ(woke.get_future().wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    onFilter.join();
    onSession.join();
}

}  // namespace
