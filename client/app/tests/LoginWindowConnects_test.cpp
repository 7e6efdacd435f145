// A connect the login window follows in its connect dialog, against the real
// engine: Cancel ends a connect to a server that never answers at once and
// says so, the session and its engine end, and whoever follows a session
// hears of it before its connect can finish; a connect and a reconnect to
// the test server hand the session window the statistics' recording path
// and the engine's figures.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "client/app/LoginWindow.h"
#include "client/app/VeskConnectDialog.h"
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

class LoginWindowSession : public kobtest::EngineServerTest {};

// A connect followed by the login window, with the transport statistics
// recorded: the session window is told where they are recorded, and the
// engine's figures reach its throughput indicator, also after a reconnect,
// whose engine tells them through the reconnect's own dialog.
TEST_F(LoginWindowSession, TheSessionWindowHearsTheStatisticsAlsoAfterAReconnect) {
    prepareServer("lw-user", "lw-pw-3c9d");
    startServer();
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_NE(preferences, nullptr);
    preferences->setAdvancedRecordTransportStat(true);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));

    // The login window's installation notice (the test program is no
    // installed application) is answered.
    kobtest::BoxAnswers boxes;
    LoginWindow login;
    login.show();
    QPointer<VeskCommanderWindow> commander = new VeskCommanderWindow(nullptr);
    const std::string enginePath = engine;
    commander->setSessionSetup([enginePath](VeskSessionWidget* widget) {
        widget->session()->setEnginePath(enginePath);
        widget->session()->setIgnoreUnknownCa(true);
    });
    QPointer<VeskSessionWidget> session;
    int connects = 0;
    bool connected = false;
    QObject::connect(commander, &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* widget) {
        session = widget;
        QObject::connect(widget, &VeskSessionWidget::connectFinished,
                         [&](VeskSessionWidget*, bool done, const QString&) {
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
    commander->doConnect(site, &login);
    ASSERT_FALSE(session.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connects > 0; }, 60000));
    ASSERT_TRUE(connected);
    const QString firstPath = session->statRecordingPath();
    EXPECT_FALSE(firstPath.isEmpty());
    int figures = 0;
    QObject::connect(session.data(), &VeskSessionWidget::throughputIndicatorRequested, [&figures] { ++figures; });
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

    commander->closeSession(session.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.isNull(); }, 60000));
    delete commander.data();
    VeskSessionWidget::finishClosingSessions();
}

}  // namespace
