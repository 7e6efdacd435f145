// The window modes' congestion control on a clock the test sets: long CUBIC
// epochs, the window after a slow-start exit by a rise of the round trip,
// slow start's growth under its pace, the slow-start pace and the PING ahead
// of a pass's burst, the reaction from a window far larger than any link
// needs, FAIR's window held to the measured rate over the shortest round
// trip, and peak rates a peer claims.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/transport/kelv/tests/KelvFeed.h"

namespace kelv_rate_control_test {

using kelvtest::KelvFeed;

constexpr uint64_t kMss = 1236;
constexpr uint64_t kSecond = 1000000;

// One session's rate control, fed acknowledgements by hand. The sender keeps
// its window full: every acknowledgement leaves cwnd bytes in flight.
struct WindowRig {
    explicit WindowRig(int mode, uint64_t nowUsec, uint64_t rttUsec = 50000) {
        s.mode = mode;
        s.mss = static_cast<int>(kMss);
        s.mss_at_cong = kMss;
        s.modest_threshold = 20000;
        s.loss_rate_ave = 10000;
        reset_auto_rate_control(&s);
        at(nowUsec);
        rtt(rttUsec);
        s.rtt_min_usec = s.rtt_max_usec = s.rtt_ave_usec = rttUsec;
    }

    void at(uint64_t usec) { atomic_store(&instance->clock, usec); }
    void rtt(uint64_t usec) { atomic_store(&s.rtt_usec, usec); }
    uint64_t cwnd() const { return atomic_load(&s.cwnd); }

    // A CONTROL_SINGLE that acknowledges `bytes` more; the window after it.
    uint64_t ack(uint64_t bytes, uint32_t peak = 0) { return ackLeaving(bytes, cwnd(), peak); }

    // The same, leaving `inFlight` bytes in flight after it.
    uint64_t ackLeaving(uint64_t bytes, uint64_t inFlight, uint32_t peak = 0) {
        kelv_pkt p{};
        p.type = KELV_PKT_CONTROL_SINGLE;
        p.write_head = s.peer_write_head + bytes;
        p.peak = peak;
        s.send_next_seq = p.write_head + inFlight;
        kelv_rate_control_on_ack(instance.get(), &s, &p);
        s.window_base = s.peer_write_head = p.write_head;
        return cwnd();
    }

