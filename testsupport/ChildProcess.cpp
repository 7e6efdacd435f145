#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

int inChild(const std::function<int()>& body) {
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
