// Every value a peer puts into a Kelv datagram, at its extremes, reaches a
// session that has data to send: the session thread neither crashes nor runs
// into undefined behaviour (the sanitizer build aborts on it), what the
// session keeps stays inside the streams and inside what a path can take,
// and a datagram that names what this side never sent has no effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/kelv/tests/KelvFeed.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace {

using kelvtest::KelvFeed;

constexpr uint64_t kStart = uint64_t{1} << 40;
constexpr uint64_t kQueued = 200000;
constexpr uint64_t kAll = UINT64_MAX;

// An established session on a clock the test moves, with kQueued bytes the
// application has queued for the peer and a PING already sent.
struct Sending {
    Sending() {
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        s = f.establish();
        if (s == nullptr) return;
        const std::string bytes = kelvtest::randomBytes(kQueued, 21);
        kelv_write_data_buf(&s->send_buf, &f.instance->budget, bytes.data(), f.localIsn, bytes.size(), kStart);
        run(5);
    }
    // The session thread's passes over ms milliseconds.
    void run(int ms) {
        for (int i = 0; i < ms; ++i) {
            atomic_store(&f.instance->clock, atomic_load(&f.instance->clock) + 1001);
            kelv_session_thread_pass(f.instance);
        }
    }
    uint64_t end() const { return f.localIsn + kQueued; }

    KelvFeed f;
    kelv_session* s = nullptr;
};

TEST(KelvPeerValues, APingClaimingAnAllOnesRoundTripLeavesThePacerRunning) {
    Sending t;
    ASSERT_NE(t.s, nullptr);
    const uint64_t rtt = atomic_load(&t.s->rtt_usec);
    const uint64_t sent = t.s->send_next_seq;
    kelv_pkt ping = t.f.pkt(KELV_PKT_PING);
    ping.v1 = kAll;
    ping.v2 = 77;
    t.f.feed(ping);
    t.run(20);
    EXPECT_EQ(atomic_load(&t.s->rtt_usec), rtt);
    // Once what went out is acknowledged, more follows.
    kelv_pkt ack = t.f.pkt(KELV_PKT_CONTROL_MAIN);
    ack.ack = ack.write_head = sent;
    ack.window = 1 << 20;
    ack.counter = 1;
    t.f.feed(ack);
    t.run(20);
    EXPECT_GT(t.s->send_next_seq, sent);
    // The PING is answered all the same.
    const auto answers = t.f.sentOf(KELV_PKT_CONTROL_SINGLE);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().v1, 77U);
}

// What the session keeps of its peer's datagrams.
struct Kept {
    uint64_t rtt, ackInterval, peerAck, windowBase, peerWriteHead, peerWindow, cwnd, recvWriteHead, missing;
    int resends, mss;
    uint32_t lastReport;

    static Kept of(kelv_session* s) {
        return {atomic_load(&s->rtt_usec),
                s->ack_interval,
                s->peer_ack,
                s->window_base,
                s->peer_write_head,
                s->peer_window,
                atomic_load(&s->cwnd),
                s->recv_buf.write_head_seq,
                s->missing_bytes,
                s->send_buf.loss_count,
                s->mss,
                s->last_report_seen};
    }
    bool operator==(const Kept& o) const {
        return rtt == o.rtt && ackInterval == o.ackInterval && peerAck == o.peerAck && windowBase == o.windowBase &&
               peerWriteHead == o.peerWriteHead && peerWindow == o.peerWindow && cwnd == o.cwnd &&
               recvWriteHead == o.recvWriteHead && missing == o.missing && resends == o.resends && mss == o.mss &&
               lastReport == o.lastReport;
    }
};