    std::unique_ptr<kelv_instance> instance = std::make_unique<kelv_instance>();
    kelv_session s{};
};

TEST(KelvRateControl, WindowKeepsGrowingThroughALongEpoch) {
    // A reaction at 1 MB, then acknowledgements from about 350 s to 380 s
    // into the epoch, each from a window of 4 MB, far past the plateau:
    // every one grows the window by all it acknowledges.
    const uint64_t start = 1000 * kSecond;
    WindowRig rig(FAIR, start);
    atomic_store(&rig.s.cwnd, 1024000);
    cubic_congestion(start, &rig.s, 0);
    ASSERT_EQ(rig.cwnd(), 1024000u * 717 / 1024);
    const uint64_t step = 100000;
    for (uint64_t ms = 350000; ms < 380000; ++ms) {
        rig.at(start + ms * 1000);
        atomic_store(&rig.s.cwnd, 4000000);
        rig.s.eff_window = 4000000;
        ASSERT_EQ(rig.ack(step), 4000000 + step) << ms << " ms into the epoch";
    }
}

TEST(KelvRateControl, SlowStartExitSlowsTheWindowWhateverTheClock) {
    // The same session leaves slow start by the delay rule on machines up
    // for different times. Afterwards the window grows far slower than in
    // slow start, and the same on each.
    std::vector<uint64_t> windows;
    for (uint64_t uptime : {2 * kSecond, 100 * kSecond, 1000 * kSecond, 100000 * kSecond, 10000000 * kSecond}) {
        WindowRig rig(FAIR, uptime);
        uint64_t now = uptime;
        for (int i = 0; i < 20; ++i) rig.ack(5000);
        rig.rtt(60000);  // a queue of 10 ms: the delay rule fires
        for (int i = 0; i < 2000 && rig.s.in_hystart; ++i) rig.ack(5000);
        ASSERT_FALSE(rig.s.in_hystart);
        EXPECT_EQ(atomic_load(&rig.s.cong), 0u);
        const uint64_t atExit = rig.cwnd();
        for (int i = 0; i < 400; ++i) {
            now += 2000;
            rig.at(now);
            rig.ack(5000);
        }
        EXPECT_LT(rig.cwnd() - atExit, 400 * 5000 / 10) << uptime;
        windows.push_back(rig.cwnd());
    }
    for (size_t i = 1; i < windows.size(); ++i) EXPECT_EQ(windows[i], windows[0]) << i;

    // The curve's start at the exit holds off no loss reaction.
    WindowRig rig(FAIR, 1000 * kSecond);
    rig.rtt(60000);
    for (int i = 0; i < 2000 && rig.s.in_hystart; ++i) rig.ack(5000);
    ASSERT_FALSE(rig.s.in_hystart);
    const uint64_t atExit = rig.cwnd();
    cubic_congestion(1000 * kSecond, &rig.s, 0);
    EXPECT_EQ(atomic_load(&rig.s.cong), 1u);
    EXPECT_EQ(rig.cwnd(), atExit * 717 / 1024);
}

// A window rig that acknowledges whole rounds: each round acknowledges what
// the window held at its start, in 20 acknowledgements.
uint64_t ackRound(WindowRig& rig) {
    const uint64_t piece = rig.cwnd() / 20 + 1;
    for (int i = 0; i < 20; ++i) rig.ack(piece);
    return rig.cwnd();
}

TEST(KelvRateControl, ARoundTripRiseEndsSlowStartInTheRoundItShows) {
    // Round trips of 20 and 200 ms, each round acknowledged whole; one
    // round's least round trip 20 ms up. Slow start ends in that round,
    // without a reaction, and the next round grows the window as a first
    // epoch does (a twentieth), not by a quarter or more.
    for (uint64_t base : {uint64_t{20000}, uint64_t{200000}}) {
        WindowRig rig(FAIR, 1000 * kSecond, base);
        for (int i = 0; i < 3; ++i) ackRound(rig);
        ASSERT_TRUE(rig.s.in_hystart) << base;
        rig.rtt(base + 20000);
        const uint64_t atExit = ackRound(rig);
        EXPECT_FALSE(rig.s.in_hystart) << base;
        EXPECT_EQ(atomic_load(&rig.s.cong), 0u) << base;
        EXPECT_LT(ackRound(rig), atExit * 11 / 10) << base;
    }
}

TEST(KelvRateControl, SlowStartDoublesItsWindowWhilePacingKeepsItPartlyFull) {
    // A round acknowledges the window it started with while the pace
    // leaves only part of the growing window in flight, as slow start's
    // pace does at 200 ms: with more than half in flight the window still
    // doubles in the round; with less than half the sender is held by
    // something else (its application, the peer's room), and the window
    // stays.
    struct Case {
        int mode;
        uint64_t inFlightPercent;
        bool doubles;
    };
    for (const Case& c : {Case{FAIR, 60, true}, Case{FAIR_FAST_START, 60, true}, Case{FAIR, 40, false}}) {
        WindowRig rig(c.mode, 1000 * kSecond, 200000);
        const uint64_t start = rig.cwnd(), piece = start / 20;
        for (int i = 0; i < 20; ++i) rig.ackLeaving(piece, rig.cwnd() * c.inFlightPercent / 100);
        ASSERT_TRUE(rig.s.in_hystart) << c.mode << " " << c.inFlightPercent;
        if (c.doubles)
            EXPECT_GE(rig.cwnd(), start + 20 * piece) << c.mode << " " << c.inFlightPercent;
        else
            EXPECT_EQ(rig.cwnd(), start) << c.mode << " " << c.inFlightPercent;
    }
}

// A CONTROL_MAIN that acknowledges `bytes` more and reports a receive rate;
// the window is full after it, or empty (nothing more to send).
void report(WindowRig& rig, uint64_t bytes, uint32_t rate, bool full = true) {
    kelv_pkt p{};
    p.type = KELV_PKT_CONTROL_MAIN;
    p.write_head = rig.s.peer_write_head + bytes;
    p.throughput = rate;
    rig.s.send_next_seq = p.write_head + (full ? rig.cwnd() : 0);
    if (!full) rig.s.max_inflight = 0;
    kelv_rate_control_on_ack(rig.instance.get(), &rig.s, &p);
    rig.s.window_base = rig.s.peer_write_head = p.write_head;
}

TEST(KelvRateControl, FairHoldsItsWindowToTheMeasuredRateOverTheShortestRoundTrip) {
    // Past slow start, reports of 100 Mbit/s every 100 ms over a path of
    // 50 ms, random losses among them: FAIR's window stays at the path's
    // bandwidth-delay product, an eighth and 32 datagrams more, and so
    // does it once an idle spell has reported far less; the other window
    // modes grow theirs as the curve says.
    const uint64_t rate = 12500000, bdp = rate / 20, bound = bdp + bdp / 8 + 32 * kMss;
    for (int mode : {FAIR, FAIR_FAST_START}) {
        const uint64_t start = 1000 * kSecond;
        WindowRig rig(mode, start);
        rig.s.in_hystart = 0;
        uint64_t now = start;
        for (int i = 0; i < 100; ++i) {
            now += 100000;
            rig.at(now);
            report(rig, rate / 10, rate);
            kelv_rate_control_on_loss(rig.instance.get(), &rig.s, kMss, rig.s.peer_write_head);
        }
        if (mode != FAIR) {
            EXPECT_GT(rig.s.eff_window, 2 * bound);
            continue;
        }
        EXPECT_EQ(rig.s.eff_window, bound);
        EXPECT_LE(rig.cwnd(), 2 * bound);
        for (int i = 0; i < 30; ++i) {
            now += 100000;
            rig.at(now);
            report(rig, 1000, 10000, false);
        }
        report(rig, rate / 10, rate / 100);
        EXPECT_EQ(rig.s.eff_window, bound);
    }

    // On loopback the window covers the shortest report interval, 5 ms,
    // not the round trip of a tenth of that.
    WindowRig loopback(FAIR, 1000 * kSecond, 100);
    loopback.s.in_hystart = 0;
    const uint64_t fast = 1000000000, covered = fast / 200;
    for (int i = 0; i < 10; ++i) {
        loopback.at(1000 * kSecond + i * 5000);
        report(loopback, fast / 200, fast);
    }
    EXPECT_EQ(loopback.s.eff_window, covered + covered / 8 + 32 * kMss);
}

TEST(KelvRateControl, ReactionFromAHugeWindowPlacesThePlateauByTheCubeRoot) {
    // k, in ms, is the cube root of the bytes lost at the reaction over
    // 410 / 2^40 bytes per ms^3 and MSS, also where the product does not fit
    // 64 bits.
    for (uint64_t window : {uint64_t{1} << 30, uint64_t{1} << 36, uint64_t{1} << 42}) {
        WindowRig rig(FAIR, 1000 * kSecond);
        atomic_store(&rig.s.cwnd, window);
        cubic_congestion(1000 * kSecond, &rig.s, 0);
        const long double lost = static_cast<long double>(window) - static_cast<long double>(rig.cwnd());
        const long double k = std::cbrt(lost * 2681735677.0L / kMss);
        EXPECT_NEAR(static_cast<long double>(rig.s.k), k, k / 100) << window;
        EXPECT_EQ(rig.s.origin_point, window);
    }
}

TEST(KelvRateControl, RandomLossNearTheHighestRoundTripIsCongestionOnlyAfterTheFirstEpoch) {
    // One lost segment among a megabyte while the round trip stands 7.5 ms
    // above its least and near its highest. In the first epoch the round
    // trip climbs with the window: no reaction. Later it means a full queue.
    for (int initial : {1, 0}) {
        WindowRig rig(FAIR, 1000 * kSecond);
        rig.s.initial_epoch = rig.s.in_hystart = initial;
        rig.s.epoch_start_ms = 900 * 1000;
        rig.s.loss_rate_ave = 100;
        rig.s.last_cong_rtt_min = 50000;
        rig.s.rtt_max_usec = 58000;
        rig.rtt(57500);
        rig.s.acked_by_last_report = 1000000;
        kelv_rate_control_on_loss(rig.instance.get(), &rig.s, kMss, 0);
        EXPECT_EQ(atomic_load(&rig.s.cong), initial ? 0u : 1u) << initial;
    }
}

// An established session in the given mode with bytes queued to send, on a
// clock the test moves; what it sends is captured.
struct QueuedSession {
    QueuedSession(int mode, size_t bytes) {
        f.realClock = false;
        at(now);
        s = f.establish();
        if (s == nullptr) return;
        s->mode = mode;
        reset_auto_rate_control(s);
        const std::string data(bytes, 'x');
        kelv_write_data_buf(&s->send_buf, &f.instance->budget, data.data(), s->send_buf.write_head_seq, data.size(),
                            now);
        s->peer_window = 1 << 24;
        s->peer_ack = s->send_next_seq = s->send_buf.head_seq;
        f.sent.clear();
    }
    void at(uint64_t usec) {
        now = usec;
        atomic_store(&f.instance->clock, usec);
    }
    void send() { session_periodic_sender(f.instance, s); }
    uint64_t dataSent() const {
        uint64_t n = 0;
        for (const std::string& d : f.sent) {
            if (d.size() > KELV_DATA_HEAD_LEN &&
                kelv_get32(reinterpret_cast<const uint8_t*>(d.data())) == KELV_PKT_DATA)
                n += d.size() - KELV_DATA_HEAD_LEN;
        }
        return n;
    }
    uint64_t sentMbps() const { return dataSent() * 8000 / 1000000; }
    // CONTROL_SINGLE echoing a clock value rtt before now, claiming peak.
    void single(uint64_t rttUsec, uint32_t peak) {
        const uint64_t echo = now;
        at(now + rttUsec);
        kelv_pkt p = f.pkt(KELV_PKT_CONTROL_SINGLE);
        p.v1 = echo;
        p.ack = p.write_head = s->send_buf.head_seq;
        p.peak = peak;
        f.feed(p);
    }

