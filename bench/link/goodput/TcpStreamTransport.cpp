/*
 * Runs goodput streams over blocking kernel TCP sockets, with the congestion control set on the
 * connecting side only. listen() and connect() hand out objects that own their descriptors and
 * close them when destroyed. A stream gets its short waits once it is established, and from then
 * on moved() turns each send or receive result into the three answers the run's loops act on.
 * Failures during set-up throw instead.
 */
#include "bench/link/goodput/TcpStreamTransport.h"

// The kernel's tcp_info, which counts bytes sent and resent.
#include <linux/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace zyrbench::link {

namespace {

constexpr int kAcceptWaitMs = 30000;

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Short waits, so that a stopped run notices within a fifth of a second.
void shortWaits(int fd) {
    timeval wait{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
}

// A timed-out or interrupted call counts as 0, so the loop tries again. A result of 0 from recv
// means that the peer closed its side, so it becomes -1 like a real error.
long moved(ssize_t n) {
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return -1;
}

class TcpSocket : public StreamSocket {
public:
    explicit TcpSocket(int fd) : _fd(fd) {}
    ~TcpSocket() override { ::close(_fd); }
    // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE and by default end
    // the process; this way it shows up as -1.
    long send(const uint8_t* data, size_t size) override { return moved(::send(_fd, data, size, MSG_NOSIGNAL)); }
    long recv(uint8_t* into, size_t size) override { return moved(::recv(_fd, into, size, 0)); }
    std::string congestionState() const override {
        // Zeroed first, because a kernel with a shorter tcp_info fills only the front part and the
        // remaining fields then read 0.
        tcp_info info{};
        socklen_t length = sizeof(info);
        if (::getsockopt(_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return "no TCP_INFO";
        char text[128];
        // The kernel gives the round trip in microseconds: 50300 prints as 50.3 ms.
        std::snprintf(text, sizeof(text), "cwnd %u segments, rtt %.1f ms, %u segments retransmitted",
                      info.tcpi_snd_cwnd, info.tcpi_rtt / 1e3, info.tcpi_total_retrans);
        return text;
    }
    SentBytes sentBytes() const override {
        tcp_info info{};
        socklen_t length = sizeof(info);
        if (::getsockopt(_fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return {};
        return {info.tcpi_bytes_sent, info.tcpi_bytes_retrans};
    }

private:
    int _fd;
};

class TcpListener : public StreamListener {
public:
    explicit TcpListener(int fd) : _fd(fd) {}
    ~TcpListener() override { ::close(_fd); }
    std::unique_ptr<StreamSocket> accept() override {
        pollfd p{_fd, POLLIN, 0};
        // The listening socket has no timeout of its own, so poll bounds the wait.
        if (::poll(&p, 1, kAcceptWaitMs) != 1) throw std::runtime_error("no TCP connection arrived");
        const int fd = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) fail("accept");
        shortWaits(fd);
        return std::make_unique<TcpSocket>(fd);
    }

private:
    int _fd;
};

}  // namespace

std::string TcpStreamTransport::name() const {
    std::string upper = _congestion;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    return "TCP " + upper;
}

std::unique_ptr<StreamListener> TcpStreamTransport::listen(const sockaddr_in& at) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    // Lets a later run bind the same port while connections of an earlier one linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0 || ::listen(fd, 4) != 0) {
        // close() may change errno, so the cause of the failure is kept across it.
        const int e = errno;
        ::close(fd);
        errno = e;
        fail("TCP listen");
    }
    return std::make_unique<TcpListener>(fd);
}

std::unique_ptr<StreamSocket> TcpStreamTransport::connect(const sockaddr_in& to) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    // Owns the descriptor from here on, so each throw below closes it.
    auto socket = std::make_unique<TcpSocket>(fd);
    // Set before connecting, so that the stream is under this control from its first segment.
    if (::setsockopt(fd, IPPROTO_TCP, TCP_CONGESTION, _congestion.data(), _congestion.size()) != 0)
        fail("TCP_CONGESTION " + _congestion);
    char chosen[16] = {};
    socklen_t length = sizeof(chosen);
    // Reads the name back, so that a row of results can't carry the name of a control that was not
    // in use.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_CONGESTION, chosen, &length) != 0 || _congestion != chosen)
        throw std::runtime_error("the kernel did not take congestion control " + _congestion);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) fail("TCP connect");
    // Only after connecting: the send timeout also limits connect(), and a handshake slower than
    // 200 ms would fail.
    shortWaits(fd);
    return socket;
}

}  // namespace zyrbench::link
