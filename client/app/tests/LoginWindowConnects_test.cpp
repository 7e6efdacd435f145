// A connect the login window follows in its connect dialog, against the real
// engine: Cancel ends a connect to a server that never answers at once and
// says so, the session and its engine end, and whoever follows a session
// hears of it before its connect can finish; a connect and a reconnect to
// the test server hand the session window the statistics' recording path
// and the engine's figures.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include "client/app/LoginWindow.h"
#include "client/app/VeskConnectDialog.h"
#include "client/commander/tests/HeldEngine.h"
#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/commander/VeskCommanderWindow.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/SilentTcpServer.h"
#include "testsupport/qt/KobEngineServerTest.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace {

VeskConnectDialog* shownConnectDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<VeskConnectDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

TEST(LoginWindowConnects, CancelAbortsAConnectToAServerThatNeverAnswersAtOnceAndSaysSo) {
    zyrtest::SilentTcpServer silent;
    ASSERT_NE(silent.port(), 0);
    LoginWindow login;
    QPointer<VeskCommanderWindow> commander = new VeskCommanderWindow(nullptr);
    commander->setSessionSetup(
        [](VeskSessionWidget* widget) { widget->session()->setEnginePath(kobtest::enginePath()); });
    VeskSession::State stateWhenOpened = VeskSession::STATE_CLOSED;
    QPointer<VeskSessionWidget> session;
    QObject::connect(commander, &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* widget) {
        session = widget;
        stateWhenOpened = widget->session()->state();
    });
    login.followConnects(commander);
    auto* site = new VeskEPServerConfiguration;
    site->setName(QStringLiteral("silent server"));
    site->setHost(QStringLiteral("127.0.0.1"));
    site->setPortNumber(silent.port());
    site->setUsername(QStringLiteral("nobody"));
    site->setPassword(QStringLiteral("unused-pw"));
    site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
    site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
    commander->doConnect(site, &login);
    ASSERT_FALSE(session.isNull());
    EXPECT_EQ(stateWhenOpened, VeskSession::STATE_NEW) << "the session's connect began before it was told";

    // The engine has reached the server, which says nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.tookOne(); }, 30000));
    const int64_t pid = session->session()->enginePid();
    VeskConnectDialog* dialog = shownConnectDialog();
    ASSERT_NE(dialog, nullptr);
    // Titled by the host, and modal to the login window the connect
    // started in only: the commander windows stay usable.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), login.windowHandle());
    kobtest::BoxAnswers boxes;
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Far sooner than the connect's own time-out of three minutes.
    // (The login window's installation notice may show meanwhile.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.titles.contains(QStringLiteral("Connection canceled")); }, 30000))
        << boxes.titles.join(u'|').toStdString();
    EXPECT_EQ(boxes.titles.filter(QStringLiteral("Connect")), QStringList{QStringLiteral("Connection canceled")})
        << boxes.titles.join(u'|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.isNull(); }, 30000));
    EXPECT_TRUE(pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) << "the engine still runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return commander.isNull(); }));
    VeskSessionWidget::finishClosingSessions();
}

// A site whose stored key is gone: nothing is started, the user is told in
// the "Key loading failed" box alone, and the session ends.
TEST(LoginWindowConnects, ASiteWhoseKeyIsGoneIsToldInItsOwnBoxAndStartsNothing) {
    LoginWindow login;
    QPointer<VeskCommanderWindow> commander = new VeskCommanderWindow(nullptr);
    commander->setSessionSetup(
        [](VeskSessionWidget* widget) { widget->session()->setEnginePath(kobtest::enginePath()); });
    QPointer<VeskSessionWidget> session;
    QObject::connect(commander, &VeskCommanderWindow::sessionOpened,
                     [&](VeskSessionWidget* widget) { session = widget; });
    login.followConnects(commander);
    auto* site = new VeskEPServerConfiguration;
    site->setName(QStringLiteral("keyed server"));
    site->setHost(QStringLiteral("127.0.0.1"));
    site->setPortNumber(1);
    site->setUsername(QStringLiteral("nobody"));
    site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
    site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_);
    site->setKeyId(QStringLiteral("{no-such-key}"));
    kobtest::BoxAnswers boxes;
    boxes.look = [](QMessageBox* box) {
        if (box->windowTitle() == QStringLiteral("Key loading failed")) {
            kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                            QStringLiteral("key-loading-failed"));
        }
    };
    commander->doConnect(site, &login);
    ASSERT_FALSE(session.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.titles.contains(QStringLiteral("Key loading failed")); }, 30000))
        << boxes.titles.join(u'|').toStdString();
    EXPECT_EQ(boxes.texts.at(boxes.titles.indexOf(QStringLiteral("Key loading failed"))),
              QStringLiteral("Loading the private key for the site configuration was failed."));
    EXPECT_TRUE(boxes.titles.filter(QStringLiteral("Connect")).isEmpty()) << boxes.titles.join(u'|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.isNull(); }, 30000));
    EXPECT_LE(session.isNull() ? 0 : session->session()->enginePid(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return commander.isNull(); }));
    VeskSessionWidget::finishClosingSessions();
}

