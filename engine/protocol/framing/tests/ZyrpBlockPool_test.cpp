#include "engine/protocol/framing/ZyrpBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "sefo/rt/SefoException.h"

using _zyr::proto::msg::ZyrpBlockPool;
using _zyr::proto::msg::ZyrpPooledBytes;

namespace {

constexpr size_t GRAIN = ZyrpBlockPool::GRAIN_;

std::vector<ZyrpPooledBytes> takeMany(ZyrpBlockPool& pool, size_t count, size_t length) {
    std::vector<ZyrpPooledBytes> blocks;
    for (size_t i = 0; i < count; ++i) blocks.push_back(pool.take(length, "test", __LINE__));
    return blocks;
}

}  // namespace

// A block let go is the next one taken for a length it fits; blocks are
// whole pages, and one that no kept block fits drops a kept one.
TEST(ZyrpBlockPool, ReusesWhatWasLetGoAndDropsBlocksTooSmall) {
    ZyrpBlockPool pool;
    ZyrpPooledBytes first = pool.take(16 * GRAIN + 77, "test", __LINE__);
    EXPECT_EQ(first.capacity(), 17 * GRAIN);
    EXPECT_EQ(pool.take(0, "test", __LINE__).capacity(), GRAIN);
    EXPECT_EQ(pool.keptBlocks(), 1u);
    const uint8_t* const address = first.get();
    first.reset();
    EXPECT_FALSE(first);
    EXPECT_EQ(pool.keptBlocks(), 2u);
    EXPECT_EQ(pool.keptBytes(), 18 * GRAIN);

    ZyrpPooledBytes again = pool.take(16 * GRAIN, "test", __LINE__);
    EXPECT_EQ(again.get(), address);
    EXPECT_EQ(again.capacity(), 17 * GRAIN);
    ZyrpPooledBytes moved = std::move(again);
    EXPECT_FALSE(again);
    EXPECT_EQ(moved.get(), address);

    // The kept page is too small for this: it goes, and the pool is empty.
    ZyrpPooledBytes larger = pool.take(2 * GRAIN, "test", __LINE__);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    EXPECT_EQ(pool.keptBytes(), 0u);

    // A block handed over leaves the pool's cycle for good.
    uint8_t* taken = larger.release();
    EXPECT_FALSE(larger);
    std::free(taken);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    EXPECT_FALSE(pool.tryTake(SIZE_MAX));
    EXPECT_THROW(pool.take(SIZE_MAX - 1, "test", __LINE__), sefo::_rt::SefoException);
}

// A block that release handed over comes back whole through giveBack and
// serves the next take it fits; null is nothing, and the bounds hold.
TEST(ZyrpBlockPool, TakesBackAHandedOverBlock) {
    ZyrpBlockPool pool;
    uint8_t* taken = pool.take(16 * GRAIN, "test", __LINE__).release();
    pool.giveBack(nullptr);
    EXPECT_EQ(pool.keptBlocks(), 0u);
    pool.giveBack(taken);
    EXPECT_EQ(pool.keptBlocks(), 1u);
    EXPECT_GE(pool.keptBytes(), 16 * GRAIN);
    ZyrpPooledBytes again = pool.take(16 * GRAIN, "test", __LINE__);
    EXPECT_EQ(again.get(), taken);
    EXPECT_GE(again.capacity(), 16 * GRAIN);

    pool.giveBack(static_cast<uint8_t*>(std::malloc(ZyrpBlockPool::KEPT_BYTES_ + 1)));
    EXPECT_EQ(pool.keptBlocks(), 0u);
}

// However many blocks come back, the pool keeps no more than its count and
// its bytes.
TEST(ZyrpBlockPool, KeepsNoMoreThanItsBounds) {
    struct Case {
        size_t count, length, keptBlocks;
    };
    const Case cases[] = {
        {ZyrpBlockPool::KEPT_BLOCKS_ + 9, 1, ZyrpBlockPool::KEPT_BLOCKS_},
        {(ZyrpBlockPool::KEPT_BYTES_ >> 20) + 8, size_t{1} << 20, ZyrpBlockPool::KEPT_BYTES_ >> 20},
        {2, ZyrpBlockPool::KEPT_BYTES_ + 1, 0},
    };
    for (const Case& c : cases) {
        ZyrpBlockPool pool;
        takeMany(pool, c.count, c.length);
        EXPECT_EQ(pool.keptBlocks(), c.keptBlocks) << c.count;
        EXPECT_LE(pool.keptBytes(), ZyrpBlockPool::KEPT_BYTES_);
    }
}

// The envelopes that the stage queues of four bonded channels hold at
// once (16 MiB each, in blocks of a 512 KiB chunk and its headers) all come
// back to the pool and serve the next such swing: it takes no block from
// the heap.
TEST(ZyrpBlockPool, ASwingOfFourStageQueuesIsServedFromThePool) {
    constexpr size_t ENVELOPE = (size_t{512} << 10) + 120;
    ZyrpBlockPool pool;
    std::vector<ZyrpPooledBytes> first = takeMany(pool, 4 * ((size_t{16} << 20) / ENVELOPE), ENVELOPE);
    std::vector<const uint8_t*> addresses;
    for (const ZyrpPooledBytes& b : first) addresses.push_back(b.get());
    first.clear();
    EXPECT_EQ(pool.keptBlocks(), addresses.size());

    std::vector<ZyrpPooledBytes> second = takeMany(pool, addresses.size(), ENVELOPE);
    std::sort(addresses.begin(), addresses.end());
    for (const ZyrpPooledBytes& b : second) {
        EXPECT_TRUE(std::binary_search(addresses.begin(), addresses.end(), b.get()));
    }
    EXPECT_EQ(pool.keptBlocks(), 0u);
}

// Blocks taken in one thread and let go in another, as the stages do: each
// taken block is the taker's alone, and the pool stays within its bounds.
TEST(ZyrpBlockPool, HandsBlocksAcrossThreads) {
    ZyrpBlockPool pool;
    std::vector<std::thread> threads;
    std::atomic<bool> shared{false};
    for (uint8_t id = 1; id <= 4; ++id) {
        threads.emplace_back([&pool, &shared, id] {
            for (int round = 0; round < 2000; ++round) {
                std::vector<ZyrpPooledBytes> blocks = takeMany(pool, 1 + round % 7, 3 * GRAIN);
                for (ZyrpPooledBytes& b : blocks) std::memset(b.get(), id, b.capacity());
                std::this_thread::yield();
                for (const ZyrpPooledBytes& b : blocks) {
                    if (b.get()[0] != id || b.get()[b.capacity() - 1] != id) shared = true;
                }
                std::thread([gone = std::move(blocks)]() mutable { gone.clear(); }).join();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(shared);
    EXPECT_LE(pool.keptBlocks(), ZyrpBlockPool::KEPT_BLOCKS_);
}
