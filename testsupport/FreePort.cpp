/*
 * Probes loop-back ports by binding or connecting short-lived sockets. A probe socket is closed
 * before its number is handed out, so nothing reserves the port and a caller must be ready to lose
 * it. Both finders give 0 when they have no port to offer.
 */
#include "testsupport/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace zyrtest {

sockaddr_in loopbackAddress(uint16_t port, const char* address) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address, &a.sin_addr) != 1) a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

uint16_t freePort(int type, const char* address) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a = loopbackAddress(0, address);
    socklen_t size = sizeof a;
    // Port 0 lets the kernel choose, and getsockname writes the chosen number back into a.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    ::close(fd);
    return bound ? ntohs(a.sin_port) : 0;
}

uint16_t portBelowEphemeralRange() {
    constexpr int LOWEST = 10000;
    int first = 32768;
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    // A file that cannot be opened leaves 32768 in first; text that is no number stores 0, which
    // the next line sends to freePort.
    range >> first;
    if (first <= LOWEST + 100) return freePort();
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> among(LOWEST, first - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto port = static_cast<uint16_t>(among(pick));
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        const sockaddr_in a = loopbackAddress(port);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (bound) return port;
    }
    return 0;
}

bool waitForPort(int port, const std::function<bool()>& starting) {
    const sockaddr_in a = loopbackAddress(static_cast<uint16_t>(port));
    // 1200 tries 50 ms apart make the minute. An empty starting counts as still starting;
    // otherwise it is asked before each connect, so an ended program stops the loop.
    for (int attempt = 0; attempt < 1200 && (!starting || starting()); ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool up = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        if (fd >= 0) ::close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace zyrtest
