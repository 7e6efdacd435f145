#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"
#include "engine/transport/tests/ZyrtFakeClock.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::transport::ZyrtBandwidthManagedChannelContext;
using _zyr::transport::ZyrtBandwidthManager;

namespace {

class ZyrtBandwidthBucketTest : public ::testing::Test {
protected:
    ZyrtFakeClock clock;
};

// The interval a bucket refills in: a sixteenth of a second.
constexpr long long SLICE = ZyrtBandwidthManagedChannelContext::INTERVAL_;

TEST_F(ZyrtBandwidthBucketTest, LimitBecomesBudgetPerSixteenthOfASecond) {
    struct Case {
        long long limit;
        int request;
        int first;
        int second;
        bool managed;
    } cases[] = {
        {1000000, 40000, 7812, 0, true},
        {1000000, 5000, 5000, 2812, true},
        {10000000000LL, INT_MAX, 78125000, 0, true},
        {10000000001LL, INT_MAX, INT_MAX, INT_MAX, false},
        {-1, 5000, 5000, 5000, false},
        {0, 1, 0, 0, true},
        {96, 1, 0, 0, true},  // under a byte an interval: nothing until the next one
    };
    for (const Case& c : cases) {
        ZyrtBandwidthManagedChannelContext bucket;
        bucket.setBandwidthManagement(c.limit);
        EXPECT_EQ(bucket.isBandwidthManaged(), c.managed) << c.limit;
        EXPECT_EQ(bucket.getLimitation(), c.managed ? c.limit : -1) << c.limit;
        EXPECT_EQ(bucket.acquire(c.request), c.first) << c.limit;
        EXPECT_EQ(bucket.acquire(c.request), c.second) << c.limit;
    }
}

TEST_F(ZyrtBandwidthBucketTest, BudgetRefillsAtTheFirstRequestOfEachInterval) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1024000);  // 8,000 bytes an interval
    EXPECT_EQ(bucket.acquire(40000), 8000);
    EXPECT_EQ(bucket.acquire(1), 0);
    EXPECT_EQ(bucket.microsecondsToRefill(), SLICE);
    clock.advance(SLICE - 1);
    EXPECT_EQ(bucket.acquire(1), 0);
    EXPECT_EQ(bucket.microsecondsToRefill(), 1);
    clock.advance(1);
    EXPECT_EQ(bucket.acquire(40000), 8000);

    // An unused rest is not carried into the next interval.
    clock.advance(SLICE);
    EXPECT_EQ(bucket.acquire(1000), 1000);
    clock.advance(SLICE);
    EXPECT_EQ(bucket.acquire(100000), 8000);

    // Given-back bytes can be granted again in the same interval.
    bucket.revertAcquired(5000);
    EXPECT_EQ(bucket.acquire(100000), 5000);
}

TEST_F(ZyrtBandwidthBucketTest, AReaderComingBackLateLosesNoneOfTheRate) {
    // A reader woken a few milliseconds after its interval ended began the
    // next one then, and each interval lost what it was late. Over a
    // second of intervals it is granted a second of the limit however late
    // it comes within an interval, and one that idled starts afresh.
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1024000);
    long long total = bucket.acquire(INT_MAX);
    for (int i = 1; i < ZyrtBandwidthManagedChannelContext::INTERVAL_COUNT_; ++i) {
        clock.advance(SLICE + (i % 2 == 1 ? 9000 : -9000));
        total += bucket.acquire(INT_MAX);
    }
    EXPECT_EQ(total, 128000);
    EXPECT_EQ(bucket.microsecondsToRefill(), SLICE - 9000);
    clock.advance(5 * SLICE);
    EXPECT_EQ(bucket.acquire(INT_MAX), 8000);
    EXPECT_EQ(bucket.microsecondsToRefill(), SLICE);
}

TEST_F(ZyrtBandwidthBucketTest, PartsOfAByteAnIntervalAddUpToTheLimit) {
    // A limit under a byte an interval has an interval's budget of less than
    // a byte: it moved nothing at all, and the session under it waited for
    // ever.
    struct Case {
        long long limit;
        int seconds;
        long long total;
    } cases[] = {
        {8, 1, 1},  // 1 byte a second
        {8, 3, 3},
        {24, 1, 3},     // 3 bytes a second
        {7, 8, 7},      // 7 bits a second: 7 bytes in 8 s
        {31, 8, 31},    // just under 4 bytes a second
        {127, 8, 127},  // just under a byte an interval
        {1000000, 1, 125000},
        {1000008, 1, 125001},  // a sixteenth of a byte more than 7,812.5 an interval
    };
    for (const Case& c : cases) {
        ZyrtBandwidthManagedChannelContext bucket;
        bucket.setBandwidthManagement(c.limit);
        bucket.acquire(INT_MAX);
        long long total = 0;
        for (int interval = 0; interval < c.seconds * ZyrtBandwidthManagedChannelContext::INTERVAL_COUNT_; ++interval) {
            clock.advance(SLICE);
            const int granted = bucket.acquire(INT_MAX);
            EXPECT_LE(granted, (c.limit >> 7) + 1) << c.limit;
            EXPECT_EQ(bucket.acquire(INT_MAX), 0) << c.limit;
            total += granted;
        }
        EXPECT_EQ(total, c.total) << c.limit;
    }
}

TEST_F(ZyrtBandwidthBucketTest, ClockGoingBackEndsTheInterval) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1024000);
    EXPECT_EQ(bucket.acquire(8000), 8000);
    clock.advance(-10 * SLICE);
    EXPECT_EQ(bucket.acquire(100), 100);
    EXPECT_EQ(bucket.acquire(40000), 7900);
    EXPECT_EQ(bucket.microsecondsToRefill(), SLICE);
}

