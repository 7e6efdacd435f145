#pragma once
// A session on the real engine program against the test server over TCP
// (or its WebSocket listener), with a document root and a local folder of
// its own: the server can be killed and started again on the same root,
// and the session connected anew, as a reconnect does. The GUI thread is
// the test's own; it runs the event loop while it waits for an operation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/qt/KobEngineServerTest.h"

namespace kobtest {

class SessionListener : public UserAnsweringListener {
public:
    SessionListener() : UserAnsweringListener("op-user") {}
};

class Session : public EngineServerTest {
public:
    void SetUp() override {
        prepareServer("op-user", "op-pw-7c2d");
        if (HasFatalFailure()) return;
        // The engine keeps its record files in the application's data
        // folder, which the client makes when it starts.
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Morvex Selune dialog");
        startServer();
        if (HasFatalFailure()) return;
        connectSession();
    }

    void TearDown() override {
        EngineServerTest::TearDown();
        for (auto& f : fileSystems) {
            try {
                f->close();
            } catch (const fs::KobFileSystemException&) {}
        }
        fileSystems.clear();
        server.reset();
    }

    // A new session on the server now running, over TCP or its WebSocket
    // listener; the file system used from here on.
    void connectSession(const QString& protocol = VeskEPServerConfiguration::PROTOCOL_TCP_) {
        site.setPortNumber(protocol == VeskEPServerConfiguration::PROTOCOL_WS_ ? wsPort : port);
        site.setProtocol(protocol);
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

    // A source item for a path as a pane would make it.
    QFileItem* itemOf(const std::string& path) {
        items.push_back(std::make_unique<QFileItem>(QFileInfo(QString::fromStdString(path)), QString()));
        return items.back().get();
    }

    // An upload of an entry of the local folder to the server's root,
    // registered with the queue's model and not yet started.
    VeskSessionUploadOperation* uploadOf(VeskSessionOperationQueueModel& model, const std::string& name,
                                         const fs::KobZyrTransferOptions& options = fs::KobZyrTransferOptions()) {
        auto* op = new VeskSessionUploadOperation(nullptr);
        op->setParameters(fsys, QString::fromStdString(local), {itemOf(local + "/" + name)},
                          QString::fromStdString(root), options);
        model.registerOperation(op);
        return op;
    }

    // A download of a folder of the server's root into a local folder,
    // registered with the queue's model and not yet started.
    VeskSessionDownloadOperation* downloadOf(VeskSessionOperationQueueModel& model, const std::string& name,
                                             const std::string& to,
                                             const fs::KobZyrTransferOptions& options = fs::KobZyrTransferOptions()) {
        items.push_back(std::make_unique<QFileItem>(true, QString::fromStdString(root), QString::fromStdString(name),
                                                    QString(), 0, QString(), "Directory", QString(), QString(),
                                                    QString(), QDateTime(), QString(), QString(), QString(), QString(),
                                                    false, false, false));
        auto* op = new VeskSessionDownloadOperation(nullptr);
        op->setParameters(fsys, QString::fromStdString(root), {items.back().get()}, QString::fromStdString(to),
                          options);
        model.registerOperation(op);
        return op;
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

    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    VeskEPServerConfiguration site;
    std::vector<std::unique_ptr<fs::KobZyrSessionConfiguration>> configs;
    SessionListener listener;
    std::vector<std::unique_ptr<fs::KobZyrFileSystem>> fileSystems;
    fs::KobZyrFileSystem* fsys = nullptr;
    std::vector<std::unique_ptr<QFileItem>> items;
};

}  // namespace kobtest
