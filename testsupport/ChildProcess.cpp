#include "testsupport/ChildProcess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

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
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -101;
    return WEXITSTATUS(status);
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
