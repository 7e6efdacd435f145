#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/ws/tests/WsEcho.h"
#include "engine/transport/ws/tests/WsEchoServer.h"
#include "engine/transport/ws/tests/WsLogCapture.h"
#include "engine/transport/ws/tests/WsTestPeer.h"
#include "engine/transport/ws/ws_api.h"
#include "engine/transport/ws/ws_internal.h"
#include "testsupport/RunCommand.h"

namespace {

// The plain listener on loopback shared by the tests of this file.
WsEchoServer& echoServer() {
    static WsEchoServer& server = WsEchoServer::start("127.0.0.1");
    return server;
}

int connectLocal(int port) {
    ws_instance* instance =
        ws_client_instance_init(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
    if (instance == nullptr) return -1;
    const int handle = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(port), nullptr, nullptr);
    ws_instance_release(instance);
    return handle;
}

class WsSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(echoServer().instance(), nullptr); }
    int port() const { return echoServer().port(); }

    // A listener of its own on a free port, and one connection to it: our
    // end and the accepted one.
    struct Pair {
        ws_instance* server = nullptr;
        int handle = -1;
        int accepted = -1;
    };
    static void connectPair(Pair& pair) {
        const int listenPort = freePort();
        pair.server = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr, nullptr,
                                              nullptr, nullptr, 0);
        ASSERT_NE(pair.server, nullptr);
        std::thread acceptor([&] { pair.accepted = ws_accept(pair.server, nullptr, nullptr); });
        pair.handle = connectLocal(listenPort);
        acceptor.join();
        ASSERT_GE(pair.handle, 0);
        ASSERT_GE(pair.accepted, 0);
    }
    // A frame sent to a peer that reads nothing, under a bound of what one
    // write of the service thread hands the socket (0 for none), then a
    // second, and everything read (AFrameTheSocketTookInPartHoldsItsRoomUntilItHasLeft).
    static void sendPastAFullSocket(unsigned long long segment);
};

TEST_F(WsSession, OurClientThroughOurServer) {
    const int handle = connectLocal(port());
    ASSERT_GE(handle, 0);
    for (size_t size : {size_t(1), size_t(200000), size_t(11) << 20}) EXPECT_TRUE(echoes(handle, size)) << size;
    ws_close(handle);
}

// Both ends send a short frame at once, whether or not the peer has yet
// acknowledged the last: the accepted end held short writes back for the
// peer's delayed acknowledgement, about 40 ms at each short exchange.
TEST_F(WsSession, BothEndsSendShortFramesWithoutWaitingForAnAcknowledgement) {
    Pair pair;
    connectPair(pair);
    for (const int handle : {pair.handle, pair.accepted}) {
        const int fd = ws_get_tcp_sock(handle);
        ASSERT_GE(fd, 0);
        int noDelay = 0;
        socklen_t length = sizeof(noDelay);
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
        EXPECT_NE(noDelay, 0) << (handle == pair.accepted ? "the accepted end" : "the connecting end");
    }
    ws_close(pair.handle);
    ws_close(pair.accepted);
    ws_instance_release(pair.server);
}

// A connection that carries nothing for longer than the library's idle
// time stays up, both ways, as long as each end answers the other's pings:
// the library's idle check ended every silent connection (after five
// minutes by default) because the frames we read ourselves never told it
// the peer had answered.
TEST_F(WsSession, AnIdleConnectionWhoseEndsAnswerPingsStaysUp) {
    ws_set_idle_policy(1, 3);
    Pair pair;
    connectPair(pair);
    ws_set_idle_policy(300, 310);
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const char word[] = "still there";
    for (const auto& [from, to] : {std::pair{pair.handle, pair.accepted}, std::pair{pair.accepted, pair.handle}}) {
        ASSERT_EQ(ws_send(from, word, sizeof(word), 0), static_cast<int>(sizeof(word)));
        char got[sizeof(word)] = {};
        int read = 0;
        while (read < static_cast<int>(sizeof(word))) {
            const int n = ws_recv(to, got + read, static_cast<int>(sizeof(word)) - read, 0);
            ASSERT_GT(n, 0) << "the idle connection was closed";
            read += n;
        }
        EXPECT_STREQ(got, word);
    }
    ws_close(pair.handle);
    ws_close(pair.accepted);
    ws_instance_release(pair.server);
}

