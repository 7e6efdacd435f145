#include "engine/transport/ZyrtSocketUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/signal_manager.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "engine/transport/tests/ZyrtSwungLimit.h"
#include "engine/transport/zyrt_tcp_window.h"

using _zyr::transport::ZyrtSocketUtil;
using _zyr::transport::io::ZyrtIOException;
using _zyr::transport::io::ZyrtTimeoutException;

namespace {

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    return bytes;
}

// Bytes readable on fd within waitMs.
size_t drain(int fd, std::vector<uint8_t>& into, size_t atMost, int waitMs) {
    size_t got = 0;
    uint8_t chunk[65536];
    while (got < atMost) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) break;
        const ssize_t n = ::recv(fd, chunk, std::min(sizeof(chunk), atMost - got), 0);
        if (n <= 0) break;
        into.insert(into.end(), chunk, chunk + n);
        got += static_cast<size_t>(n);
    }
    return got;
}

void writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        ASSERT_GT(n, 0);
        data += n;
        size -= static_cast<size_t>(n);
    }
}

std::string messageOf(const ZyrtIOException& e) {
    return e.what();
}

using Clock = std::chrono::steady_clock;

// Counts the receives that come back with nothing because the socket's
// time-out ran out; onEmpty runs after each.
class CountingSocketUtil : public ZyrtSocketUtil {
public:
    using ZyrtSocketUtil::ZyrtSocketUtil;
    int empty = 0;
    std::function<void()> onEmpty;

protected:
    ssize_t _sys_recv(int sock, uint8_t* data, size_t count, int flags) override {
        const ssize_t n = ZyrtSocketUtil::_sys_recv(sock, data, count, flags);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int error = errno;
            ++empty;
            if (onEmpty) onEmpty();
            errno = error;
        }
        return n;
    }
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(ZyrtSocketUtil, SendsWholeAndInPiecesAndBuffersUntilFull) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    const std::vector<uint8_t> bytes = pattern(300000);

    // Exactly one buffer's worth stays buffered; one byte more pushes it out.
    util.s_send(bytes.data(), 65536, 0);
    std::vector<uint8_t> seen;
    EXPECT_EQ(drain(pair.server, seen, 65536, 50), 0U);
    util.s_send(bytes.data() + 65536, 1, 0);
    EXPECT_EQ(drain(pair.server, seen, 65536, 1000), 65536U);
    // Small pieces coalesce, a large write after them goes out whole.
    size_t at = 65537;
    for (size_t piece : {3U, 1000U, 17U, 150000U}) {
        util.s_send(bytes.data() + at, piece, 0);
        at += piece;
    }
    std::thread reader([&] { drain(pair.server, seen, bytes.size() - 65536, 2000); });
    util.s_send(bytes.data() + at, bytes.size() - at, 0);
    util.s_flush();
    reader.join();
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(util.tx(), static_cast<long long>(bytes.size()));
}

TEST(ZyrtSocketUtil, PiecesTooLargeForTheBufferLeaveWithItInOneRunAndNothingWaitsForTheFlush) {
    using _zyr::transport::ZyrtSendPiece;
    const std::vector<uint8_t> bytes = pattern(200000);
    // Unlimited, and under a limit whose grants end inside the buffered head
    // and inside each piece.
    for (long long limit : {0LL, 1600000LL}) {
        SCOPED_TRACE(limit);
        zyrttest::LoopbackPair pair;
        ZyrtSocketUtil util(pair.client);
        if (limit > 0) util.setBandwidthManagement(limit, limit, nullptr, nullptr, false, false);
        std::vector<uint8_t> seen;
        // Pieces that fit the buffer wait there for the flush.
        util.s_send(bytes.data(), 20, 0);
        const ZyrtSendPiece small[] = {{bytes.data() + 20, 100}, {bytes.data() + 120, 0}, {bytes.data() + 120, 30}};
        util.s_sendv(small, 3, 0);
        EXPECT_EQ(drain(pair.server, seen, bytes.size(), 50), 0U);
        // Larger ones go out behind the buffered head without a flush.
        const ZyrtSendPiece large[] = {{bytes.data() + 150, 70000}, {bytes.data() + 70150, 32}};
        util.s_sendv(large, 2, 0);
        EXPECT_EQ(drain(pair.server, seen, 70182, 3000), 70182U);
        const ZyrtSendPiece rest[] = {{bytes.data() + 70182, 129818}};
        util.s_sendv(rest, 1, 0);
        const size_t left = bytes.size() - seen.size();
        std::thread reader([&] { drain(pair.server, seen, left, 5000); });
        util.s_flush();
        reader.join();
        EXPECT_EQ(seen, bytes);
        EXPECT_EQ(util.tx(), static_cast<long long>(bytes.size()));
    }
}