// Whatever a peer sent, the session's state is one an honest peer could
// have led to.
void expectSound(const Sending& t, const std::string& what) {
    SCOPED_TRACE(what);
    kelv_session* s = t.s;
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
    EXPECT_LE(atomic_load(&s->rtt_usec), KELV_RTT_MAX_USEC);
    EXPECT_LE(s->ack_interval, 2 * uint64_t{KELV_RTT_MAX_USEC});
    EXPECT_LE(s->rtt_min_usec, KELV_RTT_MAX_USEC);
    EXPECT_LE(s->rtt_max_usec, KELV_RTT_MAX_USEC);
    EXPECT_GE(s->mss, 1);
    EXPECT_LE(s->mss, KELV_MAX_MSS);
    // Acknowledged positions lie in the stream this side sends.
    for (uint64_t position : {s->peer_ack, s->window_base, s->peer_write_head, s->send_next_seq}) {
        EXPECT_GE(position, t.f.localIsn);
        EXPECT_LE(position, t.end());
    }
    for (int i = 0; i < s->send_buf.loss_count; ++i) {
        EXPECT_GE(s->send_buf.loss[i].start, t.f.localIsn);
        EXPECT_LE(s->send_buf.loss[i].start, s->send_buf.loss[i].end);  // resent ranges run empty
        EXPECT_LE(s->send_buf.loss[i].end, t.end());
    }
    // The receive ring holds what it says, and its holes lie inside it.
    const kelv_data_buf& r = s->recv_buf;
    EXPECT_LE(r.head_seq, r.readable_seq);
    EXPECT_LE(r.readable_seq, r.write_head_seq);
    EXPECT_LE(r.write_head_seq - r.head_seq, r.buf_size);
    uint64_t missing = 0;
    for (int i = 0; i < r.loss_count; ++i) {
        EXPECT_GE(r.loss[i].start, r.readable_seq);
        EXPECT_LT(r.loss[i].start, r.loss[i].end);
        EXPECT_LE(r.loss[i].end, r.write_head_seq);
        missing += r.loss[i].end - r.loss[i].start;
    }
    EXPECT_EQ(missing, s->missing_bytes);
}

// Where a case's value counts from.
enum class From { Zero, Isn, End, PeerIsn, LastPing };

// A field of a datagram: where it lies and how wide it is.
struct Field {
    size_t offset, width;
};
constexpr Field kAck{8, 8}, kWriteHead{16, 8}, kWindow{24, 8}, kThroughput{32, 4}, kTotalLoss{36, 4}, kFragment{40, 1},
    kCounter{41, 1}, kMss{42, 2}, kRangeStart{44, 8}, kRangeEnd{52, 8}, kEcho{24, 8}, kPeak{32, 4}, kHoleStart{24, 8},
    kHoleEnd{32, 8}, kV1{8, 8}, kV2{16, 8}, kV3{24, 8};

enum class Outcome {
    Ignored,       // the datagram changes nothing the session keeps
    RttKept,       // handled, but the round trip it names is not taken
    Handled,       // taken as it is, inside the bounds
    RangeDropped,  // a report taken without the hole it names
    Opens,         // taken, and the sender sends on into the window it opens
    Closes,        // the session ends, as a SYN for a stream it never had does
};

struct Case {
    uint32_t type;
    Field field;
    From from;
    uint64_t value;  // added to where it counts from
    Outcome outcome;
};

// The honest datagram of each kind the receiver reads, before one field is
// changed: positions inside the queued stream.
kelv_pkt honest(const Sending& t, uint32_t type, std::string& body) {
    kelv_pkt p = t.f.pkt(type);
    const uint64_t isn = t.f.localIsn;
    body.clear();
    switch (type) {
        case KELV_PKT_CONTROL_MAIN:
            p.ack = isn + 1000;
            p.write_head = isn + 3000;
            p.window = 1 << 20;
            p.throughput = 100000;
            p.total_loss = 1000;
            p.counter = 9;
            p.mss = KELV_DEFAULT_MSS;
            body.resize(16);
            kelv_put64(reinterpret_cast<uint8_t*>(&body[0]), isn + 1000);
            kelv_put64(reinterpret_cast<uint8_t*>(&body[8]), isn + 2000);
            break;
        case KELV_PKT_CONTROL_SINGLE:
            p.ack = isn + 1000;
            p.write_head = isn + 3000;
            p.peak = 5;
            break;
        case KELV_PKT_CONTROL_LOSS:
            p.ack = isn + 1000;
            p.write_head = isn + 3000;
            p.v1 = isn + 1000;
            p.v2 = isn + 2000;
            break;
        case KELV_PKT_PING:
            p.v1 = 2000;
            p.v2 = 5;
            break;
        case KELV_PKT_DATA:
            p.v1 = t.f.peerIsn;
            body = std::string(100, 'd');
            break;
        case KELV_PKT_MSS_DISCOVERY:
        case KELV_PKT_MSS_DISCOVERY_ECHO:
            p.v1 = 3;
            body = std::string(40, '\0');
            break;
        case KELV_PKT_PROBE:
            p.v2 = 10;
            body = std::string(20, '\0');
            break;
        case KELV_PKT_PROBE_ECHO:
            p.v2 = 1000000;
            p.v3 = 5;
            break;
        case KELV_PKT_FIN:
            p.v1 = t.f.peerIsn;
            p.v2 = t.f.localIsn;
            break;
        case KELV_PKT_SYN:
            p.v1 = t.f.peerIsn;
            break;
        default:
            break;
    }
    return p;
}

