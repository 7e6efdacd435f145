// The row's speed of a running transfer: what it moved over about the last
// seconds, however often the row is painted, each run on its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "client/session-operations/VeskRecentThroughput.h"

namespace {

// Feeds a run moving rate bytes a second from fromMs to toMs, asked every
// stepMs; the last window it gives, as bytes a second (-1: none).
double feed(VeskRecentThroughput& recent, int64_t run, int64_t& bytes, int64_t fromMs, int64_t toMs, int64_t rate,
            int64_t stepMs) {
    double last = -1;
    for (int64_t now = fromMs; now <= toMs; now += stepMs) {
        int64_t windowBytes = 0, windowMs = 0;
        if (recent.window(run, now, bytes, windowBytes, windowMs)) {
            last = static_cast<double>(windowBytes) * 1000.0 / static_cast<double>(windowMs);
        }
        bytes += rate * stepMs / 1000;
    }
    return last;
}

TEST(RecentThroughput, FollowsAChangeOfPaceWhereTheRunsAverageLagsBehind) {
    // 1 MB/s for 20 s, then 100 kB/s: the run's average after 5 s more
    // still reads over 800 kB/s; the window reads the new pace.
    struct Case {
        const char* what;
        int64_t stepMs;
    };
    for (const Case& c :
         {Case{"painted every 500 ms", 500}, Case{"painted every 10 ms", 10}, Case{"painted every 2 s", 2000}}) {
        VeskRecentThroughput recent;
        int64_t bytes = 0;
        EXPECT_NEAR(feed(recent, 1, bytes, 0, 20000, 1000000, c.stepMs), 1000000, 20000) << c.what;
        const double now = feed(recent, 1, bytes, 20000 + c.stepMs, 25000 + c.stepMs, 100000, c.stepMs);
        EXPECT_NEAR(now, 100000, 20000) << c.what;
        EXPECT_GT(static_cast<double>(bytes) / 25.0, 800000) << c.what;
    }
}

TEST(RecentThroughput, TellsNothingUntilItsSamplesSpanHalfASecondAndEachRunCountsAnew) {
    VeskRecentThroughput recent;
    int64_t windowBytes = 0, windowMs = 0;
    EXPECT_FALSE(recent.window(1, 1000, 0, windowBytes, windowMs));
    EXPECT_FALSE(recent.window(1, 1400, 40000, windowBytes, windowMs));
    ASSERT_TRUE(recent.window(1, 1500, 50000, windowBytes, windowMs));
    EXPECT_EQ(windowBytes, 50000);
    EXPECT_EQ(windowMs, 500);
    // A resumed run (another start) counts from its own 0, its first sample
    // after the one before taking nothing from it.
    EXPECT_FALSE(recent.window(2, 9000, 0, windowBytes, windowMs));
    ASSERT_TRUE(recent.window(2, 10000, 7000, windowBytes, windowMs));
    EXPECT_EQ(windowBytes, 7000);
    EXPECT_EQ(windowMs, 1000);
    // A row not painted for a long time tells the span since its last paint,
    // then narrows to the window again.
    ASSERT_TRUE(recent.window(2, 70000, 67000, windowBytes, windowMs));
    EXPECT_EQ(windowMs, 60000);
    ASSERT_TRUE(recent.window(2, 74000, 67000, windowBytes, windowMs));
    EXPECT_EQ(windowBytes, 0);
    EXPECT_EQ(windowMs, 4000);
}

}  // namespace
