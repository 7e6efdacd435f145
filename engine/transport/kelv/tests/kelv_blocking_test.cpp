// An application blocked in a receive or a send sleeps until the session
// thread reports data or room: while nothing arrives it goes to sleep a few
// times, not once a millisecond, and it goes on with what arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvFeed.h"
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

// A shutdown of the handle ends a receive and a send blocked on it at once,
// as a socket's shutdown does, however long their time-outs; later calls end
// at once too, and what was queued before still reaches the peer.
TEST(KelvBlocking, AShutdownEndsTheCallsBlockedOnTheHandleAtOnce) {
    const int64_t ring = KELV_BUF_INITIAL;
    kelvtest::KelvPair pair(FAIR, "127.0.0.1", 0, ring);
    ASSERT_TRUE(pair.connected());
    const kelv_timeval minute{60, 0};
    for (int h : {pair.server, pair.client}) {
        ASSERT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_RCVTIMEO, &minute, sizeof(minute)), 0);
        ASSERT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_SNDTIMEO, &minute, sizeof(minute)), 0);
    }
    // The client's send blocks once both rings are full, since the server
    // reads nothing; on a second pair the server's receive blocks with
    // nothing to read.
    const std::string stream = kelvtest::randomBytes(4 * ring, 12);
    size_t sent = 0;
    int sendError = 0;
    std::thread writer([&] {
        while (sent < stream.size()) {
            const ssize_t n = kelv_send(pair.client, stream.data() + sent, stream.size() - sent);
            if (n <= 0) {
                sendError = errno;
                break;
            }
            sent += static_cast<size_t>(n);
        }
    });
    kelvtest::KelvPair idle;
    ASSERT_TRUE(idle.connected());
    ASSERT_EQ(kelv_posix_setsockopt(idle.server, 0, KELV_SO_RCVTIMEO, &minute, sizeof(minute)), 0);
    ssize_t received = 1;
    std::thread reader([&] {
        char byte;
        received = kelv_recv(idle.server, &byte, 1);
    });
    ASSERT_TRUE(sleptOnce(pair.clientInstance));
    ASSERT_TRUE(sleptOnce(idle.serverInstance));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kelv_socket_shutdown(idle.server), 0);
    EXPECT_EQ(kelv_socket_shutdown(pair.client), 0);
    reader.join();
    writer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(received, 0);
    EXPECT_LT(sent, stream.size());
    EXPECT_EQ(sendError, EPIPE);
    char byte;
    EXPECT_EQ(kelv_recv(idle.server, &byte, 1), 0);
    EXPECT_EQ(kelv_send(pair.client, "x", 1), -1);
    // What the client queued before still arrives.
    const std::string got = kelvtest::recvExactly(pair.server, sent);
    EXPECT_TRUE(got == stream.substr(0, sent));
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

// A blocking send measures the ring's room once it may write, and the
// session thread can move the ring in between: it shrinks a grown ring that
// has been nearly empty for a while, and the DATA a batch gathers from the
// ring holds it at that size until the batch is out. The send writes what
// the ring holds when it writes, and never gives up (-1, EAGAIN) while the
// session lives. A racer plays the session thread: it shrinks the ring,
// holds it as a batch does, lets go, and grows it again, while the
// application sends with the ring's queue just under its first size.
TEST(KelvBlocking, ASendWhoseRingShrinksUnderItWritesWhatFitsAndNeverGivesUp) {
    kelvtest::KelvFeed f;
    kelv_session* s = f.establish();
    ASSERT_NE(s, nullptr);
    const int handle = kelv_accept(f.listener);
    ASSERT_GT(handle, 0);
    // A send that cannot go on gives up after this, not never.
    const kelv_timeval limit{5, 0};
    ASSERT_EQ(kelv_posix_setsockopt(handle, 0, KELV_SO_SNDTIMEO, &limit, sizeof(limit)), 0);
    kelv_data_buf* ring = &s->send_buf;
    kelv_budget* budget = &f.instance->budget;
    ring->buf_size_max = 2 * KELV_BUF_INITIAL;
    ASSERT_EQ(kelv_data_buf_want_room(ring, budget, kelv_clock_usec()), 0);
    ASSERT_EQ(kelv_data_buf_size(ring), 2 * KELV_BUF_INITIAL);
    // The queue the application keeps: a piece more and the first ring is full.
    const std::string filler(KELV_BUF_INITIAL - 1024, 'f');
    ASSERT_EQ(kelvtest::sendAll(handle, filler), filler.size());

    std::atomic<bool> sending{true};
    std::atomic<int> shrinks{0};
    std::thread racer([&] {
        for (int round = 0; sending && round < 2000000; ++round) {
            // Long enough after the last growth for the ring to shrink.
            kelv_check_shrink_buf(ring, budget, kelv_clock_usec() + 20000000u);
            if (kelv_data_buf_size(ring) == KELV_BUF_INITIAL) ++shrinks;
            uint64_t head, readable, writeHead;
            kelv_data_buf_positions(ring, &head, &readable, &writeHead);
            iovec pieces[2];
            int count = 0;
            const bool pinned = kelv_data_buf_pin(ring, head, 1, pieces, &count) > 0;
            std::this_thread::yield();
            if (pinned) kelv_data_buf_unpin(ring, 1);
            kelv_data_buf_want_room(ring, budget, kelv_clock_usec());
        }
    });
    const std::string piece(64 * 1024, 'p');
    const auto until = std::chrono::steady_clock::now() + 3s;
    int sends = 0;
    ssize_t failed = 1;
    int error = 0;
    while (std::chrono::steady_clock::now() < until && sends < 200000) {
        const ssize_t n = kelv_send(handle, piece.data(), piece.size());
        if (n <= 0) {
            failed = n;
            error = errno;
            break;
        }
        ++sends;
        // What the peer acknowledged: the queue is back to the filler.
        uint64_t head, readable, writeHead;
        kelv_data_buf_positions(ring, &head, &readable, &writeHead);
        ASSERT_EQ(kelv_free_data_buf(ring, head + static_cast<uint64_t>(n)), 0);
    }
    sending = false;
    racer.join();
    EXPECT_GT(failed, 0) << "send " << sends + 1 << " returned " << failed << ", errno " << error;
    EXPECT_GT(shrinks.load(), 0);
    f.feed(f.pkt(KELV_PKT_RESET));
    kelv_socket_close(handle);
}

