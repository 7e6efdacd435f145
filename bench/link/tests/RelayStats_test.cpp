#include <gtest/gtest.h>

#include "bench/link/TunRelay.h"

using zyrbench::link::RelayStats;

namespace {

TEST(RelayStats, LatenessSumMaximumAndQuantiles) {
    RelayStats s;
    for (int i = 0; i < 98; ++i) s.addLateness(50000);  // 50 us: under 64
    s.addLateness(3000000);                             // 3 ms: under 4096 us
    s.addLateness(-200);                                // early counts as on time
    EXPECT_EQ(s.lateMaxNs, 3000000);
    EXPECT_EQ(s.lateSumNs, 98 * 50000 + 3000000 - 200);
    EXPECT_EQ(s.lateQuantileUs(0.5), 64);
    EXPECT_EQ(s.lateQuantileUs(0.99), 64);  // 99 of the 100 were under 64 us
    EXPECT_EQ(s.lateQuantileUs(0.995), 4096);
    EXPECT_EQ(RelayStats{}.lateQuantileUs(0.99), 1);
}

}  // namespace
