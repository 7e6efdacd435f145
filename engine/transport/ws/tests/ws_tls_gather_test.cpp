#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/transport/ws/ws_tls_gather.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The filter over one end of a non-blocking socket pair with a small send
// buffer; the test reads the other end.
class WsTlsGather : public ::testing::Test {
protected:
    void open(size_t capacity) {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        writer = fds[0];
        reader = fds[1];
        const int small = 16384;
        setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        gather = ws_tls_gather_new(capacity);
        ASSERT_NE(gather, nullptr);
        BIO_push(gather, BIO_new_socket(writer, BIO_NOCLOSE));
    }
    void TearDown() override {
        BIO_free_all(gather);
        if (writer >= 0) close(writer);
        if (reader >= 0) close(reader);
    }
    // Everything the reading end has now.
    Bytes drain() {
        Bytes got;
        uint8_t piece[65536];
        ssize_t n;
        while ((n = recv(reader, piece, sizeof(piece), MSG_DONTWAIT)) > 0) got.insert(got.end(), piece, piece + n);
        return got;
    }
    // Writes bytes whole, draining the reader into seen whenever the filter
    // asks to be retried, as TLS retries the same record.
    void writeAll(const Bytes& bytes, Bytes& seen) {
        const int length = static_cast<int>(bytes.size());
        int n;
        while ((n = BIO_write(gather, bytes.data(), length)) != length) {
            ASSERT_EQ(n, -1);
            ASSERT_TRUE(BIO_should_retry(gather) && BIO_should_write(gather));
            const Bytes got = drain();
            seen.insert(seen.end(), got.begin(), got.end());
        }
    }
    static Bytes record(size_t length, uint8_t seed) {
        Bytes b(length);
        for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
        return b;
    }
    BIO* gather = nullptr;
    int writer = -1;
    int reader = -1;
};

TEST_F(WsTlsGather, ABatchIsHeldUntilItsEndAndWritesOutsideOnePassStraightOn) {
    open(65536);
    Bytes expected;
    ws_tls_gather_begin(gather);
    for (uint8_t seed : {1, 2, 3}) {
        const Bytes r = record(1000 + seed, seed);
        ASSERT_EQ(BIO_write(gather, r.data(), static_cast<int>(r.size())), static_cast<int>(r.size()));
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(ws_tls_gather_held(gather), expected.size());
    EXPECT_EQ(BIO_ctrl_wpending(gather), expected.size());
    EXPECT_EQ(ws_tls_gather_end(gather), 1);
    EXPECT_EQ(ws_tls_gather_held(gather), 0u);
    EXPECT_EQ(drain(), expected);
    const Bytes alone = record(10, 9);
    ASSERT_EQ(BIO_write(gather, alone.data(), 10), 10);
    EXPECT_EQ(drain(), alone);
}

// A batch of a megabyte through a filter of a sixteenth of that over a socket
// that takes a few kilobytes at a time: the filter writes as it fills, asks
// for a retry when the socket is full, keeps what the socket left at the
// batch's end, holds back a later write until that is out, and loses or
// reorders nothing; a flush gets the rest out once the reader has drained.
TEST_F(WsTlsGather, AFullSocketKeepsEveryByteInOrder) {
    open(65536);
    Bytes expected;
    Bytes seen;
    ws_tls_gather_begin(gather);
    for (int i = 0; i < 64; ++i) {
        const Bytes r = record(16406, static_cast<uint8_t>(i));
        writeAll(r, seen);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(ws_tls_gather_end(gather), 0);
    EXPECT_GT(ws_tls_gather_held(gather), 0u);
    const Bytes after = record(300, 77);
    EXPECT_EQ(BIO_write(gather, after.data(), 300), -1);
    EXPECT_TRUE(BIO_should_retry(gather));
    for (int turns = 0; ws_tls_gather_flush(gather) == 0; ++turns) {
        ASSERT_LT(turns, 100000);
        const Bytes got = drain();
        seen.insert(seen.end(), got.begin(), got.end());
    }
    writeAll(after, seen);
    expected.insert(expected.end(), after.begin(), after.end());
    const Bytes rest = drain();
    seen.insert(seen.end(), rest.begin(), rest.end());
    EXPECT_EQ(seen, expected);
}

TEST_F(WsTlsGather, AFlushRequestWritesWhatIsHeldAndAFailedSocketIsAnError) {
    open(65536);
    ws_tls_gather_begin(gather);
    const Bytes r = record(500, 5);
    ASSERT_EQ(BIO_write(gather, r.data(), 500), 500);
    EXPECT_EQ(BIO_flush(gather), 1);
    EXPECT_EQ(drain(), r);
    ASSERT_EQ(BIO_write(gather, r.data(), 500), 500);
    close(reader);
    reader = -1;
    // The socket's write to a closed peer fails with EPIPE, not the signal.
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(ws_tls_gather_end(gather), -1);
    signal(SIGPIPE, previous);
    EXPECT_FALSE(BIO_should_retry(gather));
}

}  // namespace