// An accepted session on a clock the test moves, which sends everything the
// peer's window lets out in one pass.
struct Accepted {
    Accepted() {
        f.realClock = false;
        atomic_store(&f.instance->clock, kStart);
        s = f.establish();
        if (s == nullptr) return;
        handle = kelv_accept(f.listener);
        s->no_pacing = 1;
    }
    ~Accepted() {
        f.feed(f.pkt(KELV_PKT_RESET));
        if (handle > 0) kelv_socket_close(handle);
    }
    bool ready() const { return s != nullptr && handle > 0; }
    // Bytes a send that does not wait takes of n now.
    size_t sends(size_t n) const {
        const std::string bytes(n, 's');
        const ssize_t took = kelv_posix_send(handle, bytes.data(), n, MSG_DONTWAIT);
        return took < 0 ? 0 : static_cast<size_t>(took);
    }
    void setOption(int option, int64_t bytes) const {
        ASSERT_EQ(kelv_posix_setsockopt(handle, 0, option, &bytes, sizeof(bytes)), 0);
    }
    void senderPass() {
        atomic_store(&f.instance->clock, atomic_load(&f.instance->clock) + 1001);
        s->eff_window = UINT64_MAX / 2;
        session_periodic_sender(f.instance, s);
    }
    // The peer's report of what it took and the room it offers.
    void report(uint64_t ack, uint64_t window) {
        kelv_pkt p = f.pkt(KELV_PKT_CONTROL_MAIN);
        p.ack = p.write_head = ack;
        p.window = window;
        p.counter = ++reports;
        p.mss = KELV_DEFAULT_MSS;
        f.feed(p);
    }

    static constexpr uint64_t kStart = uint64_t{1} << 40;
    kelvtest::KelvFeed f;
    kelv_session* s = nullptr;
    int handle = -1;
    uint8_t reports = 0;
};

// Under a mark past the peer's window the ring takes what the window has left
// beyond what was sent, and the mark's bytes besides, at every step: a peer
// that stopped reading left megabytes unsent in the ring, each of them to be
// read at the peer's new pace ahead of every later message. A report that
// only widens the window wakes a send held to it.
TEST(KelvBlocking, UnderAMarkPastThePeersWindowTheRingTakesTheWindowAndTheMark) {
    Accepted a;
    ASSERT_TRUE(a.ready());
    // Whole datagrams fill the window.
    constexpr uint64_t kPast = 4096, kWindow = 50 * KELV_DEFAULT_MSS;
    a.setOption(KELV_SO_NOTSENT_PAST_WINDOW, kPast);
    const uint64_t isn = a.s->send_next_seq;
    a.report(isn, kWindow);
    EXPECT_EQ(a.sends(1 << 20), kWindow + kPast);
    EXPECT_EQ(a.sends(1), 0u);
    // The window's bytes go out; the mark's wait for more room.
    a.senderPass();
    EXPECT_EQ(a.s->send_next_seq, isn + kWindow);
    EXPECT_EQ(a.sends(1), 0u);
    a.s->notify = 0;
    a.report(isn, 2 * kWindow);
    EXPECT_EQ(a.s->notify, 1);
    EXPECT_EQ(a.sends(1 << 20), kWindow);
    // A mark of unsent bytes below it still holds.
    a.senderPass();
    a.setOption(KELV_SO_NOTSENT_LOWAT, 2 * kPast);
    a.report(isn, 4 * kWindow);
    EXPECT_EQ(a.sends(1 << 20), kPast);
}