// Writes the low bytes of v over the field, little-endian.
void set(std::string& datagram, Field field, uint64_t v) {
    for (size_t i = 0; i < field.width; ++i) datagram[field.offset + i] = static_cast<char>(v >> (8 * i));
}

TEST(KelvPeerValues, ExtremeFieldValuesOfEveryDatagramKindAreHandledSoundly) {
    using O = Outcome;
    const uint64_t rttMax = KELV_RTT_MAX_USEC;
    const Case cases[] = {
        // Reports: positions count in the stream this side sends.
        {KELV_PKT_CONTROL_MAIN, kAck, From::Zero, 0, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kAck, From::Isn, 0, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kAck, From::Isn, 3001, O::Ignored},  // beyond its write head
        {KELV_PKT_CONTROL_MAIN, kAck, From::End, 1, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kAck, From::Zero, kAll, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kWriteHead, From::Zero, 0, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kWriteHead, From::End, 0, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kWriteHead, From::End, 1, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kWriteHead, From::Zero, INT64_MAX, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kWriteHead, From::Zero, kAll, O::Ignored},
        {KELV_PKT_CONTROL_MAIN, kWindow, From::Zero, 0, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kWindow, From::Zero, INT64_MAX, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kWindow, From::Zero, kAll, O::Opens},
        {KELV_PKT_CONTROL_MAIN, kThroughput, From::Zero, 0, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kThroughput, From::Zero, INT32_MAX, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kThroughput, From::Zero, UINT32_MAX, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kTotalLoss, From::Zero, UINT32_MAX, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kFragment, From::Zero, 255, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kCounter, From::Zero, 255, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kMss, From::Zero, 0, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kMss, From::Zero, 1, O::Handled},
        {KELV_PKT_CONTROL_MAIN, kMss, From::Zero, UINT16_MAX, O::Handled},
        // Its hole [ack, ack + 1000) moved out of [ack, write head).
        {KELV_PKT_CONTROL_MAIN, kRangeStart, From::Zero, 0, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeStart, From::Isn, 999, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeStart, From::Isn, 2000, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeStart, From::Zero, kAll, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeEnd, From::Isn, 3001, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeEnd, From::End, 1, O::RangeDropped},
        {KELV_PKT_CONTROL_MAIN, kRangeEnd, From::Zero, kAll, O::RangeDropped},
        {KELV_PKT_CONTROL_SINGLE, kAck, From::End, 1, O::Ignored},
        {KELV_PKT_CONTROL_SINGLE, kWriteHead, From::Zero, kAll, O::Ignored},
        {KELV_PKT_CONTROL_SINGLE, kEcho, From::Zero, 0, O::Handled},
        {KELV_PKT_CONTROL_SINGLE, kEcho, From::LastPing, 0, O::Handled},
        {KELV_PKT_CONTROL_SINGLE, kEcho, From::LastPing, 1, O::RttKept},  // a PING never sent
        {KELV_PKT_CONTROL_SINGLE, kEcho, From::Zero, 1, O::RttKept},
        {KELV_PKT_CONTROL_SINGLE, kEcho, From::Zero, kAll, O::RttKept},
        {KELV_PKT_CONTROL_SINGLE, kPeak, From::Zero, UINT32_MAX, O::Handled},
        {KELV_PKT_CONTROL_LOSS, kAck, From::Zero, kAll, O::Ignored},
        {KELV_PKT_CONTROL_LOSS, kWriteHead, From::End, 1, O::Ignored},
        {KELV_PKT_CONTROL_LOSS, kHoleStart, From::Zero, 0, O::Ignored},
        {KELV_PKT_CONTROL_LOSS, kHoleStart, From::Isn, 2000, O::Ignored},  // an empty hole
        {KELV_PKT_CONTROL_LOSS, kHoleStart, From::Isn, 2500, O::Ignored},  // start after end
        {KELV_PKT_CONTROL_LOSS, kHoleStart, From::Isn, 0, O::Handled},
        {KELV_PKT_CONTROL_LOSS, kHoleEnd, From::Isn, 3001, O::Ignored},
        {KELV_PKT_CONTROL_LOSS, kHoleEnd, From::Zero, kAll, O::Ignored},
        // A PING names the peer's round trip.
        {KELV_PKT_PING, kV1, From::Zero, 0, O::Handled},
        {KELV_PKT_PING, kV1, From::Zero, 1, O::Handled},
        {KELV_PKT_PING, kV1, From::Zero, rttMax, O::Handled},
        {KELV_PKT_PING, kV1, From::Zero, rttMax + 1, O::RttKept},
        {KELV_PKT_PING, kV1, From::Zero, INT32_MAX, O::RttKept},
        {KELV_PKT_PING, kV1, From::Zero, INT64_MAX, O::RttKept},
        {KELV_PKT_PING, kV1, From::Zero, kAll, O::RttKept},
        {KELV_PKT_PING, kV2, From::Zero, kAll, O::Handled},
        // DATA: the sequence in the stream the peer sends.
        {KELV_PKT_DATA, kV1, From::Zero, 0, O::Ignored},
        {KELV_PKT_DATA, kV1, From::PeerIsn, 0, O::Handled},
        {KELV_PKT_DATA, kV1, From::PeerIsn, 104857600 - 50, O::Ignored},  // ends past the largest ring
        {KELV_PKT_DATA, kV1, From::Zero, INT64_MAX, O::Ignored},
        {KELV_PKT_DATA, kV1, From::Zero, kAll - 50, O::Ignored},  // its end wraps
        {KELV_PKT_DATA, kV1, From::Zero, kAll, O::Ignored},
        // Probes carry indexes and times that are only echoed or recorded.
        {KELV_PKT_MSS_DISCOVERY, kV1, From::Zero, kAll, O::Handled},
        {KELV_PKT_MSS_DISCOVERY, kV1, From::Zero, INT64_MAX, O::Handled},
        {KELV_PKT_MSS_DISCOVERY_ECHO, kV1, From::Zero, 10, O::Handled},
        {KELV_PKT_MSS_DISCOVERY_ECHO, kV1, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE, kV1, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE, kV2, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE, kV3, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE_ECHO, kV1, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE_ECHO, kV2, From::Zero, kAll, O::Handled},
        {KELV_PKT_PROBE_ECHO, kV3, From::Zero, kAll, O::Handled},
        // Signals: a FIN names both streams' ends, a late SYNACK is answered,
        // a SYN inside the stream is a duplicate.
        {KELV_PKT_FIN, kV1, From::Zero, kAll, O::Ignored},
        {KELV_PKT_FIN, kV2, From::End, 1, O::Ignored},
        {KELV_PKT_FIN, kV2, From::Zero, kAll, O::Ignored},
        {KELV_PKT_SYNACK, kV1, From::Zero, kAll, O::Handled},
        {KELV_PKT_SYN, kV1, From::PeerIsn, 0, O::Ignored},
        {KELV_PKT_SYN, kV1, From::Zero, kAll, O::Closes},
    };
    for (const Case& c : cases) {
        Sending t;
        ASSERT_NE(t.s, nullptr);
        const std::string what = "type " + std::to_string(c.type & 0xFF) + ", field at " +
                                 std::to_string(c.field.offset) + ", value " + std::to_string(c.value);
        SCOPED_TRACE(what);
        const uint64_t base = c.from == From::Isn        ? t.f.localIsn
                              : c.from == From::End      ? t.end()
                              : c.from == From::PeerIsn  ? t.f.peerIsn
                              : c.from == From::LastPing ? t.s->last_ping
                                                         : 0;
        ASSERT_TRUE(c.from != From::LastPing || base != 0);
        std::string body;
        std::string datagram = KelvFeed::datagram(honest(t, c.type, body), body);
        set(datagram, c.field, base + c.value);
        kelv_pkt p;
        ASSERT_EQ(kelv_pkt_parse(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size(), &p),
                  KELV_PARSE_OK);
        const Kept before = Kept::of(t.s);
        const size_t sentBefore = t.f.sent.size();
        t.f.feed(datagram);
        const Kept after = Kept::of(t.s);
        if (c.outcome == Outcome::Ignored) {
            EXPECT_TRUE(after == before);
        } else if (c.outcome == Outcome::RttKept) {
            EXPECT_EQ(after.rtt, before.rtt);
        }
        if (c.type == KELV_PKT_CONTROL_MAIN && c.outcome != Outcome::Ignored) {
            EXPECT_EQ(after.lastReport, p.counter);  // the report was taken
            EXPECT_EQ(after.resends, c.outcome == Outcome::RangeDropped ? 0 : 1);
        }
        if (c.type == KELV_PKT_PING) {
            const auto answers = t.f.sentOf(KELV_PKT_CONTROL_SINGLE);
            ASSERT_FALSE(answers.empty());
            EXPECT_EQ(answers.back().v1, p.v2);
            if (c.outcome == Outcome::Handled) {
                EXPECT_EQ(after.rtt, p.v1);
            }
        }
        if (c.type == KELV_PKT_CONTROL_SINGLE && c.from == From::LastPing && c.outcome == Outcome::Handled) {
            EXPECT_EQ(after.rtt, atomic_load(&t.f.instance->clock) - p.v1);
        }
        if (c.type == KELV_PKT_MSS_DISCOVERY) {
            EXPECT_GT(t.f.sent.size(), sentBefore);
        }
        const uint64_t sentSoFar = t.s->send_next_seq;
        t.run(30);
        if (c.outcome == Outcome::Opens) {
            EXPECT_GT(t.s->send_next_seq, sentSoFar);
        }
        if (c.outcome == Outcome::Closes) {
            EXPECT_EQ(atomic_load(&t.s->state), SESSION_STATE_CLOSED);
        } else {
            expectSound(t, what);
        }
    }
}