// The library's own lines (its version and features for every context) go
// to the engine's log facade, and nothing to standard error.
TEST_F(WsSession, TheLibrarysLinesGoToTheLogFacadeNotToStandardError) {
    std::FILE* stderrCopy = std::tmpfile();
    ASSERT_NE(stderrCopy, nullptr);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(dup2(fileno(stderrCopy), STDERR_FILENO), 0);
    std::string logged;
    {
        WsLogCapture log;
        const int handle = connectLocal(port());
        EXPECT_GE(handle, 0);
        if (handle >= 0) {
            EXPECT_TRUE(echoes(handle, 1000));
            ws_close(handle);
        }
        logged = log.lines();
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(stderrCopy);
    std::string written;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stderrCopy)) > 0;) written.append(chunk, n);
    std::fclose(stderrCopy);
    EXPECT_EQ(written, "");
    EXPECT_NE(logged.find("LWS: "), std::string::npos) << logged;
}

// Run by the test below in a new process whose environment names a proxy.
TEST_F(WsSession, DISABLED_ConnectsDirectlyWithAProxyInTheEnvironment) {
    WsLogCapture log;
    const int handle = connectLocal(port());
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(echoes(handle, 1000));
    ws_close(handle);
    EXPECT_EQ(log.lines().find("http_proxy"), std::string::npos) << log.lines();
}