    uint64_t now = 5000 * kSecond;
    KelvFeed f;
    kelv_session* s = nullptr;
};

TEST(KelvRateControl, ClaimedPeakRateIsBoundedByWhatThisSideSent) {
    for (uint32_t peak : {uint32_t{4000}, uint32_t{1000000}, UINT32_MAX}) {
        for (uint64_t rtt : {uint64_t{30000}, uint64_t{60000}, uint64_t{400000}}) {
            // One burst within a millisecond, in slow start.
            QueuedSession b(FAIR_FAST_START, 200 * kMss);
            ASSERT_NE(b.s, nullptr);
            b.at(b.now + 10000);
            b.send();
            ASSERT_GT(b.sentMbps(), 100u);
            ASSERT_LT(b.sentMbps(), peak);
            b.single(rtt, peak);
            // That rate for one round trip, with the estimate's own margin.
            const uint64_t most = b.sentMbps() * (rtt + 100) * 87500 / 1000000;
            EXPECT_LE(atomic_load(&b.s->cwnd), most) << peak << " Mbit/s, " << rtt << " us";
            EXPECT_GT(atomic_load(&b.s->cwnd), most / 2) << peak << " Mbit/s, " << rtt << " us";
            // A later reaction from that window places its plateau soundly.
            cubic_congestion(atomic_load(&b.f.instance->clock) + 10 * kSecond, b.s, 0);
            EXPECT_LT(b.s->k, 100000u);
        }
    }
}

TEST(KelvPacing, SlowStartIsPacedAtTwiceTheWindowPerRoundTrip) {
    // A window of 400 segments, a round trip of 100 ms and a sender woken
    // every millisecond for 50 ms: in slow start what goes out is the whole
    // window (twice its pace per round trip over half a round trip), after
    // it half the window.
    for (int hystart : {1, 0}) {
        QueuedSession q(FAIR, 2000 * kMss);
        ASSERT_NE(q.s, nullptr);
        kelv_session* s = q.s;
        atomic_store(&s->rtt_usec, 100000);
        s->rtt_min_usec = s->rtt_max_usec = 100000;
        atomic_store(&s->cwnd, 400 * kMss);
        s->eff_window = 400 * kMss;
        s->in_hystart = hystart;
        s->last_send_data_time = s->last_ping = q.now;
        for (int i = 0; i < 50; ++i) {
            q.at(q.now + 1000);
            q.send();
        }
        const uint64_t paced = (hystart ? 2 : 1) * 400 * kMss / 2;
        EXPECT_GT(q.dataSent(), paced * 9 / 10) << hystart;
        EXPECT_LE(q.dataSent(), paced + 100 * kMss) << hystart;
    }
}

TEST(KelvPacing, ThePingGoesAheadOfTheBurstItsPassSends) {
    // Data queued half a second after the session began goes out as its
    // whole first window in one pass; the PING that measures the round trip
    // goes first, so that it does not wait at the bottleneck behind that
    // burst.
    QueuedSession q(FAIR, 200 * kMss);
    ASSERT_NE(q.s, nullptr);
    atomic_store(&q.s->rtt_usec, 200000);
    q.at(q.now + 500000);
    q.send();
    std::vector<uint32_t> types;
    for (const std::string& d : q.f.sent) types.push_back(kelv_get32(reinterpret_cast<const uint8_t*>(d.data())));
    ASSERT_GE(q.dataSent() + kMss, q.s->eff_window);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), static_cast<uint32_t>(KELV_PKT_PING));
    EXPECT_EQ(std::count(types.begin(), types.end(), static_cast<uint32_t>(KELV_PKT_PING)), 1);
}

