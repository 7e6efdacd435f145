// A download from an engine that lies about its bytes (lying_engine.py): it
// counts 53 GiB written for a file of 200 MiB. The count is refused as one
// beyond the 64-bit range is, and the row shows what the file holds.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"
#include "client/session-operations/tests/SessionFixture.h"
#include "client/shell/VeskUtility.h"
#include "testsupport/qt/KobCapturedLog.h"

namespace {

TEST(SessionLyingEngine, ACountBeyondTheFileIsRefusedAndTheRowShowsNoMoreThanTheFileHolds) {
    constexpr int64_t size = int64_t(200) << 20;
    kobtest::ScriptedSession session(LYING_ENGINE);
    ASSERT_TRUE(session.fsys.client()->isConnected());
    const kobtest::CapturedLog log;
    QTemporaryDir landing;
    VeskSessionOperationQueueModel model;
    QFileItem item(true, QStringLiteral("/remote"), QStringLiteral("big.bin"), QString(), size, QString(),
                   QStringLiteral("File"), QString(), QString(), QString(), QDateTime(), QString(), QString(),
                   QString(), QString(), false, false, false);
    auto* op = new VeskSessionDownloadOperation(nullptr);
    op->setParameters(&session.fsys, QStringLiteral("/remote"), {&item}, landing.path(), fs::KobZyrTransferOptions());
    model.registerOperation(op);
    op->start();
    ASSERT_TRUE(kobtest::Session::settle(op));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_TRUE(log.contains("kob::zyrtpc::transfer::notify_uint64 dropped [beyond_file_sizes, 0520, 56908316672]."));
    EXPECT_EQ(op->transfered(), size);
    EXPECT_EQ(model.index(0, VeskSessionOperationQueueModel::COL_TRANSFERRED).data().toString().toStdString(),
              VeskUtility::formattedDataSize(size).toStdString());
    EXPECT_EQ(model.index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data().toString().toStdString(),
              "Completed");
    session.fsys.close();
}

}  // namespace
