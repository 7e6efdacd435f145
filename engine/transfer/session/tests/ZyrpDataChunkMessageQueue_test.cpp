#include "engine/transfer/session/queues/ZyrpDataChunkMessageQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/session/tests/QueuedMessage.h"

using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::driver::transfer::session::initiator::ZyrpDataChunkMessageQueue;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpMultipleDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;

namespace zyrp_data_chunk_message_queue_test {

using Message = transfertest::QueuedMessage;

// A chunk of size bytes of file sequence at offset, its data and a 4-byte
// digest filled from the offset.
std::unique_ptr<ZyrdtiDataChunk> chunkOf(uint32_t sequence, uint64_t offset, size_t size, bool flush = false) {
    auto chunk = std::make_unique<ZyrdtiDataChunk>();
    chunk->setFileSequence(sequence);
    chunk->setSourceInfo(offset, size);
    auto* data = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(size));
    std::memset(data, static_cast<int>(offset & 0xFF), size);
    chunk->setData(data, size);
    auto* digest = static_cast<uint8_t*>(std::malloc(4));
    std::memset(digest, static_cast<int>(offset & 0xFF), 4);
    chunk->setHash(5, digest, 4);
    chunk->setFlush(flush);
    return chunk;
}

// Each polled message as its form and its slices' (sequence, offset, size).
struct Slice {
    uint32_t sequence;
    uint64_t offset, size;
    bool operator==(const Slice&) const = default;
};
struct Polled {
    bool multiple;
    bool afterSignal;
    std::vector<Slice> slices;
    bool operator==(const Polled&) const = default;
};

std::vector<Polled> drain(ZyrpDataChunkMessageQueue& q) {
    std::vector<Polled> out;
    while (Message m{q.poll()}) {
        Polled p{m->isMultipleDataChunk(), m->isAfterSignal(), {}};
        if (auto* multi = dynamic_cast<ZyrpMultipleDataChunkMessage*>(m.get())) {
            for (multi->resetIterator(); multi->hasNext();) {
                multi->next();
                p.slices.push_back({multi->getFileSequence(), multi->getDataOffset(), multi->getDataLength()});
            }
        } else {
            auto& single = dynamic_cast<ZyrpSingleDataChunkMessage&>(*m);
            p.slices.push_back({single.getFileSequence(), single.getDataOffset(), single.getDataLength()});
        }
        out.push_back(std::move(p));
    }
    return out;
}

ZyrpDataChunkMessageQueue& ready(ZyrpDataChunkMessageQueue& q, uint32_t maximum) {
    q.setCapacity(1 << 20);
    q.setMaximumSizeOfDataChunks(maximum);
    return q;
}

TEST(ZyrpDataChunkMessageQueue, WithoutCapacityRefusesAndLeavesTheBuffersWithTheChunk) {
    ZyrpDataChunkMessageQueue q;
    q.setMaximumSizeOfDataChunks(4096);
    auto chunk = chunkOf(1, 0, 100);
    const uint8_t* data = chunk->getDataPtr();
    EXPECT_TRUE(q.isFull());
    EXPECT_FALSE(q.offer(chunk.get(), false));
    EXPECT_EQ(chunk->takeDataPtr(), data);
    _zyr::_rt::ZyrSystem::releasePayloadBuffer(const_cast<uint8_t*>(data));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q._getByteTotal(), 0u);
}

TEST(ZyrpDataChunkMessageQueue, GathersSmallChunksUntilTheMaximumLengthOrAFlush) {
    ZyrpDataChunkMessageQueue q;
    ready(q, 1000);
    // 300-byte chunks: three fit below 1000 bytes with their slice heads,
    // the fourth does not and opens the next bundle; the flush mark closes
    // that one after its second chunk.
    for (uint64_t i = 0; i < 4; ++i) ASSERT_TRUE(q.offer(chunkOf(1, i * 300, 300).get(), i == 0));
    EXPECT_EQ(q.size(), 1u);
    EXPECT_TRUE(q.hasBuffered());
    ASSERT_TRUE(q.offer(chunkOf(2, 0, 10, true).get(), false));
    EXPECT_FALSE(q.hasBuffered());
    // A flush mark with no bundle open, a chunk of half the maximum and one
    // beyond a slice's payload each go alone, never marked after-signal.
    ASSERT_TRUE(q.offer(chunkOf(3, 0, 10, true).get(), true));
    ASSERT_TRUE(q.offer(chunkOf(3, 10, 500).get(), true));
    ZyrpDataChunkMessageQueue wide;
    ready(wide, 1 << 20);
    ASSERT_TRUE(wide.offer(chunkOf(4, 0, 100).get(), false));
    ASSERT_TRUE(wide.offer(chunkOf(4, 100, 65381).get(), false));
    // A chunk that fits an open bundle joins it whatever its size.
    ASSERT_TRUE(q.offer(chunkOf(5, 0, 100).get(), true));
    ASSERT_TRUE(q.offer(chunkOf(5, 100, 600).get(), true));
    q.flushBuffered();

    EXPECT_EQ(drain(q), (std::vector<Polled>{
                            {true, true, {{1, 0, 300}, {1, 300, 300}, {1, 600, 300}}},
                            {true, false, {{1, 900, 300}, {2, 0, 10}}},
                            {false, false, {{3, 0, 10}}},
                            {false, false, {{3, 10, 500}}},
                            {true, true, {{5, 0, 100}, {5, 100, 600}}},
                        }));
    EXPECT_EQ(q._getByteTotal(), 0u);
    EXPECT_EQ(drain(wide), (std::vector<Polled>{{true, false, {{4, 0, 100}}}, {false, false, {{4, 100, 65381}}}}));
}

