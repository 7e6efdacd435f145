// The session thread's receive path, fed datagrams by hand: handshake, the
// loss list and what becomes readable, the advertised window, loss reports,
// refused datagrams and datagrams that do not come from the session's peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/transport/kelv/tests/KelvFeed.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace {

using kelvtest::KelvFeed;

uint64_t readable(kelv_session* s) {
    uint64_t head, r, w;
    kelv_data_buf_positions(&s->recv_buf, &head, &r, &w);
    return r;
}

// Everything readable, from the head, consumed.
std::string drain(kelv_session* s) {
    std::string out;
    for (;;) {
        char piece[65536];
        const long long n = kelv_read_data_buf(&s->recv_buf, piece, s->recv_buf.head_seq, sizeof(piece));
        if (n <= 0) return out;
        out.append(piece, static_cast<size_t>(n));
        kelv_free_data_buf(&s->recv_buf, s->recv_buf.head_seq + static_cast<uint64_t>(n));
    }
}

TEST(KelvSession, HolesAreTrackedAndOnlyArrivedBytesBecomeReadable) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const std::string stream = kelvtest::randomBytes(3000, 3);
    f.data(stream, 0, 1000);
    EXPECT_EQ(readable(s), f.peerIsn + 1000);
    f.data(stream, 2000, 1000);  // hole [1000, 2000)
    EXPECT_EQ(readable(s), f.peerIsn + 1000);
    ASSERT_EQ(s->recv_buf.loss_count, 1);
    EXPECT_EQ(s->missing_bytes, 1000U);
    f.data(stream, 1400, 200);  // splits the hole, readable stays
    EXPECT_EQ(s->recv_buf.loss_count, 2);
    EXPECT_EQ(readable(s), f.peerIsn + 1000);
    f.data(stream, 1000, 400);
    f.data(stream, 1600, 400);
    EXPECT_EQ(s->recv_buf.loss_count, 0);
    EXPECT_EQ(s->missing_bytes, 0U);
    EXPECT_EQ(drain(s), stream);
}

TEST(KelvSession, AFullLossListRefusesNewHolesAndNeverDeliversStaleBytes) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    // Every other 8-byte piece arrives: each opens a hole, until the list is
    // full; the pieces that would open one more are refused.
    const size_t pieces = KELV_LOSS_MAX + 100;
    const std::string stream = kelvtest::randomBytes(pieces * 16 + 16, 5);
    for (size_t i = 0; i < pieces; ++i) f.data(stream, 16 * i + 8, 8);
    EXPECT_EQ(s->recv_buf.loss_count, KELV_LOSS_MAX);
    EXPECT_EQ(readable(s), f.peerIsn);
    // The sender fills every hole and resends what was refused, in order.
    for (size_t i = 0; i < pieces; ++i) f.data(stream, 16 * i, 16);
    EXPECT_EQ(s->recv_buf.loss_count, 0);
    const std::string got = drain(s);
    EXPECT_EQ(got.size(), pieces * 16);
    EXPECT_TRUE(got == stream.substr(0, pieces * 16));
}

TEST(KelvSession, AdvertisedWindowNeverExceedsWhatTheRingHolds) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const std::string stream = kelvtest::randomBytes(200000, 9);
    for (size_t off = 0; off < stream.size(); off += 1000) f.data(stream, off, 1000);
    kelv_send_control_main_packet(f.instance, nullptr, s);
    const auto reports = f.sentOf(KELV_PKT_CONTROL_MAIN);
    ASSERT_FALSE(reports.empty());
    const kelv_pkt& last = reports.back();
    // Nothing was read: the part of the ring offered less the unread bytes.
    // A quarter is kept back for what acknowledgements let the peer send
    // before the next report.
    const uint64_t offered = s->recv_buf.buf_size - s->recv_buf.buf_size / 4;
    EXPECT_EQ(last.window, offered - stream.size());
    EXPECT_EQ(last.ack, f.peerIsn + stream.size());
    drain(s);
    kelv_send_control_main_packet(f.instance, nullptr, s);
    EXPECT_EQ(f.sentOf(KELV_PKT_CONTROL_MAIN).back().window, offered);
}

TEST(KelvSession, LossReportSplitsItsRangesOverFragments) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    for (int i = 199; i >= 0; --i) ASSERT_TRUE(kelv_loss_list_add(s, f.peerIsn + 100 * i, f.peerIsn + 100 * i + 10));
    for (int mss : {1236, 1400}) {
        f.sent.clear();
        s->mss = mss;
        kelv_send_control_main_packet(f.instance, nullptr, s);
        const auto reports = f.sentOf(KELV_PKT_CONTROL_MAIN);
        const std::vector<size_t> want =
            mss == 1236 ? std::vector<size_t>{74, 74, 52} : std::vector<size_t>{80, 80, 40};
        ASSERT_EQ(reports.size(), want.size());
        uint64_t previous = 0;
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].body_len / 16, want[i]);
            EXPECT_EQ(reports[i].fragment, i);
            EXPECT_EQ(reports[i].counter, reports[0].counter);
            for (size_t r = 0; r < reports[i].body_len / 16; ++r) {
                const uint64_t start = kelv_get64(reports[i].body + 16 * r);
                EXPECT_GT(start, previous);  // ascending
                previous = start;
            }
        }
    }
}

