// A peer whose process was killed: its host answers the datagrams sent to
// it with ICMP port-unreachable, which ends the session and fails its calls
// with ECONNREFUSED, but only where nothing came from the peer since the
// datagram answered.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The loop-back address of the family, at port.
sockaddr_in6 loopback(int family, uint16_t port) {
    sockaddr_in6 a{};
    if (family == AF_INET6) {
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        a.sin6_addr = in6addr_loopback;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    return a;
}

// A listener in a child process that accepts one session on port and then
// waits to be killed; its pid (-1: none), and in told the pipe on which it
// says 'l' once it listens ('f': it cannot) and 'a' once it accepted.
pid_t acceptingChild(int family, uint16_t port, int& told) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const sockaddr_in6 a = loopback(family, port);
        kelv_instance* instance = kelv_server_instance_init2(reinterpret_cast<const sockaddr*>(&a), 1, 0, 1);
        const int listener = instance != nullptr ? kelv_new_socket(instance) : -1;
        const bool listening = listener > 0 && kelv_listen(listener, port) == 0;
        const char state = listening ? 'l' : 'f';
        if (write(ready[1], &state, 1) != 1 || !listening) _exit(1);
        if (kelv_accept(listener) > 0) {
            const char accepted = 'a';
            if (write(ready[1], &accepted, 1) != 1) _exit(1);
        }
        for (;;) pause();
    }
    close(ready[1]);
    told = ready[0];
    return child;
}

// Until the child told c, at most a minute.
bool childTold(int fd, char c) {
    pollfd p{fd, POLLIN, 0};
    char got = 0;
    return poll(&p, 1, 60000) == 1 && read(fd, &got, 1) == 1 && got == c;
}

struct Road {
    const char* name;
    int family;   // the listener's
    bool mapped;  // the client's socket is IPv6 and reaches the IPv4 listener by its mapped address
    bool sends;   // the client sends a byte after the peer is killed, else it only receives
};

class KelvUnreachable : public ::testing::TestWithParam<Road> {};

// Over IPv4 and IPv6, whose errors the socket reports apart, and from a
// dual-stack socket to an IPv4 peer, whose errors come as IPv4's.
TEST_P(KelvUnreachable, AKilledPeersPortUnreachableEndsABlockedReceiveAndFailsTheLaterCalls) {
    const int family = GetParam().family;
    const uint16_t port = kelvtest::freeUdpPort();
    int told = -1;
    const pid_t child = acceptingChild(family, port, told);
    ASSERT_GT(child, 0);
    if (!childTold(told, 'l')) {
        close(told);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (family == AF_INET6) GTEST_SKIP() << "no IPv6 loop-back";
        FAIL() << "the listener did not start";
    }
    sockaddr_in6 a = loopback(GetParam().mapped ? AF_INET6 : family, port);
    if (GetParam().mapped) inet_pton(AF_INET6, "::ffff:127.0.0.1", &a.sin6_addr);
    kelv_instance* instance = kelv_client_instance_init2(reinterpret_cast<const sockaddr*>(&a), 0, 0);
    ASSERT_NE(instance, nullptr);
    const int client = kelv_new_socket(instance);
    // A receive that nothing ends waits this long, then fails with EAGAIN.
    const kelv_timeval patience{20, 0};
    ASSERT_EQ(kelv_posix_setsockopt(client, 0, KELV_SO_RCVTIMEO, &patience, sizeof(patience)), 0);
    const bool connected =
        kelv_posix_connect(client, reinterpret_cast<const sockaddr*>(&a),
                           a.sin6_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)) == 0;
    const bool accepted = connected && childTold(told, 'a');
    close(told);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (connected && accepted) {
        ssize_t received = 0;
        int receiveError = 0;
        std::thread receiver([&] {
            char byte;
            received = kelv_recv(client, &byte, 1);
            receiveError = errno;
        });
        // The byte is never acknowledged: the session sends it and PINGs to
        // the dead port. A side that only receives PINGs its silent peer
        // too, and is told as soon, well before its receive's patience.
        const auto start = std::chrono::steady_clock::now();
        if (GetParam().sends) EXPECT_EQ(kelv_send(client, "x", 1), 1);
        receiver.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(received, -1);
        EXPECT_EQ(receiveError, ECONNREFUSED) << std::strerror(receiveError);
        errno = 0;
        EXPECT_EQ(kelv_send(client, "y", 1), -1);
        EXPECT_EQ(errno, ECONNREFUSED);
        char byte;
        errno = 0;
        EXPECT_EQ(kelv_recv(client, &byte, 1), -1);
        EXPECT_EQ(errno, ECONNREFUSED);
    }
    // The close knows the peer gone: it waits for neither its answer nor the
    // acknowledgement of the byte.
    kelv_socket_close(client);
    EXPECT_EQ(atomic_load(&instance->closes_out_of_time), 0U);
    kelv_instance_close(instance);
    ASSERT_TRUE(connected && accepted);
}