TEST(ZyrtSocketUtil, ReceivesExactlyWhatIsAskedAndServesTheRestFromItsBuffer) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    const std::vector<uint8_t> bytes = pattern(200000);
    std::thread writer([&] { writeAll(pair.server, bytes.data(), bytes.size()); });
    std::vector<uint8_t> got(bytes.size());
    size_t at = 0;
    for (size_t piece : {4U, 10U, 1U, 70000U, 20000U, 5U}) {
        ASSERT_EQ(util.s_recv(got.data() + at, piece, 0, at == 0), piece);
        at += piece;
    }
    ASSERT_EQ(util.s_recv(got.data() + at, bytes.size() - at, 0, false), bytes.size() - at);
    writer.join();
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(util.rx(), static_cast<long long>(bytes.size()));
    EXPECT_EQ(util.s_recv(got.data(), 0, 0, true), 0U);
}

// Messages read as their headers and then their payload, as the framing
// does: payloads large enough to go straight to the caller's buffer bring
// the next headers with them, the read-ahead shrinks and grows again as
// large and small messages alternate, and no byte is lost or reordered.
TEST(ZyrtSocketUtil, HeadersAndPayloadsOfMessagesArriveWholeInOrder) {
    const size_t HEADERS = 24;
    const size_t payloads[] = {16384, 65536, 300, 40000, 65537, 16383, 200000, 16384, 5, 700, 3000, 12, 9000, 70000};
    size_t total = 0;
    for (size_t payload : payloads) total += HEADERS + payload;
    const std::vector<uint8_t> bytes = pattern(total);
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    std::thread writer([&] { writeAll(pair.server, bytes.data(), bytes.size()); });
    std::vector<uint8_t> got(total);
    size_t at = 0;
    for (size_t payload : payloads) {
        ASSERT_EQ(util.s_recv(got.data() + at, HEADERS, 0, true), HEADERS);
        at += HEADERS;
        ASSERT_EQ(util.s_recv(got.data() + at, payload, 0, false), payload);
        at += payload;
    }
    writer.join();
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(util.rx(), static_cast<long long>(total));
    ::shutdown(pair.server, SHUT_WR);
    EXPECT_EQ(util.s_recv(got.data(), HEADERS, 0, true), 0U);
}

TEST(ZyrtSocketUtil, EndOfStreamBetweenMessagesIsZeroAndInsideOneFails) {
    {
        zyrttest::LoopbackPair pair;
        ZyrtSocketUtil util(pair.client);
        ::shutdown(pair.server, SHUT_WR);
        uint8_t buffer[8];
        EXPECT_EQ(util.s_recv(buffer, sizeof(buffer), 0, true), 0U);
    }
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    writeAll(pair.server, reinterpret_cast<const uint8_t*>("abc"), 3);
    ::shutdown(pair.server, SHUT_WR);
    uint8_t buffer[8];
    try {
        util.s_recv(buffer, sizeof(buffer), 0, true);
        FAIL() << "no exception";
    } catch (const ZyrtIOException& e) {
        EXPECT_NE(messageOf(e).find("Unexpected end of stream in receiving on a socket."), std::string::npos);
    }
}

