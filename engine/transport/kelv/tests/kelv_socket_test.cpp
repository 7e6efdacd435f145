// Kelv handles over real loopback sockets: options, limits, connect
// time-outs, many sessions on one instance, closing from either side or both
// at once, resetting from either side, forged datagrams from another socket,
// MSS discovery and the network test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/kelv_internal.h"
#include "engine/transport/kelv/tests/KelvPair.h"
#include "testsupport/FreePort.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/ThreadFutexCalls.h"

namespace {

using kelvtest::KelvPair;
using zyrtest::loopbackAddress;

TEST(KelvSocket, OptionsAreSetReadBackAndRefusedOutOfRange) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    const int h = pair.client;
    auto set32 = [&](int option, int32_t v) { return kelv_posix_setsockopt(h, 0xFFFF, option, &v, sizeof(v)); };
    auto set64 = [&](int option, int64_t v) { return kelv_posix_setsockopt(h, 0xFFFF, option, &v, sizeof(v)); };
    errno = 1234;
    EXPECT_EQ(set32(KELV_SO_CONGESTION_MODE, 4), -1);
    EXPECT_EQ(set32(KELV_SO_MSS, 0), -1);
    EXPECT_EQ(set64(KELV_SO_SNDBUF, 0), -1);
    EXPECT_EQ(set64(KELV_SO_RCVBUF, -5), -1);
    EXPECT_EQ(set64(KELV_SO_TARGET_THROUGHPUT, 0), -1);
    EXPECT_EQ(errno, 1234);  // refused values leave errno alone
    for (int mode = 0; mode <= 3; ++mode) EXPECT_EQ(set32(KELV_SO_CONGESTION_MODE, mode), 0);
    EXPECT_EQ(set32(KELV_SO_MSS, 1400), 0);
    int32_t mss = 0;
    socklen_t length = sizeof(mss);
    EXPECT_EQ(kelv_posix_getsockopt(h, 0, KELV_SO_MSS, &mss, &length), 0);
    EXPECT_EQ(mss, 1400);
    EXPECT_EQ(set64(KELV_SO_SNDBUF, 1 << 20), 0);
    EXPECT_EQ(set64(KELV_SO_RCVBUF, 1 << 20), 0);
    const int64_t wide[2] = {1, 1};
    EXPECT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_SNDBUF, wide, 16), -1);
    EXPECT_EQ(errno, EINVAL);
    const kelv_timeval tv{2, 500};
    EXPECT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_SNDTIMEO, &tv, sizeof(tv)), 0);
    EXPECT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_RCVTIMEO, &tv, sizeof(tv)), 0);
    EXPECT_EQ(kelv_handle_get(h)->options.sndtimeo_us, 2000500);
    EXPECT_EQ(set32(KELV_SO_NONBLOCK, 0), 0);
    EXPECT_EQ(set64(KELV_SO_TARGET_THROUGHPUT, 1000000), 0);
    EXPECT_EQ(set32(KELV_SO_PACE_CONTROL, 1), 0);
    EXPECT_EQ(set32(KELV_SO_RESERVED, 7), 0);
    errno = 0;
    EXPECT_EQ(set32(999, 1), -1);
    EXPECT_EQ(errno, ENOPROTOOPT);
    kelv_statistics st{};
    length = sizeof(st) - 1;
    errno = 77;
    EXPECT_EQ(kelv_posix_getsockopt(h, 0, KELV_SO_STATISTICS, &st, &length), -1);
    EXPECT_EQ(errno, 77);
    length = sizeof(st);
    EXPECT_EQ(kelv_posix_getsockopt(h, 0, KELV_SO_STATISTICS, &st, &length), 0);
    EXPECT_EQ(st.state, static_cast<uint64_t>(SESSION_STATE_ESTABLISHED));
    EXPECT_EQ(st.mss, 1236U);  // the session keeps the MSS it was made with
    EXPECT_EQ(std::string(kelv_get_version()), "2.0.0.91_25");
}

