// Where no private runtime folder serves the socket (no $XDG_RUNTIME_DIR,
// as in a root shell, cron or ssh without a login session, or one too long
// for a socket address), the engine still starts, by the desktop client and
// by hand, whatever another user placed in /var/tmp before; a handed folder
// that is not the user's own is refused with words that say whose it is.
// The users are unused ids, so that no real user's folders are touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/tests/ProcessLeftovers.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "zyrtpipc/local_socket.h"

namespace engine_socket_folder_test {

using namespace std::chrono_literals;
using zyrtpc::ZyrTerminalProxyClient;

const char kAppName[] = "Morvex Selune dialog";

class Unasked : public zyrtpc::ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string&) override { return false; }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kRefuse;
    }
};

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string folderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

class EngineSocketFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
        ASSERT_TRUE(exists(kEngine)) << kEngine;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        home = victimFolder("home", 0700);
        logFolder = victimFolder("home/data", 0700) + "/" + kAppName;
        longRuntime = victimFolder(std::string(95 - dir.path().size() - 1, 'r'), 0700);
        // The other user, in a process of its own, takes every name it can
        // know in advance: the user's old fixed folder and sockets named as
        // the next processes would have named theirs.
        ASSERT_EQ(zyrtest::inChild([&] {
                      if (!zyrtest::becomeUser(other, other)) return 1;
                      const int taken =
                          ::mkdir(squatted.c_str(), 0777) == 0 && ::chmod(squatted.c_str(), 0777) == 0 ? 0 : 2;
                      std::ifstream last("/proc/sys/kernel/ns_last_pid");
                      int pid = 0;
                      last >> pid;
                      for (int next = pid + 1; next <= pid + kGuessedPids; ++next) {
                          std::ofstream("/var/tmp/.zyrtp." + std::to_string(next)) << "taken";
                      }
                      return taken;
                  }),
                  0);
        ASSERT_EQ(::lstat(squatted.c_str(), &squattedStatus), 0);
    }
    void TearDown() override {
        struct stat status {};
        if (::lstat(squatted.c_str(), &status) == 0 && status.st_uid == other) ::rmdir(squatted.c_str());
        for (const std::string& name : kobtest::entries("/var/tmp")) {
            const std::string path = "/var/tmp/" + name;
            if (name.rfind(".zyrtp.", 0) == 0 && ::lstat(path.c_str(), &status) == 0 && status.st_uid == other) {
                ::unlink(path.c_str());
            }
        }
    }

    std::string victimFolder(const std::string& name, mode_t mode) {
        const std::string path = dir.file(name);
        EXPECT_EQ(::mkdir(path.c_str(), mode), 0) << path;
        EXPECT_EQ(::chown(path.c_str(), victim, victim), 0);
        return path;
    }

    // Runs body as the user, with the home and the runtime folder given ("":
    // none) and no folder handed over unless handed is given.
    int asVictim(const std::string& runtime, const std::string& handed, const std::function<int()>& body) {
        return zyrtest::inChild([&] {
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            if (runtime.empty()) {
                ::unsetenv("XDG_RUNTIME_DIR");
            } else {
                ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            }
            if (handed.empty()) {
                ::unsetenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE);
            } else {
                ::setenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE, handed.c_str(), 1);
            }
            if (!zyrtest::becomeUser(victim, victim)) return 100;
            return body();
        });
    }

    // The desktop client's start of the engine; the engine's socket path,
    // or "" with the failure printed.
    static std::string clientStart(std::string& failure) {
        fs::KobZyrSessionConfiguration config;
        Unasked listener;
        try {
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(&config, &listener, kEngine));
            return client->socketPath();
        } catch (const fs::KobFileSystemException& e) {
            failure = e.what();
        }
        return std::string();
    }

    // The engine started by hand: it says in its log where it listens, and
    // its parent connects there. The socket's path, or "" when the engine
    // ended first (its exit status in status).
    std::string handStart(zyrtest::SpawnedProgram& engine, int& status) {
        const std::string log = logFolder + "/zyr_terminal_proxy.log";
        ::unlink(log.c_str());
        const std::string listening = "Listening on a UN socket at ";
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) {
                const size_t at = line.find(listening);
                if (at == std::string::npos) continue;
                // The line ends in the path and a full stop.
                const size_t start = at + listening.size();
                return line.substr(start, line.size() - start - 1);
            }
            if (const auto ended = engine.wait(20ms)) {
                status = *ended;
                return std::string();
            }
        }
        return std::string();
    }

    static const std::string kEngine;
    static constexpr int kGuessedPids = 32;
    zyrtest::TempDir dir;
    const uid_t victim = 3910000000u + static_cast<uid_t>(::getpid() % 100000);
    const uid_t other = victim + 100000;
    const std::string squatted = "/var/tmp/.zyrtp-" + std::to_string(victim);
    struct stat squattedStatus {};
    std::string home, logFolder, longRuntime;
};

