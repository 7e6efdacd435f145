#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"
#include "zyrtpipc/local_socket.h"

namespace {

// The path lies in $XDG_RUNTIME_DIR when that is the user's private folder;
// the name is ".zyrtp." and the process id.
TEST(IpcLocalSocket, NamesThePathAfterTheProcessInTheRuntimeFolder) {
    zyrtest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    const std::string runtime = dir.path();
    EXPECT_EQ(zyrtest::inChild([&] {
                  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
                  char path[108];
                  if (ZYRTPIPC_GetLocalSocketPath(4711, path, sizeof(path)) != 0) return 1;
                  if (runtime + "/.zyrtp.4711" != path) return 2;
                  errno = 0;
                  if (ZYRTPIPC_GetLocalSocketPath(4711, path, 10) != -1 || errno != ENAMETOOLONG) return 3;
                  return 0;
              }),
              0);
    int fd = -1;
    const std::string tooLong(120, 'x');
    EXPECT_EQ(ZYRTPIPC_ListenLocalSocket(("/tmp/" + tooLong).c_str(), 1, &fd), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// Without a private runtime folder the socket goes into the user's own
// folder under /var/tmp, made 0700 when missing. Whatever another user put
// at that name (a folder of theirs, an open folder, a link, a file) is
// refused and left as it is. Run as an unused user id, so that no real
// user's folder is touched.
TEST(IpcLocalSocket, TheFolderUnderVarTmpIsTheUsersAloneOrRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t uid = 3900000000u + static_cast<uid_t>(::getpid() % 100000);
    const std::string folder = "/var/tmp/.zyrtp-" + std::to_string(uid);
    zyrtest::TempDir open;
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(open.path().c_str(), uid, uid), 0);
    zyrtest::TempDir target;
    ASSERT_EQ(::chmod(target.path().c_str(), 0700), 0);
    ASSERT_EQ(::chown(target.path().c_str(), uid, uid), 0);
    struct Case {
        const char* name;
        std::function<void()> place;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing", [] {}, 0},
        {"another user's folder", [&] { ::mkdir(folder.c_str(), 0700); }, EACCES},
        {"an open folder",
         [&] {
             ::mkdir(folder.c_str(), 0777);
             ::chmod(folder.c_str(), 0777);
             ::chown(folder.c_str(), uid, uid);
         },
         EACCES},
        {"a link to the user's folder", [&] { ::symlink(target.path().c_str(), folder.c_str()); }, ENOTDIR},
        {"a file", [&] { ::close(::open(folder.c_str(), O_CREAT | O_WRONLY, 0600)); }, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::rmdir(folder.c_str());
        ::unlink(folder.c_str());
        c.place();
        struct stat before {};
        const bool placed = ::lstat(folder.c_str(), &before) == 0;
        const int result = zyrtest::inChild([&] {
            // A runtime folder that others may write is passed over.
            ::setenv("XDG_RUNTIME_DIR", open.path().c_str(), 1);
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 100;
            char path[108];
            if (ZYRTPIPC_GetLocalSocketPath(4711, path, sizeof(path)) != 0) return errno;
            return folder + "/.zyrtp.4711" == path ? 0 : 101;
        });
        EXPECT_EQ(result, c.error);
        struct stat after {};
        ASSERT_EQ(::lstat(folder.c_str(), &after), 0);
        if (c.error == 0) {
            EXPECT_TRUE(S_ISDIR(after.st_mode));
            EXPECT_EQ(after.st_mode & 0777, 0700u);
            EXPECT_EQ(after.st_uid, uid);
        } else {
            ASSERT_TRUE(placed);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        ::rmdir(folder.c_str());
        ::unlink(folder.c_str());
    }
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