TEST(ZyrtSocketUtil, TimeOuts) {
    // Nothing moves: the first one-second socket wait in vain ends the call,
    // the time-out counted from the wait's start (counted from its end, a
    // second wait came on top of the time-out).
    {
        zyrttest::LoopbackPair pair;
        CountingSocketUtil util(pair.client);
        util.setTimeout(1, 1);
        EXPECT_EQ(util.getTimeout(), 1U);
        uint8_t buffer[4];
        const auto start = Clock::now();
        try {
            util.s_recv(buffer, sizeof(buffer), 0, true);
            FAIL() << "no exception";
        } catch (const ZyrtTimeoutException&) {
            FAIL() << "not the short mode";
        } catch (const ZyrtIOException& e) {
            EXPECT_NE(messageOf(e).find("A transport on a socket was timed out."), std::string::npos);
        }
        EXPECT_EQ(util.empty, 1);
        EXPECT_GE(secondsSince(start), 0.9);
    }
    // Short mode: a wait for a new message gives control back after its
    // first 0.5 s time-out (the 30 s time-out would end it with
    // ZyrtIOException); inside a message it keeps waiting past one, until
    // the bytes come.
    zyrttest::LoopbackPair pair;
    CountingSocketUtil util(pair.client);
    util.setTimeout(30, 0);
    util.setNoBlockRecvMessagetBoundary();
    uint8_t buffer[4];
    EXPECT_THROW(util.s_recv(buffer, sizeof(buffer), 0, true), ZyrtTimeoutException);
    EXPECT_EQ(util.empty, 1);
    util.onEmpty = [&] {
        if (util.empty == 2) writeAll(pair.server, reinterpret_cast<const uint8_t*>("late"), 4);
    };
    EXPECT_EQ(util.s_recv(buffer, sizeof(buffer), 0, false), 4U);
    EXPECT_EQ(util.empty, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 4), "late");
}

TEST(ZyrtSocketUtil, StopSignalEndsAWaitingReceive) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.setNoBlockRecvMessagetBoundary();
    util.setSignalHandling(true);
    _ZYR__STD_SIGNUM = SIGTERM;
    uint8_t buffer[4];
    try {
        util.s_recv(buffer, sizeof(buffer), 0, false);
        ADD_FAILURE() << "no exception";
    } catch (const _zyr::proto::ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0x9FFD);
    }
    _ZYR__STD_SIGNUM = 0;
}

// A signal that is no stop signal (a stopped and continued process, a
// window change) interrupts a blocked receive or send without ending the
// transport: the call is made again and the bytes arrive whole.
TEST(ZyrtSocketUtil, AnInterruptingSignalIsNoSocketError) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the blocked call returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    const std::vector<uint8_t> bytes = pattern(4 << 20);
    std::vector<uint8_t> got(bytes.size());
    std::atomic<bool> received{false};
    std::thread receiver([&] {
        EXPECT_NO_THROW(util.s_recv(got.data(), got.size(), 0, true));
        received = true;
    });
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size(); at += 65536) {
            writeAll(pair.server, bytes.data() + at, 65536);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 200 && !received; ++i) {
        ::pthread_kill(receiver.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    writer.join();
    receiver.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(got, bytes);
}

TEST(ZyrtSocketUtil, SpeedLimitsGrantTheBytesThatReachTheSocket) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    // 1.6 Mbit/s: 50,000 bytes per quarter second each way.
    util.setBandwidthManagement(1600000, 1600000, nullptr, nullptr, false, false);
    long long send = 0, recv = 0;
    bool manager = true, disabled = true;
    util.queryBandwidthManagement(send, recv, manager, disabled);
    EXPECT_EQ(send, 1600000);
    EXPECT_FALSE(manager);
    EXPECT_FALSE(disabled);
    const std::vector<uint8_t> bytes = pattern(250000);
    std::vector<uint8_t> seen;
    std::thread reader([&] { drain(pair.server, seen, bytes.size(), 3000); });
    const auto start = Clock::now();
    // A buffered head larger than one grant, then a write that goes out
    // behind it: the grants split the head and the write alike.
    util.s_send(bytes.data(), 60000, 0);
    util.s_send(bytes.data() + 60000, bytes.size() - 60000, 0);
    util.s_flush();
    reader.join();
    EXPECT_EQ(seen, bytes);
    EXPECT_GE(secondsSince(start), 0.7);
    EXPECT_EQ(util.limit_tx(), 1600000);

    // Disabled: the same limits are not asked (at 8 kbit/s the bytes would
    // take 250 s).
    const long long acquired = util.acquired_tx();
    EXPECT_EQ(acquired, static_cast<long long>(bytes.size()));
    util.setBandwidthManagement(8000, 8000, nullptr, nullptr, false, true);
    seen.clear();
    std::thread again([&] { drain(pair.server, seen, bytes.size(), 3000); });
    util.s_send(bytes.data(), bytes.size(), 0);
    util.s_flush();
    again.join();
    EXPECT_EQ(seen.size(), bytes.size());
    EXPECT_EQ(util.acquired_tx(), acquired);
}

