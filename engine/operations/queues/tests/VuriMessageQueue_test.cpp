/*
 * Checks the message queues from outside, through offers, polls, sizes and byte totals. The cases
 * cover when a queue counts as full, how file answers are bundled or sent alone, how a signal
 * splits earlier messages from later ones, and whether SIGNALs keep their order. A polled message
 * belongs to the test, which frees it through a unique_ptr or dispose.
 */
#include "engine/operations/queues/VuriMessageQueue.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/operations/queues/VuriEventQueue.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/queues/VuriSignalMessageQueue.h"
#include "engine/operations/queues/VuriSimpleFileResponseMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "sefo/io/tests/SefoFileTestSupport.h"

using _zyr::driver::_session::q::VuriMessageQueue;
using _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpMultipleFileResponseMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpSingleFileResponseMessage;

namespace vuri_message_queue_test {

void dispose(ZyrpMessage* message) {
    _zyr::proto::releaseMessage(message);
}

// A queue whose byte total the test sets.
class CountingQueue : public VuriMessageQueue {
public:
    // Pushing and counting bytes are separate steps, which lets a test pair any number of messages
    // with any byte total.
    void fill(int messages, uint64_t bytes) {
        for (int i = 0; i < messages; ++i) _push(ZyrpRequestMessage::createInstance(false));
        _addBytes(bytes);
    }
};

// The first queue has 100 messages and 8 MiB, the second 200 messages and 1000 bytes, and neither
// is full. The third has 128 messages and 0x400000 bytes, which is 4 MiB, and is. Many bytes or
// many messages alone are therefore not enough.
TEST(VuriMessageQueue, FullNeedsBothManyMessagesAndManyBytes) {
    CountingQueue few;
    few.fill(100, 8u << 20);
    EXPECT_FALSE(few.isFull());
    CountingQueue small;
    small.fill(200, 1000);
    EXPECT_FALSE(small.isFull());
    CountingQueue both;
    both.fill(128, 0x400000);
    EXPECT_TRUE(both.isFull());
    both.abort();
    EXPECT_TRUE(both.isEmpty());
    EXPECT_EQ(both.poll(), nullptr);
}

TEST(VuriMessageQueue, ModuleFinRequestsCountTheirLengthAndCarryTheSignalMark) {
    _zyr::driver::_session::q::VuriRequestMessageQueue queue;
    ASSERT_TRUE(queue.offerModuleFin(2));
    // Set between the two offers: each REQUEST takes its mark when it is offered, so the first
    // stays unmarked although it is polled after the signal.
    queue.setSignaled();
    ASSERT_TRUE(queue.offerModuleFin(3));
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_GT(queue._getByteTotal(), 0u);
    std::unique_ptr<ZyrpRequestMessage> first(static_cast<ZyrpRequestMessage*>(queue.poll()));
    std::unique_ptr<ZyrpRequestMessage> second(static_cast<ZyrpRequestMessage*>(queue.poll()));
    EXPECT_FALSE(first->isAfterSignal());
    EXPECT_TRUE(second->isAfterSignal());
    EXPECT_TRUE(second->hasOperationModuleControlFlags(0x40));
    // What the offers added must be taken off again by the polls; a remainder would slowly push
    // the queue towards being full.
    EXPECT_EQ(queue._getByteTotal(), 0u);
}

TEST(VuriSimpleFileResponseMessageQueue, AnswersGoSingleOrIntoABundle) {
    VuriSimpleFileResponseMessageQueue queue;
    // Flushed with no bundle: a single response.
    ASSERT_TRUE(queue.offer(1, 0, true));
    ZyrpMessage* single = queue.poll();
    ASSERT_NE(dynamic_cast<ZyrpSingleFileResponseMessage*>(single), nullptr);
    dispose(single);
    // Sequence 0 with no bundle queues nothing.
    ASSERT_TRUE(queue.offer(0, 0, false));
    EXPECT_TRUE(queue.isEmpty());
    // With room, an answer joins the bundle and a flush sends it at once.
    queue.setMaximumNumberOfMessagesOnce(10);
    queue.setMaximumSizeOfMessagesOnce(4096);
    ASSERT_TRUE(queue.offer(2, 0, false));
    EXPECT_TRUE(queue.hasBuffered());
    // Both hold at once: the answer waits in the open bundle, which is not yet a queued message,
    // so a caller has to ask hasBuffered as well.
    EXPECT_TRUE(queue.isEmpty());
    {
        sefofiletest::LogCapture log;
        ASSERT_TRUE(queue.offer(3, 0xA001, true));
        // 0xA001 is 40961 in decimal, the form in which the reason is logged.
        EXPECT_TRUE(log.hasDebug("create_resp_msg seq=3, reason=40961, flush=1 ..."));
    }
    EXPECT_FALSE(queue.hasBuffered());
    // Two answers but one message, since the flushed answer joined the open bundle instead of
    // travelling alone.
    ASSERT_EQ(queue.size(), 1u);
    ZyrpMessage* bundle = queue.poll();
    auto* multiple = dynamic_cast<ZyrpMultipleFileResponseMessage*>(bundle);
    ASSERT_NE(multiple, nullptr);
    EXPECT_EQ(multiple->getNumberOfFileResponses(), 2u);
    dispose(bundle);
    // Shows that the bytes counted piece by piece, the empty bundle and then each answer's growth,
    // add up to what poll takes off for the whole message.
    EXPECT_EQ(queue._getByteTotal(), 0u);
}

// With no limits set every unflushed answer opens a bundle of one, which the
// next answer sends.
TEST(VuriSimpleFileResponseMessageQueue, WithoutLimitsEachBundleHoldsOneAnswer) {
    VuriSimpleFileResponseMessageQueue queue;
    ASSERT_TRUE(queue.offer(1, 0, false));
    ASSERT_TRUE(queue.offer(2, 0, false));
    // The second offer finds the bundle of answer 1 already full, pushes it and opens another for
    // answer 2. That leaves one message queued and one still buffered, which the queue's
    // destructor frees.
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(queue.hasBuffered());
    ZyrpMessage* first = queue.poll();
    EXPECT_EQ(dynamic_cast<ZyrpMultipleFileResponseMessage*>(first)->getNumberOfFileResponses(), 1u);
    dispose(first);
}

TEST(VuriSimpleFileResponseMessageQueue, ASignalSendsTheBundleUnmarkedAndMarksLaterAnswers) {
    VuriSimpleFileResponseMessageQueue queue;
    queue.setMaximumNumberOfMessagesOnce(10);
    queue.setMaximumSizeOfMessagesOnce(4096);
    ASSERT_TRUE(queue.offer(1, 0, false));
    queue.setSignaled();
    // The signal itself pushes the open bundle, so answers given before it cannot share a message
    // with later ones.
    EXPECT_FALSE(queue.hasBuffered());
    // With no bundle open, the flushed answer becomes a single message and takes the mark at its
    // creation.
    ASSERT_TRUE(queue.offer(2, 0, true));
    ZyrpMessage* before = queue.poll();
    ZyrpMessage* after = queue.poll();
    EXPECT_FALSE(before->isAfterSignal());
    EXPECT_TRUE(after->isAfterSignal());
    dispose(before);
    dispose(after);
    ASSERT_TRUE(queue.offer(3, 0, false));
    // Answer 3 is still in an open bundle here, so this checks that abort drops buffered answers
    // as well as queued ones.
    queue.abort();
    EXPECT_FALSE(queue.hasBuffered());
    EXPECT_TRUE(queue.isEmpty());
}

TEST(VuriSignalMessageQueue, RefusesBeyondItsCapacityAndHandsOutInOrder) {
    _zyr::driver::_session::q::VuriSignalMessageQueue signals;
    // The reasons run from 1 to 1024, so each one tells its SIGNAL's place in the queue. The first
    // two come from the pair made ahead, the rest are created on demand.
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_TRUE(signals.offer(static_cast<uint16_t>(i + 1)));
    EXPECT_FALSE(signals.offer(0xFFFF));
    signals.waitForOffer(1);  // full: one short slice
    std::unique_ptr<_zyr::proto::msg::ZyrpSignalMessage> first(signals.poll());
    EXPECT_EQ(first->getResetReason(), 1);
    // 1024 less the one polled; the refused 0xFFFF has left no trace.
    EXPECT_EQ(signals.size(), 1023u);
    _zyr::driver::_session::q::VuriEventQueue events;
    EXPECT_EQ(events.poll(), nullptr);
    events.waitForPoll(1);
    ASSERT_TRUE(events.offerBlockSizeSetup(1, 2, 1));
    ASSERT_TRUE(events.offerBlockSizeUsing(3, 2));
    EXPECT_EQ(events.size(), 2u);
}

// The ring wraps and grows under a queue that is polled as it is filled: an
// item out of place would send an operation's SIGNALs in another order.
TEST(VuriSignalMessageQueue, KeepsItsOrderAsItsRingWrapsAndGrows) {
    _zyr::driver::_session::q::VuriSignalMessageQueue signals;
    uint16_t offered = 0;
    uint16_t expected = 0;
    const auto pollOne = [&] {
        std::unique_ptr<_zyr::proto::msg::ZyrpSignalMessage> signal(signals.poll());
        // A failed ASSERT leaves the lambda and not the whole test.
        ASSERT_NE(signal, nullptr);
        // Offers number their reasons from 1 upwards, so the next reason polled must be one more
        // than the last.
        EXPECT_EQ(signal->getResetReason(), ++expected);
    };
    // Three in, two out, over and over: the items wrap round the first slots
    // and stand across the ring's end each time it grows.
    for (int round = 0; round < 40; ++round) {
        // Each round leaves one more SIGNAL queued: after 40 rounds 120 have been offered and 80
        // polled, and the loop below drains the other 40.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(signals.offer(++offered));
        for (int i = 0; i < 2; ++i) pollOne();
    }
    while (signals.size() != 0) pollOne();
    // Both counters must end at 120, which shows that no SIGNAL was lost or handed out twice.
    EXPECT_EQ(expected, offered);
    EXPECT_EQ(signals.poll(), nullptr);
}

}  // namespace vuri_message_queue_test
