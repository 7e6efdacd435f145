#include "engine/transport/bandwidth/ZyrtThroughputQueue.h"

#include <gtest/gtest.h>

#include "engine/transport/tests/ZyrtFakeClock.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::transport::ZyrtThroughputQueue;

namespace {

constexpr int PERIOD = 250000;

class ZyrtThroughputQueueTest : public ::testing::Test {
protected:
    void SetUp() override { queue.init(PERIOD); }

    // Records n periods of bytes each, one period length apart.
    void record(int n, long long bytes) {
        for (int i = 0; i < n; ++i) {
            clock.advance(PERIOD);
            queue.addBytesTransfered(bytes);
        }
    }

    ZyrtFakeClock clock;
    ZyrtThroughputQueue queue;
};

TEST(ZyrtThroughputQueueInitTest, PeriodMustDivideTenSeconds) {
    for (int period : {300000, 0, -250000, 3}) {
        ZyrtThroughputQueue queue;
        EXPECT_THROW(queue.init(period), sefo::_rt::SefoIllegalArgumentException) << period;
    }
    ZyrtThroughputQueue queue;
    EXPECT_EQ(queue.init(PERIOD), PERIOD);
}

TEST_F(ZyrtThroughputQueueTest, EmptyWindowIsCoveredAndZero) {
    record(3, 1000);
    for (int window : {0, -1}) {
        bool complete = false;
        EXPECT_EQ(queue.getThroughput(window, &complete), 0.0);
        EXPECT_TRUE(complete);
    }
}

TEST_F(ZyrtThroughputQueueTest, FirstPeriodIsNeverRead) {
    bool complete = true;
    EXPECT_EQ(queue.getThroughput(3000000, &complete), 0.0);
    EXPECT_FALSE(complete);
    record(1, 50000);
    complete = true;
    EXPECT_EQ(queue.getThroughput(3000000, &complete), 0.0);
    EXPECT_FALSE(complete);
    // The second period is read: 10,000 bytes in a quarter second.
    record(1, 10000);
    EXPECT_DOUBLE_EQ(queue.getThroughput(3000000, &complete), 320000.0);
    EXPECT_FALSE(complete);
    EXPECT_DOUBLE_EQ(queue.getThroughput(3000000, nullptr), 320000.0);
}

TEST_F(ZyrtThroughputQueueTest, FullRingReadsAllButTheOldestPeriod) {
    // 40 slots for ten seconds; 45 periods wrap the ring.
    record(40, 1000);
    record(5, 31250);
    bool complete = true;
    // Ten seconds: the 39 newest periods (5 of 31,250 bytes, 34 of 1,000),
    // and the window is not covered.
    const double tenSeconds = queue.getThroughput(10000000, &complete);
    EXPECT_FALSE(complete);
    EXPECT_DOUBLE_EQ(tenSeconds, (34.0 * 1000 + 5.0 * 31250) * 8 / (39 * 0.25));
    // Three seconds: the newest 12 periods, covered.
    const double threeSeconds = queue.getThroughput(3000000, &complete);
    EXPECT_TRUE(complete);
    EXPECT_DOUBLE_EQ(threeSeconds, (7.0 * 1000 + 5.0 * 31250) * 8 / 3.0);
}

TEST_F(ZyrtThroughputQueueTest, StalledChannelReadsZeroButCovered) {
    record(20, 31250);
    EXPECT_DOUBLE_EQ(queue.getThroughput(1000000, nullptr), 1000000.0);
    // Nothing recorded for five seconds: no period ended inside the window.
    clock.advance(5000000);
    bool complete = false;
    EXPECT_EQ(queue.getThroughput(3000000, &complete), 0.0);
    EXPECT_TRUE(complete);
}

}  // namespace
