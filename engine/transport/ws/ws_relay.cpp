#include "engine/transport/ws/ws_relay.h"

#include <libwebsockets.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

// How long the library may take to connect to the relay.
constexpr int kAcceptTimeoutMs = 20000;

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void relayTheConnection(int listener, std::shared_ptr<ws_relay_tunnel> shared) {
    const int tunnel = shared->fd();
    pollfd waiting[2] = {{listener, POLLIN, 0}, {shared->stopped(), POLLIN, 0}};
    int local = -1;
    if (::poll(waiting, 2, kAcceptTimeoutMs) > 0 && waiting[1].revents == 0) {
        local = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (local != -1 && (getsockopt(local, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid != getpid())) {
        lwsl_err("ws relay: connection from another process refused\n");
        ::close(local);
        local = -1;
    }
    if (local == -1) {
        shared->close();
        return;
    }
    // On the heap, once per relay: a thread-local array would be part of
    // every thread the process starts, zeroed and faulted in each time.
    constexpr size_t BUFFER_SIZE = 262144;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[BUFFER_SIZE]);
    if (!buffer) {
        lwsl_err("ws relay: no memory for the relay buffer\n");
        ::close(local);
        shared->close();
        return;
    }
    pollfd fds[3] = {{local, POLLIN, 0}, {tunnel, POLLIN, 0}, {shared->stopped(), POLLIN, 0}};
    bool open[2] = {true, true};
    while (open[0] || open[1]) {
        fds[0].events = open[0] ? POLLIN : 0;
        fds[1].events = open[1] ? POLLIN : 0;
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[2].revents != 0) break;
        bool failed = false;
        for (int side = 0; side < 2; ++side) {
            if (!open[side] || (fds[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const int from = fds[side].fd;
            const int to = fds[1 - side].fd;
            const ssize_t n = ::recv(from, buffer.get(), BUFFER_SIZE, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                open[side] = false;
                ::shutdown(to, SHUT_WR);
                continue;
            }
            if (!writeAll(to, buffer.get(), static_cast<size_t>(n))) failed = true;
        }
        if (failed) break;
    }
    ::close(local);
    shared->close();
}

}  // namespace

ws_relay_tunnel::ws_relay_tunnel(int fd) : _fd(fd), _stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ws_relay_tunnel::~ws_relay_tunnel() {
    close();
    if (_stop != -1) ::close(_stop);
}

void ws_relay_tunnel::stop() {
    if (_stop != -1) eventfd_write(_stop, 1);
}

void ws_relay_tunnel::close() {
    std::lock_guard<std::mutex> held(_lock);
    if (_fd != -1) ::close(_fd);
    _fd = -1;
}

std::thread ws_relay_start(const std::shared_ptr<ws_relay_tunnel>& tunnel, std::string& address) {
    unsigned char random[12];
    if (RAND_bytes(random, sizeof(random)) != 1) return std::thread();
    char name[64];
    int length = std::snprintf(name, sizeof(name), "zyr-ws-relay-");
    for (unsigned char b : random) length += std::snprintf(name + length, sizeof(name) - length, "%02x", b);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener == -1) return std::thread();
    // An abstract name: a zero byte, then the name, without padding.
    sockaddr_un named{};
    named.sun_family = AF_UNIX;
    std::memcpy(named.sun_path + 1, name, static_cast<size_t>(length));
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(length));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&named), size) != 0 || ::listen(listener, 1) != 0) {
        ::close(listener);
        return std::thread();
    }
    try {
        std::thread relay(relayTheConnection, listener, tunnel);
        address = std::string("@") + name;
        return relay;
    } catch (const std::system_error&) {
        ::close(listener);
        return std::thread();
    }
}
