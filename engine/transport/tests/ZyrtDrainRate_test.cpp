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
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);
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

namespace {
using Clock = ZyrtDrainRate::Clock;
constexpr int64_t PEER_RATE = 100000;

// A peer that reads PEER_RATE bytes a second behind a window: every step of
// the window's opening is taken at once, something waits all the time, and
// the link holds each send. The link's counts come every ten milliseconds
// from start on for that long.
Clock::time_point readAtThePeersRate(ZyrtDrainRate& rate, Clock::time_point start, uint64_t& delivered,
                                     std::chrono::milliseconds lasting, uint64_t step) {
    const int ticks = static_cast<int>(lasting.count() / 10);
    uint64_t owed = 0;
    Clock::time_point at = start;
    for (int i = 1; i <= ticks; ++i) {
        at = start + std::chrono::milliseconds(10 * i);
        owed += PEER_RATE / 100;
        if (owed >= step) {
            delivered += owed;
            owed = 0;
        }
        rate.begin(step);
        rate.end(step, ZyrtDrainRate::Hold::HELD);
        rate.delivered(delivered, 16 << 10, at);
    }
    return at;
}

// A new connection's link that takes a megabyte every millisecond, nothing
// waiting, for 50 ms; the time of its last count.
Clock::time_point takeEverythingFromTheStart(ZyrtDrainRate& rate, uint64_t& delivered) {
    Clock::time_point at = Clock::now();
    rate.delivered(delivered, 0, at);
    for (int i = 0; i < 50; ++i) {
        at += std::chrono::milliseconds(1);
        delivered += 1 << 20;
        rate.delivered(delivered, 0, at);
    }
    return at;
}
}  // namespace

// What a window left open takes at once is no speed of the link's: a peer
// that reads 100 kB/s behind an empty 240 KiB window reads as 100 kB/s, the
// first figure never reading higher than the first guess, also while its
// window opens 64 KiB at a time.
TEST(ZyrtDrainRate, ACountedLinkReadsThePeersPaceNotWhatItsWindowTookAtOnce) {
    for (const uint64_t step : {uint64_t{1000}, uint64_t{64 << 10}}) {
        SCOPED_TRACE(step);
        ZyrtDrainRate rate;
        const Clock::time_point start = Clock::now();
        rate.delivered(0, 0, start);
        uint64_t delivered = 240 << 10;
        rate.delivered(delivered, 0, start + std::chrono::microseconds(500));
        rate.delivered(delivered, 16 << 10, start + std::chrono::milliseconds(1));
        EXPECT_LE(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_);
        readAtThePeersRate(rate, start + std::chrono::milliseconds(1), delivered, std::chrono::seconds(3), step);
        EXPECT_GT(rate.bytesPerSecond(), PEER_RATE / 2);
        EXPECT_LT(rate.bytesPerSecond(), PEER_RATE * 2);
    }
}

// A link that takes everything it is given shows that it drains at least
// that: it reads fast after a few tens of milliseconds, as new once it has
// idled, and once a slow peer holds it back, that peer's pace.
TEST(ZyrtDrainRate, ACountedLinkThatTakesEverythingReadsFastUntilAPeerHoldsItBack) {
    ZyrtDrainRate rate;
    uint64_t delivered = 0;
    Clock::time_point at = takeEverythingFromTheStart(rate, delivered);
    EXPECT_GT(rate.bytesPerSecond(), 256 << 20);

    // Idle for a moment, it is taken as new: the next transfer's first
    // chunks are not read ahead at a pace the peer may no longer take.
    for (int i = 0; i < 30; ++i) {
        at += std::chrono::milliseconds(1);
        rate.delivered(delivered, 0, at);
    }
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);

    readAtThePeersRate(rate, at, delivered, std::chrono::seconds(3), 1000);
    EXPECT_LT(rate.bytesPerSecond(), PEER_RATE * 2);
}

// Only a send the link held tells its pace: sends that went at once, after
// long pauses with nothing to send, leave the rate as it stands however long
// a loaded machine kept them, also with a little waiting at the readings; a
// rate a slow peer brought down is lifted to a new connection's once the
// link has idled, where the senders, holding back to it, could never show
// more.
TEST(ZyrtDrainRate, OnlyHeldSendsLowerTheRateAndAnIdleLinkIsTakenAsNew) {
    ZyrtDrainRate rate;
    Clock::time_point at = Clock::now();
    rate.delivered(0, 0, at);
    uint64_t delivered = 0;
    for (int i = 0; i < 20; ++i) {
        at += std::chrono::milliseconds(400);
        rate.begin(1424);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rate.end(1424, ZyrtDrainRate::Hold::FREE);
        delivered += 1424;
        rate.delivered(delivered, i % 2 == 0 ? 0 : 200, at);
    }
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);

    at = readAtThePeersRate(rate, at, delivered, std::chrono::seconds(3), 1000);
    ASSERT_LT(rate.bytesPerSecond(), PEER_RATE * 2);
    for (int i = 0; i < 30; ++i) {
        at += std::chrono::milliseconds(1);
        rate.delivered(delivered, 0, at);
    }
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);
}