const std::string EngineSocketFolder::kEngine =
    std::string(ZYR_BUILD_DIR) + "/Applications/" + kAppName + ".app/Contents/MacOS/zyr-terminal-proxy";

TEST_F(EngineSocketFolder, TheEngineStartsWhereNoRuntimeFolderServesWhateverOthersTookBefore) {
    for (const std::string& runtime : {std::string(), longRuntime}) {
        SCOPED_TRACE(runtime.empty() ? "no runtime folder" : "a runtime folder too long for a socket address");
        // The desktop client picks a folder nobody could know, hands it to
        // the engine and removes it with the engine.
        EXPECT_EQ(asVictim(runtime, "",
                           [&] {
                               std::string failure;
                               const std::string path = clientStart(failure);
                               if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
                               if (path.rfind("/var/tmp/.zyrtp-", 0) != 0 || folderOf(path) == squatted) return 1;
                               return exists(folderOf(path)) ? 2 : 0;
                           }),
                  0);
        // By hand the engine picks such a folder itself.
        EXPECT_EQ(asVictim(runtime, "",
                           [&] {
                               ::mkdir(logFolder.c_str(), 0700);
                               zyrtest::SpawnedProgram engine({kEngine, std::string("--app-name=") + kAppName});
                               int status = -1;
                               const std::string path = handStart(engine, status);
                               if (path.empty()) std::fprintf(stderr, "the engine ended with %d\n", status);
                               if (path.rfind("/var/tmp/.zyrtp-", 0) != 0 || folderOf(path) == squatted) return 1;
                               int fd = -1;
                               if (ZYRTPIPC_ConnectLocalSocket(path.c_str(), engine.pid(), &fd) != 0) return 2;
                               // Hung up before the process begin: the session fails.
                               ::close(fd);
                               if (engine.wait(60s) != 1) return 3;
                               return exists(folderOf(path)) ? 4 : 0;
                           }),
                  0);
    }
    struct stat status {};
    ASSERT_EQ(::lstat(squatted.c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, squattedStatus.st_ino);
}

// A handed folder of another user: the engine says on standard error and in
// its log, and the client in its failure, which path it is, whose, and what
// to do.
TEST_F(EngineSocketFolder, AForeignHandedFolderIsRefusedWithItsPathOwnerAndAWayOut) {
    const std::string owner = "(a folder, mode 0777, owner " + std::to_string(other);
    const std::string advice = "Use a folder that this user owns and no other user may enter (mode 0700)";
    EXPECT_EQ(asVictim("", squatted,
                       [&] {
                           std::string failure;
                           if (!clientStart(failure).empty()) return 1;
                           const std::string expected =
                               "Creating a terminal proxy for ZYR protocol was failed.\nCreating a socket connecting "
                               "to the child process where the external program will run was failed. The path " +
                               squatted + " " + owner;
                           std::fprintf(stderr, "%s\n", failure.c_str());
                           return failure.rfind(expected, 0) == 0 && failure.find(advice) != std::string::npos ? 0 : 2;
                       }),
              0);
    const std::string errors = dir.write("engine.err", "");
    ASSERT_EQ(::chown(errors.c_str(), victim, victim), 0);
    EXPECT_EQ(asVictim("", squatted,
                       [&] {
                           ::mkdir(logFolder.c_str(), 0700);
                           zyrtest::SpawnedProgram engine({kEngine, std::string("--app-name=") + kAppName}, errors);
                           return engine.wait(60s) == 255 ? 0 : 1;
                       }),
              0);
    const std::string said = "Listening on a UN socket was failed (13). The path " + squatted + " " + owner;
    const std::string printed = zyrtest::readFile(errors);
    EXPECT_EQ(printed.rfind(said, 0), 0u) << printed;
    EXPECT_NE(printed.find(advice), std::string::npos) << printed;
    EXPECT_NE(zyrtest::readFile(logFolder + "/zyr_terminal_proxy.log").find(said), std::string::npos);
}

}  // namespace engine_socket_folder_test
