#include "engine/runtime/ZyruSequenceGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::util::ZyruSequenceGenerator;

namespace {

TEST(ZyruSequenceGeneratorTest, SmallMaximumWrapsAfterTheMaximum) {
    ZyruSequenceGenerator g(3, 0);
    std::vector<uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(g.next());
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 2, 3, 1, 2}));
}

TEST(ZyruSequenceGeneratorTest, OperationNumbersRunTo65535ThenOne) {
    ZyruSequenceGenerator g(0xFFFF, 0);
    uint32_t last = 0;
    for (int i = 0; i < 0xFFFF; ++i) last = g.next();
    EXPECT_EQ(last, 0xFFFFu);
    EXPECT_EQ(g.next(), 1u);
}

TEST(ZyruSequenceGeneratorTest, CounterRestartsWhenItReachesThePrefixBits) {
    ZyruSequenceGenerator g(0xFFFF, 0x100);
    EXPECT_EQ(g.next(), 0x101u);
    for (uint32_t expected = 0x102; expected <= 0x1FF; ++expected) ASSERT_EQ(g.next(), expected);
    EXPECT_EQ(g.next(), 0x101u);
}

TEST(ZyruSequenceGeneratorTest, PrefixOverlappingOneCannotMakeANumber) {
    ZyruSequenceGenerator g(10, 1);
    EXPECT_THROW(g.next(), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyruSequenceGeneratorTest, DefaultStartsAtOneAndHighPrefixBitsStay) {
    ZyruSequenceGenerator g;
    EXPECT_EQ(g.next(), 1u);
    EXPECT_EQ(g.next(), 2u);
    ZyruSequenceGenerator high(0xFFFFFFFFu, 0x80000000u);
    EXPECT_EQ(high.next(), 0x80000001u);
}

TEST(ZyruSequenceGeneratorTest, CopiesCloneAndResetCarryTheNumbers) {
    ZyruSequenceGenerator g(5, 0x40);
    g.next();
    g.next();
    ZyruSequenceGenerator copy(g);
    std::unique_ptr<ZyruSequenceGenerator> clone(g.createClone());
    ZyruSequenceGenerator assigned;
    assigned = g;
    EXPECT_EQ(copy.next(), 0x43u);
    EXPECT_EQ(clone->next(), 0x43u);
    EXPECT_EQ(assigned.next(), 0x43u);
    g.reset(2, 0);
    EXPECT_EQ(g.next(), 1u);
    EXPECT_EQ(g.next(), 2u);
    EXPECT_EQ(g.next(), 1u);
}

TEST(ZyruSequenceGeneratorTest, ConcurrentCallersNeverShareANumber) {
    ZyruSequenceGenerator g(1000000, 0);
    constexpr int THREADS = 4, EACH = 20000;
    std::vector<std::vector<uint32_t>> results(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < EACH; ++i) results[t].push_back(g.next());
        });
    }
    for (auto& t : threads) t.join();
    std::set<uint32_t> all;
    for (auto& r : results) all.insert(r.begin(), r.end());
    EXPECT_EQ(all.size(), size_t(THREADS * EACH));
    EXPECT_EQ(*all.rbegin(), uint32_t(THREADS * EACH));
}

}  // namespace