// A download read at full speed has the system grow the receive buffer and
// the room it offers the peer to megabytes, which no later call takes back.
// Lowered then to 100 kB/s while the peer sends all it may, what the stream
// held and had let the peer send is read at once, as what came under the old
// limit (at the new one its first megabyte took 10 s, every answer of the
// peer's waiting behind it), and what the peer sends past it is read at the
// limit. The room is held from growing meanwhile and the buffer cut as it
// closes: a buffer cut at once to the limit's size dropped what was under
// way, and over WebSocket the peer's resends backed off until the session
// was given up.
TEST(ZyrtSocketUtil, ALoweredLimitReadsWhatCameUnderTheOldOneAtOnceAndHoldsTheRest) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.setBandwidthManagement(-1, -1, nullptr, nullptr, false, false);
    const std::vector<uint8_t> chunk = pattern(1 << 20);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        size_t at = 0;
        while (!stop) {
            pollfd writable{pair.server, POLLOUT, 0};
            if (::poll(&writable, 1, 50) <= 0) continue;
            const ssize_t n = ::send(pair.server, chunk.data() + at, chunk.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) at = (at + static_cast<size_t>(n)) % chunk.size();
        }
    });
    std::vector<uint8_t> into(chunk.size());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(util.s_recv(into.data(), into.size(), 0, true), into.size());
    // The reader falls behind for a moment, as a download's does.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long long rate = 100000;
    util.setBandwidthManagement(rate * 8, rate * 8, nullptr, nullptr, false, false);
    size_t read = 0, lastTwo = 0;
    double megabyteAt = 0;
    const auto lowered = Clock::now();
    for (double at = 0; at < 5; at = secondsSince(lowered)) {
        ASSERT_EQ(util.s_recv(into.data(), 4096, 0, true), 4096u);
        read += 4096;
        if (megabyteAt == 0 && read >= chunk.size()) megabyteAt = secondsSince(lowered);
        if (at >= 3) lastTwo += 4096;
    }
    stop = true;
    peer.join();
    EXPECT_GT(megabyteAt, 0);
    EXPECT_LT(megabyteAt, 1.0);
    EXPECT_LT(lastTwo, 2 * rate * 5 / 4);
}

