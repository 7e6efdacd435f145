// What start-up tells the user: a missing or unrunnable engine in plain
// words, and nothing at all about a missing system tray.
#include "client/app/VeskStartup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "client/app/VeskSystemTrayIcon.h"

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