TEST(KelvSocket, AddressesNameTheLogicalPortAndTheSessionId) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    ASSERT_EQ(kelv_posix_getpeername(pair.client, reinterpret_cast<sockaddr*>(&a), &length), 0);
    EXPECT_EQ(length, 16U);
    EXPECT_EQ(ntohs(a.sin_port), pair.port);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    ASSERT_EQ(kelv_posix_getsockname(pair.server, reinterpret_cast<sockaddr*>(&a), &length), 0);
    EXPECT_EQ(ntohs(a.sin_port), pair.port);
    uint16_t udp = 0;
    ASSERT_EQ(kelv_get_udp_port(pair.client, &udp), 0);
    EXPECT_EQ(udp, pair.port);
    EXPECT_EQ(kelv_get_udp_port(0, &udp), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(KelvSocket, ConnectToASilentPeerTimesOut) {
    const uint16_t port = kelvtest::freeUdpPort();
    kelv_instance* instance = kelv_client_instance_init(port, 0);
    ASSERT_NE(instance, nullptr);
    const int h = kelv_new_socket(instance);
    const kelv_timeval tv{0, 300000};
    ASSERT_EQ(kelv_posix_setsockopt(h, 0, KELV_SO_SNDTIMEO, &tv, sizeof(tv)), 0);
    sockaddr_in a = loopbackAddress(port);
    errno = 0;
    EXPECT_EQ(kelv_posix_connect(h, reinterpret_cast<sockaddr*>(&a), sizeof(a)), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    // The handle keeps no claim: a later connect fails without a new try.
    errno = 0;
    EXPECT_EQ(kelv_posix_connect(h, reinterpret_cast<sockaddr*>(&a), sizeof(a)), -1);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(kelv_socket_close(h), 0);
    kelv_instance_close(instance);
}

// A connecting instance's socket takes a port of its own from the kernel:
// one that shared the port of another socket of this user that allows port
// reuse (another instance, a server bound to 127.0.0.1) had its peer's
// answers go to that socket, and its connect waited out its time-out. Here
// plain sockets that allow port reuse hold every other port the kernel hands
// out, which a client's port landed on about every second time.
TEST(KelvSocket, AConnectingInstancesPortIsItsOwn) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
    int low = 32768, high = 60999;
    if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(range, "%d %d", &low, &high) != 2) low = 32768, high = 60999;
        std::fclose(range);
    }
    const long room = static_cast<long>(std::min<rlim_t>(files.rlim_cur, 1u << 20)) - 200;
    std::vector<int> decoys;
    std::set<uint16_t> held;
    for (int port = low; port <= high && static_cast<long>(decoys.size()) < room; port += 2) {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one));
        sockaddr_in a = loopbackAddress(static_cast<uint16_t>(port));
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
            decoys.push_back(s);
            held.insert(static_cast<uint16_t>(port));
        } else {
            ::close(s);
        }
    }
    struct Closer {
        std::vector<int>& fds;
        ~Closer() {
            for (int fd : fds) ::close(fd);
        }
    } closeDecoys{decoys};
    if (decoys.size() < 2000) GTEST_SKIP() << "only " << decoys.size() << " decoy sockets";
    const double share = static_cast<double>(held.size()) / (high - low + 1);

    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    sockaddr_in a = loopbackAddress(pair.port);
    constexpr int N = 12;
    std::vector<kelv_instance*> instances(N, nullptr);
    std::vector<int> results(N, -1);
    std::vector<uint16_t> ports(N, 0);
    std::vector<std::thread> connectors;
    for (int i = 0; i < N; ++i) {
        connectors.emplace_back([&, i] {
            instances[i] = kelv_client_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0);
            if (instances[i] == nullptr) return;
            const int h = kelv_new_socket(instances[i]);
            const kelv_timeval tv{3, 0};
            kelv_posix_setsockopt(h, 0, KELV_SO_SNDTIMEO, &tv, sizeof(tv));
            results[i] = kelv_posix_connect(h, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            sockaddr_in local{};
            socklen_t length = sizeof(local);
            if (::getsockname(instances[i]->udp, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
                ports[i] = ntohs(local.sin_port);
            }
            kelv_socket_close(h);
        });
    }
    for (auto& c : connectors) c.join();
    int shared = 0;
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(results[i], 0) << "client " << i << " on port " << ports[i];
        if (held.count(ports[i]) != 0) ++shared;
        kelv_instance_close(instances[i]);
    }
    EXPECT_EQ(shared, 0) << "of " << N << " clients, with " << share << " of the ports held";
}