// A send held by a mark of unsent bytes is woken once the sender has taken
// half of them out, not only by the peer's next acknowledgement, as a TCP
// socket's writer is: woken by acknowledgements alone, a writer under a mark
// of 1 MiB carried half of what the loop-back link carries without one.
TEST(KelvBlocking, ASendHeldByAMarkOfUnsentBytesIsWokenOnceTheSenderTakesThemOut) {
    struct Case {
        int option;
        int64_t mark;
    };
    for (const Case c : {Case{KELV_SO_NOTSENT_LOWAT, 16 << 10}, Case{KELV_SO_NOTSENT_PAST_WINDOW, 16 << 10}}) {
        SCOPED_TRACE(c.option);
        Accepted a;
        ASSERT_TRUE(a.ready());
        a.setOption(c.option, c.mark);
        // No room left in the window: the past-window mark alone holds.
        const uint64_t isn = a.s->send_next_seq;
        a.report(isn, c.option == KELV_SO_NOTSENT_PAST_WINDOW ? 0 : 1 << 20);
        ASSERT_EQ(a.sends(1 << 20), static_cast<size_t>(c.mark));
        if (c.option == KELV_SO_NOTSENT_PAST_WINDOW) a.report(isn, 1 << 20);
        // A writer that sleeps until it is woken, however long that takes.
        std::atomic<bool> woken{false};
        const unsigned long long slept = waits(a.f.instance);
        std::thread writer([&] {
            kelv_session_wait_app(
                a.f.instance, a.s, [](kelv_session*) { return 0; }, 20000000u);
            woken = true;
        });
        while (waits(a.f.instance) == slept) std::this_thread::yield();
        a.senderPass();
        ASSERT_EQ(a.s->send_next_seq, isn + static_cast<uint64_t>(c.mark));
        for (int i = 0; i < 1000 && !woken; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(woken);
        writer.join();
    }
}

}  // namespace

// Bytes written where a reservation lends them room join the stream as a
// send's do, in order with the sends around them, through rings that wrap
// and grow: a reservation holds at most up to the ring's end, and a commit
// of part of it (or none) leaves the rest for the next. More than both rings
// hold, so reservations also wait for the peer to read. A reservation is
// refused while one is held, a commit without one or past it is refused (and
// lets the room go), and a shut handle refuses both.
TEST(KelvBlocking, ReservedRoomJoinsTheStreamInOrderWithSends) {
    const int64_t ring = KELV_BUF_INITIAL * 2;
    kelvtest::KelvPair pair(FAIR, "127.0.0.1", 0, ring);
    ASSERT_TRUE(pair.connected());
    const std::string stream = kelvtest::randomBytes(6 * ring + 12345, 23);
    std::string failure;
    std::thread writer([&] {
        size_t done = 0;
        for (int turn = 0; done < stream.size() && failure.empty(); ++turn) {
            const size_t left = stream.size() - done;
            if (turn % 4 == 3) {
                const size_t n = std::min<size_t>(left, 1000 + turn);
                if (kelvtest::sendAll(pair.client, stream.substr(done, n)) != n) failure = "send";
                done += n;
                continue;
            }
            void* at = nullptr;
            const ssize_t room = kelv_send_reserve(pair.client, std::min<size_t>(left, 300000), 0, &at);
            if (room <= 0 || at == nullptr) {
                failure = "reserve " + std::to_string(room);
                break;
            }
            void* second = nullptr;
            if (kelv_send_reserve(pair.client, 10, MSG_DONTWAIT, &second) != -1 || errno != EINVAL) {
                failure = "a second reservation";
            }
            // Every third a part, every fifth nothing at all.
            const size_t n = turn % 5 == 4 ? 0 : turn % 3 == 2 ? static_cast<size_t>(room) / 2 : room;
            std::memcpy(at, stream.data() + done, n);
            if (kelv_send_commit(pair.client, n) != 0) failure = "commit";
            done += n;
        }
    });
    const std::string got = kelvtest::recvExactly(pair.server, stream.size());
    writer.join();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(got == stream);

    EXPECT_EQ(kelv_send_commit(pair.client, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    void* at = nullptr;
    const ssize_t room = kelv_send_reserve(pair.client, 100, 0, &at);
    ASSERT_GT(room, 0);
    EXPECT_EQ(kelv_send_commit(pair.client, static_cast<size_t>(room) + 1), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_GT(kelv_send_reserve(pair.client, 100, 0, &at), 0);
    std::memcpy(at, "xyz", 3);
    ASSERT_EQ(kelv_send_commit(pair.client, 3), 0);
    EXPECT_EQ(kelvtest::recvExactly(pair.server, 3), "xyz");
    ASSERT_EQ(kelv_socket_shutdown(pair.client), 0);
    EXPECT_EQ(kelv_send_reserve(pair.client, 100, 0, &at), -1);
    EXPECT_EQ(errno, EPIPE);
}