namespace {

// A session of the test server opened in a commander window, its connect
// followed by the login window as the program follows it.
class LoginWindowSession : public kobtest::EngineServerTest {
protected:
    void SetUp() override {
        prepareServer("lw-user", "lw-pw-3c9d");
        if (HasFatalFailure()) return;
        startServer();
    }

    void TearDown() override {
        if (!commander.isNull() && !session.isNull()) {
            commander->closeSession(session.data());
            EXPECT_TRUE(QTest::qWaitFor([&] { return session.isNull(); }, 60000));
        }
        delete commander.data();
        VeskSessionWidget::finishClosingSessions();
        EngineServerTest::TearDown();
    }

    // Connects the session; its local pane in the test's local folder.
    void connectSession() {
        login.show();
        commander = new VeskCommanderWindow(nullptr);
        const std::string enginePath = engine;
        commander->setSessionSetup([enginePath](VeskSessionWidget* widget) {
            widget->session()->setEnginePath(enginePath);
            widget->session()->setIgnoreUnknownCa(true);
        });
        QObject::connect(commander, &VeskCommanderWindow::sessionOpened, [this](VeskSessionWidget* widget) {
            session = widget;
            QObject::connect(widget, &VeskSessionWidget::connectFinished,
                             [this](VeskSessionWidget*, bool done, const QString&) {
                                 ++connects;
                                 connected = done;
                             });
        });
        login.followConnects(commander);
        auto* site = new VeskEPServerConfiguration;
        site->setName(QStringLiteral("test server"));
        site->setHost(QStringLiteral("127.0.0.1"));
        site->setPortNumber(port);
        site->setUsername(QStringLiteral("lw-user"));
        site->setPassword(QStringLiteral("lw-pw-3c9d"));
        site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        site->setLocalInitialDirectory(QString::fromStdString(local));
        commander->doConnect(site, &login);
        ASSERT_FALSE(session.isNull());
        ASSERT_TRUE(QTest::qWaitFor([&] { return connects > 0; }, 60000));
        ASSERT_TRUE(connected);
    }

    // The installation notice of the login window (the test program is no
    // installed application) is answered.
    kobtest::BoxAnswers boxes;
    LoginWindow login;
    QPointer<VeskCommanderWindow> commander;
    QPointer<VeskSessionWidget> session;
    int connects = 0;
    bool connected = false;
};

// A connect followed by the login window, with the transport statistics
// recorded: the session window is told where they are recorded, and the
// engine's figures reach its throughput indicator, also after a reconnect,
// whose engine tells them through the reconnect's own dialog.
TEST_F(LoginWindowSession, TheSessionWindowHearsTheStatisticsAlsoAfterAReconnect) {
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(preferences, nullptr);
    preferences->setAdvancedRecordTransportStat(true);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));
    connectSession();
    if (HasFatalFailure()) return;
    const QString firstPath = session->statRecordingPath();
    EXPECT_FALSE(firstPath.isEmpty());
    int figures = 0;
    // Heard only while the test's locals live.
    const QObject hearing;
    QObject::connect(session.data(), &VeskSessionWidget::throughputIndicatorRequested, &hearing,
                     [&figures] { ++figures; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return figures > 0; }, 30000)) << "no statistics reached the session window";

    QSignalSpy gone(session->session(), &VeskSession::fileSystemClosed);
    session->session()->closeFileSystem();
    ASSERT_TRUE(gone.wait(60000));
    QSignalSpy reconnected(session.data(), &VeskSessionWidget::reconnectFinished);
    session->reconnect();
    ASSERT_TRUE(reconnected.wait(60000));
    ASSERT_TRUE(reconnected.takeFirst().at(1).toBool());
    EXPECT_FALSE(session->statRecordingPath().isEmpty());
    figures = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return figures > 0; }, 30000))
        << "no statistics reached the session window after the reconnect";
}