TEST(KelvSocket, ManySessionsShareOneInstance) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    sockaddr_in a = loopbackAddress(pair.port);
    constexpr int N = 8;
    std::vector<int> clients(N);
    const std::vector<int> servers = kelvtest::acceptWhile(pair.listener, N, [&] {
        for (int i = 0; i < N; ++i) {
            clients[i] = kelv_new_socket(pair.clientInstance);
            if (kelv_posix_connect(clients[i], reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return false;
        }
        return true;
    });
    for (int h : servers) ASSERT_GT(h, 0);
    std::vector<std::thread> writers;
    for (int i = 0; i < N; ++i) {
        writers.emplace_back([&, i] {
            const std::string data = kelvtest::randomBytes(100000, 100 + i);
            kelvtest::sendAll(clients[i], data);
        });
    }
    // Each accepted session carries exactly one writer's stream.
    std::vector<std::string> got(N);
    for (int i = 0; i < N; ++i) got[i] = kelvtest::recvExactly(servers[i], 100000);
    for (auto& w : writers) w.join();
    for (int i = 0; i < N; ++i) {
        bool matched = false;
        for (int k = 0; k < N; ++k) matched = matched || got[i] == kelvtest::randomBytes(100000, 100 + k);
        EXPECT_TRUE(matched) << i;
    }
    std::vector<std::thread> closers;
    for (int i = 0; i < N; ++i) closers.emplace_back([&, i] { kelv_socket_close(servers[i]); });
    for (int i = 0; i < N; ++i) kelv_socket_close(clients[i]);
    for (auto& c : closers) c.join();
}

TEST(KelvSocket, OrderlyCloseDeliversEverythingThenTheEndFromEitherSide) {
    for (bool clientCloses : {true, false}) {
        SCOPED_TRACE(clientCloses ? "client closes" : "server closes");
        KelvPair pair;
        ASSERT_TRUE(pair.connected());
        const int closer = clientCloses ? pair.client : pair.server;
        const int reader = clientCloses ? pair.server : pair.client;
        const std::string data = kelvtest::randomBytes(300000, 21);
        ASSERT_EQ(kelvtest::sendAll(closer, data), data.size());
        std::thread t([&] { EXPECT_EQ(kelv_socket_close(closer), 0); });
        EXPECT_TRUE(kelvtest::recvExactly(reader, data.size()) == data);
        char byte;
        EXPECT_EQ(kelv_recv(reader, &byte, 1), 0);
        t.join();
        if (clientCloses) {
            pair.client = -1;
        } else {
            pair.server = -1;
        }
    }
}

// A blocked accept sleeps until a session is queued on its listener, or
// until the listener's close from another thread ends it (EINVAL), instead
// of looking at the backlog every 10 ms, some twenty sleeps over the time it
// is held here.
TEST(KelvSocket, ABlockedAcceptSleepsUntilASessionIsQueuedOrTheListenerCloses) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    struct Accept {
        std::atomic<pid_t> tid{0};
        int handle = 0;
        int error = 0;
        long long sleeps = -1;
        std::string reason;
        std::thread thread;
        explicit Accept(int listener) {
            thread = std::thread([this, listener] {
                zyrtest::SleepCalls calls;
                tid = zyrtest::currentThreadId();
                handle = kelv_accept(listener);
                error = errno;
                sleeps = calls.available() ? calls.calls() : -1;
                reason = calls.reason();
            });
        }
        // Until the accept sleeps in the kernel, and a while after.
        void heldAsleep() {
            while (tid == 0) std::this_thread::yield();
            ASSERT_TRUE(zyrtest::waitUntilAsleep(tid));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    };
    {
        Accept accept(pair.listener);
        accept.heldAsleep();
        sockaddr_in a = loopbackAddress(pair.port);
        const int client = kelv_new_socket(pair.clientInstance);
        EXPECT_EQ(kelv_posix_connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        accept.thread.join();
        EXPECT_GT(accept.handle, 0);
        kelv_socket_close(client);
        kelv_socket_close(accept.handle);
        if (accept.sleeps < 0) GTEST_SKIP() << accept.reason;
        EXPECT_EQ(accept.sleeps, 0);
    }
    Accept accept(pair.listener);
    accept.heldAsleep();
    EXPECT_EQ(kelv_socket_close(pair.listener), 0);
    pair.listener = -1;
    accept.thread.join();
    EXPECT_EQ(accept.handle, -1);
    EXPECT_EQ(accept.error, EINVAL);
    EXPECT_EQ(accept.sleeps, 0);
}

// The close of either end waits for the peer's acknowledgements and answer
// and for its session's release without sleeping and looking again (every
// 10 ms, twice at least at each end), and neither waits out its limit.
TEST(KelvSocket, AnOrderlyCloseWaitsWithoutSleepingAtEitherEnd) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    const std::string data = kelvtest::randomBytes(300000, 22);
    ASSERT_EQ(kelvtest::sendAll(pair.client, data), data.size());
    auto closeCounted = [](int handle, long long& sleeps, std::string& reason) {
        zyrtest::SleepCalls calls;
        EXPECT_EQ(kelv_socket_close(handle), 0);
        sleeps = calls.available() ? calls.calls() : -1;
        reason = calls.reason();
    };
    long long clientSleeps = -1, serverSleeps = -1;
    std::string reason;
    std::thread closer([&] { closeCounted(pair.client, clientSleeps, reason); });
    EXPECT_TRUE(kelvtest::recvExactly(pair.server, data.size()) == data);
    char byte;
    EXPECT_EQ(kelv_recv(pair.server, &byte, 1), 0);
    closeCounted(pair.server, serverSleeps, reason);
    closer.join();
    pair.client = pair.server = -1;
    if (clientSleeps < 0) GTEST_SKIP() << reason;
    EXPECT_EQ(clientSleeps, 0);
    EXPECT_EQ(serverSleeps, 0);
    EXPECT_EQ(atomic_load(&pair.clientInstance->closes_out_of_time), 0u);
    EXPECT_EQ(atomic_load(&pair.serverInstance->closes_out_of_time), 0u);
}

// A close whose session still holds bytes from the peer that the application
// never read (a last reply it had no use for) ends once the FINs are
// exchanged, whichever end closes first: nobody can read them after the
// close, and they kept the session until its close waited out its 10 s.
TEST(KelvSocket, UnreadBytesFromThePeerDoNotHoldTheClose) {
    for (bool clientCloses : {true, false}) {
        SCOPED_TRACE(clientCloses ? "the reader closes first" : "the peer closes first");
        KelvPair pair;
        ASSERT_TRUE(pair.connected());
        const std::string reply = kelvtest::randomBytes(100, 23);
        ASSERT_EQ(kelvtest::sendAll(pair.server, reply), reply.size());
        // One byte read: the datagram with the rest has arrived.
        ASSERT_EQ(kelvtest::recvExactly(pair.client, 1), reply.substr(0, 1));
        const auto start = std::chrono::steady_clock::now();
        if (clientCloses) {
            std::thread peer([&] {
                char byte;
                EXPECT_EQ(kelv_recv(pair.server, &byte, 1), 0);
                EXPECT_EQ(kelv_socket_close(pair.server), 0);
            });
            EXPECT_EQ(kelv_socket_close(pair.client), 0);
            peer.join();
        } else {
            // The peer's close ends once this end has answered its FIN.
            EXPECT_EQ(kelv_socket_close(pair.server), 0);
            EXPECT_EQ(kelv_socket_close(pair.client), 0);
        }
        pair.client = pair.server = -1;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(atomic_load(&pair.clientInstance->closes_out_of_time), 0u);
        EXPECT_EQ(atomic_load(&pair.serverInstance->closes_out_of_time), 0u);
    }
}

// Both ends of many sessions close at the same moment, on a machine kept
// busy meanwhile: FINs cross, and each end must still see its peer's FIN or
// FINACK, so that no close waits out its ten-second limit (which each
// instance counts).
TEST(KelvSocket, SimultaneousClosesFromBothEndsEndPromptly) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    sockaddr_in a = loopbackAddress(pair.port);
    constexpr int N = 50;
    std::vector<int> handles(2 * N, -1);
    const std::vector<int> accepted = kelvtest::acceptWhile(pair.listener, N, [&] {
        std::vector<std::thread> connectors;
        for (int i = 0; i < N; ++i) {
            connectors.emplace_back([&, i] {
                const int h = kelv_new_socket(pair.clientInstance);
                if (kelv_posix_connect(h, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) handles[i] = h;
            });
        }
        for (auto& c : connectors) c.join();
        return std::all_of(handles.begin(), handles.begin() + N, [](int h) { return h > 0; });
    });
    std::copy(accepted.begin(), accepted.end(), handles.begin() + N);
    for (int h : handles) ASSERT_GT(h, 0);

    std::atomic<bool> go{false}, done{false};
    cpu_set_t cpus;
    const int spinnerCount = sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus) : 4;
    std::vector<std::thread> spinners;
    for (int i = 0; i < spinnerCount; ++i) {
        spinners.emplace_back([&] {
            while (!done.load()) {}
        });
    }
    std::vector<std::thread> closers;
    for (int i = 0; i < 2 * N; ++i) {
        closers.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            kelv_socket_close(handles[i]);
        });
    }
    go = true;
    for (auto& c : closers) c.join();
    done = true;
    for (auto& s : spinners) s.join();
    EXPECT_EQ(atomic_load(&pair.clientInstance->closes_out_of_time), 0u);
    EXPECT_EQ(atomic_load(&pair.serverInstance->closes_out_of_time), 0u);
}

