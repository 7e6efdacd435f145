/*
 * Runs ZyrtSocketConnector::connect against real loopback sockets: one connection that must carry
 * a byte, then two failures told apart by errno and the resolver result. Listener supplies the
 * port to both tests, still open in the first and already closed in the second.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/transport/ZyrtSocketConnector.h"

using _zyr::transport::ZyrtSocketConnector;

namespace {

// A listener on 127.0.0.1 only, on a port the kernel picks.
struct Listener {
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 4);
        socklen_t size = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        // bind was given port 0, so the chosen port is known only after getsockname has written it
        // back, in network byte order.
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd;
    uint16_t port;
};

}  // namespace

TEST(SocketConnector, TriesEveryAddressAndReturnsABlockingSocket) {
    Listener listener;
    // "localhost" may resolve to ::1 first, where nothing listens.
    int resolved = -1;
    const int fd =
        ZyrtSocketConnector::connect("localhost", listener.port, ZyrtSocketConnector::deadlineIn(30), &resolved);
    ASSERT_NE(fd, -1) << errno;
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // The kernel completes the connection from the listen backlog, so connecting and accepting can
    // follow each other on one thread.
    const int accepted = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_NE(accepted, -1);
    ASSERT_EQ(::write(fd, "z", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(accepted, &c, 1), 1);
    ::close(accepted);
    ::close(fd);
}

TEST(SocketConnector, RefusedAndUnresolvedTargetsFailWithTheirError) {
    uint16_t closedPort;
    {
        // Its destructor runs at the end of this scope, which leaves a port number where nothing
        // listens.
        Listener gone;
        closedPort = gone.port;
    }
    EXPECT_EQ(ZyrtSocketConnector::connect("127.0.0.1", closedPort, ZyrtSocketConnector::deadlineIn(30)), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    // Starts at the success value, so the check below passes only if connect stores the resolver's
    // error.
    int resolved = 0;
    EXPECT_EQ(ZyrtSocketConnector::connect("no-such-host.invalid", 80, ZyrtSocketConnector::deadlineIn(30), &resolved),
              -1);
    EXPECT_NE(resolved, 0);
    EXPECT_EQ(errno, EHOSTUNREACH);
}
