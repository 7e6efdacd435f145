#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"

namespace zyrtest::e2e {

// A system user made for a test (no home, its own group only) and removed
// with this object.
class EndToEndTestUser {
public:
    // Whether the user can be made here at all: as root, with useradd and
    // setpriv.
    static bool possible() {
        return ::geteuid() == 0 && zyrtest::haveProgram("useradd") && zyrtest::haveProgram("setpriv");
    }
    // name: a prefix, to which the process id is added.
    explicit EndToEndTestUser(const std::string& prefix) : name(prefix + std::to_string(::getpid())) {
        // Another test process may hold the user database's lock a moment.
        for (int attempt = 0; attempt < 20 && !_made; ++attempt) {
            _made = zyrtest::runCommand({"useradd", "-M", "-r", "-U", "-s", "/usr/sbin/nologin", name}).status == 0;
            if (!_made) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(_made) << "useradd " << name;
        if (_made) {
            EXPECT_TRUE(zyrtest::lookUpUser(name.c_str(), uid, gid));
        }
    }
    ~EndToEndTestUser() {
        for (int attempt = 0; attempt < 20 && _made; ++attempt) {
            _made = zyrtest::runCommand({"userdel", name}).status != 0;
            if (_made) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EndToEndTestUser(const EndToEndTestUser&) = delete;
    EndToEndTestUser& operator=(const EndToEndTestUser&) = delete;

    bool made() const { return _made && uid != 0; }
    // The words that run a program as the user.
    std::vector<std::string> wrapper() const {
        return {zyrtest::programPath("setpriv"), "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                "--clear-groups"};
    }

    const std::string name;
    uid_t uid = 0;
    gid_t gid = 0;

private:
    bool _made = false;
};

}  // namespace zyrtest::e2e