TEST(KelvPacing, ResentBytesComeOutOfThePacedRate) {
    // A long list of ranges to resend and a sender woken every 125 us: what
    // goes out over 50 ms, resent or new, stays within the rate.
    QueuedSession q(AGGRESSIVE, 900000);
    ASSERT_NE(q.s, nullptr);
    kelv_session* s = q.s;
    s->first_burst = 0;
    s->rate = 12500000;
    s->retrans_thp = s->rate;
    s->lw_loss = 10000000;
    atomic_store(&s->rtt_usec, 50000);
    s->send_next_seq = s->send_buf.readable_seq;
    s->send_buf.loss[0] = {s->send_buf.head_seq, s->send_buf.readable_seq};
    s->send_buf.loss_count = 1;
    s->last_send_data_time = s->last_retrans_pass = s->last_ping = q.now;
    const uint64_t start = q.now;
    for (int i = 0; i < 400; ++i) {
        q.at(q.now + 125);
        q.send();
    }
    const uint64_t allowed = s->rate * (q.now - start) / kSecond;
    EXPECT_GT(q.dataSent(), allowed * 9 / 10);
    EXPECT_LE(q.dataSent(), allowed + kMss);
    EXPECT_EQ(atomic_load(&s->retrans_bytes), q.dataSent());
}

