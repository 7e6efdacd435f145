// The room a receiving session offers its peer: a peer that delivers half
// the first ring or more within a round trip, to an application that reads
// everything at once, is offered the grown ring in the next report; a slow
// one keeps the first ring's room.
#include <gtest/gtest.h>

#include <string>

#include "engine/transport/kelv/tests/KelvFeed.h"

namespace kelv_receive_window_test {

using kelvtest::KelvFeed;

constexpr uint64_t kStart = uint64_t{1} << 40;
constexpr uint64_t kRoundTrip = 200000;

// The window of the report sent once `bytes` arrived in order within one
// round trip, each piece read by the application as it came.
uint64_t windowAfter(size_t bytes) {
    KelvFeed f;
    f.realClock = false;
    atomic_store(&f.instance->clock, kStart);
    kelv_session* s = f.establish();
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    atomic_store(&s->rtt_usec, kRoundTrip);
    s->last_report_time = kStart;
    s->bytes_since_report = 0;
    const std::string stream = kelvtest::randomBytes(bytes, 3);
    for (size_t at = 0; at < bytes; at += 1200) {
        const size_t n = std::min<size_t>(1200, bytes - at);
        f.data(stream, at, n);
        EXPECT_EQ(kelv_free_data_buf(&s->recv_buf, f.peerIsn + at + n), 0);
    }
    atomic_store(&f.instance->clock, kStart + kRoundTrip);
    f.sent.clear();
    kelv_send_control_main_packet(f.instance, nullptr, s);
    const std::vector<kelv_pkt> reports = f.sentOf(KELV_PKT_CONTROL_MAIN);
    EXPECT_EQ(reports.size(), 1u);
    return reports.empty() ? 0 : reports[0].window;
}

TEST(KelvReceiveWindow, APeerThatFillsHalfTheFirstRingARoundTripIsOfferedTheGrownRing) {
    EXPECT_GT(windowAfter(KELV_BUF_GROW_MARK + 1200), uint64_t{KELV_BUF_INITIAL});
    EXPECT_LE(windowAfter(KELV_BUF_GROW_MARK / 4), uint64_t{KELV_BUF_INITIAL});
}

}  // namespace kelv_receive_window_test
