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

// A listener in a child process that accepts one session on port and then
// waits to be killed; its pid, once it accepted (-1 otherwise).
pid_t acceptingChild(uint16_t port, int& told) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        kelv_instance* instance = kelv_server_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0, 1);
        const int listener = instance != nullptr ? kelv_new_socket(instance) : -1;
        if (listener > 0 && kelv_listen(listener, port) == 0) {
            const char ok = 'l';
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            if (kelv_accept(listener) > 0) {
                const char accepted = 'a';
                if (write(ready[1], &accepted, 1) != 1) _exit(1);
            }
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

TEST(KelvUnreachable, AKilledPeersPortUnreachableEndsABlockedReceiveAndFailsTheLaterCalls) {
    const uint16_t port = kelvtest::freeUdpPort();
    int told = -1;
    const pid_t child = acceptingChild(port, told);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childTold(told, 'l'));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    kelv_instance* instance = kelv_client_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0);
    ASSERT_NE(instance, nullptr);
    const int client = kelv_new_socket(instance);
    // A receive that nothing ends waits this long, then fails with EAGAIN.
    const kelv_timeval patience{20, 0};
    ASSERT_EQ(kelv_posix_setsockopt(client, 0, KELV_SO_RCVTIMEO, &patience, sizeof(patience)), 0);
    const bool connected = kelv_posix_connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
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
        // the dead port.
        EXPECT_EQ(kelv_send(client, "x", 1), 1);
        receiver.join();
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
