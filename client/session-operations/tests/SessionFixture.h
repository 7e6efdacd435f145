#pragma once
// A session on the real engine program against the test server over TCP,
// with a document root and a local folder of its own: the server can be
// killed and started again on the same root, and the session connected
// anew, as a reconnect does. The GUI thread is the test's own; it runs the
// event loop while it waits for an operation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/main-window/QFileItem.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace kobtest {

class SessionListener : public zyrtpc::ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& answer) override {
        answer = "op-user";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kTrustNewKey;
    }
};

class Session : public ::testing::Test {
public:
    void SetUp() override {
        engine =
            std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(engine))) << engine;
        key = dir.file("key.pem");
        cert = dir.file("cert.pem");
        ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                       "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                       "subjectAltName=IP:127.0.0.1"})
                      .status,
                  0);
        users = dir.write("users", "op-user:op-pw-7c2d\n");
        root = dir.file("root");
        local = dir.file("local");
        QDir().mkpath(QString::fromStdString(root));
        QDir().mkpath(QString::fromStdString(local));
        // The engine keeps its record files in the application's data
        // folder, which the client makes when it starts.
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Morvex Selune dialog");
        startServer();
        connectSession();
    }

    void TearDown() override {
        for (auto& f : fileSystems) {
            try {
                f->close();
            } catch (const fs::KobFileSystemException&) {}
        }
        fileSystems.clear();
        server.reset();
    }

    void startServer() {
        using namespace std::chrono_literals;
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", key, cert, users, "root=" + root, "terminal",
                                     "sessions=8"},
            dir.file("server.err"));
        const auto line = server->waitForLine("listening ", 30s);
        ASSERT_TRUE(line) << server->errorOutput();
        port = std::stoi(line->substr(line->find(' ') + 1));
    }

    // A new session on the server now running; the file system used from
    // here on.
    void connectSession() {
        site.setPortNumber(port);
        site.setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        configs.push_back(std::make_unique<fs::KobZyrSessionConfiguration>());
        QString password = QStringLiteral("op-pw-7c2d");
        QFile keyFile;
        ASSERT_TRUE(
            configs.back()->load(*preferences, site, QStringLiteral("127.0.0.1"), QString(), password, keyFile));
        configs.back()->setIgnoreUnknownCa(true);
        fileSystems.push_back(std::make_unique<fs::KobZyrFileSystem>(
            zyrtpc::ZyrTerminalProxyClient::createInstance(configs.back().get(), &listener, engine)));
        fsys = fileSystems.back().get();
        fsys->open();
        ASSERT_TRUE(fsys->client()->isConnected());
    }

    std::string sh(const std::string& folder, const std::string& script) {
        const auto run = zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + script, "sh", folder});
        EXPECT_EQ(run.status, 0) << script << "\n" << run.err;
        return run.out;
    }

    // Every entry's path, type, mode and size below a folder and every
    // file's digest, as find and sha256sum say.
    std::string treeOf(const std::string& folder) {
        return sh(folder,
                  "find . -mindepth 1 -printf '%P %y %m %s\\n' | LC_ALL=C sort && "
                  "find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum");
    }

    // A source item for a path as a pane would make it.
    QFileItem* itemOf(const std::string& path) {
        items.push_back(std::make_unique<QFileItem>(QFileInfo(QString::fromStdString(path)), QString()));
        return items.back().get();
    }

    // Runs the event loop until the operation is no longer waiting or
    // transferring (or the time is up); true when it stopped.
    static bool settle(VeskSessionOperation* op, int timeoutMs = 120000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const auto s = op->state();
            if (s == VeskSessionOperation::SESS_OP_STATE_FINISHED || s == VeskSessionOperation::SESS_OP_STATE_SUSPENDED)
                return true;
        }
        return false;
    }

    // Runs the event loop until a condition holds.
    template <typename Cond>
    static bool waitUntil(Cond cond, int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (cond()) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return cond();
    }

    zyrtest::TempDir dir;
    std::string engine, key, cert, users, root, local;
    int port = 0;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    VeskEPServerConfiguration site;
    std::vector<std::unique_ptr<fs::KobZyrSessionConfiguration>> configs;
    SessionListener listener;
    std::vector<std::unique_ptr<fs::KobZyrFileSystem>> fileSystems;
    fs::KobZyrFileSystem* fsys = nullptr;
    std::vector<std::unique_ptr<QFileItem>> items;
};

}  // namespace kobtest
