#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "testsupport/TempDir.h"
#include "zyrtpipc/local_socket.h"

namespace {

TEST(IpcLocalSocket, NamesThePathAfterTheProcess) {
    char path[64];
    ASSERT_EQ(ZYRTPIPC_GetLocalSocketPath(4711, path, sizeof(path)), 0);
    EXPECT_STREQ(path, "/var/tmp/.zyrtp.4711");
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_GetLocalSocketPath(4711, path, 10), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    int fd = -1;
    const std::string tooLong(120, 'x');
    EXPECT_EQ(ZYRTPIPC_ListenLocalSocket(("/tmp/" + tooLong).c_str(), 1, &fd), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// The accept waits a bounded time; a client that expects another process
// at the other end refuses this one.
TEST(IpcLocalSocket, AcceptWaitsABoundedTimeAndClientsCheckTheirPeer) {
    zyrtest::TempDir dir;
    const std::string path = dir.path() + "/s";
    int listener = -1;
    ASSERT_EQ(ZYRTPIPC_ListenLocalSocket(path.c_str(), 5, &listener), 0);
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    int fd = -1;
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_AcceptLocalSocket(listener, 0, 100, &fd), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    int client = -1;
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_ConnectLocalSocket(path.c_str(), ::getpid() + 1, &client), -1);
    EXPECT_EQ(errno, EACCES);
    ASSERT_EQ(ZYRTPIPC_ConnectLocalSocket(path.c_str(), ::getpid(), &client), 0);
    ASSERT_EQ(ZYRTPIPC_AcceptLocalSocket(listener, ::getpid(), 10000, &fd), 0);
    ::close(fd);
    ::close(client);
    ::close(listener);
    ASSERT_EQ(ZYRTPIPC_UnlinkLocalSocket(path.c_str()), 0);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

}  // namespace
