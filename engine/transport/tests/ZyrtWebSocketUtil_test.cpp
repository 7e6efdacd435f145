#include "engine/transport/ZyrtWebSocketUtil.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "engine/transport/tests/ZyrtSwungLimit.h"
#include "engine/transport/ws/ws_api.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/TempDir.h"

using _zyr::transport::ZyrtTxCtrlEndPointUtil;
using _zyr::transport::ZyrtWebSocketUtil;

namespace {

class ZyrtWebSocketUtilOptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ZyrtWebSocketUtil::_init_openssl_options(); }
};

struct Option {
    const char* name;
    uint32_t bits;    // the value the option has in OpenSSL 3
    uint64_t header;  // the value in the <openssl/ssl.h> we build with
};

const Option kOptions[] = {
    {"SSL_OP_SAFARI_ECDHE_ECDSA_BUG", 0x00000040, SSL_OP_SAFARI_ECDHE_ECDSA_BUG},
    {"SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS", 0x00000800, SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS},
    {"SSL_OP_TLSEXT_PADDING", 0x00000010, SSL_OP_TLSEXT_PADDING},
    {"SSL_OP_ALL", 0x80000850, SSL_OP_ALL},
    {"SSL_OP_TLS_ROLLBACK_BUG", 0x00800000, SSL_OP_TLS_ROLLBACK_BUG},
    {"SSL_OP_CIPHER_SERVER_PREFERENCE", 0x00400000, SSL_OP_CIPHER_SERVER_PREFERENCE},
    {"SSL_OP_NO_SSLv3", 0x02000000, SSL_OP_NO_SSLv3},
    {"SSL_OP_NO_TLSv1", 0x04000000, SSL_OP_NO_TLSv1},
    {"SSL_OP_NO_TLSv1_1", 0x10000000, SSL_OP_NO_TLSv1_1},
    {"SSL_OP_NO_TLSv1_2", 0x08000000, SSL_OP_NO_TLSv1_2},
    {"SSL_OP_NO_TLSv1_3", 0x20000000, SSL_OP_NO_TLSv1_3},
    {"SSL_OP_NO_DTLSv1", 0x04000000, SSL_OP_NO_DTLSv1},
    {"SSL_OP_NO_DTLSv1_2", 0x08000000, SSL_OP_NO_DTLSv1_2},
    {"SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION", 0x00010000, SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION},
    {"SSL_OP_NO_COMPRESSION", 0x00020000, SSL_OP_NO_COMPRESSION},
    {"SSL_OP_NO_QUERY_MTU", 0x00001000, SSL_OP_NO_QUERY_MTU},
    {"SSL_OP_COOKIE_EXCHANGE", 0x00002000, SSL_OP_COOKIE_EXCHANGE},
    {"SSL_OP_NO_TICKET", 0x00004000, SSL_OP_NO_TICKET},
    {"SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION", 0x00040000, SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION},
    {"SSL_OP_LEGACY_SERVER_CONNECT", 0x00000004, SSL_OP_LEGACY_SERVER_CONNECT},
    {"SSL_OP_NO_ENCRYPT_THEN_MAC", 0x00080000, SSL_OP_NO_ENCRYPT_THEN_MAC},
    {"SSL_OP_NO_RENEGOTIATION", 0x40000000, SSL_OP_NO_RENEGOTIATION},
    {"SSL_OP_ALLOW_NO_DHE_KEX", 0x00000400, SSL_OP_ALLOW_NO_DHE_KEX},
    {"SSL_OP_PRIORITIZE_CHACHA", 0x00200000, SSL_OP_PRIORITIZE_CHACHA},
    {"SSL_OP_ENABLE_MIDDLEBOX_COMPAT", 0x00100000, SSL_OP_ENABLE_MIDDLEBOX_COMPAT},
    {"SSL_OP_NO_ANTI_REPLAY", 0x01000000, SSL_OP_NO_ANTI_REPLAY},
};

void expectTable() {
    for (const Option& o : kOptions) {
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_option(o.name), o.bits) << o.name;
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_option(o.name), o.header) << o.name;
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_options(o.name), o.bits) << o.name;
    }
}

TEST_F(ZyrtWebSocketUtilOptions, EveryNameHasItsOpenSSLBits) {
    expectTable();
}

TEST_F(ZyrtWebSocketUtilOptions, FillingAgainChangesNothing) {
    ZyrtWebSocketUtil::_init_openssl_options();
    ZyrtWebSocketUtil::_init_openssl_options();
    expectTable();
}

