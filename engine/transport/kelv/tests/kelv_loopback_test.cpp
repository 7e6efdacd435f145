// Two Kelv instances in one process, and in two processes, exchange streams
// of 0 bytes, 1 byte and 1 MiB in every congestion mode; what arrives is
// checked byte for byte against the sender's generator. A reader that falls
// behind costs the sender no resend, a fast link's receiver offers the room
// the link needs, and a sender's ring holds resident little more than what is
// in flight.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvPair.h"
#include "engine/transport/kelv/tests/KelvStreams.h"

namespace {

// Up to size bytes of handle's stream, read 64 KiB at a time, looking away
// for pause after every `every` bytes taken.
std::string receiveLookingAway(int handle, size_t size, size_t every, std::chrono::milliseconds pause) {
    std::string got;
    got.reserve(size);
    std::vector<char> piece(64 << 10);
    while (got.size() < size) {
        const ssize_t n = kelv_recv(handle, piece.data(), piece.size());
        if (n <= 0) break;
        got.append(piece.data(), static_cast<size_t>(n));
        if (got.size() % every < static_cast<size_t>(n)) std::this_thread::sleep_for(pause);
    }
    return got;
}

TEST(KelvLoopback, StreamsArriveWholeInEveryCongestionMode) {
    for (int mode : {MODEST, FAIR, FAIR_FAST_START, AGGRESSIVE}) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{1} << 20}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " size " + std::to_string(size));
            EXPECT_TRUE(kelvtest::streamInProcess(mode, size, static_cast<unsigned>(size + mode)));
            EXPECT_TRUE(kelvtest::streamAcrossProcesses(mode, size, static_cast<unsigned>(size + mode + 7)));
        }
    }
}

// The reader looks away for a moment after every megabyte, as one that
// writes to a slow disk on a busy machine does: the sender waits for room and
// sends nothing twice, on loop-back where nothing is lost. Each
// acknowledgement of what the reader had not taken yet let the sender run on
// past the end of the receiving ring, whose datagrams were dropped and sent
// again once their hole was reported.
TEST(KelvLoopback, AReaderThatFallsBehindCostsTheSenderNoResend) {
    kelvtest::KelvPair pair(FAIR, "127.0.0.1", 0, int64_t{1} << 20);
    ASSERT_TRUE(pair.connected());
    const std::string stream = kelvtest::randomBytes(size_t{24} << 20, 31);
    std::thread writer([&] { EXPECT_EQ(kelvtest::sendAll(pair.server, stream), stream.size()); });
    const std::string got = receiveLookingAway(pair.client, stream.size(), 1 << 20, std::chrono::milliseconds(2));
    writer.join();
    EXPECT_TRUE(got == stream);
    kelv_statistics st{};
    socklen_t length = sizeof(st);
    ASSERT_EQ(kelv_posix_getsockopt(pair.server, 0, KELV_SO_STATISTICS, &st, &length), 0);
    EXPECT_EQ(st.retrans, 0u);
}