// An idle session at a byte a second: its peer goes on sending a small
// message now and then (its keep-alives), into the room the system offered
// before the limit and never takes back. A buffer cut at once to the
// limit's size held the memory of a few such segments only and dropped the
// rest, the peer's resends backed off (seven times over 90 s), and once the
// limit was raised the next answer waited for the peer's next resend, 25 s.
// Nothing the peer was let send is dropped, and the raise lets it all be
// read at once.
TEST(ZyrtSocketUtil, ABufferCutForALimitDropsNothingThePeerWasLetSend) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    // As a session sets it: the session's bucket limited, the connection's
    // own not.
    _zyr::transport::ZyrtBandwidthManagedChannelContext session;
    const auto limitTo = [&](long long bitsPerSecond) {
        session.setBandwidthManagement(bitsPerSecond);
        util.setBandwidthManagement(-1, -1, nullptr, &session, false, false);
    };
    limitTo(-1);
    // The session's earlier messages, of the size its answers have.
    const std::vector<uint8_t> answer = pattern(1400);
    std::vector<uint8_t> into(answer.size());
    for (int i = 0; i < 8; ++i) {
        writeAll(pair.server, answer.data(), answer.size());
        ASSERT_EQ(util.s_recv(into.data(), into.size(), 0, true), into.size());
    }
    limitTo(8);
    const std::vector<uint8_t> message = pattern(40);
    const int sent = 600;
    std::atomic<bool> raised{false};
    std::atomic<double> readAfterRaise{-1};
    Clock::time_point raisedAt;
    std::thread reader([&] {
        std::vector<uint8_t> all(sent * message.size());
        if (util.s_recv(all.data(), all.size(), 0, true) == all.size() && raised)
            readAfterRaise = secondsSince(raisedAt);
    });
    // The reader waits on the socket, the limit in force, before the peer
    // sends again: the session was idle when the limit came.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (int i = 0; i < sent; ++i) {
        writeAll(pair.server, message.data(), message.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof(memory);
    ASSERT_EQ(::getsockopt(pair.client, SOL_SOCKET, SO_MEMINFO, memory, &length), 0);
    tcp_info info{};
    length = sizeof(info);
    ASSERT_EQ(::getsockopt(pair.server, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
    raisedAt = Clock::now();
    raised = true;
    limitTo(-1);
    reader.join();
    EXPECT_EQ(memory[SK_MEMINFO_DROPS], 0u);
    EXPECT_EQ(info.tcpi_total_retrans, 0u);
    EXPECT_GE(readAfterRaise, 0);
    EXPECT_LT(readAfterRaise, 1.0) << readAfterRaise;
}

// A slow link's sends keep within half the window its peer offers however
// fast its drain read a moment before: the cancel of one of two limited
// downloads has the peer read that one's last data without grants, at
// megabytes a second, which lifted the bound with the highest mark; the
// writes that followed grew one segment of the system's largest size
// (41 KB), which the peer's window, back at its limit's 30 KB, never took
// whole, and the other download stood still while the uploads' segments
// put off the system's probes (over WebSocket with TLS, 3 of 60 loaded
// runs took 54-176 kB in 5 s at 100 kB/s).
TEST(ZyrtSocketUtil, ASlowLinksSendsKeepWithinThePeersWindowAfterAFastDrainAndWhileItIsClosed) {
    struct Sending : ZyrtSocketUtil {
        using ZyrtSocketUtil::ZyrtSocketUtil;
        // The bound of the next send after a drain of the rate, the window
        // the peer offers looked at.
        size_t segmentAfter(int sock, int64_t bytesPerSecond) {
            uint64_t delivered = 0, waiting = 0;
            if (!_tcp_delivered(sock, 0, delivered, waiting)) return SIZE_MAX;
            _sys_hold_unsent(sock, bytesPerSecond);
            return _segmentShare();
        }
    };
    zyrttest::LoopbackPair pair;
    // The peer's receive buffer as a limit of 100 kB/s cuts it; the window
    // it then offers is told by its answer to a write.
    const int cut = 16 << 10;
    ASSERT_EQ(::setsockopt(pair.server, SOL_SOCKET, SO_RCVBUF, &cut, sizeof cut), 0);
    const int sock = pair.client;
    Sending util(sock);
    const std::vector<uint8_t> message = pattern(1000);
    ASSERT_EQ(::send(sock, message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
    std::vector<uint8_t> into(message.size());
    ASSERT_EQ(::recv(pair.server, into.data(), into.size(), MSG_WAITALL), static_cast<ssize_t>(into.size()));
    uint64_t unsent = 0, window = 0;
    ASSERT_EQ(zyrt_tcp_peer_window(sock, &unsent, &window), 0);
    ASSERT_GT(window, 0u);
    for (const int64_t rate : {100000LL, 16LL << 20}) {
        const size_t segment = util.segmentAfter(sock, rate);
        EXPECT_GT(segment, 0u) << rate;
        EXPECT_LE(segment, std::max<size_t>(window / 2, 4 << 10)) << rate;
    }
    // Nor is the bound lifted while the window is closed: a peer that stops
    // reading for a moment (a loaded machine's reader at its limit) opens
    // it again no wider than before, and a segment grown meanwhile to the
    // system's largest (40,960 bytes) never went (a WebSocket download
    // with TLS beside uploads took nothing for seconds).
    const std::vector<uint8_t> fill = pattern(4 << 10);
    while (::send(sock, fill.data(), fill.size(), MSG_DONTWAIT) > 0) {}
    uint64_t closed = window;
    for (int look = 0; look < 500 && closed != 0; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(zyrt_tcp_peer_window(sock, &unsent, &closed), 0);
    }
    ASSERT_EQ(closed, 0u);
    const size_t segment = util.segmentAfter(sock, 100000);
    EXPECT_GT(segment, 0u);
    EXPECT_LE(segment, std::max<size_t>(window / 2, 4 << 10));
}

// A receive limit lowered and raised again twenty times a second never lets
// more in than the higher of the two: what the socket held at each lowering
// was read without a grant, as the old limit's, every time, and a reader
// swung between 100 and 200 kB/s read 1.2 times the higher.
TEST(ZyrtSocketUtil, ALimitSwungUpAndDownHoldsTheHigherOfItsValues) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    const std::vector<uint8_t> chunk = pattern(1 << 20);
    const long long low = 100000, high = 200000;
    const double rate = zyrttest::readRateWhileTheLimitSwings(util, low, high, [&](const std::atomic<bool>& stop) {
        for (size_t at = 0; !stop;) {
            pollfd writable{pair.server, POLLOUT, 0};
            if (::poll(&writable, 1, 50) <= 0) continue;
            const ssize_t n = ::send(pair.server, chunk.data() + at, chunk.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) at = (at + static_cast<size_t>(n)) % chunk.size();
        }
    });
    EXPECT_LT(rate, 1.05 * high) << rate;
    EXPECT_GT(rate, 0.5 * low);
}

// At 80 kbit/s (2,500 bytes a quarter second) a megabyte would take 100 s
// to send. An exemption set while a send waits for its grants lets it
// finish at once, and leaves a receive at the limit: 20,000 bytes take some
// 2 s. Once it ends, the limit holds again over sending: what was sent
// while exempt is paid first, and at 8 Mbit/s (a megabyte a second) a send
// after a megabyte sent exempt waits most of a second for it.
TEST(ZyrtSocketUtil, AnExemptionEndsTheWaitsForSendingBandwidthAtOnce) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.setBandwidthManagement(80000, 80000, nullptr, nullptr, false, false);
    const std::vector<uint8_t> bytes = pattern(1 << 20);
    std::vector<uint8_t> seen;
    std::vector<uint8_t> got(20000);
    std::atomic<int> done{0};
    std::thread reader([&] { drain(pair.server, seen, bytes.size(), 20000); });
    std::thread writer([&] { writeAll(pair.server, bytes.data(), got.size()); });
    std::thread sender([&] {
        util.s_send(bytes.data(), bytes.size(), 0);
        util.s_flush();
        ++done;
    });
    const auto receiving = Clock::now();
    std::thread receiver([&] { util.s_recv(got.data(), got.size(), 0, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(done.load(), 0);
    const auto start = Clock::now();
    util.setBandwidthExempt(true);
    sender.join();
    // Still waiting for grants, the send would need 100 s; the megabyte
    // itself crosses the loopback in milliseconds, even on a loaded machine.
    EXPECT_LT(secondsSince(start), 5.0);
    receiver.join();
    EXPECT_GE(secondsSince(receiving), 1.5);
    writer.join();
    reader.join();
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + got.size()), got);

    util.setBandwidthExempt(false);
    util.setBandwidthManagement(8000000, 8000000, nullptr, nullptr, false, false);
    seen.clear();
    std::thread owed([&] { drain(pair.server, seen, bytes.size(), 20000); });
    util.setBandwidthExempt(true);
    util.s_send(bytes.data(), bytes.size(), 0);
    util.s_flush();
    owed.join();
    util.setBandwidthExempt(false);
    ASSERT_EQ(seen, bytes);
    seen.clear();
    std::thread again([&] { drain(pair.server, seen, 20000, 20000); });
    const auto limited = Clock::now();
    util.s_send(bytes.data(), 20000, 0);
    util.s_flush();
    again.join();
    EXPECT_EQ(seen.size(), 20000U);
    EXPECT_GE(secondsSince(limited), 0.75);
}

TEST(ZyrtSocketUtil, ClosingWhileAReceiveIsBlockedNeverReachesAReusedDescriptor) {
    zyrttest::LoopbackPair pair;
    auto util = std::make_unique<ZyrtSocketUtil>(pair.client);
    const int number = pair.client;
    std::atomic<bool> returned{false};
    std::thread receiver([&] {
        uint8_t buffer[16];
        try {
            util->s_recv(buffer, sizeof(buffer), 0, true);
        } catch (const ZyrtIOException&) {}
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The receive has no time-out: only the close ends it.
    util->s_just_close();
    receiver.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(util->s_is_closed());

    // The number comes back for the next descriptor; the closed utility must
    // not touch it.
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    EXPECT_TRUE(pipeEnds[0] == number || pipeEnds[1] == number);
    const uint8_t byte = 1;
    util->s_send(&byte, 1, 0);
    try {
        util->s_flush();
        ADD_FAILURE() << "no exception";
    } catch (const ZyrtIOException& e) {
        EXPECT_NE(messageOf(e).find("No socket is bound at _send."), std::string::npos);
    }
    uint8_t in[1];
    EXPECT_THROW(util->s_recv(in, 1, 0, true), ZyrtIOException);
    util->s_just_close();
    util.reset();
    EXPECT_EQ(::fcntl(number, F_GETFD), FD_CLOEXEC);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// At a limit of nothing a call waits for a grant that never comes; a close
// (a connect's abort, a session's end) ends the wait, and the call fails
// on the closed socket. Each waited for ever, and the close for it.
TEST(ZyrtSocketUtil, ClosingEndsTheCallsWaitingForBandwidthAtALimitOfNothing) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.setBandwidthManagement(0, 0, nullptr, nullptr, false, false);
    const std::vector<uint8_t> bytes = pattern(1000);
    std::atomic<int> ended{0};
    std::thread receiver([&] {
        uint8_t buffer[16];
        EXPECT_THROW(util.s_recv(buffer, sizeof(buffer), 0, true), ZyrtIOException);
        ++ended;
    });
    std::thread sender([&] {
        try {
            util.s_send(bytes.data(), bytes.size(), 0);
            util.s_flush();
            ADD_FAILURE() << "sent through a closed socket";
        } catch (const ZyrtIOException&) {}
        ++ended;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ended.load(), 0);
    std::thread closer([&] { util.s_just_close(); });
    const auto start = Clock::now();
    while (ended.load() < 2 && secondsSince(start) < 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ended.load(), 2);
    if (ended.load() < 2) {
        // Lets the waits go so that the test ends.
        util.setBandwidthManagement(-1, -1, nullptr, nullptr, false, true);
    }
    receiver.join();
    sender.join();
    closer.join();
    EXPECT_TRUE(util.s_is_closed());
}

// A descriptor the utility does not own (the accepting side's connection)
// is shut down by every close, so that the peer sees the end and blocked
// calls return, but closed only by its owner: the number is never freed
// while the owner still holds it.
TEST(ZyrtSocketUtil, ClosesOfADescriptorItDoesNotOwnLeaveItToTheOwner) {
    for (const bool orderly : {false, true}) {
        SCOPED_TRACE(orderly ? "s_close" : "s_just_close");
        zyrttest::LoopbackPair pair;
        {
            ZyrtSocketUtil util(pair.client);
            util.setCloseOnDestruct(false);
            if (orderly) {
                util.notifySenderFinished();
                util.s_close(false, false);
            } else {
                util.s_just_close();
            }
            EXPECT_TRUE(util.s_is_closed());
            util.s_just_close();
        }
        EXPECT_NE(::fcntl(pair.client, F_GETFD), -1) << "the owner's descriptor was closed";
        char byte = 0;
        EXPECT_EQ(::recv(pair.server, &byte, 1, 0), 0) << "the peer did not see the end";
        EXPECT_EQ(::close(pair.client), 0);
    }
}

TEST(ZyrtSocketUtil, OrderlyCloseWaitsForTheSenderAndFlushes) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    util.s_send("tail", 4, 0);
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        util.notifySenderFinished();
    });
    const auto start = Clock::now();
    util.s_close(false, true);
    EXPECT_GE(secondsSince(start), 0.09);
    sender.join();
    std::vector<uint8_t> seen;
    EXPECT_EQ(drain(pair.server, seen, 10, 1000), 4U);
    EXPECT_TRUE(util.s_is_closed());
}

TEST(ZyrtSocketUtil, DescribesTheConnection) {
    zyrttest::LoopbackPair pair;
    ZyrtSocketUtil util(pair.client);
    std::string protocol, local, peer;
    util.queryTransportEndPointDescription(protocol, local, peer);
    EXPECT_EQ(protocol, "TCP");
    const unsigned short localPort = ZyrtSocketUtil::_get_sockport(pair.client);
    EXPECT_EQ(local, "127.0.0.1:" + std::to_string(localPort));
    EXPECT_EQ(peer, "127.0.0.1:" + std::to_string(ZyrtSocketUtil::_get_peerport(pair.client)));
    EXPECT_TRUE(util.hasPorts(localPort));
    EXPECT_FALSE(util.hasPorts(ZyrtSocketUtil::_get_peerport(pair.client)));
    const int unconnected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(ZyrtSocketUtil::_get_peername(unconnected), "");
    ::close(unconnected);
    // The ends of a local socket pair have no address to name, and the
    // utility still carries bytes over them.
    zyrttest::SocketPair ends;
    ZyrtSocketUtil overPair(ends.client);
    overPair.queryTransportEndPointDescription(protocol, local, peer);
    EXPECT_EQ(local + peer, "");
    overPair.s_send("ab", 2, 0);
    overPair.s_flush();
    std::vector<uint8_t> seen;
    EXPECT_EQ(drain(ends.server, seen, 2, 1000), 2U);
}

// What the peer pipelined and this side never read would turn the close into
// a reset; drained first, the close ends the stream cleanly after the last
// bytes sent.
TEST(ZyrtSocketUtil, ShutdownAndDrainLetsThePeerReadTheLastBytesAndTheEnd) {
    zyrttest::LoopbackPair pair;
    const std::vector<uint8_t> pipelined = pattern(200000);
    std::thread peerWrites([&] { writeAll(pair.server, pipelined.data(), pipelined.size()); });
    auto util = std::make_unique<ZyrtSocketUtil>(pair.client);
    util->s_send("refused", 7, 0);
    util->s_flush();
    std::vector<uint8_t> seen;
    std::thread peerReads([&] {
        peerWrites.join();
        drain(pair.server, seen, 100, 5000);
        ::shutdown(pair.server, SHUT_WR);
    });
    // An hour's limit: the drain ends at the peer's end.
    util->s_shutdown_and_drain(std::chrono::hours(1), 1 << 20);
    peerReads.join();
    util.reset();
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "refused");
    char after = 0;
    EXPECT_EQ(::recv(pair.server, &after, 1, 0), 0) << "a reset instead of the end: errno " << errno;
}

TEST(ZyrtSocketUtil, ShutdownAndDrainIsBoundedInTimeAndBytes) {
    struct Case {
        const char* name;
        bool peerKeepsSending;
        std::chrono::milliseconds limit;
        size_t most;
        double atLeast;  // seconds the drain waits
    };
    const Case cases[] = {
        {"silent peer", false, std::chrono::milliseconds(200), 1 << 20, 0.15},
        {"endless peer, time", true, std::chrono::milliseconds(200), size_t(1) << 40, 0.15},
        {"endless peer, bytes", true, std::chrono::hours(1), 1 << 20, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyrttest::LoopbackPair pair;
        std::atomic<bool> stop{false};
        std::thread peer([&] {
            const std::vector<uint8_t> chunk = pattern(65536);
            while (c.peerKeepsSending && !stop) {
                if (::send(pair.server, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
            }
        });
        ZyrtSocketUtil util(pair.client);
        const auto start = Clock::now();
        util.s_shutdown_and_drain(c.limit, c.most);
        // Returning at all shows the bound: the silent peer never ends and
        // the endless one sends until it is stopped.
        EXPECT_GE(secondsSince(start), c.atLeast);
        stop = true;
        util.s_just_close();
        peer.join();
    }
}
