// The process environment: cached variables, properties, home and current
// directories, the user name and the standard-output lock. Changes of the
// environment, the working directory and the user id run in forked children.
#include "sefo/rt/SefoSystem.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoSystem;

namespace {

// Runs the check in a child process; the child's exit code is 0 when every
// step held, otherwise the number of the first step that failed.
int inChild(const std::function<int()>& check) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 100;
        try {
            rc = check();
        } catch (...) {
            rc = 99;
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An id that the user database does not hold.
uid_t unusedUid() {
    for (uid_t id = 3999999100u;; ++id) {
        if (zyrtest::runCommand({"getent", "passwd", std::to_string(id)}).status != 0) {
            return id;
        }
    }
}

std::string getentHome(const std::string& user) {
    auto r = zyrtest::runCommand({"getent", "passwd", user});
    std::string line = r.out.substr(0, r.out.find('\n'));
    size_t pos = 0;
    for (int i = 0; i < 5 && pos != std::string::npos; ++i) {
        pos = line.find(':', pos);
        if (pos != std::string::npos) {
            ++pos;
        }
    }
    return pos == std::string::npos ? "" : line.substr(pos, line.find(':', pos) - pos);
}

TEST(SefoSystem, EnvironmentIsReadOnceAndCached) {
    EXPECT_EQ(0, inChild([] {
                  setenv("H3_SYS_EMPTY", "", 1);
                  setenv("H3_SYS_VALUE", "first", 1);
                  unsetenv("H3_SYS_UNSET");
                  std::string out = "untouched";
                  if (!SefoSystem::getEnv("H3_SYS_EMPTY", out) || !out.empty()) return 1;
                  out = "untouched";
                  if (SefoSystem::getEnv("H3_SYS_UNSET", out) || out != "untouched") return 2;
                  if (!SefoSystem::getEnv("H3_SYS_VALUE", out) || out != "first") return 3;
                  setenv("H3_SYS_VALUE", "second", 1);
                  if (!SefoSystem::getEnv("H3_SYS_VALUE", out) || out != "first") return 4;
                  // A variable that was not set is looked up again.
                  setenv("H3_SYS_UNSET", "now", 1);
                  if (!SefoSystem::getEnv("H3_SYS_UNSET", out) || out != "now") return 5;
                  return 0;
              }));
}

TEST(SefoSystem, PropertiesKeepTheFirstValueUntilRemoved) {
    const std::string name = "h3.prop." + std::to_string(getpid());
    std::string out = "x";
    EXPECT_FALSE(SefoSystem::getProperty(name, out));
    EXPECT_EQ("x", out);
    SefoSystem::setProperty(name, "one");
    SefoSystem::setProperty(name, "two");
    EXPECT_TRUE(SefoSystem::getProperty(name, out));
    EXPECT_EQ("one", out);
    EXPECT_FALSE(SefoSystem::getProperty(name + "X", out));
    EXPECT_TRUE(SefoSystem::removeProperty(name, out));
    EXPECT_EQ("one", out);
    EXPECT_FALSE(SefoSystem::removeProperty(name, out));
    SefoSystem::setProperty(name, "two");
    EXPECT_TRUE(SefoSystem::getProperty(name, out));
    EXPECT_EQ("two", out);
    EXPECT_EQ(SefoSystem::getInstance(), SefoSystem::getInstance());
}

TEST(SefoSystem, HomeDirectoryFromTheDatabase) {
    const std::string rootHome = getentHome("root");
    ASSERT_FALSE(rootHome.empty());
    EXPECT_EQ(rootHome, SefoSystem::getHomeDirectory("root"));
    const std::string mine = getentHome(std::to_string(getuid()));
    EXPECT_EQ(mine, SefoSystem::getHomeDirectory(nullptr));
    EXPECT_EQ(mine, SefoSystem::getHomeDirectory(""));
}

TEST(SefoSystem, HomeDirectoryAndUserNameFromTheEnvironment) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to take an id without a database entry";
    }
    const uid_t uid = unusedUid();
    EXPECT_EQ(0, inChild([uid] {
                  if (setgid(uid) != 0 || setuid(uid) != 0) return 1;
                  setenv("USER", "ZqUser", 1);
                  setenv("HOME", "/tmp/zq-home", 1);
                  // Another user's name, missing from the database: nothing.
                  if (SefoSystem::getHomeDirectory("no-such-user-zq") != "") return 2;
                  // The current user's name in other letter case: HOME.
                  if (SefoSystem::getHomeDirectory("zquser") != "/tmp/zq-home") return 3;
                  if (SefoSystem::getHomeDirectory(nullptr) != "/tmp/zq-home") return 4;
                  if (SefoSystem::getCurrentUsername() != "ZqUser") return 5;
                  return 0;
              }));
    EXPECT_EQ(0, inChild([uid] {
                  if (setgid(uid) != 0 || setuid(uid) != 0) return 1;
                  unsetenv("USER");
                  setenv("HOME", "", 1);
                  if (SefoSystem::getCurrentUsername() != "") return 2;
                  if (SefoSystem::getHomeDirectory(nullptr) != "") return 3;
                  // An unset USER never matches a given name.
                  if (SefoSystem::getHomeDirectory("zquser") != "") return 4;
                  return 0;
              }));
}

TEST(SefoSystem, CurrentUserNameFromTheDatabase) {
    auto r = zyrtest::runCommand({"id", "-un"});
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), SefoSystem::getCurrentUsername());
}

TEST(SefoSystem, CurrentDirectory) {
    zyrtest::TempDir dir;
    const std::string path = dir.path();
    EXPECT_EQ(0, inChild([path] {
                  char real[PATH_MAX];
                  if (chdir(path.c_str()) != 0 || realpath(path.c_str(), real) == nullptr) return 1;
                  if (SefoSystem::getCurrentDirectory() != real) return 2;
                  // A removed working directory cannot be named.
                  if (rmdir(real) != 0) return 3;
                  try {
                      SefoSystem::getCurrentDirectory();
                      return 4;
                  } catch (const sefo::_rt::SefoStdException& e) {
                      if (!e.hasErrorCode() || e.getErrorCode() != ENOENT) return 5;
                      if (e.getClazzName() != "sefo::_rt::SefoSystem") return 6;
                  }
                  return 0;
              }));
}

TEST(SefoSystem, StdoutLockIsRecursiveAndExcludesOtherThreads) {
    SefoSystem::lockStdout();
    SefoSystem::lockStdout();
    std::atomic<int> other{-1};
    std::thread([&] { other = ftrylockfile(stdout); }).join();
    EXPECT_NE(0, other.load());
    SefoSystem::unlockStdout();
    SefoSystem::unlockStdout();
    std::thread([&] {
        other = ftrylockfile(stdout);
        if (other == 0) {
            funlockfile(stdout);
        }
    }).join();
    EXPECT_EQ(0, other.load());
}

}  // namespace