TEST(KelvSession, ReorderedPacketIsNotReportedLostButAStaleHoleIs) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const std::string stream = kelvtest::randomBytes(3000, 11);
    f.data(stream, 0, 1000);
    f.data(stream, 2000, 1000);
    f.data(stream, 1000, 1000);  // fills within 5 ms
    atomic_store(&f.instance->clock, atomic_load(&f.instance->clock) + 10000);
    s->nack_scan_time = 0;
    f.data(stream, 0, 1);  // a duplicate drives the scan
    EXPECT_TRUE(f.sentOf(KELV_PKT_CONTROL_LOSS).empty());
    EXPECT_EQ(s->nack_count, 0);

    f.data(stream, 2999, 1);
    const std::string more = kelvtest::randomBytes(5000, 12);
    kelv_pkt d = f.pkt(KELV_PKT_DATA);
    d.v1 = f.peerIsn + 4000;
    f.feed(d, more.substr(0, 100));  // hole [3000, 4000)
    ASSERT_EQ(s->nack_count, 1);
    s->nack_scan_time = 0;
    f.instance->clock += 6000;
    kelv_received_data(f.instance, s, &d);
    const auto losses = f.sentOf(KELV_PKT_CONTROL_LOSS);
    ASSERT_EQ(losses.size(), 1U);
    EXPECT_EQ(losses[0].v1, f.peerIsn + 3000);
    EXPECT_EQ(losses[0].v2, f.peerIsn + 4000);
}

TEST(KelvSession, MalformedDatagramsAreDroppedAndCounted) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const uint64_t before = kelv_get_dropped_datagrams(f.instance);
    const std::string main = KelvFeed::datagram(f.pkt(KELV_PKT_CONTROL_MAIN));
    const std::string cases[] = {
        main.substr(0, 43),                                  // short
        main + std::string(8, '\0'),                         // half a range
        KelvFeed::datagram(f.pkt(KELV_PKT_RESET)) + "x",     // long signal
        KelvFeed::datagram(f.pkt(KELV_PKT_DATA)),            // DATA without payload
        std::string("\x11\x2e\xac\xf1\x00\x00\x00\x00", 8),  // unknown type
        std::string("\x07\x2e\xac", 3),                      // not even a head
    };
    for (const std::string& c : cases) f.feed(c);
    EXPECT_EQ(kelv_get_dropped_datagrams(f.instance) - before, 6U);
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
}

TEST(KelvSession, DatagramsFromAnotherAddressOrPortCannotEndTheSession) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    for (const sockaddr_in& from : {KelvFeed::address("10.0.0.9", 4000), KelvFeed::address("10.0.0.1", 4001)}) {
        for (uint32_t type : {KELV_PKT_RESET, KELV_PKT_FIN, KELV_PKT_SYN, KELV_PKT_FINACKACK}) {
            f.feed(KelvFeed::datagram(f.pkt(type)), from);
        }
    }
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
    // From the peer, a FIN that names positions outside the streams is
    // refused; a consistent one is answered.
    kelv_pkt fin = f.pkt(KELV_PKT_FIN);
    fin.v1 = f.peerIsn + (1ull << 40);
    fin.v2 = f.localIsn;
    f.feed(fin);
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
    fin.v2 = f.localIsn + 5;  // acknowledges bytes never sent
    fin.v1 = f.peerIsn;
    f.feed(fin);
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
    fin.v2 = f.localIsn;
    f.feed(fin);
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_FIN_RECEIVED);
    EXPECT_EQ(f.sentOf(KELV_PKT_FINACK).size(), 1U);
    // A RESET from the peer ends it at once.
    f.feed(f.pkt(KELV_PKT_RESET));
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_CLOSED);
}

