#include "engine/transport/bandwidth/ZyrtDrainRate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

using _zyr::transport::ZyrtDrainRate;

// A link that takes every call at once reads fast after a few megabytes; a
// call that then waits bounds the rate by its own bytes while it waits, and
// its time weighs in once it has ended.
TEST(ZyrtDrainRate, FollowsAFastLinkAndShowsAStalledOneWhileItsCallWaits) {
    ZyrtDrainRate rate;
    EXPECT_EQ(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_);
    for (int i = 0; i < 64; ++i) {
        rate.begin(64 << 10);
        rate.end(64 << 10);
    }
    const int64_t fast = rate.bytesPerSecond();
    EXPECT_GT(fast, 16 << 20);

    rate.begin(64 << 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(rate.bytesPerSecond(), (64 << 10) * 10);
    rate.end(64 << 10);
    EXPECT_LT(rate.bytesPerSecond(), fast);
}