TEST(KelvSocket, ResetFromEitherSideEndsTheStream) {
    for (bool clientResets : {true, false}) {
        KelvPair pair;
        ASSERT_TRUE(pair.connected());
        kelv_socket_handle* h = kelv_handle_get(clientResets ? pair.client : pair.server);
        const int other = clientResets ? pair.server : pair.client;
        // The session thread of the resetting side sends RESET as it closes
        // the session.
        kelv_send_signal_packet(h->instance, nullptr, h->session, KELV_PKT_RESET, 0, 0, 0);
        char byte;
        EXPECT_EQ(kelv_recv(other, &byte, 1), 0);
        EXPECT_EQ(kelv_socket_is_closed(other), 1);
        errno = 0;
        EXPECT_EQ(kelv_send(other, "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        // And back, so that both ends are closed.
        kelv_socket_handle* o = kelv_handle_get(other);
        kelv_send_signal_packet(o->instance, nullptr, o->session, KELV_PKT_RESET, 0, 0, 0);
        char end;
        EXPECT_EQ(kelv_recv(h->number, &end, 1), 0);
    }
}

TEST(KelvSocket, ForgedDatagramsFromAnotherSocketLeaveTheSessionUp) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    kelv_session* s = kelv_handle_get(pair.server)->session;
    // RESET, FIN and SYN with the session's logical port and id, and a
    // RESET for every id, sent to the server's port from another socket.
    const std::string script = R"(
import socket, struct, sys
port, sid = int(sys.argv[1]), int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for t in (0xF1AC2E0E, 0xF1AC2E04, 0xF1AC2E01, 0xF1AC2E05, 0xF1AC2E06):
    s.sendto(struct.pack('<IHHQQQ', t, port, sid, 0, 0, 0), ('127.0.0.1', port))
for guess in range(65536):
    s.sendto(struct.pack('<IHHQQQ', 0xF1AC2E0E, port, guess, 0, 0, 0), ('127.0.0.1', port))
)";
    const auto result =
        zyrtest::runCommand({"python3", "-c", script, std::to_string(pair.port), std::to_string(s->id)});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string data = kelvtest::randomBytes(50000, 31);
    std::thread w([&] { kelvtest::sendAll(pair.client, data); });
    EXPECT_TRUE(kelvtest::recvExactly(pair.server, data.size()) == data);
    w.join();
    EXPECT_EQ(atomic_load(&s->state), SESSION_STATE_ESTABLISHED);
}

