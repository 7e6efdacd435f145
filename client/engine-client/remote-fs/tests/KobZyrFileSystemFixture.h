#pragma once
// A remote file system opened on the real engine program against the test
// server over TCP, with a document root of its own and a local folder
// beside it; the tests judge what the facade did with real tools on both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace kobtest {

class AnsweringListener : public zyrtpc::ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& answer) override {
        answer = "fs-user";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kTrustNewKey;
    }
};

class RemoteFileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace std::chrono_literals;
        engine =
            std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(engine))) << engine;
        const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
        ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                       "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                       "subjectAltName=IP:127.0.0.1"})
                      .status,
                  0);
        const std::string users = dir.write("users", "fs-user:fs-pw-4a1b\n");
        root = dir.file("root");
        local = dir.file("local");
        // The client's local data folder is the engine's base folder, where
        // it keeps its logs and the record of every transfer.
        QDir().mkpath(VeskPersistentUtility::appLocalDataLocation());
        QDir().mkpath(QString::fromStdString(root));
        QDir().mkpath(QString::fromStdString(local));
        server = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{ZYR_TEST_SERVER, "127.0.0.1", "0", key, cert, users, "root=" + root, "terminal",
                                     "sessions=4"},
            dir.file("server.err"));
        const auto line = server->waitForLine("listening ", 30s);
        ASSERT_TRUE(line) << server->errorOutput();
        site.setPortNumber(std::stoi(line->substr(line->find(' ') + 1)));
        site.setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        fsys = openSession();
        ASSERT_TRUE(fsys && fsys->client()->isConnected());
    }

    // A new session of its own engine, opened.
    std::unique_ptr<fs::KobZyrFileSystem> openSession() {
        configs.push_back(std::make_unique<fs::KobZyrSessionConfiguration>());
        fs::KobZyrSessionConfiguration* config = configs.back().get();
        QString password = QStringLiteral("fs-pw-4a1b");
        QFile keyFile;
        if (!config->load(*preferences, site, QStringLiteral("127.0.0.1"), QString(), password, keyFile)) return {};
        config->setIgnoreUnknownCa(true);
        auto opened = std::make_unique<fs::KobZyrFileSystem>(
            zyrtpc::ZyrTerminalProxyClient::createInstance(config, &listener, engine));
        opened->open();
        return opened;
    }

    void TearDown() override {
        if (fsys) {
            try {
                fsys->close();
            } catch (const fs::KobFileSystemException&) {}
            fsys.reset();
        }
        server.reset();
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

    fs::KobZyrSessionConfiguration* config() { return configs.front().get(); }

    zyrtest::TempDir dir;
    std::string root, local;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    VeskEPServerConfiguration site;
    std::string engine;
    std::vector<std::unique_ptr<fs::KobZyrSessionConfiguration>> configs;
    AnsweringListener listener;
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
};

}  // namespace kobtest
