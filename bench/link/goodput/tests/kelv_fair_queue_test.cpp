// Kelv FAIR across an emulated bottleneck with a drop-tail queue of one
// bandwidth-delay product and random loss (root only): once past its start,
// it keeps the queue from filling, so that few of its packets are dropped
// there and its round trip stays near the path's, while it still carries
// a good part of the link. The bounds leave room for a loaded machine: the
// sender that filled the queue lost a tenth of its packets there and
// doubled the round trip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bench/link/EmulatedLink.h"
#include "bench/link/goodput/GoodputRun.h"
#include "bench/link/goodput/KelvStreamTransport.h"

namespace {

using namespace zyrbench::link;

constexpr uint16_t kPort = 47300;

TEST(KelvFairQueue, FairKeepsTheBottleneckQueueShortUnderRandomLoss) {
    const std::string reason = EmulatedLink::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    LinkSettings settings;
    settings.rateBitsPerSecond = 100000000;
    settings.oneWayDelayNs = 25000000;  // a round trip of 50 ms
    settings.lossRate = 0.01;
    settings.seed = 3;
    EmulatedLink link(settings);

    std::unique_ptr<StreamTransport> fair;
    for (auto& t : kelvTransports())
        if (t->name() == "Kelv FAIR") fair = std::move(t);
    ASSERT_TRUE(fair);
    const Placement a = [&](const std::function<void()>& fn) { link.sideA().run(fn); };
    const Placement b = [&](const std::function<void()>& fn) { link.sideB().run(fn); };
    const GoodputResult r = GoodputRun{
        a,
        b,
        EmulatedLink::addressB(kPort),
        8,
        6,
        [&] { return link.aToB().counters; },
        [&] { return link.bToA().counters; }}.measure(*fair);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string seen = std::to_string(r.megabitsPerSecond) + " Mbit/s, " + std::to_string(r.queueDropPercent()) +
                             "% dropped at the queue, round trip " + std::to_string(r.meanRoundTripMs()) +
                             " ms; sender " + r.senderState;
    EXPECT_LT(r.queueDropPercent(), 2.0) << seen;
    EXPECT_LT(r.meanRoundTripMs(), 75.0) << seen;
    EXPECT_GT(r.megabitsPerSecond, 20.0) << seen;
}

}  // namespace
