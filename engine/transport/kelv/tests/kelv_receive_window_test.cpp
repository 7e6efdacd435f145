// The room a receiving session offers its peer: a peer that delivers half
// the first ring or more within a round trip, to an application that reads
// everything at once, is offered the grown ring in the next report, on a long
// fast path room for the repair of a hole; a slow one keeps the first ring's
// room. A ring that grows behind a hole is offered at once. A report that
// left the peer no room is followed by one that offers it again once the
// application reads, and a sender left without room probes for it. The
// acknowledgements of what arrived unread let the peer no further than the
// room, with a window cap or without one, where the room beyond it is the
// ring's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/kelv/tests/KelvFeed.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace kelv_receive_window_test {

using kelvtest::KelvFeed;

constexpr uint64_t kStart = uint64_t{1} << 40;
constexpr uint64_t kRoundTrip = 200000;

// A session established at kStart over a path of the given round trip.
struct Receiving {
    explicit Receiving(uint64_t roundTrip) {
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        s = f.establish();
        if (s == nullptr) return;
        atomic_store(&s->rtt_usec, roundTrip);
        s->rtt_min_usec = roundTrip;
    }
    // The window of the one report sent at the given time.
    uint64_t reportAt(uint64_t at) {
        atomic_store(&f.instance->clock, at);
        f.sent.clear();
        kelv_send_control_main_packet(f.instance, nullptr, s);
        const std::vector<kelv_pkt> reports = f.sentOf(KELV_PKT_CONTROL_MAIN);
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? 0 : reports[0].window;
    }

    KelvFeed f;
    kelv_session* s = nullptr;
};

// The window of the report sent once `bytes` arrived in order within one
// round trip, each piece read by the application as it came; the datagram
// at `lost`, if any, arrives last, as its resend would.
uint64_t windowAfter(size_t bytes, size_t lost = SIZE_MAX) {
    Receiving r(kRoundTrip);
    KelvFeed& f = r.f;
    kelv_session* s = r.s;
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return 0;
    s->last_report_time = kStart;
    s->bytes_since_report = 0;
    const std::string stream = kelvtest::randomBytes(bytes, 3);
    auto arrives = [&](size_t at) {
        f.data(stream, at, std::min<size_t>(1200, bytes - at));
        const uint64_t readable = s->recv_buf.readable_seq;
        if (readable > s->recv_buf.head_seq) EXPECT_EQ(kelv_free_data_buf(&s->recv_buf, readable), 0);
    };
    for (size_t at = 0; at < bytes; at += 1200)
        if (at != lost) arrives(at);
    if (lost < bytes) arrives(lost);
    EXPECT_EQ(s->recv_buf.head_seq, f.peerIsn + bytes);
    return r.reportAt(kStart + kRoundTrip);
}

TEST(KelvReceiveWindow, APeerThatFillsHalfTheFirstRingARoundTripIsOfferedTheGrownRing) {
    EXPECT_GT(windowAfter(KELV_BUF_GROW_MARK + 1200), uint64_t{KELV_BUF_INITIAL});
    EXPECT_LE(windowAfter(KELV_BUF_GROW_MARK / 4), uint64_t{KELV_BUF_INITIAL});
}

// 100 Mbit/s over 200 ms, a round trip's bytes delivered with one datagram
// lost and sent again: the room then holds what is in flight, what arrives
// behind a hole while it is reported (up to a report interval of two round
// trips) and its resend crosses, and as much again for a resend lost too.
// A ring of four round trips left the sender without room behind each hole.
// A stream that lost nothing is offered the ring of four round trips.
TEST(KelvReceiveWindow, ALongFastPathThatLosesIsOfferedRoomForAHolesRepairAndALostResend) {
    const size_t roundTrip = 2500000;
    EXPECT_GE(windowAfter(roundTrip, 120000), 7 * roundTrip);
    EXPECT_LT(windowAfter(roundTrip), 7 * roundTrip);
}

// On a loaded machine the session thread takes what the kernel queued while
// it waited for a core in one go, and a report sent early (the room
// restated) can follow the last one by microseconds: 1 MiB counted within
// 50 us read as 21 GB/s, and at a loop-back round trip of 38 us as a long
// fast path, which grew the ring to 16 MiB. Weighed over the ack interval
// the same bytes are a short path's, and the first ring stays.
TEST(KelvReceiveWindow, ABurstTakenBetweenTwoReportsMicrosecondsApartKeepsTheFirstRing) {
    Receiving r(38);
    kelv_session* s = r.s;
    ASSERT_NE(s, nullptr);
    const uint64_t before = kStart + s->ack_interval;
    r.reportAt(before);
    const std::string stream = kelvtest::randomBytes(KELV_BUF_INITIAL, 7);
    for (size_t at = 0; at < stream.size(); at += 1200) {
        r.f.data(stream, at, std::min<size_t>(1200, stream.size() - at));
        ASSERT_EQ(kelv_free_data_buf(&s->recv_buf, s->recv_buf.readable_seq), 0);
    }
    EXPECT_LE(r.reportAt(before + 50), uint64_t{KELV_BUF_INITIAL});
    EXPECT_LE(r.reportAt(before + 50 + s->ack_interval), uint64_t{KELV_BUF_INITIAL});
    EXPECT_EQ(s->recv_buf.buf_size, uint64_t{KELV_BUF_INITIAL});
}

