#pragma once
// A TCP listener on a free loop-back port, and a connection to it, for the
// session tests that run a real socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zyrsesstest {

class TcpListener {
public:
    TcpListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof(address);
        // A bonded session connects several channels before the first is
        // taken, so the backlog holds more than one.
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(_fd, 16) != 0 ||
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            if (_fd >= 0) ::close(_fd);
            throw std::runtime_error("loop-back listener");
        }
        _port = ntohs(address.sin_port);
    }
    ~TcpListener() { ::close(_fd); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    int port() const { return _port; }
    // The next connection, waited for at most 30 seconds; -1 without one.
    int accept() {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) return -1;
        return ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    // A new connection to this listener; -1 when it fails.
    int connect() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(_port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
        ::close(fd);
        return -1;
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }

    int _fd = -1;
    int _port = 0;
};

}  // namespace zyrsesstest
