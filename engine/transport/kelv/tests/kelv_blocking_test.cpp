// An application blocked in a receive or a send sleeps until the session
// thread reports data or room: while nothing arrives it goes to sleep a few
// times, not once a millisecond, and it goes on with what arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace {

using namespace std::chrono_literals;

// Sleeps of a blocked call over 300 ms with nothing to wake it for: the
// wait's upper step (20 ms) allows 15, polling a millisecond apart ~300.
constexpr unsigned long long kMostSleeps = 40;

unsigned long long waits(kelv_instance* instance) {
    return atomic_load(&instance->app_waits);
}

// Until the instance's application threads went to sleep at least once.
bool sleptOnce(kelv_instance* instance) {
    for (int i = 0; i < 1000 && waits(instance) == 0; ++i) std::this_thread::sleep_for(10ms);
    return waits(instance) > 0;
}

TEST(KelvBlocking, AReceiveWithNothingToReadSleepsUntilDataArrives) {
    kelvtest::KelvPair pair;
    ASSERT_TRUE(pair.connected());
    std::string got;
    std::thread reader([&] { got = kelvtest::recvExactly(pair.server, 5); });
    ASSERT_TRUE(sleptOnce(pair.serverInstance));
    const unsigned long long before = waits(pair.serverInstance);
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(waits(pair.serverInstance) - before, kMostSleeps);
    EXPECT_EQ(kelvtest::sendAll(pair.client, "hello"), 5u);
    reader.join();
    EXPECT_EQ(got, "hello");
}

TEST(KelvBlocking, ASendWithNoRoomSleepsUntilThePeerReads) {
    const int64_t ring = KELV_BUF_INITIAL;
    kelvtest::KelvPair pair(FAIR, "127.0.0.1", 0, ring);
    ASSERT_TRUE(pair.connected());
    // More than both rings hold: the send blocks until the peer reads.
    const std::string stream = kelvtest::randomBytes(4 * ring, 11);
    size_t sent = 0;
    std::thread writer([&] { sent = kelvtest::sendAll(pair.client, stream); });
    ASSERT_TRUE(sleptOnce(pair.clientInstance));
    // Time for the rings to fill and the last reports to come back.
    std::this_thread::sleep_for(300ms);
    const unsigned long long before = waits(pair.clientInstance);
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(waits(pair.clientInstance) - before, kMostSleeps);
    const std::string got = kelvtest::recvExactly(pair.server, stream.size());
    writer.join();
    EXPECT_EQ(sent, stream.size());
    EXPECT_TRUE(got == stream);
}

}  // namespace