INSTANTIATE_TEST_SUITE_P(Families, KelvUnreachable,
                         ::testing::Values(Road{"ipv4", AF_INET, false, true}, Road{"ipv6", AF_INET6, false, true},
                                           Road{"ipv4_from_a_dual_stack_socket", AF_INET, true, true},
                                           Road{"ipv4_receiving_only", AF_INET, false, false},
                                           Road{"ipv6_receiving_only", AF_INET6, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock values the cases place the session's PING and the peer's
// datagrams at.
constexpr uint64_t kEstablished = 1000000, kPing = 2000000, kLater = 3000000;

struct Answer {
    const char* name;
    bool peerSpokeSince;  // a datagram of the peer after the PING
    bool fromPeer;        // the ICMP error comes from the peer's address
    uint32_t quoted;      // the type of the datagram it answers
    uint64_t sentAt;      // the clock that datagram carries
    bool ends;
};

class KelvUnreachableAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(KelvUnreachableAnswer, EndsTheSessionOnlyWhereNothingCameSinceTheDatagramAnswered) {
    const Answer c = GetParam();
    kelvtest::KelvFeed feed;
    feed.realClock = false;
    atomic_store(&feed.instance->clock, kEstablished);
    kelv_session* s = feed.establish();
    ASSERT_NE(s, nullptr);
    atomic_store(&feed.instance->clock, kPing);
    s->last_ping = kPing;
    if (c.peerSpokeSince) {
        atomic_store(&feed.instance->clock, kLater);
        kelv_pkt ping = feed.pkt(KELV_PKT_PING);
        ping.v1 = 100;
        ping.v2 = 5;
        feed.feed(ping);
    }
    kelv_pkt answered = feed.pkt(c.quoted);
    answered.v1 = c.quoted == KELV_PKT_PING ? 100 : feed.localIsn;
    answered.v2 = c.sentAt;
    const std::string quote = kelvtest::KelvFeed::datagram(answered, std::string(4, 'd'));
    const sockaddr_in offender = c.fromPeer ? feed.peer : kelvtest::KelvFeed::address("10.0.0.9", 0);
    kelv_port_unreachable(feed.instance, reinterpret_cast<const sockaddr*>(&feed.peer),
                          reinterpret_cast<const sockaddr*>(&offender), reinterpret_cast<const uint8_t*>(quote.data()),
                          quote.size());
    EXPECT_EQ(atomic_load(&s->state), c.ends ? SESSION_STATE_CLOSING : SESSION_STATE_ESTABLISHED);
    EXPECT_EQ(atomic_load(&s->error), c.ends ? ECONNREFUSED : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KelvUnreachableAnswer,
    ::testing::Values(Answer{"PingSentAfterThePeerWasLastHeard", false, true, KELV_PKT_PING, kPing, true},
                      Answer{"ThePeerSpokeSinceThePing", true, true, KELV_PKT_PING, kPing, false},
                      Answer{"FromAnotherHost", false, false, KELV_PKT_PING, kPing, false},
                      Answer{"APingNeverSent", false, true, KELV_PKT_PING, kPing + 1, false},
                      Answer{"DataWhoseSendTimeIsUnknown", false, true, KELV_PKT_DATA, kPing, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