// The part of a ring that a session offers its peer without a window cap.
constexpr uint64_t offeredOf(uint64_t ring) {
    return ring - ring / 4;
}

// A session whose ring keeps its first size, filled by the peer to the last
// byte it was offered.
struct FilledRing {
    FilledRing() {
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        f.instance->listens[0].options.rcvbuf = KELV_BUF_INITIAL;
        s = f.establish();
        if (s == nullptr) return;
        stream = kelvtest::randomBytes(offeredOf(KELV_BUF_INITIAL), 5);
        for (size_t at = 0; at < stream.size(); at += 1200)
            f.data(stream, at, std::min<size_t>(1200, stream.size() - at));
    }
    // The windows of the CONTROL_MAINs sent by a pass at the given time.
    std::vector<uint64_t> windowsOfPass(uint64_t at) {
        f.sent.clear();
        atomic_store(&f.instance->clock, at);
        kelv_session_thread_pass(f.instance);
        std::vector<uint64_t> windows;
        for (const kelv_pkt& p : f.sentOf(KELV_PKT_CONTROL_MAIN)) windows.push_back(p.window);
        return windows;
    }

    KelvFeed f;
    kelv_session* s = nullptr;
    std::string stream;
};

TEST(KelvReceiveWindow, AReportThatLeftThePeerNoRoomIsFollowedByOneOfferingItOnceTheApplicationReads) {
    FilledRing r;
    ASSERT_NE(r.s, nullptr);
    EXPECT_EQ(r.windowsOfPass(kStart + 10000), std::vector<uint64_t>{0});
    // Nothing read: no further report, however long the wait.
    EXPECT_TRUE(r.windowsOfPass(kStart + 20000).empty());
    // The application takes half the ring out, as its receive call does.
    std::string got(KELV_BUF_INITIAL / 2, '\0');
    const uint64_t head = r.s->recv_buf.head_seq;
    ASSERT_EQ(kelv_read_data_buf(&r.s->recv_buf, got.data(), head, got.size()), static_cast<long long>(got.size()));
    ASSERT_EQ(kelv_free_data_buf(&r.s->recv_buf, head + got.size()), 0);
    EXPECT_EQ(got, r.stream.substr(0, got.size()));
    EXPECT_EQ(r.windowsOfPass(kStart + 30000), std::vector<uint64_t>{KELV_BUF_INITIAL / 2});
    // Offered once: the peer has room again.
    EXPECT_TRUE(r.windowsOfPass(kStart + 40000).empty());
}

TEST(KelvReceiveWindow, ARingThatGrowsBehindAHoleIsOfferedAtOnceNotAtTheNextReport) {
    // A 200 ms path: the next report is due 400 ms after the first DATA. One
    // datagram early in the stream is lost, so the application can read
    // nothing beyond it, and the peer sends on to half the first ring past
    // the hole: the ring grows, and the peer must hear of it before it runs
    // into the first ring's end.
    KelvFeed f;
    f.realClock = false;
    atomic_store(&f.instance->clock, kStart);
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    s->ack_interval = 2 * kRoundTrip;
    const size_t bytes = KELV_BUF_GROW_MARK + 12000;
    const std::string stream = kelvtest::randomBytes(bytes, 7);
    for (size_t at = 0; at < bytes; at += 1200) {
        if (at == 12000) continue;
        f.data(stream, at, std::min<size_t>(1200, bytes - at));
    }
    ASSERT_EQ(kelv_free_data_buf(&s->recv_buf, f.peerIsn + 12000), 0);
    ASSERT_GT(s->recv_buf.buf_size, uint64_t{KELV_BUF_INITIAL});

    auto reportsOfPass = [&](uint64_t at) {
        f.sent.clear();
        atomic_store(&f.instance->clock, at);
        kelv_session_thread_pass(f.instance);
        return f.sentOf(KELV_PKT_CONTROL_MAIN);
    };
    const std::vector<kelv_pkt> reports = reportsOfPass(kStart + 10000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ack, f.peerIsn + 12000);
    EXPECT_GT(reports[0].window, uint64_t{KELV_BUF_INITIAL});
    // Offered once: the next pass has nothing new to offer.
    EXPECT_TRUE(reportsOfPass(kStart + 11000).empty());
}

