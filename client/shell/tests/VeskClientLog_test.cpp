// The client log: bare lines in "Morvex Selune dialog.log" in the local data
// location, rolled by size. The log is set up once per process, so each case
// runs in a forked child.
#include "client/shell/VeskClientLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "client/shell/VeskPersistentUtility.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/qt/KobQtPrinters.h"

namespace {

QString logPath() {
    return VeskPersistentUtility::appLocalDataLocation() + "/Morvex Selune dialog.log";
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs body in a child after setting the log up; the child's checks are
// reported as its exit status (0: all held).
int withLog(const VeskClientLogSettings& settings, const std::function<int()>& body) {
    return zyrtest::inChild([&]() {
        setupClientLog(settings);
        return body();
    });
}

// Each case starts without a local data folder.
class VeskClientLog : public ::testing::Test {
protected:
    void SetUp() override { QDir(VeskPersistentUtility::appLocalDataLocation()).removeRecursively(); }
};

VeskClientLogSettings rolling(qint64 size, int backups) {
    VeskClientLogSettings settings;
    settings.logRolling = true;
    settings.logRollingFileSize = size;
    settings.logRollingBackups = backups;
    return settings;
}

TEST_F(VeskClientLog, EveryMessageIsOneBareLineWrittenUnchanged) {
    const int code = withLog(VeskClientLogSettings(), []() {
        qWarning("kob::test %%d %%s 100%%");
        qInfo() << "info" << 7;
        qCritical("%s", QByteArray(3000, 'x').constData());
        const QByteArray expected = "kob::test %d %s 100%\ninfo 7\n" + QByteArray(2046, 'x') + "\n";
        return contentOf(logPath()) == expected ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // The missing folder was made for the owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(VeskPersistentUtility::appLocalDataLocation()).permissions() & others);
}

TEST_F(VeskClientLog, RollingBySizeKeepsTheConfiguredBackupsOnly) {
    const int code = withLog(rolling(1000, 2), []() {
        for (int i = 0; i < 200; ++i) qWarning("line %03d of the rolling log", i);
        const QString path = logPath();
        if (!QFile::exists(path + ".1") || !QFile::exists(path + ".2")) return 1;
        if (QFile::exists(path + ".3")) return 2;
        for (const QString& file : {path, path + ".1", path + ".2"}) {
            if (QFileInfo(file).size() > 1000 + 40) return 3;
        }
        // Nothing is lost between the current log and its newest backup.
        if (!contentOf(path).endsWith("line 199 of the rolling log\n")) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(VeskClientLog, NoBackupsEmptiesTheLogAndASizeOfZeroKeepsTheLastLine) {
    EXPECT_EQ(withLog(rolling(100, 0),
                      []() {
                          for (int i = 0; i < 30; ++i) qWarning("line %02d", i);
                          if (QFile::exists(logPath() + ".1")) return 1;
                          return QFileInfo(logPath()).size() <= 100 + 8 ? 0 : 2;
                      }),
              0);
    EXPECT_EQ(withLog(rolling(0, 3),
                      []() {
                          for (int i = 0; i < 5; ++i) qWarning("line %02d", i);
                          return contentOf(logPath()) == "line 04\n" ? 0 : 1;
                      }),
              0);
}

TEST_F(VeskClientLog, WithoutALogQtsDefaultOutputKeepsTheMessages) {
    VeskClientLogSettings off;
    off.applicationLog = false;
    EXPECT_EQ(
        withLog(off,
                []() {
                    qWarning("not logged");
                    return !QFile::exists(logPath()) && qInstallMessageHandler(nullptr) != clientMessageHandler ? 0 : 1;
                }),
        0);
    // A local data folder that cannot be made: the same.
    const int code = zyrtest::inChild([]() {
        const QString blocker = VeskPersistentUtility::homeLocation() + "/blocker";
        QFile file(blocker);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
        setupClientLog(VeskClientLogSettings());
        return qInstallMessageHandler(nullptr) != clientMessageHandler ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(VeskClientLog, ALogFileThatCannotBeOpenedDropsEveryMessage) {
    ASSERT_TRUE(QDir().mkpath(logPath()));
    const int code = withLog(VeskClientLogSettings(), []() {
        qWarning("dropped");
        return qInstallMessageHandler(nullptr) == clientMessageHandler && QFileInfo(logPath()).isDir() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