TEST_F(ZyrtWebSocketUtilOptions, NameListsAreJoinedByColons) {
    struct Case {
        const char* names;
        uint32_t bits;
    };
    for (const Case& c :
         {Case{"SSL_OP_NO_SSLv3:SSL_OP_NO_TLSv1", 0x06000000}, Case{"SSL_OP_ALL::SSL_OP_NO_TICKET:", 0x80004850},
          Case{":SSL_OP_NO_TLSv1_3", 0x20000000}, Case{"SSL_OP_NO_TLSv1:SSL_OP_NO_DTLSv1", 0x04000000},
          Case{"SSL_OP_NO_TICKET:SSL_OP_NO_SUCH_THING", 0x00004000}, Case{"ssl_op_no_ticket", 0},
          Case{"SSL_OP_NO_TICKET ", 0}, Case{"SSL_OP_NO_SUCH_THING", 0}, Case{"", 0}, Case{":::", 0}}) {
        EXPECT_EQ(ZyrtWebSocketUtil::_get_openssl_options(c.names), c.bits) << c.names;
    }
}

// OpenSSL's own configuration commands name the same bits.
TEST_F(ZyrtWebSocketUtilOptions, AgreesWithOpenSSLConfigurationCommands) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(ctx);
    SSL_CTX_clear_options(ctx.get(), ~static_cast<uint64_t>(0));
    std::unique_ptr<SSL_CONF_CTX, decltype(&SSL_CONF_CTX_free)> conf(SSL_CONF_CTX_new(), SSL_CONF_CTX_free);
    ASSERT_TRUE(conf);
    SSL_CONF_CTX_set_flags(conf.get(), SSL_CONF_FLAG_FILE | SSL_CONF_FLAG_CLIENT);
    SSL_CONF_CTX_set_ssl_ctx(conf.get(), ctx.get());
    ASSERT_EQ(SSL_CONF_cmd(conf.get(), "Options",
                           "Bugs,-SessionTicket,-Compression,-EncryptThenMac,PrioritizeChaCha,"
                           "MiddleboxCompat,AntiReplay,UnsafeLegacyRenegotiation"),
              2);
    ASSERT_EQ(SSL_CONF_cmd(conf.get(), "Options", "-AntiReplay"), 2);
    ASSERT_EQ(SSL_CONF_CTX_finish(conf.get()), 1);
    EXPECT_EQ(SSL_CTX_get_options(ctx.get()),
              ZyrtWebSocketUtil::_get_openssl_options(
                  "SSL_OP_ALL:SSL_OP_NO_TICKET:SSL_OP_NO_COMPRESSION:SSL_OP_NO_ENCRYPT_THEN_MAC:"
                  "SSL_OP_PRIORITIZE_CHACHA:SSL_OP_ENABLE_MIDDLEBOX_COMPAT:SSL_OP_NO_ANTI_REPLAY:"
                  "SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION"));
}

// A connected pair of WebSocket sessions over loopback: our client and the
// session our listener accepted.
struct WsPair {
    int client = -1;
    int server = -1;
    WsPair() {
        static ws_instance* listener = nullptr;
        static int port = 0;
        if (listener == nullptr) {
            for (port = 42000 + (getpid() % 2000); listener == nullptr && port < 65000; port += 7) {
                listener = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(port), 0, 0, nullptr, nullptr,
                                                   nullptr, nullptr, 0);
            }
            port -= 7;
        }
        ws_instance* instance =
            ws_client_instance_init(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
        std::thread connecting(
            [&] { client = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(port), nullptr, nullptr); });
        server = ws_accept(listener, nullptr, nullptr);
        connecting.join();
        ws_instance_release(instance);
    }
};

