/*
 * Checks one direction of the emulated link without sockets or a real clock: the tests pass the
 * time in nanoseconds to each offer, so departures, arrivals and drops can be worked out by hand.
 * Packets go in through offer(), which answers whether the link took them, and come out through
 * hasDue(), the front accessors and pop(), while the counters record their fate. The random loss
 * depends on the seed given to the constructor, which makes each run repeatable.
 */
#include "bench/link/LinkDirection.h"

#include <gtest/gtest.h>

#include <vector>

using zyrbench::link::LinkDirection;
using zyrbench::link::LinkSettings;

namespace {

constexpr int64_t kMs = 1000000;

// A 1000-byte packet takes 1 ms to send at this rate, and the burst of 1000 bytes lets the first
// one leave at once.
LinkSettings settings(double loss) {
    LinkSettings s;
    s.rateBitsPerSecond = 8000000;  // one byte per microsecond
    s.oneWayDelayNs = 20 * kMs;
    s.lossRate = loss;
    s.queueBytes = 100000;
    s.burstBytes = 1000;
    return s;
}

std::vector<uint8_t> packet(uint8_t fill, size_t size) {
    return std::vector<uint8_t>(size, fill);
}

TEST(LinkDirection, PacketsArriveInOrderAfterTheirDepartureAndTheDelay) {
    LinkDirection link(settings(0.0), 1);
    for (uint8_t i = 0; i < 3; ++i) {
        const auto p = packet(i, 1000);
        ASSERT_TRUE(link.offer(0, p.data(), p.size()));
    }
    // Departures 0, 1 ms and 2 ms; each then crosses 20 ms.
    const int64_t due[] = {20 * kMs, 21 * kMs, 22 * kMs};
    for (uint8_t i = 0; i < 3; ++i) {
        // One nanosecond early must not be due, while the exact time must be.
        EXPECT_FALSE(link.hasDue(due[i] - 1));
        ASSERT_TRUE(link.hasDue(due[i]));
        EXPECT_EQ(link.nextDue(), due[i]);
        ASSERT_EQ(link.frontSize(), 1000u);
        EXPECT_EQ(link.frontData()[0], i);
        EXPECT_EQ(link.frontData()[999], i);
        link.pop();
    }
    EXPECT_TRUE(link.empty());
    EXPECT_EQ(link.counters().delivered, 3u);
    EXPECT_EQ(link.counters().deliveredBytes, 3000u);
    // Each one's wait in the queue counts with its delay: 20, 21 and 22 ms.
    EXPECT_EQ(link.counters().transitNs, 63 * kMs);
    EXPECT_DOUBLE_EQ(link.counters().meanTransitMs(), 21.0);
}

TEST(LinkDirection, LossRatesZeroAndOneAndInBetween) {
    struct Case {
        double loss;
        // At 1% of 20000 packets about 200 are lost, with a standard deviation near 14, so 160 to
        // 240 leaves almost three of them on either side. At 0.1% about 20 are expected.
        uint64_t fewest, most;
    } cases[] = {{0.0, 0, 0}, {1.0, 20000, 20000}, {0.01, 160, 240}, {0.001, 8, 35}};
    const auto p = packet(7, 100);
    for (const Case& c : cases) {
        LinkSettings s = settings(c.loss);
        // All 20000 packets together are 2 MB, so this queue can't fill even though nothing is
        // popped, and each refusal is a random loss.
        s.queueBytes = 100000000;
        LinkDirection link(s, 42);
        for (int i = 0; i < 20000; ++i) link.offer(i * kMs, p.data(), p.size());
        EXPECT_GE(link.counters().lost, c.fewest) << c.loss;
        EXPECT_LE(link.counters().lost, c.most) << c.loss;
        EXPECT_EQ(link.counters().queueDrops, 0u) << c.loss;
    }
}

TEST(LinkDirection, TheSameSeedDropsTheSamePackets) {
    const auto p = packet(1, 100);
    std::vector<bool> first, second;
    // Each pass builds a new link with the same seed, so the random sequence starts afresh.
    for (auto* into : {&first, &second}) {
        LinkDirection link(settings(0.3), 9);
        for (int i = 0; i < 500; ++i) into->push_back(link.offer(i * kMs, p.data(), p.size()));
    }
    EXPECT_EQ(first, second);
    LinkDirection other(settings(0.3), 10);
    std::vector<bool> third;
    for (int i = 0; i < 500; ++i) third.push_back(other.offer(i * kMs, p.data(), p.size()));
    // With about 150 losses in 500 packets, two seeds giving the same pattern by chance is
    // practically impossible. This also shows that offer() answers false for a lost packet.
    EXPECT_NE(first, third);
}

TEST(LinkDirection, FullQueueAndOversizePacketsAreDropped) {
    LinkSettings s = settings(0.0);
    // Room for two packets behind the one the burst lets through; a packet that fills the queue
    // exactly is still taken.
    s.queueBytes = 2000;
    LinkDirection link(s, 1);
    const auto p = packet(1, 1000);
    EXPECT_TRUE(link.offer(0, p.data(), p.size()));   // the burst
    EXPECT_TRUE(link.offer(0, p.data(), p.size()));   // queued
    EXPECT_TRUE(link.offer(0, p.data(), p.size()));   // queued, now full
    EXPECT_FALSE(link.offer(0, p.data(), p.size()));  // tail drop
    const auto big = packet(1, 1501);
    EXPECT_FALSE(link.offer(0, big.data(), big.size()));
    // The oversize packet counts as a queue drop too, and offered includes refused packets: 3
    // taken and 2 dropped make 5.
    EXPECT_EQ(link.counters().queueDrops, 2u);
    EXPECT_EQ(link.counters().offered, 5u);
}

TEST(LinkSettings, DefaultQueueIsOneBandwidthDelayProductAndBadValuesAreRefused) {
    LinkSettings s;
    s.rateBitsPerSecond = 100000000;
    s.oneWayDelayNs = 25 * kMs;
    // 100 Mbit/s is 12.5 million bytes a second; times the 50 ms round trip, twice the one-way
    // delay, that gives 625000.
    EXPECT_EQ(s.effectiveQueueBytes(), 625000u);
    s.oneWayDelayNs = 100 * kMs;
    EXPECT_EQ(s.effectiveQueueBytes(), 2500000u);
    EXPECT_EQ(s.effectiveBurstBytes(), 3000u);

    LinkSettings bad = settings(1.5);
    EXPECT_THROW(LinkDirection(bad, 1), std::invalid_argument);
    // Starts again from valid settings, so that only the MTU can cause the second refusal.
    bad = settings(0.0);
    bad.mtu = LinkSettings::kMaxPacket + 1;
    EXPECT_THROW(LinkDirection(bad, 1), std::invalid_argument);
}

}  // namespace
