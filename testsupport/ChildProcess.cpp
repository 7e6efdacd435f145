#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

namespace {

// A child may allocate, and an allocator lock another thread held at the
// fork stays held in the child for good (the sanitizers' allocator has no
// fork handlers): a detached thread that closes a folder watch's instance
// and frees its state as it ends left a writer's child waiting forever, one
// fork in about twenty. Threads that end on their own are let end first;
// a test process whose threads stay forks after a short wait as before.
void letEndingThreadsEnd() {
    for (int waited = 0; waited < 500; ++waited) {
        std::error_code ignored;
        auto tasks = std::filesystem::directory_iterator("/proc/self/task", ignored);
        if (ignored || std::distance(tasks, std::filesystem::directory_iterator()) <= 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int inChild(const std::function<int()>& body) {
    letEndingThreadsEnd();
    const pid_t pid = ::fork();
    if (pid < 0) return -100;
    if (pid == 0) {
        // A child that hangs ends within its test's time-out.
        ::alarm(90);
        int rc = 99;
        try {
            rc = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {}
        removeChildEnvironmentFolder();
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -101;
    return WEXITSTATUS(status);
}

std::string inChildCapturingStdout(const std::function<void()>& body) {
    TempDir dir;
    const std::string out = dir.file("stdout");
    std::fflush(nullptr);
    letEndingThreadsEnd();
    const pid_t pid = ::fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        body();
        std::fflush(nullptr);
        removeChildEnvironmentFolder();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child reported a failure";
    return readFile(out);
}

int currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<int>(std::stoul(line.substr(6), nullptr, 8));
    }
    return -1;
}

bool lookUpUser(const char* name, uid_t& uid, gid_t& gid) {
    const struct passwd* pw = ::getpwnam(name);
    if (pw == nullptr) return false;
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

bool becomeUser(uid_t uid, gid_t gid) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

}  // namespace zyrtest