TEST(ZyrtWebSocketUtilStream, CarriesBytesThroughTheDispatcher) {
    WsPair pair;
    ASSERT_GE(pair.client, 0);
    ASSERT_GE(pair.server, 0);
    ZyrtTxCtrlEndPointUtil sender(new ZyrtWebSocketUtil(pair.client, false));
    ZyrtTxCtrlEndPointUtil receiver(new ZyrtWebSocketUtil(pair.server, false));
    EXPECT_TRUE(sender.isWebSocket());
    EXPECT_FALSE(sender.isSocket());
    EXPECT_EQ(sender.getWebSock(), pair.client);
    EXPECT_EQ(sender.getSock(), -1);
    std::string protocol, local, peer;
    sender.queryTransportEndPointDescription(protocol, local, peer);
    EXPECT_EQ(protocol, "WS");
    EXPECT_EQ(local.rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(peer.rfind("127.0.0.1:", 0), 0u);
    const unsigned short localPort = static_cast<unsigned short>(std::stoi(local.substr(10)));
    EXPECT_TRUE(sender.isWebSocketWithPorts(localPort));
    EXPECT_FALSE(sender.isSocketWithPorts(localPort));
    sender.setTimeout(16, 0);
    EXPECT_EQ(sender.getTimeout(), 16u);

    std::vector<unsigned char> sent(3 << 20);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    std::thread writing([&] {
        sender.s_send(sent.data(), sent.size(), 0);
        sender.s_flush();
    });
    std::vector<unsigned char> got(sent.size());
    EXPECT_EQ(receiver.s_recv(got.data(), got.size(), 0, true), got.size());
    writing.join();
    EXPECT_EQ(got, sent);
    EXPECT_EQ(receiver.rx(), static_cast<long long>(sent.size()));

    // The short receive time-out ends a wait at a message boundary.
    receiver.setTimeout(16, 0);
    receiver.setNoBlockRecvMessageBoundary();
    unsigned char byte = 0;
    EXPECT_THROW(receiver.s_recv(&byte, 1, 0, true), _zyr::transport::io::ZyrtTimeoutException);

    // An orderly close: the receiver reads the last bytes, then the end.
    sender.s_send("end", 3, 0);
    sender.notifySenderFinished();
    sender.s_close(false, false);
    EXPECT_TRUE(sender.s_is_closed());
    char tail[3];
    EXPECT_EQ(receiver.s_recv(tail, 3, 0, false), 3u);
    EXPECT_EQ(std::string(tail, 3), "end");
    // Then the end of the stream (the close may still be on its way).
    size_t end = 1;
    for (int tries = 0; tries < 20 && end != 0; ++tries) {
        try {
            end = receiver.s_recv(tail, 1, 0, true);
        } catch (const _zyr::transport::io::ZyrtTimeoutException&) {}
    }
    EXPECT_EQ(end, 0u);
    receiver.s_send("x", 1, 0);
    EXPECT_THROW(receiver.s_flush(), _zyr::transport::io::ZyrtIOException);
}

TEST(ZyrtWebSocketUtilStream, StaticHelpersOnOddHandles) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(ZyrtWebSocketUtil::_get_sockname_via_tcp(fds[0]), "");
    ::close(fds[0]);
    ::close(fds[1]);
    const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_THROW(ZyrtWebSocketUtil::_get_peername_via_tcp(unconnected), sefo::_rt::SefoStdException);
    ::close(unconnected);
    EXPECT_EQ(ZyrtWebSocketUtil::_get_ssl_cipher_name(-1), "");
    EXPECT_EQ(ZyrtWebSocketUtil::_get_ssl_cipher_description(-1), "");
    EXPECT_EQ(ZyrtWebSocketUtil::_get_protoname(true), "WSS");
    EXPECT_EQ(ZyrtWebSocketUtil::_get_protoname(false), "WS");
    int error = 0;
    EXPECT_EQ(ZyrtWebSocketUtil::_set_timeout(-5, 0, 3, "for creating connection", &error), 0);
    EXPECT_EQ(ZyrtWebSocketUtil::_set_timeout(-5, 10, 3, "for creating connection", &error), -1);
}

