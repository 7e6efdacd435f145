#pragma once
// Connected pairs of sockets for the transport tests: the two ends of a
// loopback TCP connection, or of a local socket pair for the tests that only
// move bytes, which leaves no TCP connection in TIME_WAIT after each use.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zyrttest {

struct ConnectedPair {
    int client = -1;
    int server = -1;

    ConnectedPair() = default;
    ConnectedPair(const ConnectedPair&) = delete;
    ConnectedPair& operator=(const ConnectedPair&) = delete;
    // The client side is usually handed to a utility, which closes it.
    ~ConnectedPair() {
        if (server >= 0) ::close(server);
    }
};

struct LoopbackPair : ConnectedPair {
    LoopbackPair() {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("loopback listener");
        }
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), size) != 0) {
            throw std::runtime_error("loopback connect");
        }
        server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        if (server < 0) throw std::runtime_error("loopback accept");
    }
};

struct SocketPair : ConnectedPair {
    SocketPair() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair");
        client = ends[0];
        server = ends[1];
    }
};

}  // namespace zyrttest