TEST_F(WsSession, TheLibraryTakesNoProxyFromTheEnvironmentAndSaysNothingAboutIt) {
    // The environment is changed for a new process of this program: a forked
    // copy of a threaded process may run nothing that takes a lock. It is
    // the one every started program gets, without googletest's sharding
    // variables: with them, a sharded run's child would run its shard's part
    // of the filter, most often nothing, and the test would judge nothing.
    std::vector<std::string> environment = {"http_proxy=127.0.0.1:9", "HTTP_PROXY=127.0.0.1:9"};
    for (const std::string& entry : zyrtest::childEnvironment()) {
        if (entry.rfind("http_proxy=", 0) != 0 && entry.rfind("HTTP_PROXY=", 0) != 0) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string all = "--gtest_also_run_disabled_tests";
    std::string filter = "--gtest_filter=WsSession.DISABLED_ConnectsDirectlyWithAProxyInTheEnvironment";
    char* argv[] = {self.data(), all.data(), filter.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    for (int i = 0; i < 1200 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WsSession, PythonClientThroughOurServerWithAFrameLargerThanTheRing) {
    if (!zyrtest::haveProgram("python3") ||
        zyrtest::runCommand({"/usr/bin/python3", "-c", "import websockets"}).status != 0) {
        GTEST_SKIP() << "python3-websockets";
    }
    for (const char* size : {"1", "12582912"}) {
        const auto result = zyrtest::runCommand({"/usr/bin/python3", wsPeersScript(), "client", "--url",
                                                 "ws://127.0.0.1:" + std::to_string(port()) + "/", "--size", size});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "OK\n");
    }
}

// Our server answers a client's close by the same rules as our client:
// echoed with a status a peer may send and a UTF-8 reason, 1002 for a
// status no peer may send, 1007 without a reason for one that is not UTF-8.
TEST_F(WsSession, OurServerAnswersAClientsCloseByTheRules) {
    if (!zyrtest::haveProgram("python3") ||
        zyrtest::runCommand({"/usr/bin/python3", "-c", "import websockets"}).status != 0) {
        GTEST_SKIP() << "python3-websockets";
    }
    const struct {
        const char* body;
        const char* answer;
    } cases[] = {{"03e8", "03e8"},     {"03e862796521", "03e862796521"}, {"03ed", "03ea"},        {"03e8ff", "03ef"},
                 {"03e8c0af", "03ef"}, {"03e8eda080", "03ef"},           {"03e8c3a9", "03e8c3a9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto result =
            zyrtest::runCommand({"/usr/bin/python3", wsPeersScript(), "closer", "--url",
                                 "ws://127.0.0.1:" + std::to_string(port()) + "/", "--close-body", c.body});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, std::string("ANSWER ") + c.answer + "\n");
    }
}

TEST_F(WsSession, ConcurrentConnectsKeepTheirOwnSessions) {
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            const int handle = connectLocal(port());
            if (handle < 0) return;
            const std::string mine = "session-" + std::to_string(t) + "-" + std::to_string(handle);
            for (int round = 0; round < 20; ++round) {
                if (ws_send(handle, mine.data(), static_cast<int>(mine.size()), 0) != static_cast<int>(mine.size()))
                    return;
                std::string got;
                char buffer[64];
                while (got.size() < mine.size()) {
                    const int n = ws_recv(handle, buffer, sizeof(buffer), 0);
                    if (n <= 0) return;
                    got.append(buffer, static_cast<size_t>(n));
                }
                if (got != mine) return;
            }
            ws_close(handle);
            ++good;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(good, 6);
}

TEST_F(WsSession, OrderlyCloseDeliversEverythingThenEndOfStream) {
    const int listenPort = freePort();
    ws_instance* server = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr,
                                                  nullptr, nullptr, nullptr, 0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr, nullptr,
                                      nullptr, nullptr, 0),
              server);
    const std::vector<unsigned char> sent = randomBytes(3 << 20);
    std::thread peer([&] {
        const int accepted = ws_accept(server, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        EXPECT_EQ(ws_send(accepted, sent.data(), static_cast<int>(sent.size()), 0), static_cast<int>(sent.size()));
        ws_close(accepted);
        // Sending after the close is refused.
        EXPECT_EQ(ws_send(accepted, sent.data(), 1, 0), -1);
    });
    const int handle = connectLocal(listenPort);
    ASSERT_GE(handle, 0);
    peer.join();
    // Let the close arrive before anything is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<unsigned char> got(sent.size() + 10);
    size_t done = 0;
    int n;
    while ((n = ws_recv(handle, got.data() + done, static_cast<int>(got.size() - done), 0)) > 0) {
        done += static_cast<size_t>(n);
    }
    EXPECT_EQ(n, 0);
    got.resize(done);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(ws_send(handle, "x", 1, 0), -1);
    EXPECT_EQ(errno, EPIPE);
    ws_close(handle);
}

// The closing side reads on, dropping what the peer still sends, until the
// peer answers its close. Were the socket handed back to the library inside
// one of the peer's frames, the library would drop it with the peer's bytes
// unread, and the reset that makes could discard what was still on its way.
TEST_F(WsSession, OrderlyCloseWhileThePeerStillSendsDeliversEverything) {
    WsLogCapture log;
    Pair pair;
    ASSERT_NO_FATAL_FAILURE(connectPair(pair));
    ws_instance* const server = pair.server;
    const int handle = pair.handle;
    const int accepted = pair.accepted;
    std::atomic<bool> stop{false};
    std::thread chatter([&] {
        const std::vector<unsigned char> noise = randomBytes(200000);
        while (!stop && ws_send(handle, noise.data(), static_cast<int>(noise.size()), 0) > 0) {}
    });
    const std::vector<unsigned char> sent = randomBytes(3 << 20);
    std::thread closer([&] {
        // The peer's frames are under way when the close is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(ws_send(accepted, sent.data(), static_cast<int>(sent.size()), 0), static_cast<int>(sent.size()));
        ws_close(accepted);
    });
    std::vector<unsigned char> got(sent.size() + 10);
    size_t done = 0;
    int n;
    while ((n = ws_recv(handle, got.data() + done, static_cast<int>(got.size() - done), 0)) > 0) {
        done += static_cast<size_t>(n);
    }
    stop = true;
    closer.join();
    chatter.join();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(done, sent.size());
    got.resize(done);
    EXPECT_TRUE(got == sent);
    ws_close(handle);
    ws_instance_release(server);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The library never had to parse the peer's frames from their middle.
    EXPECT_EQ(log.lines().find("bail"), std::string::npos);
}

// A shutdown wakes a receive that waits with no time-out and a send that
// waits for room, as a socket's does, and later calls do not wait; what was
// sent before it still goes out, all of it, at the close.
TEST_F(WsSession, AShutdownWakesTheCallsThatWaitAndTheCloseStillSendsWhatWasSent) {
    Pair pair;
    ASSERT_NO_FATAL_FAILURE(connectPair(pair));
    ws_instance* const server = pair.server;
    const int handle = pair.handle;
    const int accepted = pair.accepted;
    // One frame a send, so that a send is taken whole or not at all; the
    // peer reads nothing yet, and the sends back up until one waits.
    const std::vector<unsigned char> sent = randomBytes(64 << 20);
    const int frame = 512 * 1024;
    std::atomic<size_t> taken{0};
    std::thread sender([&] {
        while (taken < sent.size() && ws_send(handle, sent.data() + taken, frame, 0) == frame) taken += frame;
    });
    int received = -1;
    std::thread receiver([&] {
        char byte = 0;
        received = ws_recv(handle, &byte, 1, 0);
    });
    for (size_t seen = 0; seen != taken || seen == 0;) {
        seen = taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_LT(taken, sent.size());
    EXPECT_EQ(ws_shutdown(handle), 0);
    sender.join();
    receiver.join();
    EXPECT_EQ(received, 0);
    char byte = 0;
    EXPECT_EQ(ws_recv(handle, &byte, 1, 0), 0);
    EXPECT_EQ(ws_send(handle, &byte, 1, 0), -1);
    EXPECT_EQ(errno, EPIPE);
    std::vector<unsigned char> got(sent.size());
    size_t done = 0;
    std::thread peer([&] {
        int n;
        while ((n = ws_recv(accepted, got.data() + done, static_cast<int>(got.size() - done), 0)) > 0) {
            done += static_cast<size_t>(n);
        }
    });
    EXPECT_EQ(ws_close(handle), 0);
    peer.join();
    EXPECT_EQ(done, taken.load());
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(done), sent.begin()));
    ws_close(accepted);
    ws_instance_release(server);
}

