#include "engine/session/filter/ZyrpFilterMessageQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/session/filter/ZyrpFilterMessageOrderedQueue.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::filter::ZyrpFilterMessageOrderedQueue;
using _zyr::proto::filter::ZyrpFilterMessageQueue;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpNopMessage;

namespace {

// A message whose length a test chooses.
class Sized : public ZyrpMessage {
public:
    explicit Sized(uint32_t length)
        : ZyrpMessage(_zyr::proto::msg::ZyrpMessageHeader::createInstance(true)), _size(length) {}
    uint32_t _length() override { return _size; }

private:
    uint32_t _size;
};

ZyrpMessage* sized(uint32_t sequence, uint32_t length) {
    auto* m = new Sized(length);
    m->setMessageSequence(sequence);
    return m;
}

// An offer to an ordered queue and whether it is taken.
struct Offer {
    uint32_t sequence;
    uint32_t length;
    bool taken;
};

ZyrpMessage* numbered(uint32_t sequence) {
    ZyrpNopMessage* nop = ZyrpNopMessage::createInstance(false);
    nop->setMessageSequence(sequence);
    return nop;
}

std::unique_ptr<ZyrpMessage> polled(ZyrpMessage* m) {
    return std::unique_ptr<ZyrpMessage>(m);
}

TEST(ZyrpFilterMessageQueueTest, FourMessagesOfAnySizeFitAndThenTheTotalDecides) {
    ZyrpFilterMessageQueue q;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.offer(new Sized(10'000'000)));
    Sized fifth(10'000'000);
    EXPECT_FALSE(q.offer(&fifth));
    auto first = polled(q.poll());
    EXPECT_NE(first, nullptr);
    Sized* again = new Sized(10'000'000);
    EXPECT_TRUE(q.offer(again));
    EXPECT_EQ(q.size(), 4u);
    // What the draining thread itself offers is taken when full as well.
    EXPECT_TRUE(q.offer(new Sized(10'000'000), true));
    EXPECT_EQ(q.size(), 5u);

    ZyrpFilterMessageQueue small;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(small.offer(new Sized(16000)));
}

TEST(ZyrpFilterMessageQueueTest, MessagesComeOutInOrderAcrossTheRingsGrowth) {
    ZyrpFilterMessageQueue q;
    std::vector<ZyrpMessage*> in;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            in.push_back(new Sized(8));
            ASSERT_TRUE(q.offer(in.back()));
        }
        for (int i = 0; i < 3; ++i) {
            ZyrpMessage* m = q.poll();
            EXPECT_EQ(m, in.front());
            in.erase(in.begin());
            delete m;
        }
    }
    EXPECT_EQ(q.size(), in.size());
}

TEST(ZyrpFilterMessageQueueTest, AWaitingPollerIsWokenByTheOfferAndAShutDownQueueRefuses) {
    ZyrpFilterMessageQueue q;
    EXPECT_THROW(q.offer(nullptr), sefo::_rt::SefoNullPointerException);
    std::thread poller([&] {
        while (q.size() == 0) q.waitForPoll(60'000'000);
    });
    q.offer(new Sized(8));
    poller.join();
    q.shutdown();
    EXPECT_EQ(q.poll(), nullptr);
    Sized late(8);
    EXPECT_THROW(q.offer(&late), sefo::_rt::SefoIllegalStateException);
}

// A data chunk of a chosen length.
ZyrpMessage* chunk(uint32_t length) {
    auto* m = new Sized(length);
    m->getHeader()->setCommandType(_zyr::proto::msg::ZyrpMessageHeader::Header::CMD_TYPE_FDCHUNK_);
    return m;
}

// Under a bound, content fits while the content queued and the content the
// consumer took last (until it comes back) stay below it, or when there is
// neither; other messages count for nothing.
TEST(ZyrpFilterMessageQueueTest, ContentFitsUnderABoundWithWhatTheConsumerStillHolds) {
    constexpr uint64_t BOUND = 1000;
    ZyrpFilterMessageQueue q;
    EXPECT_TRUE(q.hasRoomForContent(BOUND));
    ASSERT_TRUE(q.offer(chunk(4000)));
    EXPECT_FALSE(q.hasRoomForContent(BOUND)) << "one chunk larger than the bound fills it";
    EXPECT_TRUE(q.hasRoomForContent(8000));
    ASSERT_TRUE(q.offer(new Sized(5000)));
    EXPECT_TRUE(q.hasRoomForContent(8000)) << "a message of another kind is not content";
    auto taken = polled(q.poll());
    EXPECT_FALSE(q.hasRoomForContent(BOUND)) << "the consumer still writes the chunk it took";
    auto other = polled(q.poll());
    EXPECT_TRUE(q.hasRoomForContent(BOUND)) << "it came back for the next message";

    ASSERT_TRUE(q.offer(chunk(300)));
    ASSERT_TRUE(q.offer(chunk(300)));
    EXPECT_TRUE(q.hasRoomForContent(BOUND));
    ASSERT_TRUE(q.offer(chunk(300)));
    ASSERT_TRUE(q.offer(chunk(300)));
    EXPECT_FALSE(q.hasRoomForContent(BOUND));
    for (int i = 0; i < 4; ++i) polled(q.poll());
    EXPECT_FALSE(q.hasRoomForContent(300));
    // The consumer's wait for a message says it is done with the last one,
    // and wakes a stage waiting for room.
    std::thread consumer([&] { q.waitForPoll(1000); });
    while (!q.hasRoomForContent(300)) q.waitForContentRoom(60'000'000, 300);
    consumer.join();
    EXPECT_EQ(polled(q.poll()), nullptr);
}