// Under a sending limit a bundle closes at the length cut as it would at a
// maximum that low; a cut of 0, or one above the maximum, leaves the
// maximum in force.
TEST(ZyrpDataChunkMessageQueue, ALengthCutBelowTheMaximumClosesBundlesAtIt) {
    struct Case {
        uint32_t maximum, cut;
        std::vector<size_t> slices;
    };
    for (const Case& c : {Case{1 << 20, 1000, {3, 1}}, Case{1000, 4000, {3, 1}}, Case{1 << 20, 0, {4}}}) {
        SCOPED_TRACE(testing::Message() << c.maximum << " cut at " << c.cut);
        ZyrpDataChunkMessageQueue q;
        ready(q, c.maximum).setLengthCut(c.cut);
        for (uint64_t i = 0; i < 4; ++i) ASSERT_TRUE(q.offer(chunkOf(1, i * 300, 300).get(), false));
        q.flushBuffered();
        std::vector<size_t> slices;
        for (const Polled& p : drain(q)) slices.push_back(p.slices.size());
        EXPECT_EQ(slices, c.slices);
    }
}

TEST(ZyrpDataChunkMessageQueue, HandsTheChunkBuffersToTheMessageWithoutACopy) {
    ZyrpDataChunkMessageQueue q;
    ready(q, 1000);
    auto small = chunkOf(1, 0, 100), big = chunkOf(1, 100, 800);
    const uint8_t* smallData = small->getDataPtr();
    const uint8_t* smallDigest = small->getHashPtr();
    const uint8_t* bigData = big->getDataPtr();
    ASSERT_TRUE(q.offer(small.get(), false));
    q.flushBuffered();
    ASSERT_TRUE(q.offer(big.get(), false));
    EXPECT_EQ(small->takeDataPtr(), nullptr);
    EXPECT_EQ(small->takeHashPtr(), nullptr);

    Message first{q.poll()}, second{q.poll()};
    auto& multi = dynamic_cast<ZyrpMultipleDataChunkMessage&>(*first);
    multi.resetIterator();
    multi.next();
    EXPECT_EQ(multi.getDataPtr(), smallData);
    EXPECT_EQ(multi.getDigestPtr(), smallDigest);
    EXPECT_EQ(dynamic_cast<ZyrpSingleDataChunkMessage&>(*second).getDataPtr(), bigData);
}

// The open bundle counts against the capacity. One that fills the queue
// before it reaches the maximum length (a content block size beyond the
// capacity) is closed there: a full queue refuses chunks until the session
// takes a message, so it must hold one the session can take.
TEST(ZyrpDataChunkMessageQueue, ClosesTheBundleThatFillsItsCapacity) {
    ZyrpDataChunkMessageQueue q;
    q.setCapacity(64 << 10);
    q.setMaximumSizeOfDataChunks(1 << 20);
    ASSERT_TRUE(q.offer(chunkOf(1, 0, 1000).get(), false));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.hasBuffered());
    EXPECT_GE(q._getByteTotal(), 1000u);
    uint64_t offset = 1000;
    while (!q.isFull()) {
        ASSERT_TRUE(q.offer(chunkOf(1, offset, 1000).get(), false));
        offset += 1000;
    }
    EXPECT_FALSE(q.hasBuffered());
    EXPECT_EQ(q.size(), 1u);
    auto refused = chunkOf(1, offset, 1000);
    EXPECT_FALSE(q.offer(refused.get(), false));
    EXPECT_NE(refused->getDataPtr(), nullptr);

    const std::vector<Polled> polled = drain(q);
    ASSERT_EQ(polled.size(), 1u);
    EXPECT_TRUE(polled[0].multiple);
    EXPECT_EQ(polled[0].slices.size(), offset / 1000);
    EXPECT_EQ(polled[0].slices.back(), (Slice{1, offset - 1000, 1000}));
    EXPECT_EQ(q._getByteTotal(), 0u);
    EXPECT_TRUE(q.offer(refused.get(), false));
    EXPECT_TRUE(q.hasBuffered());
}

