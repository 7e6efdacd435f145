// UDP datagrams across a real emulated link (root only): they arrive whole
// through a clean link, none arrive through a link that loses everything,
// and the relay counts what it saw.
#include "bench/link/EmulatedLink.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>

using zyrbench::link::EmulatedLink;
using zyrbench::link::LinkSettings;

namespace {

constexpr uint16_t kPort = 47100;
constexpr int kDatagrams = 50;

// The receive timeout lets a reader give up half a second after the last datagram instead of
// blocking for good.
int udpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    timeval wait{0, 500000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    return fd;
}

// Sends kDatagrams numbered datagrams from side A to side B and answers how
// many B received intact.
int sendAcross(const EmulatedLink& link) {
    int receiver = -1, sender = -1;
    // A socket stays in the network namespace it was created in, so only the creation and the bind
    // need to run on a side; the sends and receives below work from the calling thread. The
    // receiver is bound before the first send, so that no datagram arrives at a port nobody holds.
    link.sideB().run([&] {
        receiver = udpSocket();
        const sockaddr_in self = EmulatedLink::addressB(kPort);
        if (::bind(receiver, reinterpret_cast<const sockaddr*>(&self), sizeof(self)) != 0)
            throw std::runtime_error("bind");
    });
    link.sideA().run([&] { sender = udpSocket(); });
    const sockaddr_in to = EmulatedLink::addressB(kPort);
    for (int i = 0; i < kDatagrams; ++i) {
        const std::string body = "datagram " + std::to_string(i) + std::string(1000, 'x');
        ::sendto(sender, body.data(), body.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    int intact = 0;
    char into[2048];
    // Datagram i must be the i-th to arrive, so this checks order as well as content: if number 3
    // were missing, 4 would be compared with 3 and so on, and the answer would be 3. A timeout
    // ends the loop, so a link that delivers nothing costs one wait of half a second.
    for (int i = 0; i < kDatagrams; ++i) {
        const ssize_t n = ::recv(receiver, into, sizeof(into), 0);
        if (n <= 0) break;
        const std::string body = "datagram " + std::to_string(i) + std::string(1000, 'x');
        if (std::string(into, static_cast<size_t>(n)) == body) ++intact;
    }
    ::close(sender);
    ::close(receiver);
    return intact;
}

// At 10 Mbit/s the 50 datagrams of about 1 kB need some 42 ms to leave, plus 5 ms of delay, which
// is well inside the receive timeout.
LinkSettings smallLink(double loss) {
    LinkSettings s;
    s.rateBitsPerSecond = 10000000;
    s.oneWayDelayNs = 5000000;
    s.lossRate = loss;
    s.queueBytes = 1 << 20;  // room for the whole burst of datagrams
    return s;
}

TEST(EmulatedLink, CleanLinkDeliversEveryDatagramInOrder) {
    const std::string reason = EmulatedLink::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    EmulatedLink link(smallLink(0.0));
    EXPECT_EQ(sendAcross(link), kDatagrams);
    // A lower bound, so that packets other than the test's own may cross too. The drop and failure
    // counts below must be exactly 0.
    EXPECT_GE(link.aToB().counters.delivered, static_cast<uint64_t>(kDatagrams));
    EXPECT_EQ(link.aToB().counters.lost, 0u);
    EXPECT_EQ(link.aToB().counters.queueDrops, 0u);
    EXPECT_EQ(link.aToB().writeFailures, 0u);
}

TEST(EmulatedLink, LinkThatLosesEverythingDeliversNothing) {
    const std::string reason = EmulatedLink::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    EmulatedLink link(smallLink(1.0));
    EXPECT_EQ(sendAcross(link), 0);
    // Zero received datagrams alone would not tell loss from a broken set-up; the relay must also
    // have counted them as lost.
    EXPECT_GE(link.aToB().counters.lost, static_cast<uint64_t>(kDatagrams));
    EXPECT_EQ(link.aToB().counters.delivered, 0u);
}

TEST(EmulatedLink, RefusesAnMtuTheRelayCannotCarry) {
    const std::string reason = EmulatedLink::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    LinkSettings s = smallLink(0.0);
    // One byte above the limit, with all other settings valid, so the MTU alone causes the
    // refusal.
    s.mtu = LinkSettings::kMaxPacket + 1;
    EXPECT_THROW(EmulatedLink{s}, std::invalid_argument);
}

}  // namespace
