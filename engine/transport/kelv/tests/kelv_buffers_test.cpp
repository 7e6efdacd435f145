// The ring buffers and the session table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/transport/kelv/data_buf.h"
#include "engine/transport/kelv/kelv_hash_table.h"
#include "engine/transport/kelv/kelv_internal.h"

namespace {

struct Ring {
    explicit Ring(uint64_t max, uint64_t start = 1000, uint64_t limit = 0) {
        pthread_mutex_init(&budget.mutex, nullptr);
        budget.limit = limit;
        EXPECT_EQ(kelv_data_buf_init(&buf, max, start, 0), 0);
    }
    ~Ring() { kelv_data_buf_delete(&buf, &budget); }
    int write(uint64_t seq, const std::string& bytes, uint64_t now = 0) {
        return kelv_write_data_buf(&buf, &budget, bytes.data(), seq, bytes.size(), now);
    }
    kelv_data_buf buf{};
    kelv_budget budget{};
};

TEST(KelvDataBuf, PositionsAndResultsFollowWritesReadsAndFrees) {
    Ring r(KELV_BUF_INITIAL);
    const uint64_t h = 1000;
    char out[16];
    EXPECT_EQ(kelv_read_data_buf(&r.buf, out, h, 4), -2);  // nothing readable
    EXPECT_EQ(r.write(h - 1, "x"), -1);
    EXPECT_EQ(r.write(h + 4, "efgh"), 0);  // a hole: readable stays
    EXPECT_EQ(r.buf.readable_seq, h);
    EXPECT_EQ(r.buf.write_head_seq, h + 8);
    EXPECT_EQ(r.write(h, "ab"), 0);  // fills from readable to the end of the write only
    EXPECT_EQ(r.buf.readable_seq, h + 2);
    EXPECT_EQ(kelv_read_data_buf(&r.buf, out, h, 16), 2);
    EXPECT_EQ(kelv_free_data_buf(&r.buf, h), -1);
    EXPECT_EQ(kelv_free_data_buf(&r.buf, h + 9), -2);
    EXPECT_EQ(kelv_free_data_buf(&r.buf, h + 2), 0);
    EXPECT_EQ(r.buf.head_seq, h + 2);
    // 100 bytes at head + 1 MiB - 50 do not fit a ring that cannot grow.
    EXPECT_EQ(r.write(r.buf.head_seq + KELV_BUF_INITIAL - 50, std::string(100, 'z')), -2);
}

TEST(KelvDataBuf, WrapsAroundTheRing) {
    Ring r(KELV_BUF_INITIAL, 0);
    const std::string big(KELV_BUF_INITIAL - 10, 'a');
    // Written in pieces below the growth mark's reach, as the sender does;
    // a few bytes stay held, so that the ring never empties.
    ASSERT_EQ(r.write(0, big.substr(0, 400000)), 0);
    ASSERT_EQ(kelv_free_data_buf(&r.buf, 399990), 0);
    const std::string tail = "0123456789abcdefghij";
    ASSERT_EQ(r.write(400000, std::string(KELV_BUF_INITIAL - 400000 - 5, 'b')), 0);
    ASSERT_EQ(kelv_free_data_buf(&r.buf, KELV_BUF_INITIAL - 15), 0);
    ASSERT_EQ(r.write(KELV_BUF_INITIAL - 5, tail), 0);  // crosses the ring's end
    EXPECT_EQ(r.buf.ring_start, KELV_BUF_INITIAL - 15);
    char out[32] = {};
    ASSERT_EQ(kelv_read_data_buf(&r.buf, out, KELV_BUF_INITIAL - 5, sizeof(out)), 20);
    EXPECT_EQ(std::string(out, 20), tail);
}

// A reader that keeps up empties the ring again and again: it then starts
// over at its beginning, so that a stream walks the first part of the ring
// only; not while a copy runs at the old place, or the room received into is
// held.
TEST(KelvDataBuf, AnEmptiedRingStartsAgainAtItsBeginningUnlessItIsHeld) {
    Ring r(KELV_BUF_INITIAL, 0);
    ASSERT_EQ(r.write(0, "abcdef"), 0);
    ASSERT_EQ(kelv_free_data_buf(&r.buf, 4), 0);
    EXPECT_EQ(r.buf.ring_start, 4u);  // two bytes still held
    ASSERT_EQ(kelv_free_data_buf(&r.buf, 6), 0);
    EXPECT_EQ(r.buf.ring_start, 0u);
    char out[8] = {};
    ASSERT_EQ(r.write(6, "ghij"), 0);
    ASSERT_EQ(kelv_read_data_buf(&r.buf, out, 6, sizeof(out)), 4);
    EXPECT_EQ(std::string(out, 4), "ghij");
    EXPECT_EQ(std::memcmp(r.buf.ring, "ghij", 4), 0);

    // The room from the write head on, held: it stays where it was.
    uint64_t seq = 0;
    uint8_t* at = nullptr;
    ASSERT_EQ(kelv_data_buf_pin_room(&r.buf, 100, &seq, &at), 100u);
    EXPECT_EQ(seq, 10u);
    EXPECT_EQ(at, r.buf.ring + 4);
    ASSERT_EQ(kelv_free_data_buf(&r.buf, 10), 0);
    EXPECT_EQ(r.buf.ring_start, 4u);
    // Bytes received into it are taken where they lie.
    std::memcpy(at, "klmn", 4);
    ASSERT_EQ(kelv_write_data_buf(&r.buf, &r.budget, at, seq, 4, 0), 0);
    kelv_data_buf_unpin(&r.buf, 1);
    ASSERT_EQ(kelv_read_data_buf(&r.buf, out, 10, sizeof(out)), 4);
    EXPECT_EQ(std::string(out, 4), "klmn");
    // The held room ends at the ring's end, short of what wraps.
    ASSERT_EQ(kelv_free_data_buf(&r.buf, 12), 0);
    EXPECT_EQ(r.buf.ring_start, 6u);
    ASSERT_EQ(kelv_data_buf_pin_room(&r.buf, KELV_BUF_INITIAL, &seq, &at), KELV_BUF_INITIAL - 8);
    EXPECT_EQ(at, r.buf.ring + 8);
    kelv_data_buf_unpin(&r.buf, 1);
}

// The session thread holds the receive ring's room while it receives into
// it, so the reader's release that empties the ring mostly finds it held and
// leaves the start where it was: the writer then starts it over before it
// writes, by a copy or into held room, and a stream that the reader keeps up
// with walks the first bytes of the ring only.
TEST(KelvDataBuf, AnEmptyRingThatTheWriterFindsStartsAgainAtItsBeginning) {
    Ring r(KELV_BUF_INITIAL, 0);
    uint64_t seq = 0;
    uint8_t* at = nullptr;
    char out[8] = {};
    // Reads and releases what was written at from while the writer holds
    // the room after it, and lets the room go with nothing received.
    auto emptyWhileHeld = [&](uint64_t from, uint64_t length) {
        ASSERT_EQ(kelv_data_buf_pin_room(&r.buf, 100, &seq, &at), 100u);
        ASSERT_EQ(kelv_read_data_buf(&r.buf, out, from, sizeof(out)), static_cast<long long>(length));
        const uint64_t start = r.buf.ring_start;
        ASSERT_EQ(kelv_free_data_buf(&r.buf, from + length), 0);
        EXPECT_EQ(r.buf.ring_start, start + length);  // held: nothing moves
        kelv_data_buf_unpin(&r.buf, 1);
    };
    ASSERT_EQ(r.write(0, "abcdef"), 0);
    emptyWhileHeld(0, 6);
    // Copied in: the write starts the ring over.
    ASSERT_EQ(r.write(6, "gh"), 0);
    EXPECT_EQ(r.buf.ring_start, 0u);
    ASSERT_EQ(kelv_read_data_buf(&r.buf, out, 6, sizeof(out)), 2);
    EXPECT_EQ(std::string(out, 2), "gh");
    EXPECT_EQ(std::memcmp(r.buf.ring, "gh", 2), 0);
    emptyWhileHeld(6, 2);
    // Received into held room: the room is lent at the beginning.
    ASSERT_EQ(kelv_data_buf_pin_room(&r.buf, 100, &seq, &at), 100u);
    EXPECT_EQ(seq, 8u);
    EXPECT_EQ(at, r.buf.ring);
    std::memcpy(at, "ij", 2);
    ASSERT_EQ(kelv_write_data_buf(&r.buf, &r.budget, at, seq, 2, 0), 0);
    kelv_data_buf_unpin(&r.buf, 1);
    emptyWhileHeld(8, 2);
    // A write that opens a hole in an empty ring starts it over as well, and
    // the hole fills in behind it where it belongs (the session layer moves
    // the readable position over what filled it).
    ASSERT_EQ(r.write(12, "mn"), 0);
    EXPECT_EQ(r.buf.ring_start, 0u);
    ASSERT_EQ(r.write(10, "kl"), 0);
    EXPECT_EQ(std::memcmp(r.buf.ring, "klmn", 4), 0);
}

// A send ring's writer stays a few megabytes ahead of the acknowledgements
// through a long stream: it wraps within about twice what is queued, so that
// the grown ring's further pages are never touched, every byte comes back as
// it went in, and the writer always finds room of at least the margin.
TEST(KelvDataBuf, ASendRingWrapsWithinWhatIsQueuedAndAMargin) {
    const uint64_t max = 32 * KELV_BUF_INITIAL;
    const uint64_t queued = 2 * KELV_BUF_INITIAL;
    const uint64_t piece = 0x40000;
    Ring r(max, 0);
    kelv_data_buf_reuse_front(&r.buf);
    ASSERT_EQ(kelv_data_buf_want_room(&r.buf, &r.budget, 0), 0);
    ASSERT_EQ(r.buf.buf_size, max);
    auto byte_at = [](uint64_t seq) { return static_cast<char>((seq * 131) >> 9); };
    std::string in(piece, '\0');
    std::string out(piece, '\0');
    uint64_t highest = 0;
    uint64_t head = 0;
    uint64_t least_room = max;
    for (uint64_t seq = 0; seq < 2 * max;) {
        least_room = std::min(least_room, kelv_data_buf_room(&r.buf));
        // Reserved room (the sealed messages' way) and copied writes in turn.
        uint64_t n = piece;
        if ((seq / piece) % 2 == 0) {
            uint64_t at_seq = 0;
            uint8_t* at = nullptr;
            n = kelv_data_buf_pin_room(&r.buf, piece, &at_seq, &at);
            ASSERT_GT(n, 0u);
            ASSERT_EQ(at_seq, seq);
            for (uint64_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(byte_at(seq + i));
            highest = std::max<uint64_t>(highest, at - r.buf.ring + n);
            ASSERT_EQ(kelv_write_data_buf(&r.buf, &r.budget, at, seq, n, 0), 0);
            kelv_data_buf_unpin(&r.buf, 1);
        } else {
            for (uint64_t i = 0; i < n; ++i) in[i] = byte_at(seq + i);
            ASSERT_EQ(kelv_data_buf_append(&r.buf, &r.budget, in.data(), n, 0), static_cast<long long>(n));
            if (r.buf.ring_start + (seq + n - head) <= r.buf.wrap_at) {
                highest = std::max(highest, r.buf.ring_start + (seq + n - head));
            }
        }
        seq += n;
        while (seq - head > queued) {
            const long long got = kelv_read_data_buf(&r.buf, out.data(), head, piece);
            ASSERT_GT(got, 0);
            for (long long i = 0; i < got; ++i) in[i] = byte_at(head + i);
            ASSERT_EQ(std::memcmp(out.data(), in.data(), static_cast<size_t>(got)), 0) << "from " << head;
            head += static_cast<uint64_t>(got);
            ASSERT_EQ(kelv_free_data_buf(&r.buf, head), 0);
        }
    }
    EXPECT_LE(highest, 2 * queued + KELV_WRAP_MARGIN + 2 * piece);
    EXPECT_GE(least_room, KELV_WRAP_MARGIN);
}

TEST(KelvDataBuf, GrowsWithinTheBudgetAndShrinksAfterTenIdleSeconds) {
    const uint64_t max = 4 * KELV_BUF_INITIAL;
    Ring r(max, 0);
    ASSERT_EQ(r.write(0, std::string(KELV_BUF_GROW_MARK + 1, 'g'), 5), 0);
    EXPECT_EQ(r.buf.buf_size, max);
    EXPECT_EQ(r.budget.grown, max);
    kelv_free_data_buf(&r.buf, KELV_BUF_GROW_MARK + 1);
    kelv_check_shrink_buf(&r.buf, &r.budget, 5 + 9000000);
    EXPECT_EQ(r.buf.buf_size, max);
    kelv_check_shrink_buf(&r.buf, &r.budget, 5 + 10000000);
    EXPECT_EQ(r.buf.buf_size, KELV_BUF_INITIAL);
    EXPECT_EQ(r.budget.grown, 0U);
    kelv_check_shrink_buf(&r.buf, &r.budget, 5 + 20000000);
    EXPECT_EQ(r.budget.grown, 0U);  // given back once

    Ring capped(max, 0, max);  // the budget allows less than one growth
    ASSERT_EQ(capped.write(0, std::string(KELV_BUF_GROW_MARK + 1, 'g')), 0);
    EXPECT_EQ(capped.buf.buf_size, KELV_BUF_INITIAL);
}

// A receive ring grows in steps: a writer past the mark takes it to its
// first step, a wider need to that need or twice its size, never past its
// largest, with its bytes; the budget holds the ring's size, not the sum of
// its steps, and has it back when the ring shrinks.
TEST(KelvDataBuf, ARingThatGrowsInStepsHoldsItsSizeOfTheBudget) {
    const uint64_t mib = KELV_BUF_INITIAL;
    Ring r(64 * mib, 0, 40 * mib);
    kelv_data_buf_grow_in_steps(&r.buf, 16 * mib);
    ASSERT_EQ(r.write(0, std::string(KELV_BUF_GROW_MARK, 'g') + "tail", 5), 0);
    const struct {
        uint64_t wanted, size;
    } steps[] = {{0, 16}, {8, 16}, {20, 32}, {33, 32} /* twice, 64 MiB, would pass the budget */};
    for (const auto& step : steps) {
        SCOPED_TRACE("wanted " + std::to_string(step.wanted) + " MiB");
        if (step.wanted > 0) ASSERT_EQ(kelv_data_buf_want_size(&r.buf, &r.budget, 5, step.wanted * mib), 0);
        EXPECT_EQ(r.buf.buf_size, step.size * mib);
        EXPECT_EQ(r.budget.grown, step.size * mib);
        char tail[4];
        ASSERT_EQ(kelv_read_data_buf(&r.buf, tail, KELV_BUF_GROW_MARK, sizeof(tail)), 4);
        EXPECT_EQ(std::string(tail, 4), "tail");
    }
    Ring unlimited(64 * mib, 0);
    ASSERT_EQ(kelv_data_buf_want_size(&unlimited.buf, &unlimited.budget, 5, 100 * mib), 0);
    EXPECT_EQ(unlimited.buf.buf_size, 64 * mib);  // at most its largest
    kelv_free_data_buf(&r.buf, KELV_BUF_GROW_MARK + 4);
    kelv_check_shrink_buf(&r.buf, &r.budget, 5 + 10000000);
    EXPECT_EQ(r.buf.buf_size, mib);
    EXPECT_EQ(r.budget.grown, 0U);
}

// A reader that never pauses has a copy running whenever the writer wants
// the ring larger: the ring grows as the copies end, with its bytes.
TEST(KelvDataBuf, GrowsOnceTheCopiesThatRanWhenItWasWantedLargerEnd) {
    const uint64_t max = 4 * KELV_BUF_INITIAL;
    Ring r(max, 0);
    const std::string bytes = std::string(KELV_BUF_GROW_MARK, 'a') + "tail";
    r.buf.copying = 1;  // the reader's copy, running
    ASSERT_EQ(r.write(0, bytes), 0);
    EXPECT_EQ(r.buf.buf_size, KELV_BUF_INITIAL);
    r.buf.copying = 0;  // ... ended; the next copy that ends grows the ring
    char first[8];
    ASSERT_EQ(kelv_read_data_buf(&r.buf, first, 0, sizeof(first)), 8);
    EXPECT_EQ(r.buf.buf_size, max);
    EXPECT_EQ(r.budget.grown, max);
    std::string back(bytes.size(), '\0');
    ASSERT_EQ(kelv_read_data_buf(&r.buf, back.data(), 0, back.size()), static_cast<long long>(back.size()));
    EXPECT_TRUE(back == bytes);

    // A write whose copy ends last grows the ring with the bytes it wrote.
    Ring w(max, 0);
    w.buf.copying = 1;
    ASSERT_EQ(kelv_data_buf_want_room(&w.buf, &w.budget, 0), 0);
    EXPECT_EQ(w.buf.buf_size, KELV_BUF_INITIAL);
    w.buf.copying = 0;
    ASSERT_EQ(w.write(0, "tail"), 0);
    EXPECT_EQ(w.buf.buf_size, max);
    char tail[4];
    ASSERT_EQ(kelv_read_data_buf(&w.buf, tail, 0, sizeof(tail)), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

kelv_session_key key(uint8_t a, uint16_t port, uint16_t id, uint16_t udp) {
    uint8_t address[16] = {10, 0, 0, a};
    kelv_session_key k;
    kelv_session_key_make(&k, address, port, id, udp);
    return k;
}

TEST(KelvHashTable, FindsEveryKeyAfterRemovalsAndStopsWhenFull) {
    // MurmurHash3 x86_32 reference values.
    EXPECT_EQ(VR_KNL_generate_hash_Murmur3_32("", 0, 0), 0U);
    EXPECT_EQ(VR_KNL_generate_hash_Murmur3_32("hello", 5, 0), 0x248bfa47U);
    EXPECT_EQ(VR_KNL_generate_hash_Murmur3_32("The quick brown fox jumps over the lazy dog", 43, 0x9747b28c),
              0x2fa826cdU);

    kelv_hash_table t;
    ASSERT_EQ(kelv_hash_table_init(&t, 64), 0);
    std::set<int> records;
    for (uint16_t i = 0; i < 64; ++i)
        records.insert(kelv_hash_table_add(&t, &(const kelv_session_key&)key(1, 9, i, 5)));
    EXPECT_EQ(records.size(), 64U);
    EXPECT_EQ(records.count(-1), 0U);
    const kelv_session_key extra = key(1, 9, 999, 5);
    EXPECT_EQ(kelv_hash_table_add(&t, &extra), -1);  // full: one turn, then failure
    const kelv_session_key same = key(1, 9, 3, 5);
    int record = -1;
    for (uint16_t i = 0; i < 64; i += 3) {
        const kelv_session_key k = key(1, 9, i, 5);
        ASSERT_EQ(kelv_hash_table_remove(&t, &k), 0);
    }
    EXPECT_EQ(kelv_hash_table_remove(&t, &same), 1);  // already gone
    for (uint16_t i = 0; i < 64; ++i) {
        const kelv_session_key k = key(1, 9, i, 5);
        EXPECT_EQ(kelv_hash_table_search(&t, &k, &record), i % 3 == 0 ? 1 : 0) << i;
    }
    // Keys that differ only in the UDP port are different sessions.
    kelv_hash_table u;
    ASSERT_EQ(kelv_hash_table_init(&u, 8), 0);
    const kelv_session_key a = key(1, 9, 1, 5), b = key(1, 9, 1, 6);
    const int ra = kelv_hash_table_add(&u, &a);
    const int rb = kelv_hash_table_add(&u, &b);
    EXPECT_NE(ra, rb);
    EXPECT_EQ(kelv_hash_table_add(&u, &a), -1);
    kelv_hash_table_free(&u);
    kelv_hash_table_free(&t);
}

// A search looks first where the last one found its key: after removals
// have shifted keys into other slots, every key is still found with its own
// record, each one twice in a row, and a removed key is not.
TEST(KelvHashTable, RepeatedSearchesFollowKeysThatRemovalsShift) {
    kelv_hash_table t;
    ASSERT_EQ(kelv_hash_table_init(&t, 8), 0);
    int records[8];
    for (uint16_t i = 0; i < 8; ++i) records[i] = kelv_hash_table_add(&t, &(const kelv_session_key&)key(2, 9, i, 5));
    for (uint16_t removed = 0; removed <= 8; ++removed) {
        for (uint16_t i = 0; i < 8; ++i) {
            const kelv_session_key k = key(2, 9, i, 5);
            for (int time = 0; time < 2; ++time) {
                int record = -1;
                const int absent = kelv_hash_table_search(&t, &k, &record);
                EXPECT_EQ(absent, i < removed ? 1 : 0) << "key " << i << " after " << removed << " removals";
                if (!absent) EXPECT_EQ(record, records[i]) << "key " << i << " after " << removed << " removals";
            }
        }
        // Each removal shifts the keys behind it in its probe run.
        if (removed < 8) ASSERT_EQ(kelv_hash_table_remove(&t, &(const kelv_session_key&)key(2, 9, removed, 5)), 0);
    }
    kelv_hash_table_free(&t);
}

TEST(KelvRateControl, CubeRootAndReactionShares) {
    const struct {
        uint64_t in;
        uint32_t out;
    } roots[] = {{0, 0}, {27, 3}, {1000, 10}, {1ull << 30, 1024}, {1000000000000ull, 9999}, {1ull << 40, 10323}};
    for (const auto& r : roots) EXPECT_EQ(kelv_cubic_root(r.in), r.out) << r.in;

    for (int mode : {MODEST, FAIR}) {
        kelv_session s{};
        s.mode = mode;
        s.mss = 1236;
        reset_auto_rate_control(&s);
        atomic_store(&s.cwnd, 1024000);
        cubic_congestion(10000000, &s, 0);
        EXPECT_EQ(atomic_load(&s.cwnd), mode == MODEST ? 1024000u * 717 / 2048 : 1024000u * 717 / 1024);
        const uint64_t after = atomic_load(&s.cwnd);
        cubic_congestion(10000000 + 20000, &s, 0);  // inside 40 ms of the epoch
        EXPECT_EQ(atomic_load(&s.cwnd), after);
    }
}

}  // namespace
