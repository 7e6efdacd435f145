#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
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
                  ::unsetenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE);
                  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
                  char folder[PATH_MAX];
                  int made = -1;
                  if (ZYRTPIPC_GetLocalSocketFolder(folder, sizeof(folder), &made) != 0) return 1;
                  if (runtime != folder || made != 0) return 2;
                  char path[108];
                  if (ZYRTPIPC_GetLocalSocketPath(folder, 4711, path, sizeof(path)) != 0) return 3;
                  if (runtime + "/.zyrtp.4711" != path) return 4;
                  errno = 0;
                  if (ZYRTPIPC_GetLocalSocketPath(folder, 4711, path, 10) != -1 || errno != ENAMETOOLONG) return 5;
                  return 0;
              }),
              0);
    int fd = -1;
    const std::string tooLong(120, 'x');
    EXPECT_EQ(ZYRTPIPC_ListenLocalSocket(("/tmp/" + tooLong).c_str(), 1, &fd), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// The folder of the socket, picked as a user of no account (run as an
// unused user id, so that no real user's folder is touched): a handed one
// is used only when it is the user's alone; a runtime folder only when it is
// private and the longest process's address fits in it; else a new folder
// under /var/tmp whose name no other user could know, so that nothing they
// placed before (the user's old fixed folder included) stops the start.
TEST(IpcLocalSocket, TheSocketsFolderIsTheUsersAloneAndCannotBeTakenFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t uid = 3900000000u + static_cast<uid_t>(::getpid() % 100000);
    const uid_t other = uid + 100000;
    zyrtest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Folders of the user's own: private, open to others, and private with
    // names that make the whole path just fit an address (92 characters)
    // and just not.
    const auto folderOf = [&](const std::string& name, mode_t mode, uid_t owner) {
        const std::string path = dir.file(name);
        EXPECT_EQ(::mkdir(path.c_str(), mode), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
        return path;
    };
    const std::string fits = dir.path() + "/" + std::string(92 - dir.path().size() - 1, 'f');
    const std::string tooLong = dir.path() + "/" + std::string(93 - dir.path().size() - 1, 'l');
    const std::string privateFolder = folderOf("private", 0700, uid);
    const std::string open = folderOf("open", 0777, uid);
    const std::string others = folderOf("others", 0700, other);
    folderOf(fits.substr(dir.path().size() + 1), 0700, uid);
    folderOf(tooLong.substr(dir.path().size() + 1), 0700, uid);
    ASSERT_EQ(::symlink(privateFolder.c_str(), dir.file("link").c_str()), 0);
    const std::string file = dir.write("file", "");
    // Another user holds what the old fixed scheme would have used.
    const std::string oldFixed = "/var/tmp/.zyrtp-" + std::to_string(uid);
    ::rmdir(oldFixed.c_str());
    ASSERT_EQ(::mkdir(oldFixed.c_str(), 0777), 0);
    ASSERT_EQ(::chown(oldFixed.c_str(), other, other), 0);

    struct Case {
        const char* name;
        std::string handed;   // "": not set
        std::string runtime;  // "": not set
        std::string folder;   // "": a new one is made
        int error;
    };
    const std::vector<Case> cases = {
        {"no runtime folder", "", "", "", 0},
        {"a runtime folder others may enter", "", open, "", 0},
        {"a runtime folder whose address just fits", "", fits, fits, 0},
        {"a runtime folder whose address does not fit", "", tooLong, "", 0},
        {"a handed folder, before the runtime folder", privateFolder, fits, privateFolder, 0},
        {"a handed folder of another user", others, privateFolder, others, EACCES},
        {"a handed folder others may enter", open, "", open, EACCES},
        {"a handed link to the user's folder", dir.file("link"), "", dir.file("link"), ENOTDIR},
        {"a handed file", file, "", file, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = zyrtest::inChild([&] {
            if (!c.handed.empty()) {
                ::setenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE, c.handed.c_str(), 1);
            } else {
                ::unsetenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE);
            }
            if (c.runtime.empty()) {
                ::unsetenv("XDG_RUNTIME_DIR");
            } else {
                ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
            }
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 100;
            char folder[PATH_MAX];
            int made = -1;
            errno = 0;
            if (ZYRTPIPC_GetLocalSocketFolder(folder, sizeof(folder), &made) != 0) {
                const int error = errno;
                return c.folder == folder ? error : 101;
            }
            if (!c.folder.empty()) return c.folder == folder && made == 0 ? 0 : 102;
            // A new folder each time, this user's alone.
            char second[PATH_MAX];
            int secondMade = 0;
            if (ZYRTPIPC_GetLocalSocketFolder(second, sizeof(second), &secondMade) != 0) return 103;
            const std::string name = folder;
            struct stat status {};
            const bool sound = made == 1 && secondMade == 1 && name != second &&
                               name.rfind("/var/tmp/.zyrtp-", 0) == 0 && ::lstat(folder, &status) == 0 &&
                               S_ISDIR(status.st_mode) && (status.st_mode & 0777) == 0700 && status.st_uid == uid;
            ::rmdir(folder);
            ::rmdir(second);
            return sound ? 0 : 104;
        });
        EXPECT_EQ(result, c.error);
    }
    ::rmdir(oldFixed.c_str());
}

// The sweep at a client's start: a made folder whose engine ended with
// its maker (only a socket of a process that no longer runs, or nothing
// for over a minute) goes; one in use, one just made, one holding anything
// else and one not the user's alone stay. Run as an unused user id, so that
// no real user's folder is touched.
TEST(IpcLocalSocket, TheFoldersLeftByEndedEnginesAreRemovedAndNoOther) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t uid = 3900000000u + static_cast<uid_t>(::getpid() % 100000) + 200000;
    // A process id that no longer runs: a child's, reaped.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto made = [&](const std::string& suffix, mode_t mode, uid_t owner) {
        const std::string path = "/var/tmp/.zyrtp-" + suffix;
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
        return path;
    };
    const auto socketIn = [&](const std::string& folder, pid_t pid) {
        const std::string path = folder + "/.zyrtp." + std::to_string(pid);
        int fd = -1;
        EXPECT_EQ(ZYRTPIPC_ListenLocalSocket(path.c_str(), 1, &fd), 0) << path;
        ::close(fd);
        EXPECT_EQ(::lchown(path.c_str(), uid, uid), 0);
    };
    const auto aged = [](const std::string& path) {
        const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    const std::string tag = std::to_string(uid % 100000);
    const std::string endedEngine = made("e" + tag, 0700, uid);
    socketIn(endedEngine, gone);
    const std::string running = made("r" + tag, 0700, uid);
    socketIn(running, ::getpid());
    const std::string oldEmpty = made("o" + tag, 0700, uid);
    aged(oldEmpty);
    const std::string newEmpty = made("n" + tag, 0700, uid);
    const std::string other = made("x" + tag, 0700, uid);
    socketIn(other, gone);
    ASSERT_EQ(::close(::open((other + "/notes").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    aged(other);
    const std::string othersFolder = made("u" + tag, 0700, uid + 1);
    aged(othersFolder);
    const std::string openFolder = made("p" + tag, 0755, uid);
    aged(openFolder);

    EXPECT_EQ(zyrtest::inChild([&] {
                  if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 100;
                  return ZYRTPIPC_RemoveLeftLocalSocketFolders();
              }),
              2);
    struct stat status {};
    EXPECT_NE(::lstat(endedEngine.c_str(), &status), 0);
    EXPECT_NE(::lstat(oldEmpty.c_str(), &status), 0);
    for (const std::string& kept : {running, newEmpty, other, othersFolder, openFolder}) {
        EXPECT_EQ(::lstat(kept.c_str(), &status), 0) << kept;
    }
    for (const std::string& folder : {endedEngine, running, oldEmpty, newEmpty, other, othersFolder, openFolder}) {
        ::unlink((folder + "/.zyrtp." + std::to_string(gone)).c_str());
        ::unlink((folder + "/.zyrtp." + std::to_string(::getpid())).c_str());
        ::unlink((folder + "/notes").c_str());
        ::rmdir(folder.c_str());
    }
}

// A refusal says which path, whose it is and what to do.
TEST(IpcLocalSocket, ARefusalNamesThePathItsOwnerAndTheWayOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
    zyrtest::TempDir dir;
    const std::string folder = dir.file("taken");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), 1, 1), 0);
    char text[1024];
    ZYRTPIPC_DescribeLocalSocketRefusal(folder.c_str(), EACCES, text, sizeof(text));
    const std::string said = text;
    for (const std::string& part : {"The path " + folder + " (a folder, mode 0755, owner 1", std::string("this user 0"),
                                    std::string("Permission denied"), std::string("(mode 0700)"),
                                    std::string("XDG_RUNTIME_DIR"), std::string(ZYRTPIPC_SOCKET_FOLDER_VARIABLE)}) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
    ZYRTPIPC_DescribeLocalSocketRefusal(dir.file("missing").c_str(), ENOENT, text, sizeof(text));
    EXPECT_EQ(std::string(text).rfind("The path " + dir.file("missing") + " cannot serve this user 0", 0), 0u) << text;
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