// A receive that waits, asking for more than the peer sends, returns with
// what came as soon as it came, as a socket's does, not at its time-out;
// whatever the size: one that ends the transport's read of the stream, one
// that fills such a read exactly (256 KiB of stream, 14 bytes of it the
// frame's header), one that takes several; in both directions.
TEST_F(WsSession, AWaitingReceiveAskingForMoreThanComesGetsWhatCame) {
    Pair pair;
    ASSERT_NO_FATAL_FAILURE(connectPair(pair));
    const auto timeOut = std::chrono::seconds(30);
    const timeval limit{30, 0};
    for (const int end : {pair.handle, pair.accepted}) {
        ASSERT_EQ(ws_setsockopt(end, WS_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
    }
    for (const bool fromClient : {true, false}) {
        const int sender = fromClient ? pair.handle : pair.accepted;
        const int receiver = fromClient ? pair.accepted : pair.handle;
        for (const size_t size :
             {size_t(1), size_t(125), size_t(65536), size_t(262130), size_t(262144), size_t(600000), size_t(3) << 20}) {
            const std::vector<unsigned char> sent = randomBytes(size);
            std::vector<unsigned char> got(size + (1 << 20));
            size_t done = 0;
            auto longest = std::chrono::steady_clock::duration::zero();
            std::thread reading([&] {
                while (done < size) {
                    const auto start = std::chrono::steady_clock::now();
                    const int n = ws_recv(receiver, got.data() + done, static_cast<int>(got.size() - done), 0);
                    longest = std::max(longest, std::chrono::steady_clock::now() - start);
                    if (n <= 0) return;
                    done += static_cast<size_t>(n);
                }
            });
            // The receive waits before the bytes are sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(ws_send(sender, sent.data(), static_cast<int>(size), 0), static_cast<int>(size));
            reading.join();
            const std::string which = (fromClient ? "from the client, " : "from the server, ") + std::to_string(size);
            EXPECT_LT(longest, timeOut / 2) << which << ": a receive waited for its time-out";
            got.resize(done);
            EXPECT_TRUE(got == sent) << which;
            char more = 0;
            EXPECT_EQ(ws_recv(receiver, &more, 1, MSG_DONTWAIT), -1) << which;
        }
    }
    ws_close(pair.handle);
    ws_close(pair.accepted);
    ws_instance_release(pair.server);
}

// A frame the socket took only in part keeps its room in the send ring
// until the rest has left: behind a peer that reads nothing a send under a
// fill mark waits, where it put a second frame behind the first as soon as
// the library had taken it (the held-up rest of a 64 KiB frame then waited
// 0.65 s behind a peer reading 100 kB/s ahead of every later message), and
// the session tells that bytes wait above the socket. Once the peer reads,
// everything arrives in order. So too where the service thread writes the
// socket in bounded pieces of its own (a slow link's), keeping what the
// socket refused itself.
TEST_F(WsSession, AFrameTheSocketTookInPartHoldsItsRoomUntilItHasLeft) {
    for (const unsigned long long segment : {0ULL, 3000ULL}) {
        SCOPED_TRACE(segment);
        sendPastAFullSocket(segment);
    }
}

void WsSession::sendPastAFullSocket(unsigned long long segment) {
    Pair pair;
    connectPair(pair);
    ASSERT_EQ(ws_setsockopt(pair.handle, WS_SO_SNDSEGMENT, &segment, sizeof(segment)), 0);
    const unsigned long long mark = 8 << 10;
    ASSERT_EQ(ws_setsockopt(pair.accepted, WS_SO_RCVMARK, &mark, sizeof(mark)), 0);
    ASSERT_EQ(ws_setsockopt(pair.handle, WS_SO_SNDMARK, &mark, sizeof(mark)), 0);
    const int small = 4096;
    ASSERT_EQ(setsockopt(ws_get_tcp_sock(pair.accepted), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
    ASSERT_EQ(setsockopt(ws_get_tcp_sock(pair.handle), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small)), 0);
    std::vector<uint8_t> sent(512 << 10);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 13 + (i >> 10));
    const size_t second = 100;
    // One frame goes into an empty ring whatever the mark.
    ASSERT_EQ(ws_send(pair.handle, sent.data(), static_cast<int>(sent.size() - second), 0),
              static_cast<int>(sent.size() - second));
    ws_unsent unsent;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        socklen_t length = sizeof(unsent);
        ASSERT_EQ(ws_getsockopt(pair.handle, WS_SO_UNSENT, &unsent, &length), 0);
        if (unsent.queued == 0 && unsent.held > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(unsent.queued, 0u) << "the service thread took the frame";
    ASSERT_GT(unsent.held, 0u) << "the socket refused part of it";
    const uint8_t* rest = sent.data() + sent.size() - second;
    EXPECT_EQ(ws_send(pair.handle, rest, static_cast<int>(second), MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);

    const unsigned long long whole = 0;
    ASSERT_EQ(ws_setsockopt(pair.accepted, WS_SO_RCVMARK, &whole, sizeof(whole)), 0);
    const int large = 1 << 20;
    ASSERT_EQ(setsockopt(ws_get_tcp_sock(pair.accepted), SOL_SOCKET, SO_RCVBUF, &large, sizeof(large)), 0);
    std::vector<uint8_t> got;
    std::thread reading([&] {
        std::vector<uint8_t> into(64 << 10);
        while (got.size() < sent.size()) {
            const int n = ws_recv(pair.accepted, into.data(), static_cast<int>(into.size()), 0);
            if (n <= 0) break;
            got.insert(got.end(), into.begin(), into.begin() + n);
        }
    });
    EXPECT_EQ(ws_send(pair.handle, rest, static_cast<int>(second), 0), static_cast<int>(second));
    reading.join();
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
    ws_close(pair.handle);
    ws_close(pair.accepted);
    ws_instance_release(pair.server);
}

TEST_F(WsSession, TimeOutsAndNonBlockingReceives) {
    const int handle = connectLocal(port());
    ASSERT_GE(handle, 0);
    char byte = 0;
    const int on = 1;
    ASSERT_EQ(ws_setsockopt(handle, WS_SO_NONBLOCK, &on, sizeof(on)), 0);
    EXPECT_EQ(ws_recv(handle, &byte, 1, 0), -1);
    EXPECT_EQ(errno, EAGAIN);
    const int off = 0;
    ASSERT_EQ(ws_setsockopt(handle, WS_SO_NONBLOCK, &off, sizeof(off)), 0);
    EXPECT_EQ(ws_recv(handle, &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    timeval wait{0, 300000};
    EXPECT_EQ(ws_setsockopt(handle, WS_SO_RCVTIMEO, &wait, 8), -1);
    ASSERT_EQ(ws_setsockopt(handle, WS_SO_RCVTIMEO, &wait, sizeof(wait)), 0);
    timeval read{};
    socklen_t length = sizeof(read);
    ASSERT_EQ(ws_getsockopt(handle, WS_SO_RCVTIMEO, &read, &length), 0);
    EXPECT_EQ(length, sizeof(timeval));
    EXPECT_EQ(read.tv_usec, 300000);
    EXPECT_EQ(ws_recv(handle, &byte, 1, 0), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(ws_setsockopt(handle, 1999, &on, sizeof(on)), -1);
    EXPECT_EQ(errno, ENOPROTOOPT);
    ws_close(handle);
}

TEST_F(WsSession, NonBlockingAcceptWithNothingPending) {
    const int listenPort = freePort();
    ws_instance* server = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr,
                                                  nullptr, nullptr, nullptr, 1);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(ws_accept(server, nullptr, nullptr), -1);
    EXPECT_EQ(errno, EAGAIN);
    // An address that cannot be bound gives no instance.
    EXPECT_EQ(ws_server_instance_init("192.0.2.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr, nullptr,
                                      nullptr, nullptr, 0),
              nullptr);
}

// True when a TCP connect to the loop-back port is accepted.
bool tcpConnects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return connected;
}

// A released listener stops listening: a connection can no longer reach the
// thread of an instance that is gone, and the port can be listened on anew.
TEST_F(WsSession, AReleasedListenerStopsListeningAndFreesItsPort) {
    const int listenPort = freePort();
    for (int round = 0; round < 2; ++round) {
        // The last round's thread may still be closing its socket.
        ws_instance* server = nullptr;
        for (int wait = 0; wait < 100 && server == nullptr; ++wait) {
            server = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr, nullptr,
                                             nullptr, nullptr, 1);
            if (server == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(server, nullptr) << round;
        EXPECT_TRUE(tcpConnects(listenPort)) << round;
        ws_instance_release(server);
        bool refused = false;
        for (int wait = 0; wait < 100 && !refused; ++wait) {
            refused = !tcpConnects(listenPort);
            if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(refused) << round;
    }
}

// An accepted socket whose service thread cannot start (here every new
// thread's stack is too large to map) is told as not served, where it was
// told served, and the socket is closed.
TEST_F(WsSession, AnAcceptedSocketWhoseThreadCannotStartIsToldNotServed) {
    const int listenPort = freePort();
    ws_instance* server = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(listenPort), 0, 0, nullptr,
                                                  nullptr, nullptr, nullptr, 1);
    ASSERT_NE(server, nullptr);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    pthread_attr_t usual;
    ASSERT_EQ(::pthread_getattr_default_np(&usual), 0);
    pthread_attr_t huge;
    ASSERT_EQ(::pthread_attr_init(&huge), 0);
    ASSERT_EQ(::pthread_attr_setstacksize(&huge, size_t{1} << 46), 0);
    ASSERT_EQ(::pthread_setattr_default_np(&huge), 0);
    WsLogCapture log;
    const bool served = ws_adopt_accepted(server, ends[0]);
    ASSERT_EQ(::pthread_setattr_default_np(&usual), 0);
    ::pthread_attr_destroy(&huge);
    ::pthread_attr_destroy(&usual);
    EXPECT_FALSE(served);
    EXPECT_NE(log.lines().find("Failed to start service thread"), std::string::npos) << log.lines();
    EXPECT_EQ(::fcntl(ends[0], F_GETFD), -1) << "the socket was left open";
    char byte;
    EXPECT_EQ(::read(ends[1], &byte, 1), 0) << "the peer's end still open";
    ::close(ends[1]);
    ws_instance_release(server);
}

TEST_F(WsSession, InstancesAreGivenBackAndRunningOutIsAnError) {
    std::vector<ws_instance*> taken;
    ws_instance* instance;
    while ((instance = ws_client_instance_init(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0)) !=
           nullptr) {
        taken.push_back(instance);
    }
    EXPECT_EQ(errno, EMFILE);
    EXPECT_GT(taken.size(), 100u);
    // With one instance left, each connection must give it back for the next.
    ws_instance_release(taken.back());
    taken.pop_back();
    for (int round = 0; round < 5; ++round) {
        int handle = -1;
        for (int wait = 0; wait < 100 && handle < 0; ++wait) {
            handle = connectLocal(port());
            // The last connection's service thread may still be ending.
            if (handle < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(handle, 0) << round;
        ws_close(handle);
    }
    for (ws_instance* i : taken) ws_instance_release(i);
}

}  // namespace
