#pragma once
// What the desktop client's benchmarks share: a private home and XDG
// folders beneath a temporary folder, the Qt application under the client's
// name with its messages dropped and its debug lines off, and the answer to
// a connect's questions as the test server's user "alice" with a password.
#include <stdlib.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>
#include <memory>
#include <string>

#include <QFile>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace kobbench {

inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Points HOME and the XDG folders beneath dir and makes the application
// object the client's locations need (a QApplication where windows are
// shown); program names the process.
template <class Application = QCoreApplication>
std::unique_ptr<Application> clientApplication(zyrtest::TempDir& dir, const char* program) {
    for (const char* name : {"home", "data", "config", "cache", "runtime"})
        zyrtest::runCommand({"mkdir", "-p", "-m", "0700", dir.file(name)});
    ::setenv("HOME", dir.file("home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.file("runtime").c_str(), 1);
    static int argc = 1;
    static std::string name;
    name = program;
    static char* argv[] = {name.data(), nullptr};
    auto app = std::make_unique<Application>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvex Selune dialog"));
    qInstallMessageHandler(quiet);
    // Debug lines off, as the program starts them unless its log level is
    // "debug": a benchmark times what a user's client does.
    QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, false);
    return app;
}

class Answers : public zyrtpc::ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& a) override {
        a = "alice";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kRefuse;
    }
};

// A session on the test server at port through this build's engine, as
// alice with the password over encrypted TCP; configuration keeps what it
// was made with and must outlive it.
inline std::unique_ptr<fs::KobZyrFileSystem> openedFileSystem(
    const VeskPreferences& preferences, int port, const char* password,
    std::unique_ptr<fs::KobZyrSessionConfiguration>& configuration, Answers& answers) {
    VeskEPServerConfiguration site;
    site.setPortNumber(port);
    site.setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
    site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
    site.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    configuration = std::make_unique<fs::KobZyrSessionConfiguration>();
    QString secret = QString::fromLatin1(password);
    QFile keyFile;
    configuration->load(preferences, site, QStringLiteral("127.0.0.1"), QStringLiteral("alice"), secret, keyFile);
    configuration->setIgnoreUnknownCa(true);
    const std::string engine =
        std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
    auto fsys = std::make_unique<fs::KobZyrFileSystem>(
        zyrtpc::ZyrTerminalProxyClient::createInstance(configuration.get(), &answers, engine));
    fsys->open();
    return fsys;
}

}  // namespace kobbench
