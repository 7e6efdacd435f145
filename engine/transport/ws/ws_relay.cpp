#include "engine/transport/ws/ws_relay.h"

#include <libwebsockets.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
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

void pump(int listener, std::shared_ptr<ws_relay_tunnel> shared) {
    const int tunnel = shared->fd();
    pollfd waiting{listener, POLLIN, 0};
    int local = -1;
    if (::poll(&waiting, 1, kAcceptTimeoutMs) == 1) local = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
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
    static thread_local char buffer[262144];
    pollfd fds[2] = {{local, POLLIN, 0}, {tunnel, POLLIN, 0}};
    bool open[2] = {true, true};
    while (open[0] || open[1]) {
        fds[0].events = open[0] ? POLLIN : 0;
        fds[1].events = open[1] ? POLLIN : 0;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool failed = false;
        for (int side = 0; side < 2; ++side) {
            if (!open[side] || (fds[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const int from = fds[side].fd;
            const int to = fds[1 - side].fd;
            const ssize_t n = ::recv(from, buffer, sizeof(buffer), 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                open[side] = false;
                ::shutdown(to, SHUT_WR);
                continue;
            }
            if (!writeAll(to, buffer, static_cast<size_t>(n))) failed = true;
        }
        if (failed) break;
    }
    ::close(local);
    shared->close();
}

}  // namespace

void ws_relay_tunnel::close() {
    std::lock_guard<std::mutex> held(_lock);
    if (_fd != -1) ::close(_fd);
    _fd = -1;
}

std::string ws_relay_start(const std::shared_ptr<ws_relay_tunnel>& tunnel) {
    unsigned char random[12];
    if (RAND_bytes(random, sizeof(random)) != 1) return std::string();
    char name[64];
    int length = std::snprintf(name, sizeof(name), "zyr-ws-relay-");
    for (unsigned char b : random) length += std::snprintf(name + length, sizeof(name) - length, "%02x", b);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener == -1) return std::string();
    // An abstract name: a zero byte, then the name, without padding.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name, static_cast<size_t>(length));
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(length));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0) {
        ::close(listener);
        return std::string();
    }
    try {
        std::thread(pump, listener, tunnel).detach();
    } catch (const std::system_error&) {
        ::close(listener);
        return std::string();
    }
    return std::string("@") + name;
}