TEST(KelvPeerValues, HandshakesTakeOnlyPlausibleRoundTripsAndStreamsThatCannotWrap) {
    const uint64_t rttMax = KELV_RTT_MAX_USEC;
    // The listening side: a SYN's initial sequence, then the round trip the
    // connector measured, in its SYNACKACK.
    for (uint64_t isn : {uint64_t{1} << 63, kAll, uint64_t{INT64_MAX}}) {
        KelvFeed f;
        kelv_pkt syn = f.pkt(KELV_PKT_SYN);
        syn.v1 = isn;
        f.feed(syn);
        EXPECT_EQ(f.sentOf(KELV_PKT_SYNACK).size(), isn >> 63 ? 0U : 1U) << isn;
    }
    const struct {
        uint64_t claimed, taken;
    } claims[] = {{0, 0}, {1, 1}, {rttMax, rttMax}, {rttMax + 1, 0}, {INT64_MAX, 0}, {kAll, 0}};
    for (const auto& c : claims) {
        KelvFeed f;
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        kelv_pkt syn = f.pkt(KELV_PKT_SYN);
        syn.v1 = f.peerIsn;
        f.feed(syn);
        kelv_pkt ack = f.pkt(KELV_PKT_SYNACKACK);
        ack.v1 = f.peerIsn;
        ack.v2 = f.sentOf(KELV_PKT_SYNACK).at(0).v1;
        ack.v3 = c.claimed;
        f.feed(ack);
        kelv_session* s = f.session();
        ASSERT_NE(s, nullptr) << c.claimed;
        EXPECT_EQ(atomic_load(&s->rtt_usec), c.taken) << c.claimed;
        EXPECT_LE(s->rtt_max_usec, rttMax);
        EXPECT_LE(s->ack_interval, 2 * rttMax);
    }
    // The connecting side: the listener's initial sequence, and the echo of
    // the SYN's clock that the round trip is measured from.
    const struct {
        uint64_t isn, echo, rtt;
        int established;
    } answers[] = {
        {uint64_t{1} << 63, kStart, 0, 0},
        {kAll, kStart, 0, 0},
        {INT64_MAX, kStart - 5000, 5000, 1},
        {0x5000, 0, 0, 1},  // older than any path
        {0x5000, kStart - rttMax, rttMax, 1},
        {0x5000, kStart + 1, 0, 1},  // later than now
        {0x5000, kAll, 0, 1},
    };
    for (const auto& a : answers) {
        kelvtest::KelvConnecting c(kStart);
        kelv_session* s = c.session();
        ASSERT_NE(s, nullptr);
        kelv_pkt synack = c.pkt(KELV_PKT_SYNACK);
        synack.v1 = a.isn;
        synack.v2 = s->local_isn;
        synack.v3 = a.echo;
        c.feed(KelvFeed::datagram(synack));
        const int state = atomic_load(&s->state);
        EXPECT_EQ(state, a.established ? SESSION_STATE_ESTABLISHED : SESSION_STATE_SYN_SENT) << a.isn << " " << a.echo;
        if (a.established) {
            EXPECT_EQ(atomic_load(&s->rtt_usec), a.rtt) << a.echo;
        }
    }
}

}  // namespace
