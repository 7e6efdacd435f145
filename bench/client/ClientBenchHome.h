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

#include "client/engine-client/ZyrTerminalProxyClient.h"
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

}  // namespace kobbench
