// A hostile or broken engine (fake_engine.py, on the test tree's own IPC
// codec) in place of the real one: each misbehaviour ends in the engine
// client's clear failure, never a crash, a hang or a leaked thread,
// descriptor or process; noise the client cannot place never ends a
// session.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QByteArray>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/tests/ProcessLeftovers.h"

namespace hostile_engine_test {

using namespace std::chrono_literals;
using zyrtpc::ZyrConnectListener;
using zyrtpc::ZyrTerminalProxyClient;
using Clock = std::chrono::steady_clock;

using kobtest::entries;

class Answering : public ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& a) override {
        a = "u";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string& a) override {
        a = "p";
        return true;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kRefuse;
    }
};

class HostileEngine : public ::testing::Test {
protected:
    void SetUp() override {
        fds = entries("/proc/self/fd");
        tasks = entries("/proc/self/task").size();
    }
    void TearDown() override { ZyrTerminalProxyClient::responseTimeoutMs = 10000; }

    static std::string runtime() { return qgetenv("XDG_RUNTIME_DIR").toStdString(); }
    static void play(const std::string& mode) { std::ofstream(runtime() + "/fake-engine.mode") << mode; }

    // The start and, when it succeeds, the connect and the end; the
    // failure's text and flag, or "" when all went through.
    std::string run(bool& disconnected) {
        std::string failure;
        try {
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(&config, &listener, FAKE_ENGINE));
            pid = client->enginePid();
            if (!client->_connect()) failure = "not connected";
            client->_touch();
            client->_close();
        } catch (const fs::KobFileSystemException& e) {
            failure = e.what();
            disconnected = e.disconnected();
        }
        return failure;
    }

    void expectNothingLeft() {
        EXPECT_EQ(entries("/proc/self/fd"), fds);
        EXPECT_EQ(entries("/proc/self/task").size(), tasks);
        for (const std::string& name : entries(runtime())) EXPECT_EQ(name.rfind(".zyrtp.", 0), std::string::npos);
        if (pid > 0) {
            EXPECT_EQ(::kill(pid, 0), -1);
        }
    }

    fs::KobZyrSessionConfiguration config;
    Answering listener;
    std::set<std::string> fds;
    size_t tasks = 0;
    pid_t pid = -1;
};

TEST_F(HostileEngine, EachBrokenEngineEndsInTheClientsClearFailure) {
    // The engine that never answers is given up after a second here; the
    // others answer, on a loaded machine late, and are given a minute: a
    // case that came to its end by that wait would pass the half-minute
    // each is held to.
    struct Case {
        const char* mode;
        std::string failure;
        bool disconnected;
    };
    // An engine gone is said in the user's words before the technical text.
    const std::string stopped = "The transfer engine of this session stopped unexpectedly, so the session ended.\n\n";
    const Case cases[] = {
        {"no-socket",
         "Creating a terminal proxy for ZYR protocol was failed.\nConnecting to the child process where the external "
         "program will run was timed out.",
         false},
        {"other-process",
         "Creating a terminal proxy for ZYR protocol was failed.\nThe engine's socket " + runtime() +
             "/.zyrtp.PID"
             " is held by another user or process; it was not used.",
         false},
        {"trickles-begin",
         "Creating a terminal proxy for ZYR protocol was failed.\nStarting sequence with the ZYR terminal proxy was "
         "failed.",
         false},
        {"dies-in-terminal-create", stopped + "IPC receiver is finished unexpectedly.", true},
        {"never-answers",
         "The transfer engine of this session stopped answering, so the session ended.\n\n"
         "The ZYR terminal proxy does not answer.",
         true},
        {"wrong-sequence", "Fetching the next command response was failed.", true},
        {"unknown-command", stopped + "IPC receiver is finished unexpectedly.", true},
        {"length-past-the-end", stopped + "IPC receiver is finished unexpectedly.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZyrTerminalProxyClient::responseTimeoutMs = std::string(c.mode) == "never-answers" ? 1000 : 60000;
        play(c.mode);
        pid = -1;
        bool disconnected = false;
        const auto start = Clock::now();
        std::string failure = run(disconnected);
        const auto pidAt = c.failure.find("PID");
        if (pidAt != std::string::npos && failure.size() > pidAt) {
            failure.replace(pidAt, failure.find(' ', pidAt) - pidAt, "PID");
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(disconnected, c.disconnected);
        EXPECT_LT(Clock::now() - start, 30s);
        expectNothingLeft();
    }
}

TEST_F(HostileEngine, NoiseTheClientCannotPlaceAndTwoQuestionsAtOnceNeverEndTheSession) {
    play("noisy");
    bool disconnected = false;
    EXPECT_EQ(run(disconnected), "");
    std::stringstream text;
    text << std::ifstream(runtime() + "/fake-engine.answers").rdbuf();
    EXPECT_EQ(text.str(), "term_confirm_user 901\nterm_confirm_passphrase 902\n");
    expectNothingLeft();
}

TEST_F(HostileEngine, TheSpeedLimitReachesTheEngineInBitsBothWaysAndItsRefusalIsTheClientsFailure) {
    play("speed-limit");
    {
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(&config, &listener, FAKE_ENGINE));
        pid = client->enginePid();
        ASSERT_TRUE(client->_connect());
        client->notifySpeedLimit(125000, "125 kB/s");
        EXPECT_EQ(config.speedLimit(), 125000);
        EXPECT_EQ(client->getSpeedLimitAsFormatted(), "125 kB/s");
        // No limit, and a limit whose bits would not fit: the largest value.
        client->notifySpeedLimit(0, std::string());
        client->notifySpeedLimit(0x0FFFFFFFFFFFFFFFLL, "huge");
        try {
            client->notifySpeedLimit(1, "1 B/s");
            ADD_FAILURE() << "the engine's refusal was taken for success";
        } catch (const fs::KobFileSystemException& e) {
            EXPECT_STREQ(e.what(), "The result of a command sequence is not successfull.");
            EXPECT_FALSE(e.disconnected());
        }
        // The refusal ends nothing: the next request is answered.
        EXPECT_TRUE(client->_touch());
        client->_close();
    }
    std::stringstream limits;
    limits << std::ifstream(runtime() + "/fake-engine.limits").rdbuf();
    EXPECT_EQ(limits.str(),
              "1 0 1000000 0 1000000\n"
              "1 0 18446744073709551615 0 18446744073709551615\n"
              "1 0 18446744073709551615 0 18446744073709551615\n"
              "1 0 8 0 8\n");
    expectNothingLeft();
}

}  // namespace hostile_engine_test
