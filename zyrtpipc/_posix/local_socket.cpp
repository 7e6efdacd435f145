/*
 * Listens on, accepts from and connects to Unix stream sockets, for processes of one effective
 * user. Listening and connecting build their address with makeAddress, and a node is removed to
 * make room or on request only after ownSocket has approved it. Accept and connect hand out a
 * descriptor only once peerAllowed has compared the kernel's record of the other side; after a
 * refusal accept waits for the next client, while connect fails. Descriptors handed out are the
 * caller's to close, and the out parameter is written only on success.
 */
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/local_socket.h"

namespace {

const char kSocketTag[] = "zyrtpipc/_posix/socket";

// The address and its length as Linux counts it: the path and its
// terminator after the family.
int makeAddress(const char* path, sockaddr_un& address, socklen_t& length) {
    if (path == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EINVAL);
    const size_t size = std::strlen(path);
    // sun_path has 108 bytes on Linux, so a path may have up to 107 characters and its terminator.
    // An empty path gets the same error as one that is too long.
    if (size == 0 || size >= sizeof(address.sun_path)) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, ENAMETOOLONG);
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, size + 1);
    // For "/tmp/a" this is 2 bytes of family, 6 of path and 1 of terminator: 9.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size + 1);
    return 0;
}

// 1 when path is a socket this user owns, 0 when it does not exist, -1
// (EADDRINUSE) when it is anything else.
int ownSocket(const char* path) {
    struct stat status {};
    // lstat does not follow links, so a link to a socket is judged as a link and refused below.
    if (::lstat(path, &status) != 0) return errno == ENOENT ? 0 : ZYRTPIPC_LAST_ERROR(kSocketTag);
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
        return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EADDRINUSE);
    }
    return 1;
}

// Read from the monotonic clock, so setting the system time neither shortens nor stretches a
// deadline.
int64_t nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether the process at the other end of fd is this user's and, when
// expectedPid is not 0, that process.
bool peerAllowed(int fd, pid_t expectedPid) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel fills in these credentials, not the peer. If they can't be read, the peer counts
    // as refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid() && (expectedPid == 0 || peer.pid == expectedPid);
}

int closeFailed(int fd) {
    // close may change errno, and the caller needs the error that led here.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

extern "C" {

int ZYRTPIPC_ListenLocalSocket(const char* path, int backlog, int* listenFd) {
    if (listenFd == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EINVAL);
    sockaddr_un address{};
    socklen_t length = 0;
    if (makeAddress(path, address, length) != 0) return -1;
    const int existing = ownSocket(path);
    if (existing < 0) return -1;
    // bind fails on a path that exists, so this user's old socket goes first. ENOENT means it
    // vanished since the check, which serves as well.
    if (existing == 1 && ::unlink(path) != 0 && errno != ENOENT) return ZYRTPIPC_LAST_ERROR(kSocketTag);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return ZYRTPIPC_LAST_ERROR(kSocketTag);
    // The node is made by bind under the process umask: only the owner may
    // connect.
    const mode_t saved = ::umask(0177);
    // With umask 0177 the node gets mode 0600 (0777 without 0177). The umask belongs to the whole
    // process, so it is put back right after the call, on failure too.
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length);
    const int bindError = errno;
    ::umask(saved);
    if (bound != 0) {
        errno = bindError;
        ZYRTPIPC_LAST_ERROR(kSocketTag);
        return closeFailed(fd);
    }
    if (::listen(fd, backlog) != 0) {
        ZYRTPIPC_LAST_ERROR(kSocketTag);
        ::unlink(path);
        return closeFailed(fd);
    }
    *listenFd = fd;
    return 0;
}

int ZYRTPIPC_AcceptLocalSocket(int listenFd, pid_t expectedPid, int timeoutMs, int* fd) {
    if (fd == nullptr || timeoutMs < 0) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EINVAL);
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        const int64_t left = deadline - nowMs();
        // The deadline is fixed once, so interruptions and refused clients use up the same time:
        // of 3000 ms, a signal after 1200 leaves a poll of 1800. A timeout of 0 ends here before
        // any poll.
        if (left <= 0) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, ETIMEDOUT);
        pollfd wait{listenFd, POLLIN, 0};
        // left is never above timeoutMs, so it fits an int.
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return ZYRTPIPC_LAST_ERROR(kSocketTag);
        if (ready <= 0) continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            return ZYRTPIPC_LAST_ERROR(kSocketTag);
        }
        if (!peerAllowed(client, expectedPid)) {
            ZYRTPIPC_Log_warn__(kSocketTag, __LINE__, "A local client of another user or process was refused.");
            ::close(client);
            continue;
        }
        *fd = client;
        return 0;
    }
}

int ZYRTPIPC_ConnectLocalSocket(const char* path, pid_t expectedPid, int* fd) {
    if (fd == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EINVAL);
    sockaddr_un address{};
    socklen_t length = 0;
    if (makeAddress(path, address, length) != 0) return -1;
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return ZYRTPIPC_LAST_ERROR(kSocketTag);
    int connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), length);
    if (connected != 0 && errno == EINTR) {
        // The connection goes on in the background: wait for its outcome.
        pollfd wait{client, POLLOUT, 0};
        while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {}
        int error = 0;
        socklen_t size = sizeof(error);
        connected = ::getsockopt(client, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
        if (error != 0) errno = error;
    }
    if (connected != 0) {
        ZYRTPIPC_LAST_ERROR(kSocketTag);
        return closeFailed(client);
    }
    // On this side the credentials are those of the process that called listen, so expectedPid
    // must name that process.
    if (!peerAllowed(client, expectedPid)) {
        ::close(client);
        // Set after the close, so that close can't replace EACCES.
        return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EACCES);
    }
    *fd = client;
    return 0;
}

int ZYRTPIPC_UnlinkLocalSocket(const char* path) {
    if (path == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSocketTag, EINVAL);
    const int existing = ownSocket(path);
    // A path that does not exist is a success with 0; one that is not this user's socket stays
    // untouched and gives -1.
    if (existing <= 0) return existing;
    if (::unlink(path) != 0 && errno != ENOENT) return ZYRTPIPC_LAST_ERROR(kSocketTag);
    return 0;
}

}  // extern "C"
