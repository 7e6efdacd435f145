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

TEST_F(ZyrtBandwidthBucketTest, LimitBecomesBudgetPerQuarterSecond) {
    struct Case {
        long long limit;
        int request;
        int first;
        int second;
        bool managed;
    } cases[] = {
        {1000000, 40000, 31250, 0, true},
        {1000000, 20000, 20000, 11250, true},
        {10000000000LL, INT_MAX, 312500000, 0, true},
        {10000000001LL, INT_MAX, INT_MAX, INT_MAX, false},
        {-1, 5000, 5000, 5000, false},
        {0, 1, 0, 0, true},
        {24, 1, 0, 0, true},  // under a byte a quarter: nothing until the next one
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

TEST_F(ZyrtBandwidthBucketTest, BudgetRefillsAtTheFirstRequestOfEachQuarter) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1000000);
    EXPECT_EQ(bucket.acquire(40000), 31250);
    EXPECT_EQ(bucket.acquire(1), 0);
    clock.advance(QUARTER - 1);
    EXPECT_EQ(bucket.acquire(1), 0);
    clock.advance(1);
    EXPECT_EQ(bucket.acquire(40000), 31250);

    // An unused rest is not carried into the next quarter.
    clock.advance(QUARTER);
    EXPECT_EQ(bucket.acquire(1000), 1000);
    clock.advance(QUARTER);
    EXPECT_EQ(bucket.acquire(100000), 31250);

    // Given-back bytes can be granted again in the same quarter.
    bucket.revertAcquired(5000);
    EXPECT_EQ(bucket.acquire(100000), 5000);
}

TEST_F(ZyrtBandwidthBucketTest, PartsOfAByteAQuarterAddUpToTheLimit) {
    // A limit under 32 bit/s has a quarter's budget of less than a byte: it
    // moved nothing at all, and the session under it waited for ever.
    struct Case {
        long long limit;
        int quarters;
        long long total;
    } cases[] = {
        {8, 4, 1},  // 1 byte a second
        {8, 12, 3},
        {24, 4, 3},    // 3 bytes a second
        {7, 32, 7},    // 7 bits a second: 7 bytes in 8 s
        {31, 32, 31},  // just under 4 bytes a second
        {1000000, 4, 125000},
        {1000008, 4, 125001},  // a quarter of a byte more than 31,250 a quarter
    };
    for (const Case& c : cases) {
        ZyrtBandwidthManagedChannelContext bucket;
        bucket.setBandwidthManagement(c.limit);
        bucket.acquire(INT_MAX);
        long long total = 0;
        for (int quarter = 0; quarter < c.quarters; ++quarter) {
            clock.advance(QUARTER);
            const int granted = bucket.acquire(INT_MAX);
            EXPECT_LE(granted, (c.limit >> 5) + 1) << c.limit;
            EXPECT_EQ(bucket.acquire(INT_MAX), 0) << c.limit;
            total += granted;
        }
        EXPECT_EQ(total, c.total) << c.limit;
    }
}

TEST_F(ZyrtBandwidthBucketTest, ClockGoingBackEndsTheQuarter) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1000000);
    EXPECT_EQ(bucket.acquire(31250), 31250);
    clock.advance(-10 * QUARTER);
    EXPECT_EQ(bucket.acquire(100), 100);
    EXPECT_EQ(bucket.acquire(40000), 31150);
}

TEST_F(ZyrtBandwidthBucketTest, GrantedBytesFeedTheThroughput) {
    ZyrtBandwidthManagedChannelContext bucket;
    bucket.setBandwidthManagement(1000000);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(bucket.acquire(40000), 31250);
        clock.advance(QUARTER);
    }
    bool complete = true;
    EXPECT_DOUBLE_EQ(bucket.getThroughput(3000000, &complete), 1000000.0);  // 11 periods read
    EXPECT_FALSE(complete);
    // A request of 0 still closes the quarter that is due.
    EXPECT_EQ(bucket.acquire(0), 0);
    EXPECT_DOUBLE_EQ(bucket.getThroughput(3000000, &complete), 1000000.0);
    EXPECT_TRUE(complete);
}

TEST_F(ZyrtBandwidthBucketTest, SessionBucketBoundsItsConnections) {
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(1000000);  // 31,250 bytes a quarter
    ZyrtBandwidthManagedChannelContext unlimited;
    ZyrtBandwidthManagedChannelContext narrow;
    narrow.setBandwidthManagement(800000);  // 25,000 bytes a quarter
    unlimited.setParentBandwidthManagement(&session);
    narrow.setParentBandwidthManagement(&session);

    EXPECT_EQ(narrow.acquire(40000), 25000);
    EXPECT_EQ(unlimited.acquire(40000), 6250);
    EXPECT_EQ(unlimited.acquire(40000), 0);
    // The child's own budget is not spent by a refusal of the parent.
    clock.advance(QUARTER);
    EXPECT_EQ(unlimited.acquire(30000), 30000);
    EXPECT_EQ(narrow.acquire(40000), 1250);
    EXPECT_EQ(narrow.acquire(40000), 0);

    unlimited.setParentBandwidthManagement(nullptr);
    EXPECT_EQ(unlimited.acquire(40000), 40000);
}

TEST_F(ZyrtBandwidthBucketTest, ProcessManagerCutsAndTheSessionGetsTheRestBack) {
    ZyrtBandwidthManager::s_setup(false, false, false);
    ZyrtBandwidthManager::getDefaultInstance(false)->setTotalBandwidthManagement(400000);  // 12,500 bytes
    ZyrtBandwidthManagedChannelContext session;
    session.setBandwidthManagement(1000000);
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
    session.setBandwidthManagement(80000000);  // 2,500,000 bytes a quarter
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
    // Quarters start at 0, 250 and 500 ms.
    EXPECT_GE(total, 2 * 31250);
    EXPECT_LE(total, 3 * 31250);
}

}  // namespace
