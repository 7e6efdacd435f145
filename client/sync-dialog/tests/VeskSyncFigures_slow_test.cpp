// A synchronisation of a 50,000-file folder pair that is already in sync:
// the estimate and the run through the dialog against the engine program
// and the test server find nothing to do and move no file data.
#include <QComboBox>
#include <QPushButton>

#include "client/commander/tests/CommanderTesting.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncDialog.h"
#include "client/sync-dialog/tests/SyncDialogTesting.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace sync_figures_test {

using namespace kobtest;

class SyncFigures : public Commander {};

TEST_F(SyncFigures, AnInSyncFolderOf50000FilesIsEstimatedAndRunWithoutData) {
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    // 500 folders of 100 small files, copied with their times.
    sh(local,
       "python3 -c 'import os\n"
       "for d in range(1, 501):\n"
       "    os.makedirs(f\"src/d{d}\")\n"
       "    for f in range(1, 101):\n"
       "        open(f\"src/d{d}/f{f}\", \"w\").write(f\"{d}-{f}\\n\")'");
    sh(root, "cp -a '" + local + "/src' dst");
    ASSERT_EQ(sh(local, "find src -type f | wc -l"), "50000\n");

    ASSERT_TRUE(actInSyncDialog(window.get(), [&](VeskSyncDialog* d) {
        child<QComboBox>(d->baseWidget(), "localFolder")->setEditText(QString::fromStdString(local + "/src"));
        child<QComboBox>(d->baseWidget(), "remoteFolder")->setEditText(QString::fromStdString(root + "/dst"));
        QTest::mouseClick(d->estimateButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->estimated(); }, 600000));
        EXPECT_EQ(d->transferSize(), 0);
        EXPECT_EQ(d->numFiles(), 0u);
        QTest::mouseClick(d->runButton(), Qt::LeftButton);
    }));
    ASSERT_FALSE(session->operationQueueWidget()->model()->operations().isEmpty());
    VeskSessionOperation* op = session->operationQueueWidget()->model()->operations().back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 600000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(op->transfered(), 0);
}

}  // namespace sync_figures_test