TEST(KelvReceiveWindow, ASenderWhosePeerOfferedNoRoomProbesAfterTheSendTimeOut) {
    KelvFeed f;
    f.realClock = false;
    atomic_store(&f.instance->clock, kStart);
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const std::string data(100000, 'p');
    ASSERT_EQ(kelv_write_data_buf(&s->send_buf, &f.instance->budget, data.data(), s->send_buf.write_head_seq,
                                  data.size(), kStart),
              0);
    atomic_store(&s->rtt_usec, 1000);
    // Everything sent so far is acknowledged and no room is left.
    s->peer_ack = s->send_next_seq = s->window_base = s->send_buf.head_seq;
    s->peer_window = 0;
    s->last_send_data_time = kStart;
    auto dataSentAt = [&](uint64_t at) {
        f.sent.clear();
        atomic_store(&f.instance->clock, at);
        session_periodic_sender(f.instance, s);
        return f.sentOf(KELV_PKT_DATA);
    };
    EXPECT_TRUE(dataSentAt(kStart + 50000).empty());
    const std::vector<kelv_pkt> probe = dataSentAt(kStart + 4 * 1000 + 100001);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_EQ(probe[0].v1, s->send_buf.head_seq);
    // One byte: a whole datagram past the room, taken in and acknowledged,
    // let the next one in at each time-out, and the peer's ring gained it.
    EXPECT_EQ(probe[0].body_len, 1u);
    EXPECT_TRUE(dataSentAt(kStart + 4 * 1000 + 100002).empty());
}

TEST(KelvReceiveWindow, AcknowledgementsLetThePeerNoFurtherThanTheRoomNorPastTheRing) {
    // The application reads nothing while the peer sends as far as it may:
    // to its last acknowledgement plus the window of the last report. Each
    // acknowledgement moved that limit on by what had arrived: under a cap
    // the peer sent without end beyond the 64 KiB offered, and without one
    // it ran past the ring's end, whose datagrams were dropped.
    struct Case {
        const char* name;
        uint64_t ring, cap;
    };
    for (const Case& c : {Case{"a 64 KiB cap", 0, 64 << 10}, Case{"a 256 KiB ring", 256 << 10, 0}}) {
        SCOPED_TRACE(c.name);
        KelvFeed f;
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        if (c.ring != 0) f.instance->listens[0].options.rcvbuf = static_cast<int64_t>(c.ring);
        kelv_session* s = f.establish();
        ASSERT_NE(s, nullptr);
        if (c.cap != 0) atomic_store(&s->recv_window_cap, c.cap);
        const uint64_t room = c.cap != 0 ? c.cap : offeredOf(c.ring);
        f.sent.clear();
        kelv_send_control_main_packet(f.instance, nullptr, s);
        uint64_t window = 0, limit = 0;
        size_t seen = 0;
        auto follow = [&] {
            for (; seen < f.sent.size(); ++seen) {
                kelv_pkt p;
                const std::string& d = f.sent[seen];
                if (kelv_pkt_parse(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &p) != KELV_PARSE_OK) continue;
                if (p.type == KELV_PKT_CONTROL_MAIN) window = p.window;
                if (p.type == KELV_PKT_CONTROL_MAIN || p.type == KELV_PKT_CONTROL_SINGLE) limit = p.ack + window;
            }
        };
        follow();
        ASSERT_EQ(limit, f.peerIsn + room);
        const std::string stream = kelvtest::randomBytes(1 << 20, 9);
        uint64_t at = 0;
        for (int count = 0; at < stream.size() && f.peerIsn + at < limit; ++count) {
            f.data(stream, at, 1200);
            at += 1200;
            if (count % 8 == 7) {
                // The peer's round-trip probe, whose echo acknowledges too.
                kelv_pkt ping = f.pkt(KELV_PKT_PING);
                ping.v1 = 1000;
                ping.v2 = kStart;
                f.feed(ping);
            }
            follow();
        }
        EXPECT_GT(at, room);
        EXPECT_LE(at, room + room / 4 + 2 * 1200);
        // Every byte the peer was let send has its place.
        EXPECT_EQ(s->recv_buf.readable_seq, f.peerIsn + at);
        // Once the application reads, the peer is offered room again.
        ASSERT_EQ(kelv_free_data_buf(&s->recv_buf, f.peerIsn + at), 0);
        atomic_store(&f.instance->clock, kStart + 2000);
        kelv_session_thread_pass(f.instance);
        follow();
        EXPECT_EQ(limit, f.peerIsn + at + room);
    }
}

}  // namespace kelv_receive_window_test