// On loop-back a reader that falls behind now and then holds the stream up,
// not the link: the receiver offers the room such a link needs, not three
// quarters of its largest ring, so that a session's ring walks a few
// megabytes of memory and not all of its 64 MiB (each page of which was made
// and zeroed afresh in every session, and the bytes came cold from memory).
TEST(KelvLoopback, AFastLinksReceiverOffersWhatTheLinkNeedsNotItsLargestRing) {
    kelvtest::KelvPair pair(FAIR, "127.0.0.1", 0, int64_t{64} << 20);
    ASSERT_TRUE(pair.connected());
    const std::string stream = kelvtest::randomBytes(size_t{96} << 20, 37);
    std::atomic<uint64_t> widest{0};
    std::thread writer([&] {
        for (size_t done = 0; done < stream.size();) {
            const ssize_t n =
                kelv_send(pair.server, stream.data() + done, std::min<size_t>(1 << 20, stream.size() - done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
            kelv_statistics st{};
            socklen_t length = sizeof(st);
            if (kelv_posix_getsockopt(pair.server, 0, KELV_SO_STATISTICS, &st, &length) == 0) {
                widest = std::max<uint64_t>(widest, st.notifiedRecvBufSizeInBytes);
            }
        }
    });
    const std::string got = receiveLookingAway(pair.client, stream.size(), 8 << 20, std::chrono::milliseconds(5));
    writer.join();
    EXPECT_TRUE(got == stream);
    EXPECT_GT(widest.load(), uint64_t{1} << 20);  // more than the first ring
    EXPECT_LE(widest.load(), uint64_t{16} << 20);
    kelv_statistics st{};
    socklen_t length = sizeof(st);
    ASSERT_EQ(kelv_posix_getsockopt(pair.server, 0, KELV_SO_STATISTICS, &st, &length), 0);
    EXPECT_EQ(st.retrans, 0u);
}

// The bytes of a ring the process holds resident: the pages written so far.
// A ring below 2 MiB comes from malloc, which need not start it on a page,
// and the system looks only at whole pages: the pages it lies on are asked.
uint64_t residentBytesOf(kelv_data_buf& buf) {
    pthread_mutex_lock(&buf.mutex);
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(buf.ring) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(buf.ring) + buf.buf_size;
    std::vector<unsigned char> pages((end - start + page - 1) / page);
    const bool read = ::mincore(reinterpret_cast<void*>(start), end - start, pages.data()) == 0;
    pthread_mutex_unlock(&buf.mutex);
    if (!read) return UINT64_MAX;
    return static_cast<uint64_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; })) *
           static_cast<uint64_t>(page);
}

// A long stream to a reader that looks away now and then, the sender's ring
// as large as it may grow (100 MiB) and its unsent bytes held to the peer's
// window, as the engine holds them: the ring wraps back to its beginning
// within a few megabytes of what is queued, and so holds about that much
// resident (6-9 MiB). Running on 16 MiB past what was queued before it
// wrapped, it held 18-21 MiB resident for the 6 MiB the peer offers.
TEST(KelvLoopback, ASendersRingHoldsResidentLittleMoreThanWhatIsQueued) {
    kelvtest::KelvPair pair(FAIR, "127.0.0.1");
    ASSERT_TRUE(pair.connected());
    const int64_t past = 64 << 10;
    ASSERT_EQ(kelv_posix_setsockopt(pair.server, 0, KELV_SO_NOTSENT_PAST_WINDOW, &past, sizeof(past)), 0);
    // What a ring whose reader fell behind offers, however a busy machine
    // makes the round trips look.
    const int64_t window = 6 << 20;
    ASSERT_EQ(kelv_posix_setsockopt(pair.client, 0, KELV_SO_RCVWND, &window, sizeof(window)), 0);
    const std::string stream = kelvtest::randomBytes(size_t{96} << 20, 41);
    std::thread writer([&] { EXPECT_EQ(kelvtest::sendAll(pair.server, stream), stream.size()); });
    const std::string got = receiveLookingAway(pair.client, stream.size(), 1 << 20, std::chrono::milliseconds(2));
    writer.join();
    EXPECT_TRUE(got == stream);
    kelv_session* sender = kelv_handle_get(pair.server)->session;
    ASSERT_NE(sender, nullptr);
    const uint64_t resident = residentBytesOf(sender->send_buf);
    std::printf("[ figures ] the sender's ring of %zu bytes holds %llu resident\n",
                static_cast<size_t>(sender->send_buf.buf_size), static_cast<unsigned long long>(resident));
    // The system may back the ring with pages of 2 MiB, so the count moves
    // in steps of them: 1-14 MiB in loaded sanitized runs, where the fault
    // held 18-21.
    EXPECT_LT(resident, uint64_t{16} << 20);
}

}  // namespace