TEST(ZyrpFilterMessageOrderedQueueTest, MessagesLeaveInSequenceWithoutGaps) {
    ZyrpFilterMessageOrderedQueue q;
    EXPECT_TRUE(q.offer(numbered(2)));
    EXPECT_EQ(q.poll(), nullptr);
    EXPECT_TRUE(q.offer(numbered(1)));
    EXPECT_EQ(q.poll(), nullptr);
    EXPECT_TRUE(q.offer(numbered(0)));
    for (uint32_t s = 0; s < 3; ++s) {
        auto m = polled(q.poll());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getMessageSequence(), s);
    }
    EXPECT_EQ(q.getSequence(), 3u);
}

TEST(ZyrpFilterMessageOrderedQueueTest, SequencesBehindHeldTwiceOrBeyondTheWindowAreRefused) {
    ZyrpFilterMessageOrderedQueue q(8);
    q.offer(numbered(0));
    polled(q.poll());
    std::unique_ptr<ZyrpMessage> behind(numbered(0));
    EXPECT_FALSE(q.offer(behind.get()));
    EXPECT_TRUE(q.offer(numbered(5)));
    std::unique_ptr<ZyrpMessage> twice(numbered(5));
    EXPECT_FALSE(q.offer(twice.get()));
    std::unique_ptr<ZyrpMessage> beyond(numbered(9));  // window [1, 9)
    EXPECT_FALSE(q.offer(beyond.get()));
    EXPECT_EQ(q.size(), 1u);
    // Only the handed-out and the held ones are copies that no wait lets in.
    for (const auto& [sequence, duplicate] : {std::pair{0u, true},
                                              {0x80000001u, true},
                                              {5u, true},
                                              {1u, false},
                                              {4u, false},
                                              {9u, false},
                                              {0x80000000u, false}}) {
        EXPECT_EQ(q.isDuplicate(sequence), duplicate) << sequence;
    }
}

TEST(ZyrpFilterMessageOrderedQueueTest, TheDefaultWindowIsHalfTheSequenceSpace) {
    ZyrpFilterMessageOrderedQueue q;
    EXPECT_TRUE(q.offer(numbered(0x7FFFFFFE)));
    std::unique_ptr<ZyrpMessage> outside(numbered(0x7FFFFFFF));
    EXPECT_FALSE(q.offer(outside.get()));
    EXPECT_EQ(q.poll(), nullptr);
}

// With a length limit only the next message may go beyond it.
TEST(ZyrpFilterMessageOrderedQueueTest, LengthLimitBoundsTheHeldBytesExceptForTheNextMessage) {
    ZyrpFilterMessageOrderedQueue q(ZyrpFilterMessageOrderedQueue::DEFAULT_CAPACITY_, 100);
    const Offer offers[] = {
        {1, 60, true},   // 60 held
        {2, 50, false},  // 110 would be beyond the limit
        {2, 40, true},   // 100: at the limit
        {0, 500, true},  // the next message
    };
    for (const auto& o : offers) {
        std::unique_ptr<ZyrpMessage> m(sized(o.sequence, o.length));
        EXPECT_EQ(q.offer(m.get()), o.taken) << o.sequence << "/" << o.length;
        if (o.taken) m.release();
    }
    for (uint32_t s = 0; s < 3; ++s) polled(q.poll());
    EXPECT_TRUE(q.offer(sized(4, 100)));  // everything polled: room again
    EXPECT_EQ(q.size(), 1u);
}

// A message near the next one goes beyond the limit too: the next one may
// wait behind it on the connection that brought it. With the limit full, a
// chunk two ahead of the next is taken where one three ahead waits.
TEST(ZyrpFilterMessageOrderedQueueTest, MessagesNearTheNextGoBeyondTheLengthLimit) {
    ZyrpFilterMessageOrderedQueue q(ZyrpFilterMessageOrderedQueue::DEFAULT_CAPACITY_, 100, 3);
    const Offer offers[] = {
        {5, 100, true},  // 100 held: the limit is full
        {3, 10, false},  // three ahead: beyond the limit
        {2, 500, true},  // two ahead: near the next
        {1, 500, true},  // one ahead
        {0, 500, true},  // the next message
        {3, 10, true},   // the next is 3 once 0-2 have left
    };
    for (const Offer& o : offers) {
        std::unique_ptr<ZyrpMessage> m(sized(o.sequence, o.length));
        EXPECT_EQ(q.offer(m.get()), o.taken) << o.sequence << "/" << o.length;
        if (o.taken) m.release();
        if (o.sequence == 0) {
            for (uint32_t s = 0; s < 3; ++s) EXPECT_EQ(polled(q.poll())->getMessageSequence(), s);
        }
    }
    EXPECT_EQ(q.size(), 2u);
}

TEST(ZyrpFilterMessageOrderedQueueTest, ShutdownEmptiesAndRefuses) {
    ZyrpFilterMessageOrderedQueue q;
    q.offer(numbered(0));
    polled(q.poll());
    q.offer(numbered(3));
    q.shutdown();
    EXPECT_EQ(q.poll(), nullptr);
    EXPECT_EQ(q.getSequence(), 0u);
    std::unique_ptr<ZyrpMessage> late(numbered(0));
    EXPECT_THROW(q.offer(late.get()), sefo::_rt::SefoIllegalStateException);
}

}  // namespace
