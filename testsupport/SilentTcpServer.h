#pragma once
// A server on loopback that takes every connection and never says a word:
// a connect to it waits for the server's greeting until its time-out.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace zyrtest {

class SilentTcpServer {
public:
    SilentTcpServer() {
        _listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listening >= 0 && ::bind(_listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(_listening, 8) == 0 &&
            ::getsockname(_listening, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            _port = ntohs(address.sin_port);
        }
    }
    ~SilentTcpServer() {
        for (int fd : _taken) ::close(fd);
        if (_listening >= 0) ::close(_listening);
    }
    SilentTcpServer(const SilentTcpServer&) = delete;
    SilentTcpServer& operator=(const SilentTcpServer&) = delete;

    // 0 when no socket could be made.
    uint16_t port() const { return _port; }
    // True once a connection came (kept open, unanswered); never waits.
    bool tookOne() {
        const int fd = ::accept4(_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) _taken.push_back(fd);
        return !_taken.empty();
    }

private:
    int _listening = -1;
    uint16_t _port = 0;
    std::vector<int> _taken;
};

}  // namespace zyrtest