TEST(KelvSocket, HandleAndSlotLimitsAreReportedAndLeaveNothingBehind) {
    const uint16_t port = kelvtest::freeUdpPort();
    kelv_instance* instance = kelv_client_instance_init(port, 0);
    ASSERT_NE(instance, nullptr);
    std::vector<int> handles;
    for (int i = 0; i < KELV_MAX_SLOTS; ++i) {
        const int h = kelv_new_socket(instance);
        ASSERT_GT(h, 0);
        handles.push_back(h);
    }
    EXPECT_EQ(kelv_new_socket(instance), -1);
    const int again = kelv_new_socket(nullptr);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(errno, EINVAL);
    for (int h : handles) EXPECT_EQ(kelv_socket_close(h), 0);
    const int h = kelv_new_socket(instance);
    EXPECT_EQ(h, handles[0]);  // the failed request left no handle in use
    kelv_socket_close(h);
    kelv_instance_close(instance);
}

TEST(KelvSocket, SelectReportsReadableAndWritableHandles) {
    KelvPair pair;
    ASSERT_TRUE(pair.connected());
    kelv_fd_set* reads = kelv_FD_MALLOC();
    kelv_fd_set* writes = kelv_FD_MALLOC();
    kelv_FD_ZERO(reads);
    kelv_FD_SET(pair.server, reads);
    timeval none{0, 20000};
    EXPECT_EQ(kelv_select(pair.serverInstance, reads, nullptr, &none), 0);  // nothing to read yet
    EXPECT_FALSE(kelv_FD_ISSET(pair.server, reads));
    ASSERT_EQ(kelv_send(pair.client, "ping", 4), 4);
    kelv_FD_SET(pair.server, reads);
    timeval wait{5, 0};
    EXPECT_EQ(kelv_select(pair.serverInstance, reads, nullptr, &wait), 1);
    EXPECT_TRUE(kelv_FD_ISSET(pair.server, reads));
    kelv_FD_ZERO(writes);
    kelv_FD_SET(pair.client, writes);
    EXPECT_EQ(kelv_select(pair.clientInstance, nullptr, writes, &wait), 1);
    EXPECT_TRUE(kelv_FD_ISSET(pair.client, writes));
    kelv_FD_CLR(pair.client, writes);
    EXPECT_FALSE(kelv_FD_ISSET(pair.client, writes));
    EXPECT_EQ(kelvtest::recvExactly(pair.server, 4), "ping");
    free(reads);
    free(writes);
}