TEST(ZyrtWebSocketUtilStream, WritesTheWebSocketFileWithTheTcpColumns) {
    zyrtest::TempDir dir;
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(dir.file("stat"));
    parameters.setTransportRecording(true, false, false, 0, 0, "");
    WsPair pair;
    ASSERT_GE(pair.client, 0);
    ZyrtWebSocketUtil sender(pair.client, false);
    ZyrtWebSocketUtil receiver(pair.server, false);
    sender.setupStatisticsRecording(1, parameters);
    const std::string destination = sender.getStatisticsRecordingDestination();
    EXPECT_NE(destination.find("transport.ws"), std::string::npos);
    sender.s_send("12345", 5, 0);
    sender.s_flush();
    EXPECT_TRUE(sender.runStatisticsRecording(nullptr, true));
    sender.teardownStatisticsRecording();
    std::vector<std::string> file;
    std::istringstream in(zyrtest::readFile(destination));
    for (std::string line; std::getline(in, line);) file.push_back(line);
    ASSERT_EQ(file.size(), 5U);
    EXPECT_NE(file[1].find(", Local 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(file[2], _zyr::transport::ZyrtSocketUtilStatisticsDefaultListener::HEADER_);
    // Window, round trip and retransmissions: 0, as for TCP.
    EXPECT_NE(file[4].find(", 5, 0, 5, 0, 0, 0, 0, "), std::string::npos) << file[4];
}

// What a WebSocket connection drains reads as what its peer takes: a peer
// that reads as fast as it can reads as about what went, one that reads
// 200 kB/s behind small buffers as 200 kB/s, and one that read 2 MB/s and
// then 100 kB/s as 100 kB/s within a second, not as what the session's send
// ring, the library and the socket took in at once, nor as the pace before.
// The send ring holds the frame of every send that just returned, which is
// no sign of the link: a connection read as holding something all the time
// never showed its pace, and the first 20 ms of a fast one (4 MB/s) held for
// the whole of a 1 GiB download.
TEST(ZyrtWebSocketUtilStream, TheDrainRateIsWhatThePeerTakes) {
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;
    struct Case {
        const char* peer;
        int64_t before;  // bytes a second the peer reads at first (0 as fast as it can) ...
        Ms switched;     // ... for this long, then
        int64_t pace;    // this many
        Ms lasting;      // for this long
    };
    for (const Case& c : {Case{"fast", 0, Ms(0), 0, Ms(600)}, Case{"200 kB/s", 0, Ms(0), 200000, Ms(2500)},
                          Case{"2 MB/s, then 100 kB/s", 2000000, Ms(1000), 100000, Ms(1500)}}) {
        SCOPED_TRACE(c.peer);
        WsPair pair;
        ASSERT_GE(pair.client, 0);
        ASSERT_GE(pair.server, 0);
        if (c.pace > 0) {
            const unsigned long long mark = 8 << 10;
            ASSERT_EQ(ws_setsockopt(pair.server, WS_SO_RCVMARK, &mark, sizeof(mark)), 0);
            const int buffer = 16 << 10;
            ASSERT_EQ(::setsockopt(ws_get_tcp_sock(pair.server), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer)), 0);
        }
        ZyrtTxCtrlEndPointUtil sender(new ZyrtWebSocketUtil(pair.client, false));
        sender.setTimeout(30, 0);
        std::atomic<bool> stop{false};
        std::vector<unsigned char> chunk(64 << 10, 0x5a);
        std::thread sending([&] {
            while (!stop) {
                sender.s_send(chunk.data(), chunk.size(), 0);
                sender.s_flush();
            }
        });
        // The peer reads at its pace from the start (or from the switch),
        // at once once the ends let go of each other.
        std::atomic<uint64_t> read{0};
        std::atomic<bool> fast{false};
        const Clock::time_point began = Clock::now();
        std::thread reading([&] {
            std::vector<unsigned char> into(1 << 20);
            uint64_t since = 0;
            bool after = c.switched.count() == 0;
            while (true) {
                if (!after && Clock::now() - began >= c.switched) {
                    after = true;
                    since = read;
                }
                const int64_t pace = after ? c.pace : c.before;
                size_t most = into.size();
                if (!fast && pace > 0) {
                    const Clock::time_point from = after ? began + c.switched : began;
                    std::this_thread::sleep_until(from + std::chrono::microseconds((read - since) * 1000000 / pace));
                    most = 2000;
                }
                const int n = ws_recv(pair.server, into.data(), static_cast<int>(most), 0);
                if (n <= 0) break;
                read += static_cast<uint64_t>(n);
            }
        });
        // The rate over the last fifth, looked at every 5 ms: a send that
        // waits for the ring to free room bounds it by its bytes for a
        // moment.
        const Clock::time_point end = began + c.switched + c.lasting;
        std::this_thread::sleep_until(end - c.lasting / 5);
        const uint64_t readBefore = read;
        const Clock::time_point from = Clock::now();
        std::vector<long long> rates;
        while (Clock::now() < end) {
            rates.push_back(sender.drain_tx());
            std::this_thread::sleep_for(Ms(5));
        }
        const double took =
            static_cast<double>(read - readBefore) / std::chrono::duration<double>(Clock::now() - from).count();
        std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
        const double rate = static_cast<double>(rates[rates.size() / 2]);
        fast = true;
        stop = true;
        sending.join();
        sender.notifySenderFinished();
        sender.s_close(false, false);
        reading.join();
        if (c.pace == 0) {
            // The fault this guards read 12-13 MB/s with 3 GB/s going
            // through (a 250th); a loaded sanitized run reads a sixth to a
            // twenty-first of what went through, so the bound sits at a
            // fortieth, still six times above the fault.
            EXPECT_GT(rate, took / 40) << "took " << took;
        } else {
            EXPECT_GT(rate, c.pace / 3.0) << "took " << took;
            EXPECT_LT(rate, c.pace * 3.0) << "took " << took;
        }
    }
}

// A download read at full speed over WebSocket is lowered to 100 kB/s, its
// reader having fallen behind for a moment, while the peer goes on sending
// as fast as it can: what the ring and the socket held and the room the
// connection had offered are read at once, as what came under the old
// limit, and the ring meanwhile reads only a little ahead of the reads.
// Let read its whole 10 MiB then, it held megabytes the peer sent past that
// room, read at the limit a second later (100 s at 100 kB/s for a full
// ring, every answer of the peer's behind it); what is read past the room
// keeps the limit.
TEST(ZyrtWebSocketUtilStream, ALoweredLimitReadsWhatCameUnderTheOldOneAndHoldsNoMore) {
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    WsPair pair;
    ASSERT_GE(pair.client, 0);
    ASSERT_GE(pair.server, 0);
    ZyrtWebSocketUtil util(pair.client, false);
    util.setTimeout(30, 0);
    util.setBandwidthManagement(-1, -1, nullptr, nullptr, false, false);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        std::vector<unsigned char> chunk(1 << 20, 0x5a);
        timeval wait{0, 100000};
        ws_setsockopt(pair.server, WS_SO_SNDTIMEO, &wait, sizeof(wait));
        while (!stop) ws_send(pair.server, chunk.data(), 1 << 20, 0);
    });
    std::vector<unsigned char> into(1 << 20);
    for (size_t read = 0; read < (64u << 20);) read += util.s_recv(into.data(), into.size(), 0, true);
    // The reader falls behind for a moment, as a download's does.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long long rate = 100000;
    util.setBandwidthManagement(rate * 8, rate * 8, nullptr, nullptr, false, false);
    size_t read = 0, lastTwo = 0;
    double megabyteAt = 0;
    uint64_t ringAfterASecond = 0;
    const Clock::time_point began = Clock::now();
    for (double at = 0; at < 5; at = secondsSince(began)) {
        ASSERT_EQ(util.s_recv(into.data(), 4096, 0, true), 4096u);
        read += 4096;
        if (megabyteAt == 0 && read >= (1 << 20)) megabyteAt = secondsSince(began);
        if (ringAfterASecond == 0 && at >= 1) {
            socklen_t length = sizeof(ringAfterASecond);
            ASSERT_EQ(ws_getsockopt(pair.client, WS_SO_UNREAD, &ringAfterASecond, &length), 0);
        }
        if (at >= 3) lastTwo += 4096;
    }
    stop = true;
    util.notifySenderFinished();
    util.s_close(false, false);
    peer.join();
    EXPECT_GT(megabyteAt, 0);
    EXPECT_LT(megabyteAt, 1.0);
    EXPECT_LT(ringAfterASecond, 1u << 20);
    EXPECT_LT(lastTwo, 2 * rate * 5 / 4);
}