// A new transfer has the connection measured afresh: the rate reads as a new
// connection's at once, whichever thread asked, and what the link delivered
// across the restart, at the last transfer's pace, does not count: a peer
// that reads the new transfer at 100 kB/s shows within a second where the
// full speed before still weighed for seconds.
TEST(ZyrtDrainRate, ARestartReadsAsNewAtOnceAndMeasuresOnlyWhatFollows) {
    ZyrtDrainRate rate;
    uint64_t delivered = 0;
    Clock::time_point at = takeEverythingFromTheStart(rate, delivered);
    ASSERT_GT(rate.bytesPerSecond(), 256 << 20);

    std::thread([&rate] { rate.restart(); }).join();
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);
    at += std::chrono::milliseconds(1);
    delivered += 1 << 20;
    rate.begin(64 << 10);
    rate.end(64 << 10, ZyrtDrainRate::Hold::HELD);
    rate.delivered(delivered, 16 << 10, at);
    EXPECT_NEAR(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_, 64);

    readAtThePeersRate(rate, at, delivered, std::chrono::seconds(1), 1000);
    EXPECT_GT(rate.bytesPerSecond(), PEER_RATE / 2);
    EXPECT_LT(rate.bytesPerSecond(), PEER_RATE * 2);
}

// A TCP peer counts to the far edge of the room it offers, which its system
// may take back (12 MB of a window grown at full speed, once the peer reads
// at a limit): that count delivered nothing, and the counting goes on from
// it, so that the peer's pace shows rather than nothing until the count has
// made up the room taken back.
TEST(ZyrtDrainRate, ACountBelowTheOneBeforeDeliversNothingAndTheCountingGoesOnFromIt) {
    ZyrtDrainRate rate;
    const Clock::time_point start = Clock::now();
    rate.delivered(0, 0, start);
    rate.delivered(12 << 20, 0, start + std::chrono::microseconds(500));
    uint64_t delivered = 64 << 10;
    rate.delivered(delivered, 16 << 10, start + std::chrono::milliseconds(1));
    EXPECT_LE(rate.bytesPerSecond(), ZyrtDrainRate::FIRST_BYTES_PER_SECOND_);
    readAtThePeersRate(rate, start + std::chrono::milliseconds(1), delivered, std::chrono::seconds(3), 1000);
    EXPECT_GT(rate.bytesPerSecond(), PEER_RATE / 2);
    EXPECT_LT(rate.bytesPerSecond(), PEER_RATE * 2);
}

// The queues read ahead at the learning pace until the link has shown its
// own: not while an open window takes the first sends at once, nor while a
// slow peer has held the sender for a moment only (the rate still near a
// new connection's pace), then at what a fast link took or a slow peer held
// it to, and again from the next restart on, whichever thread asked for it.
TEST(ZyrtDrainRate, TheQueuesReadAheadAtTheLearningPaceUntilTheLinkShowsItsOwn) {
    ZyrtDrainRate rate;
    EXPECT_EQ(rate.aheadBytesPerSecond(), ZyrtDrainRate::LEARNING_BYTES_PER_SECOND_);
    uint64_t delivered = 0;
    Clock::time_point at = takeEverythingFromTheStart(rate, delivered);
    ASSERT_GT(rate.bytesPerSecond(), 256 << 20);
    EXPECT_EQ(rate.aheadBytesPerSecond(), rate.bytesPerSecond());

    std::thread([&rate] { rate.restart(); }).join();
    EXPECT_EQ(rate.aheadBytesPerSecond(), ZyrtDrainRate::LEARNING_BYTES_PER_SECOND_);
    at += std::chrono::milliseconds(1);
    delivered += 240 << 10;
    rate.delivered(delivered, 0, at);
    rate.delivered(delivered, 16 << 10, at + std::chrono::microseconds(500));
    EXPECT_EQ(rate.aheadBytesPerSecond(), ZyrtDrainRate::LEARNING_BYTES_PER_SECOND_);

    at = readAtThePeersRate(rate, at + std::chrono::milliseconds(1), delivered, std::chrono::milliseconds(50), 1000);
    EXPECT_GT(rate.bytesPerSecond(), PEER_RATE);
    EXPECT_EQ(rate.aheadBytesPerSecond(), ZyrtDrainRate::LEARNING_BYTES_PER_SECOND_);
    readAtThePeersRate(rate, at, delivered, std::chrono::milliseconds(250), 1000);
    EXPECT_EQ(rate.aheadBytesPerSecond(), rate.bytesPerSecond());
    EXPECT_GT(rate.aheadBytesPerSecond(), ZyrtDrainRate::LEARNING_BYTES_PER_SECOND_);
}
