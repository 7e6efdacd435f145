// The stopwatch's debug line.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include "client/shell/VeskDebugUtility.h"

namespace {

QStringList debugLines;

void keepDebugLines(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) debugLines << message;
}

TEST(VeskDebugUtility, StopwatchLogsTheQuotedLabelAndTheElapsedMilliseconds) {
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);
    const QDateTime start = VeskDebugUtility::startWatch();
    QThread::msleep(30);
    VeskDebugUtility::endWatch(start, QStringLiteral("zfs::read_dir::parse_txts"));
    qInstallMessageHandler(previous);

    ASSERT_EQ(debugLines.size(), 1);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^kob::uitld::sw \"zfs::read_dir::parse_txts\" (\\d+) msec$"))
            .match(debugLines.first());
    ASSERT_TRUE(match.hasMatch()) << debugLines.first().toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), 30);
}

}  // namespace