// The engine reports a connection's bytes once a second: a download held
// (its engine stopped) right after it counted its first bytes gets no
// report before its engine goes on, and the status bar shows the
// download's own speed meanwhile, not the idle second before it. A report
// that came after the first bytes and before the hold would be the
// status bar's word: that download is let go and another one tried.
TEST_F(LoginWindowSession, TheStatusBarShowsARunsSpeedBeforeTheEnginesFirstReportOfIt) {
    // 100 MB at 20M a second: the run outlasts its first bytes by seconds.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(preferences, nullptr);
    preferences->setTransferControlSpeedLimit(QStringLiteral("20M"));
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));
    connectSession();
    if (HasFatalFailure()) return;
    VeskConnectDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<VeskConnectDialog*>(widget)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    double shownRate = -1;
    QString shownText;
    const VeskSessionOperation* op = nullptr;
    int reportsWhileCounting = 0;
    // Heard only while the test's locals live.
    const QObject hearing;
    QObject::connect(session.data(), &VeskSessionWidget::throughputIndicatorRequested, &hearing,
                     [&](VeskSessionWidget*, double rate, const QString& text) {
                         shownRate = rate;
                         shownText = text;
                     });
    // The first report reaches the window before any run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRate >= 0; }, 30000));
    QObject::connect(dialog, &VeskConnectDialog::tcpStatNotified, &hearing, [&] {
        if (op != nullptr && op->state() == VeskSessionOperation::SESS_OP_STATE_TRANSFERRING) ++reportsWhileCounting;
    });
    const QLabel* label = commander->statusBar()->findChild<QLabel*>(QStringLiteral("throughputTextLabel"));
    ASSERT_NE(label, nullptr);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString name = QStringLiteral("big%1.bin").arg(attempt);
        sh(root, "head -c 100000000 /dev/zero > " + name.toStdString());
        session->refreshRemote();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kobtest::rowOf(session->remotePane(), name) >= 0; }, 30000));
        kobtest::selectNames(session->remotePane(), {name});
        const std::unique_ptr<QMimeData> download(session->remotePane()->view()->mimeDataForSelection());
        reportsWhileCounting = 0;
        op = nullptr;
        ASSERT_TRUE(kobtest::deliverDrop(session->localPane()->view(), download.get()));
        op = session->operationQueueWidget()->model()->operations().value(attempt);
        ASSERT_NE(op, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0; }, 30000));
        bool judged = false;
        {
            const kobtest::HeldEngine held(session->session()->enginePid());
            ASSERT_TRUE(held.held());
            // Counts already on their way may still add to the row, and
            // its speed falls while its engine is held: a tenth of it
            // tells the run's figure from an idle one by far.
            const bool shown = QTest::qWaitFor([&] { return shownRate * 10 >= 8 * op->speed(); }, 10000);
            if (reportsWhileCounting == 0) {
                judged = true;
                EXPECT_TRUE(shown) << "the status bar reads " << label->text().toStdString() << " while the row moved "
                                   << op->transfered() << " bytes at " << op->speed() << " bytes a second";
                EXPECT_EQ(label->text(), shownText);
                kobtest::expectWindowScreenshot(commander.data(), QStringLiteral(ZYR_BUILD_DIR "/screenshots/program"),
                                                QStringLiteral("status-bar-speed-before-the-first-report"));
            }
        }
        ASSERT_TRUE(kobtest::waitTransfersDone(session.data(), 60000));
        if (judged) return;
    }
    ADD_FAILURE() << "every attempt met a report between its first bytes and its hold";
}

}  // namespace