// A limit set while nothing reads (the receiving thread busy or waiting in
// a call begun before it) holds what the session's ring takes from then on,
// not only from the next read: the ring took in its whole 10 MiB of what a
// peer sent meanwhile, all of it then read without a grant as what came
// before the limit, and over two bonded channels the one that had held it
// back had every later message, a print's answers among them, wait a minute
// and more behind its own.
TEST(ZyrtWebSocketUtilStream, ALimitHoldsWhatTheRingTakesBeforeTheNextRead) {
    WsPair pair;
    ASSERT_GE(pair.client, 0);
    ASSERT_GE(pair.server, 0);
    uint64_t unread = 0;
    {
        ZyrtWebSocketUtil util(pair.client, false);
        util.setTimeout(30, 0);
        util.setBandwidthManagement(-1, -1, nullptr, nullptr, false, false);
        util.setBandwidthManagement(800000, 800000, nullptr, nullptr, false, false);
        std::vector<unsigned char> chunk(1 << 20, 0x5a);
        timeval wait{0, 100000};
        ws_setsockopt(pair.server, WS_SO_SNDTIMEO, &wait, sizeof(wait));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until) ws_send(pair.server, chunk.data(), 1 << 20, 0);
        socklen_t length = sizeof(unread);
        ASSERT_EQ(ws_getsockopt(pair.client, WS_SO_UNREAD, &unread, &length), 0);
    }
    ws_close(pair.server);
    EXPECT_LT(unread, 1u << 20);
}

