/*
 * Connects to a host by trying its resolved addresses one after another, all against one absolute
 * deadline, so time spent on one address is lost to those after it. Each attempt runs on a
 * non-blocking descriptor, and the one that succeeds is switched back to blocking before it is
 * handed out. Failures come back as -1 with errno, which is carried past the clean-up calls that
 * could overwrite it.
 */
#include "engine/transport/ZyrtSocketConnector.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace _zyr::transport {

namespace {

int remainingMs(ZyrtSocketConnector::Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // A passed deadline gives 0, with which poll looks once and returns; a negative number would
    // make it wait without limit.
    if (left <= 0) return 0;
    // poll takes an int, and Deadline::max() is far beyond it: such a wait is cut to 2147483647
    // ms, about 24.8 days.
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

}  // namespace

ZyrtSocketConnector::Deadline ZyrtSocketConnector::deadlineIn(uint32_t seconds) {
    if (seconds == 0) return Deadline::max();
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

int ZyrtSocketConnector::_connectOne(int family, int type, int protocol, const void* address, uint32_t length,
                                     Deadline deadline) {
    const int fd = ::socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
    if (fd == -1) return -1;
    int error = 0;
    if (::connect(fd, static_cast<const sockaddr*>(address), length) != 0) {
        error = errno;
        // Waits until the connection is made, refused or out of time. An
        // interrupted wait is resumed; a wake-up without an outcome is
        // asked again with connect, where EISCONN means it is made.
        while (error == EINPROGRESS || error == EALREADY || error == EINTR) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, remainingMs(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                error = ready == 0 ? ETIMEDOUT : errno;
                break;
            }
            socklen_t size = sizeof(error);
            // Reading SO_ERROR also clears it, so a 0 here can mean either connected or no outcome
            // yet.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error == 0 && ::connect(fd, static_cast<const sockaddr*>(address), length) != 0) {
                error = errno == EISCONN ? 0 : errno;
            }
        }
        if (error == EISCONN) error = 0;
    }
    if (error != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        if (error == 0) error = errno;
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = error;
        return -1;
    }
    return fd;
}

int ZyrtSocketConnector::connect(const std::string& host, uint16_t port, Deadline deadline, int* resolveResult) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (resolveResult != nullptr) *resolveResult = resolved;
    if (resolved != 0) {
        errno = EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    int error = EHOSTUNREACH;
    for (addrinfo* a = found; a != nullptr && fd == -1; a = a->ai_next) {
        fd = _connectOne(a->ai_family, a->ai_socktype, a->ai_protocol, a->ai_addr, a->ai_addrlen, deadline);
        if (fd == -1) error = errno;
        // Once the shared deadline has passed, a further address would get only a zero wait.
        if (fd == -1 && error == ETIMEDOUT) break;
    }
    ::freeaddrinfo(found);
    if (fd == -1) errno = error;
    return fd;
}

}  // namespace _zyr::transport