TEST(KelvSocket, LogLinesGoToTheFileSet) {
    zyrtest::TempDir dir;
    const std::string path = dir.path() + "/kelv.log";
    errno = 0;
    EXPECT_EQ(kelv_global_set_logging_file(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(kelv_global_set_logging_file(std::string(600, 'a').c_str()), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    ASSERT_EQ(kelv_global_set_logging_file(path.c_str()), 0);
    { KelvPair pair; }
    const auto log = zyrtest::runCommand({"cat", path});
    EXPECT_NE(log.out.find("kelv/src/session_thread[L"), std::string::npos);
    EXPECT_NE(log.out.find("state update: addr = 7f000001"), std::string::npos);
}

TEST(KelvSocket, MssDiscoveryAndNetworkTestOverLoopback) {
    {
        // 127.0.0.1 is skipped and keeps the MSS.
        KelvPair pair;
        ASSERT_TRUE(pair.connected());
        EXPECT_EQ(kelv_mss_discovery(pair.client), 0);
    }
    KelvPair pair(FAIR, "127.0.0.2");
    ASSERT_TRUE(pair.connected());
    // Loopback takes datagrams larger than any size the probes try.
    EXPECT_EQ(kelv_mss_discovery(pair.client), 8999);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kelv_network_test(pair.client, 0, 1, 0, 1), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("MTU discovery:"), std::string::npos);
    EXPECT_NE(report.find("test packet received = "), std::string::npos);
    EXPECT_NE(report.find("total 1 tests"), std::string::npos);
    EXPECT_STREQ(toString_DigitGrouping(999), "999");
    EXPECT_STREQ(toString_DigitGrouping(1000), "1,000");
    EXPECT_STREQ(toString_DigitGrouping(-1234567), "-1,234,567");
}

}  // namespace