// A sending pace that falls lowers the capacity under what the open bundle
// holds: the bundle closes, so that the full queue holds a message the
// session can take and room comes again; the capacity raised again leaves a
// bundle open.
TEST(ZyrpDataChunkMessageQueue, ACapacityLoweredUnderTheOpenBundleClosesIt) {
    ZyrpDataChunkMessageQueue q;
    ready(q, 1 << 20);
    for (uint64_t offset = 0; offset < 3000; offset += 1000)
        ASSERT_TRUE(q.offer(chunkOf(1, offset, 1000).get(), false));
    ASSERT_TRUE(q.hasBuffered());
    q.setCapacity(1 << 20);
    EXPECT_TRUE(q.hasBuffered());
    q.setCapacity(2000);
    ASSERT_TRUE(q.isFull());
    EXPECT_FALSE(q.hasBuffered());
    const std::vector<Polled> polled = drain(q);
    ASSERT_EQ(polled.size(), 1u);
    EXPECT_EQ(polled[0].slices.size(), 3u);
    EXPECT_FALSE(q.isFull());
    EXPECT_TRUE(q.offer(chunkOf(1, 3000, 1000).get(), false));
}

TEST(ZyrpDataChunkMessageQueue, DescribesAlignmentFinAndOperation) {
    ZyrpDataChunkMessageQueue q;
    ready(q, 1000);
    const uint8_t fileDigest[3] = {7, 8, 9};
    // An aligned slice with data carries the extra info, an empty aligned
    // slice the source info; an empty single carries the extra info.
    auto aligned = chunkOf(1, 0, 100);
    aligned->setAlignmentExpected(true);
    aligned->setSpecificAlignment(4096);
    auto last = chunkOf(1, 100, 0);
    last->setAlignmentExpected(true);
    last->setFin(100);
    last->setFileHash(5, fileDigest, 3);
    last->setOperation();
    ASSERT_TRUE(q.offer(aligned.get(), false));
    ASSERT_TRUE(q.offer(last.get(), false));
    q.flushBuffered();
    auto lone = chunkOf(2, 0, 0, true);
    lone->setAlignmentExpected(true);
    lone->setSpecificAlignment(512);
    lone->setOperation();
    ASSERT_TRUE(q.offer(lone.get(), false));

    Message first{q.poll()}, second{q.poll()};
    auto& multi = dynamic_cast<ZyrpMultipleDataChunkMessage&>(*first);
    multi.resetIterator();
    multi.next();
    EXPECT_TRUE(multi.hasExtraInfoFlags(0x80));
    EXPECT_EQ(multi.getExtraInfoSpecificAlignmentLength(), 4096u);
    EXPECT_FALSE(multi.hasSourceInfo());
    EXPECT_FALSE(multi.hasFin());
    multi.next();
    EXPECT_FALSE(multi.hasExtraInfo());
    EXPECT_TRUE(multi.hasSourceInfo());
    ASSERT_TRUE(multi.hasFin());
    EXPECT_EQ(multi.getFinFileSize(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(multi.getFinDigestPtr(), multi.getFinDigestPtr() + multi.getFinDigestLength()),
              (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_TRUE(multi.hasFileOperation());
    auto& single = dynamic_cast<ZyrpSingleDataChunkMessage&>(*second);
    EXPECT_TRUE(single.hasExtraInfoFlags(0x80));
    EXPECT_EQ(single.getExtraInfoSpecificAlignmentLength(), 512u);
    EXPECT_FALSE(single.hasFileOperation());
}

TEST(ZyrpDataChunkMessageQueue, AbortDeletesWhatItHolds) {
    ZyrpDataChunkMessageQueue q;
    ready(q, 1000);
    ASSERT_TRUE(q.offer(chunkOf(1, 0, 600).get(), false));
    ASSERT_TRUE(q.offer(chunkOf(1, 600, 100).get(), false));
    q.abort();
    EXPECT_FALSE(q.hasBuffered());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q._getByteTotal(), 0u);
    EXPECT_EQ(q.poll(), nullptr);
    // What is still open when the queue goes is deleted with it.
    ASSERT_TRUE(q.offer(chunkOf(1, 700, 100).get(), false));
}

}  // namespace zyrp_data_chunk_message_queue_test