// A sender at full speed to a peer that then stops reading: the session's
// send ring holds little beyond what the peer's window still takes. It took
// its whole 10 MiB, which a peer that had just lowered its receive limit
// then read at that limit, every other message of the session behind it.
// Behind a window the system had grown to megabytes, the ring's mark stayed
// while the window closed by up to half, and the ring held megabytes when
// it had closed.
TEST(ZyrtWebSocketUtilStream, TheSendRingHoldsLittleBeyondWhatThePeersWindowTakes) {
    // The peer's receive buffer: asked for, a window of at most a few
    // hundred KB; or sized by the system as it reads at full speed.
    for (const int buffer : {128 << 10, 0}) {
        SCOPED_TRACE(buffer);
        WsPair pair;
        ASSERT_GE(pair.client, 0);
        ASSERT_GE(pair.server, 0);
        if (buffer != 0)
            ASSERT_EQ(::setsockopt(ws_get_tcp_sock(pair.server), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer)), 0);
        ZyrtTxCtrlEndPointUtil sender(new ZyrtWebSocketUtil(pair.client, false));
        sender.setTimeout(30, 0);
        std::atomic<bool> reading{true}, stop{false};
        std::atomic<uint64_t> read{0};
        std::thread peer([&] {
            std::vector<unsigned char> into(1 << 20);
            while (true) {
                if (!reading) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const int n = ws_recv(pair.server, into.data(), static_cast<int>(into.size()), 0);
                if (n <= 0) break;
                read += static_cast<uint64_t>(n);
            }
        });
        std::thread sending([&] {
            std::vector<unsigned char> chunk(128 << 10, 0x5a);
            while (!stop) {
                sender.s_send(chunk.data(), chunk.size(), 0);
                sender.s_flush();
            }
        });
        while (read < (64u << 20)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        reading = false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ws_unsent unsent;
        socklen_t length = sizeof(unsent);
        ASSERT_EQ(ws_getsockopt(pair.client, WS_SO_UNSENT, &unsent, &length), 0);
        stop = true;
        reading = true;
        sending.join();
        sender.notifySenderFinished();
        sender.s_close(false, false);
        peer.join();
        EXPECT_LT(unsent.queued, 1u << 20);
    }
}

}  // namespace

// Lowered from one limit to another, a WebSocket session's receive ring read
// all it had room for without a grant: swung between 100 and 200 kB/s twenty
// times a second, a reader read 70 to 90 times the higher. Nor does a reader
// lose what it was granted and has yet to read: each read takes only what
// the ring holds, a moment of the limit, and with the rest of every grant
// dropped at the next change, or held while the reader waited for the next
// interval, a reader read 0.50-0.64 of the higher (100 and 200 kB/s) and,
// one run in three, a third of it (256 and 512 KiB/s); now about 0.95.
TEST(ZyrtWebSocketUtilStream, ALimitSwungUpAndDownHoldsTheHigherOfItsValues) {
    const std::vector<unsigned char> chunk(64 << 10, 0x5a);
    for (const auto& [low, high] : {std::pair<long long, long long>{100000, 200000}, {256 << 10, 512 << 10}}) {
        SCOPED_TRACE(high);
        WsPair pair;
        ASSERT_GE(pair.client, 0);
        ASSERT_GE(pair.server, 0);
        double rate = 0;
        {
            // Closed before the peer, whose close would wait for what it
            // still holds to be read.
            ZyrtWebSocketUtil reader(pair.client, false);
            reader.setTimeout(30, 0);
            const int server = pair.server;
            rate = zyrttest::readRateWhileTheLimitSwings(reader, low, high, [&](const std::atomic<bool>& stop) {
                while (!stop) {
                    if (ws_send(server, chunk.data(), static_cast<int>(chunk.size()), MSG_DONTWAIT) < 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        }
        ws_close(pair.server);
        EXPECT_LT(rate, 1.05 * high) << rate;
        EXPECT_GT(rate, 0.65 * high) << rate;
    }
}