TEST_F(ZyrtBandwidthBucketTest, GrantedBytesFeedTheThroughput) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1000000);
    bucket.setBandwidthManagement(1024000);
    for (int i = 0; i < 49; ++i) {
        EXPECT_EQ(bucket.acquire(40000), 8000);
        clock.advance(SLICE);
    }
    bool complete = true;
    EXPECT_DOUBLE_EQ(bucket.getThroughput(3000000, &complete), 1024000.0);  // 47 periods read
    EXPECT_FALSE(complete);
    // A request of 0 still closes the quarter that is due.
    EXPECT_EQ(bucket.acquire(0), 0);
    EXPECT_DOUBLE_EQ(bucket.getThroughput(3000000, &complete), 1024000.0);
    EXPECT_TRUE(complete);
}

TEST_F(ZyrtBandwidthBucketTest, SessionBucketBoundsItsConnections) {
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(4000000);  // 31,250 bytes an interval
    ZyrtBandwidthManagedChannelContext unlimited;
    ZyrtBandwidthManagedChannelContext narrow;
    narrow.setBandwidthManagement(3200000);  // 25,000 bytes an interval
    unlimited.setParentBandwidthManagement(&session);
    narrow.setParentBandwidthManagement(&session);

    EXPECT_EQ(narrow.acquire(40000), 25000);
    EXPECT_EQ(unlimited.acquire(40000), 6250);
    EXPECT_EQ(unlimited.acquire(40000), 0);
    // The child's own budget is not spent by a refusal of the parent.
    clock.advance(SLICE);
    EXPECT_EQ(unlimited.acquire(30000), 30000);
    EXPECT_EQ(narrow.acquire(40000), 1250);
    EXPECT_EQ(narrow.acquire(40000), 0);

    unlimited.setParentBandwidthManagement(nullptr);
    EXPECT_EQ(unlimited.acquire(40000), 40000);
}

TEST_F(ZyrtBandwidthBucketTest, ProcessManagerCutsAndTheSessionGetsTheRestBack) {
    ZyrtBandwidthManager::s_setup(false, false, false);
    ZyrtBandwidthManager::getDefaultInstance(false)->setTotalBandwidthManagement(400000);  // 12,500 bytes a quarter
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(4000000);  // 31,250 bytes an interval
    ZyrtBandwidthManagedChannelContext consulting;
    consulting.setParentBandwidthManagement(&session);
    consulting.loadManager();
    ZyrtBandwidthManagedChannelContext sibling;
    sibling.setParentBandwidthManagement(&session);

    EXPECT_EQ(consulting.acquire(40000), 12500);
    EXPECT_EQ(consulting.acquire(40000), 0);
    // The session granted 31,250 but only 12,500 were used.
    EXPECT_EQ(sibling.acquire(40000), 18750);

    // An unlimited connection without a session is bounded by the manager alone.
    clock.advance(QUARTER);
    ZyrtBandwidthManagedChannelContext alone;
    alone.loadManager();
    EXPECT_EQ(alone.acquire(40000), 12500);
    alone.unloadManager();
    EXPECT_EQ(alone.acquire(40000), 40000);
    ZyrtBandwidthManager::s_teardown(false);
}

TEST_F(ZyrtBandwidthBucketTest, NoAcquisitionByManagerNeverAsksIt) {
    ZyrtBandwidthManager::s_setup(true, false, false);
    ZyrtBandwidthManager::getDefaultInstance(true)->setTotalBandwidthManagement(0);
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setInbound(true);
    bucket.loadManager();
    EXPECT_EQ(bucket.acquire(1000), 0);
    bucket.setNoAcquisitionByManager(true);
    EXPECT_EQ(bucket.acquire(1000), 1000);
    ZyrtBandwidthManager::s_teardown(true);
}

TEST_F(ZyrtBandwidthBucketTest, RefusesNegativeRequestsAndHandOver) {
    ZyrtBandwidthManagedChannelContext bucket;
    try {
        bucket.acquire(-1);
        FAIL() << "negative request granted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid acquiring request to consume transport."), std::string::npos);
    }
    EXPECT_THROW(bucket.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(bucket.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_EQ(bucket.getId(), 0);
}

TEST_F(ZyrtBandwidthBucketTest, ConcurrentConnectionsNeverOvershootTheSession) {
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(320000000);  // 2,500,000 bytes an interval
    constexpr int THREADS = 8;
    std::vector<std::unique_ptr<ZyrtBandwidthManagedChannelContext>> connections;
    for (int i = 0; i < THREADS; ++i) {
        connections.push_back(std::make_unique<ZyrtBandwidthManagedChannelContext>());
        connections.back()->setParentBandwidthManagement(&session);
    }
    std::atomic<long long> total{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            int granted;
            while ((granted = connections[i]->acquire(1000 + i)) > 0) total += granted;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(total.load(), 2500000);
}

TEST(ZyrtBandwidthBucketRealClockTest, RateHoldsOverRealTime) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1000000);
    const auto start = std::chrono::steady_clock::now();
    long long total = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(600)) {
        const int granted = bucket.acquire(4096);
        if (granted == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        total += granted;
    }
    // Intervals start every 62.5 ms from 0 to 562.5 ms: ten of 7,812 or
    // 7,813 bytes, nine at the least on a loaded machine.
    EXPECT_GE(total, 9 * 7812);
    EXPECT_LE(total, 10 * 7813);
}

}  // namespace