TEST(KelvPeak, ReceivedPeakRateRunsOnArrivalTimes) {
    // 64 segments handled in one batch, which arrived 125 us apart
    // (100 Mbit/s): the peak the acknowledgements report is that rate, not
    // the batch's.
    KelvFeed f;
    f.realClock = false;
    atomic_store(&f.instance->clock, 5000 * kSecond);
    ASSERT_NE(f.establish(), nullptr);
    const std::string stream(64 * kMss, 's');
    for (uint64_t i = 0; i < 64; ++i) {
        f.instance->arrival = 5000 * kSecond - 8000 + i * 125;
        f.data(stream, i * kMss, kMss);
    }
    f.instance->arrival = 0;
    const std::vector<kelv_pkt> singles = f.sentOf(KELV_PKT_CONTROL_SINGLE);
    ASSERT_FALSE(singles.empty());
    EXPECT_GE(singles.back().peak, 70u);
    EXPECT_LE(singles.back().peak, 100u);
}

uint64_t realtimeMicros() {
    timespec real;
    ::clock_gettime(CLOCK_REALTIME, &real);
    return static_cast<uint64_t>(real.tv_sec) * kSecond + static_cast<uint64_t>(real.tv_nsec) / 1000;
}

TEST(KelvPeak, DatagramsReadTogetherKeepTheirArrivalTimes) {
    const int rx = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int tx = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    ASSERT_EQ(::setsockopt(rx, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof(one)), 0);
    sockaddr_in a = KelvFeed::address("127.0.0.1", 0);
    ASSERT_EQ(::bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    socklen_t len = sizeof(a);
    ::getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);
    // Connected to the sender, the receiving socket takes no stray datagram
    // that another test on this machine sends to a port it has just left.
    sockaddr_in from = KelvFeed::address("127.0.0.1", 0);
    ASSERT_EQ(::bind(tx, reinterpret_cast<sockaddr*>(&from), sizeof(from)), 0);
    len = sizeof(from);
    ::getsockname(tx, reinterpret_cast<sockaddr*>(&from), &len);
    ASSERT_EQ(::connect(rx, reinterpret_cast<sockaddr*>(&from), sizeof(from)), 0);
    // The kernel turns receive timestamps on a moment after the first socket
    // asks for them: until then a datagram is stamped when it is read, not
    // when it arrived. Probes show when arrivals are stamped.
    bool stamping = false;
    for (int probe = 0; probe < 200 && !stamping; ++probe) {
        ::sendto(tx, "p", 1, 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::usleep(5000);
        char byte;
        iovec one = {&byte, 1};
        alignas(cmsghdr) char stampControl[128];
        msghdr probeMsg{};
        probeMsg.msg_iov = &one;
        probeMsg.msg_iovlen = 1;
        probeMsg.msg_control = stampControl;
        probeMsg.msg_controllen = sizeof(stampControl);
        if (::recvmsg(rx, &probeMsg, MSG_DONTWAIT) != 1) continue;
        const uint64_t now = kelv_clock_usec();
        stamping = kelv_datagram_arrival(&probeMsg, now, realtimeMicros()) + 4000u <= now;
    }
    ASSERT_TRUE(stamping) << "the kernel never stamped a datagram on arrival";
    for (int i = 0; i < 2; ++i) {
        if (i) ::usleep(20000);
        ::sendto(tx, "x", 1, 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    ::usleep(10000);
    mmsghdr msgs[2] = {};
    iovec iov[2];
    char data[2][16];
    alignas(cmsghdr) char control[2][128];
    for (int i = 0; i < 2; ++i) {
        iov[i] = {data[i], sizeof(data[i])};
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        msgs[i].msg_hdr.msg_control = control[i];
        msgs[i].msg_hdr.msg_controllen = sizeof(control[i]);
    }
    ASSERT_EQ(::recvmmsg(rx, msgs, 2, MSG_DONTWAIT, nullptr), 2);
    const uint64_t realtime = realtimeMicros();
    const uint64_t now = kelv_clock_usec();
    const uint64_t first = kelv_datagram_arrival(&msgs[0].msg_hdr, now, realtime);
    const uint64_t second = kelv_datagram_arrival(&msgs[1].msg_hdr, now, realtime);
    EXPECT_LT(second, now);
    EXPECT_GE(second - first, 19000u);
    EXPECT_LT(second - first, 200000u);
    msghdr bare{};
    EXPECT_EQ(kelv_datagram_arrival(&bare, now, realtime), now);
    ::close(rx);
    ::close(tx);
}

}  // namespace kelv_rate_control_test
