#pragma once
// The ground of the client tests that run the real engine program against
// the test server over TCP: the build's test certificate, one user with a
// password, a document root and a local folder of its own, the server
// started on a free port; the listener that answers a connect's questions
// with the user's name and trusts the server key; and the shell helpers the
// tests judge both folders with. The fixtures of the layers derive from it
// and add the client objects they open on it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "testsupport/FreePort.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"

namespace kobtest {

// The engine program in the build folder's application bundle.
inline std::string enginePath() {
    return std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
}

// Answers the user question with a fixed name, no passphrase, and trusts
// the server's key.
class UserAnsweringListener : public zyrtpc::ZyrConnectListener {
public:
    explicit UserAnsweringListener(std::string user) : _user(std::move(user)) {}
    bool onUsernameRequested(const std::string&, std::string& answer) override {
        answer = _user;
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kTrustNewKey;
    }

private:
    std::string _user;
};

class EngineServerTest : public ::testing::Test {
public:
    // Copies the key and the certificate, makes the users file with the one
    // user and the two folders.
    void prepareServer(const std::string& user, const std::string& password) {
        engine = enginePath();
        ASSERT_TRUE(QFile::exists(QString::fromStdString(engine))) << engine;
        key = dir.file("key.pem");
        cert = dir.file("cert.pem");
        ASSERT_TRUE(zyrtest::copyTestCredentials(dir.path())) << "the build made no server key";
        users = dir.write("users", user + ":" + password + "\n");
        root = dir.file("root");
        local = dir.file("local");
        QDir().mkpath(QString::fromStdString(root));
        QDir().mkpath(QString::fromStdString(local));
    }

    // Starts the test server on the root (again, after it was killed), on
    // the port given (0: a free one below the kernel's ephemeral range, so
    // that no connection made beside the test takes it while a server
    // started there again is away); the port it listens on is kept in port,
    // and that of a WebSocket listener beside it (webSocket) in wsPort.
    void startServer(int sessions = 8, int listenPort = 0, bool webSocket = false) {
        using namespace std::chrono_literals;
        if (listenPort == 0) listenPort = zyrtest::portBelowEphemeralRange();
        std::vector<std::string> argv{ZYR_TEST_SERVER,
                                      "127.0.0.1",
                                      std::to_string(listenPort),
                                      key,
                                      cert,
                                      users,
                                      "root=" + root,
                                      "terminal",
                                      "sessions=" + std::to_string(sessions)};
        if (webSocket) argv.push_back("ws=0");
        server = std::make_unique<zyrtest::SpawnedProgram>(argv, dir.file("server.err"));
        if (webSocket) {
            const auto ws = server->waitForLine("listening-ws ", 30s);
            ASSERT_TRUE(ws) << server->errorOutput();
            wsPort = std::stoi(ws->substr(ws->find(' ') + 1));
        }
        const auto line = server->waitForLine("listening ", 30s);
        ASSERT_TRUE(line) << server->errorOutput();
        port = std::stoi(line->substr(line->find(' ') + 1));
    }

    // After a failed test, what the test server wrote to its error output:
    // why a session of its own failed, or a sanitizer's report.
    void TearDown() override {
        if (HasFailure() && server) std::cerr << "the test server's errors:\n" << server->errorOutput() << "\n";
    }

    // A shell script run in a folder; its output.
    std::string sh(const std::string& folder, const std::string& script) {
        const auto run = zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + script, "sh", folder});
        EXPECT_EQ(run.status, 0) << script << "\n" << run.err;
        return run.out;
    }

    // Every entry's relative path, type, mode and size below a folder, and
    // every file's digest: what find and sha256sum say of it.
    std::string treeOf(const std::string& folder) {
        return sh(folder,
                  "find . -mindepth 1 -printf '%P %y %m %s\\n' | LC_ALL=C sort && "
                  "find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum");
    }

    zyrtest::TempDir dir;
    std::string engine, key, cert, users, root, local;
    int port = 0, wsPort = 0;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
};

}  // namespace kobtest
