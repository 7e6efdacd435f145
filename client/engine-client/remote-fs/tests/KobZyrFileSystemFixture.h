#pragma once
// A remote file system opened on the real engine program against the test
// server over TCP, with a document root of its own and a local folder
// beside it; the tests judge what the facade did with real tools on both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>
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
#include "testsupport/qt/KobEngineServerTest.h"

namespace kobtest {

class AnsweringListener : public UserAnsweringListener {
public:
    AnsweringListener() : UserAnsweringListener("fs-user") {}
};

// A remote file system over a scripted engine program, opened.
struct ScriptedSession {
    explicit ScriptedSession(const char* program)
        : fsys(zyrtpc::ZyrTerminalProxyClient::createInstance(&config, &listener, program)) {
        fsys.open();
    }
    fs::KobZyrSessionConfiguration config;
    AnsweringListener listener;
    fs::KobZyrFileSystem fsys;
};

class RemoteFileSystem : public EngineServerTest {
protected:
    void SetUp() override {
        prepareServer("fs-user", "fs-pw-4a1b");
        if (HasFatalFailure()) return;
        // The client's local data folder is the engine's base folder, where
        // it keeps its logs and the record of every transfer.
        QDir().mkpath(VeskPersistentUtility::appLocalDataLocation());
        startServer(4);
        if (HasFatalFailure()) return;
        site.setPortNumber(port);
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

    // A new session whose engine writes its process log (the preference of
    // the external cooperation log), opened.
    std::unique_ptr<fs::KobZyrFileSystem> openLoggedSession() {
        preferences->setExternalCooperationLog(true);
        auto opened = openSession();
        preferences->setExternalCooperationLog(false);
        return opened;
    }

    // How many lines of the session's engine process log hold the text.
    static size_t engineLogLines(const fs::KobZyrFileSystem& session, const std::string& text) {
        std::ifstream log(VeskPersistentUtility::appLocalDataLocation().toStdString() + "/zyr_terminal_proxy." +
                          std::to_string(session.client()->enginePid()) + ".log");
        size_t count = 0;
        for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    void TearDown() override {
        EngineServerTest::TearDown();
        if (fsys) {
            try {
                fsys->close();
            } catch (const fs::KobFileSystemException&) {}
            fsys.reset();
        }
        server.reset();
    }

    fs::KobZyrSessionConfiguration* config() { return configs.front().get(); }

    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    VeskEPServerConfiguration site;
    std::vector<std::unique_ptr<fs::KobZyrSessionConfiguration>> configs;
    AnsweringListener listener;
    std::unique_ptr<fs::KobZyrFileSystem> fsys;
};

}  // namespace kobtest
