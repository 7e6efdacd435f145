// What start-up tells the user: a missing or unrunnable engine in plain
// words, once that site passwords cannot be saved without a keyring, and
// nothing at all about a missing system tray.
#include "client/app/VeskStartup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/app/VeskSystemTrayIcon.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "testsupport/qt/KobWidgetTesting.h"

TEST(VeskStartup, AMissingOrUnrunnableEngineIsToldInPlainWords) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("zyr-terminal-proxy");
    EXPECT_TRUE(kob::engineProblem(missing).contains("is missing")) << kob::engineProblem(missing).toStdString();
    QFile plain(missing);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(kob::engineProblem(missing).contains("cannot be run"));
    EXPECT_TRUE(kob::engineProblem(dir.path()).contains("cannot be run")) << "a folder is no program";
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(kob::engineProblem(missing).isEmpty());
}

// The tests run without a session bus, so without a keyring: the first
// password kept tells the user, after the call has returned; later ones
// do not.
TEST(VeskStartup, APasswordThatCannotBeSavedIsToldOnce) {
    kob::installUserNotices();
    QStringList told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->windowTitle() + ": " + box->text();
            if (told.size() == 1) {
                kobtest::expectWindowScreenshot(box, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                                QStringLiteral("keyring-unavailable"));
            }
            box->accept();
        }
    });
    answer.start(10);
    VeskSitePasswordKeyring::setPassword("{site-a}", "first");
    EXPECT_TRUE(told.isEmpty()) << "told during the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    VeskSitePasswordKeyring::setPassword("{site-b}", "second");
    ASSERT_TRUE(VeskSitePasswordKeyring::waitForAnswers());
    QTest::qWait(200);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told.front().startsWith("Passwords are not saved: No system keyring is available."))
        << told.front().toStdString();
    VeskSitePasswordKeyring::removePassword("{site-a}");
    VeskSitePasswordKeyring::removePassword("{site-b}");
}

namespace {
QStringList warnings;
void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg) warnings << text;
}
}  // namespace

TEST(VeskStartup, WithoutASystemTrayThereIsNoIconAndNoWarning) {
    // The offscreen platform has no system tray, as Xvfb has none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    VeskSystemTrayIcon::setup();
    EXPECT_EQ(VeskSystemTrayIcon::instance(), nullptr);
    VeskSystemTrayIcon::doShowMessage("title", "text");
    VeskSystemTrayIcon::bindLoginWindow(nullptr);
    VeskSystemTrayIcon::teardown();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}