// The peer's FIN is answered and the session goes once its handle lets go;
// the same FIN again means the FINACK was lost, and the peer's close waits
// for an answer: it gets RESET. Nothing else for a session that has gone is
// answered.
TEST(KelvSession, AFinForASessionThatHasGoneIsAnsweredWithReset) {
    KelvFeed f;
    f.realClock = false;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    kelv_pkt fin = f.pkt(KELV_PKT_FIN);
    fin.v1 = f.peerIsn;
    fin.v2 = f.localIsn;
    f.feed(fin);
    ASSERT_EQ(atomic_load(&s->state), SESSION_STATE_FIN_RECEIVED);
    ASSERT_EQ(f.sentOf(KELV_PKT_FINACK).size(), 1U);
    kelv_pkt finackack = fin;
    finackack.type = KELV_PKT_FINACKACK;
    f.feed(finackack);
    ASSERT_EQ(atomic_load(&s->state), SESSION_STATE_CLOSING);
    // Let go, as the listener's close lets go of a session nobody accepted.
    atomic_store(&s->held, 0);
    f.instance->listens[0].backlog_count = 0;
    atomic_store(&f.instance->clock, atomic_load(&f.instance->clock) + 1000000u);
    kelv_session_thread_pass(f.instance);
    kelv_tx_flush(f.instance, &f.instance->tx);
    ASSERT_EQ(atomic_load(&s->state), SESSION_STATE_CLOSED);
    ASSERT_TRUE(f.sentOf(KELV_PKT_RESET).empty());

    for (uint32_t type : {KELV_PKT_DATA, KELV_PKT_FINACK, KELV_PKT_CONTROL_MAIN, KELV_PKT_FIN}) {
        kelv_pkt late = fin;
        late.type = type;
        f.feed(late, type == KELV_PKT_DATA ? std::string("x") : std::string());
    }
    kelv_tx_flush(f.instance, &f.instance->tx);
    const std::vector<kelv_pkt> resets = f.sentOf(KELV_PKT_RESET);
    ASSERT_EQ(resets.size(), 1U);
    EXPECT_EQ(resets[0].port, f.port);
    EXPECT_EQ(resets[0].id, f.id);
}

TEST(KelvSession, HandshakeNeedsTheIsnsItWasGivenAndSynForAnUnknownPortIsDropped) {
    KelvFeed f;
    kelv_pkt syn = f.pkt(KELV_PKT_SYN);
    syn.port = 7001;
    f.feed(syn);
    EXPECT_TRUE(f.sent.empty());
    syn.port = f.port;
    syn.v1 = f.peerIsn;
    f.feed(syn);
    ASSERT_EQ(f.sentOf(KELV_PKT_SYNACK).size(), 1U);
    const kelv_pkt synack = f.sentOf(KELV_PKT_SYNACK)[0];
    EXPECT_EQ(synack.v2, f.peerIsn);
    EXPECT_EQ(synack.v1 >> 63, 0U);
    kelv_pkt wrong = f.pkt(KELV_PKT_SYNACKACK);
    wrong.v1 = f.peerIsn;
    wrong.v2 = synack.v1 + 1;
    f.feed(wrong);
    EXPECT_EQ(f.session(), nullptr);
    wrong.v2 = synack.v1;
    f.feed(wrong);
    EXPECT_NE(f.session(), nullptr);
}

}  // namespace

TEST(KelvSession, AReportOfBytesNeverSentDoesNotGrowTheWindow) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    s->mode = FAIR;
    const uint64_t cwnd = atomic_load(&s->cwnd);
    kelv_pkt single = f.pkt(KELV_PKT_CONTROL_SINGLE);
    single.ack = f.localIsn;
    single.write_head = f.localIsn + (uint64_t{1} << 62);
    f.feed(single);
    // Nothing was sent: the report counts one segment at most.
    EXPECT_LE(atomic_load(&s->cwnd), cwnd + static_cast<uint64_t>(s->mss));
    EXPECT_LE(s->tcp_cwnd, cwnd + static_cast<uint64_t>(s->mss));
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
}

TEST(KelvSession, RandomLossIsWeighedPerReportIntervalAndLeavesTheWindowAlone) {
    KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    s->mode = FAIR;
    // The peer acknowledges 200 kB per report and reports one lost segment
    // in each interval: well under 1% loss, never a congestion signal,
    // however many intervals pass.
    const uint64_t step = 200000;
    s->send_next_seq = f.localIsn + 100 * step;
    const std::string queued(step, 'q');
    for (uint64_t i = 1; i <= 100; ++i) {
        // What a report acknowledges was queued before it.
        kelv_write_data_buf(&s->send_buf, &f.instance->budget, queued.data(), s->send_buf.write_head_seq, step, 0);
        kelv_pkt main = f.pkt(KELV_PKT_CONTROL_MAIN);
        main.ack = main.write_head = f.localIsn + i * step;
        main.window = 1 << 24;
        main.counter = static_cast<uint8_t>(i);
        f.feed(main);
        kelv_pkt loss = f.pkt(KELV_PKT_CONTROL_LOSS);
        loss.ack = loss.write_head = main.ack;
        loss.v1 = main.ack + 1000;
        loss.v2 = loss.v1 + 1236;
        f.feed(loss);
    }
    EXPECT_EQ(s->peer_ack, f.localIsn + 100 * step);  // every report was taken
    EXPECT_EQ(atomic_load(&s->cong), 0U);
}
