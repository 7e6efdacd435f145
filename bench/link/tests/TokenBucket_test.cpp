#include "bench/link/TokenBucket.h"

#include <gtest/gtest.h>

using zyrbench::link::TokenBucket;

namespace {

// 8 Mbit/s: one byte per microsecond, so departures are easy to read.
constexpr uint64_t kBytePerMicrosecond = 8000000;
constexpr int64_t kUs = 1000;

TEST(TokenBucket, BurstLeavesAtOnceThenPacketsLeaveAtTheRate) {
    TokenBucket bucket(kBytePerMicrosecond, 1000, 10000);
    EXPECT_EQ(bucket.reserve(0, 1000), 0);
    EXPECT_EQ(bucket.reserve(0, 1000), 1000 * kUs);
    EXPECT_EQ(bucket.reserve(0, 500), 1500 * kUs);
    EXPECT_EQ(bucket.queuedBytes(0), 1500u);
    EXPECT_EQ(bucket.queuedBytes(1000 * kUs), 500u);
    EXPECT_EQ(bucket.queuedBytes(1500 * kUs), 0u);
}

TEST(TokenBucket, FullQueueDropsTheTailAndKeepsItsCredit) {
    TokenBucket bucket(kBytePerMicrosecond, 0, 3000);
    EXPECT_EQ(bucket.reserve(0, 1500), 1500 * kUs);
    EXPECT_EQ(bucket.reserve(0, 1500), 3000 * kUs);
    EXPECT_FALSE(bucket.reserve(0, 1));
    // Half a millisecond later 500 bytes have left: exactly that much fits.
    EXPECT_FALSE(bucket.reserve(500 * kUs, 501));
    EXPECT_EQ(bucket.reserve(500 * kUs, 500), 3500 * kUs);
}

TEST(TokenBucket, IdleTimeRefillsNoMoreThanTheBurst) {
    TokenBucket bucket(kBytePerMicrosecond, 2000, 10000);
    EXPECT_EQ(bucket.reserve(0, 2000), 0);
    const int64_t later = 1000000 * kUs;  // a second of idleness
    EXPECT_EQ(bucket.reserve(later, 2000), later);
    EXPECT_EQ(bucket.reserve(later, 100), later + 100 * kUs);
}

TEST(TokenBucket, SustainedOverloadDeliversTheRatePlusTheQueue) {
    // 100 Mbit/s offered 200 Mbit/s of 1500-byte packets for one second.
    const uint64_t queue = 150000;
    TokenBucket bucket(100000000, 3000, queue);
    uint64_t passed = 0;
    int64_t lastDeparture = -1;
    for (int64_t t = 0; t < 1000000000; t += 60 * kUs) {
        const auto departure = bucket.reserve(t, 1500);
        if (!departure) continue;
        EXPECT_GE(*departure, lastDeparture);
        lastDeparture = *departure;
        passed += 1500;
    }
    // What passed is the burst, the rate until the last offer (999.96 ms:
    // 12,499,500 bytes) and a full queue, less at most one packet that did
    // not fit; the queue drains at the link rate after the last offer.
    const uint64_t most = 3000 + 12499500 + queue;
    EXPECT_LE(passed, most);
    EXPECT_GT(passed, most - 1500);
    EXPECT_LE(lastDeparture, 999960 * kUs + static_cast<int64_t>(queue) * 80);
    EXPECT_GT(lastDeparture, 999960 * kUs + static_cast<int64_t>(queue - 1500) * 80);
}

TEST(TokenBucket, RefusesARateOfZero) {
    EXPECT_THROW(TokenBucket(0, 1, 1), std::invalid_argument);
}

}  // namespace
