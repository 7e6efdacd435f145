// The session window's transfers against the real engine and the test
// server: drags between the panes and drops from another program become
// queued uploads and downloads, run with their progress shown, and the
// destination is judged by find and sha256sum against the source; the
// Upload and Download commands after a keyboard selection; the concurrency
// limit's refusal; remote names that are no plain names never reach the
// local disk.
#include <QMimeData>
#include <signal.h>
#include <QUrl>

#include "client/shell/VeskUtility.h"

#include "client/commander/tests/HeldEngine.h"
#include "client/commander/tests/SessionCommandsTesting.h"

namespace session_transfers_test {

using namespace kobtest;

class SessionTransfers : public Commander {
protected:
    void SetUp() override {
        Commander::SetUp();
        changePreferences([](VeskPreferences& p) { p.setTransferControlConcurrentLimit(0); });
        session = openSession();
        ASSERT_NE(session, nullptr);
        connect();
    }

    void connect() {
        QObject::connect(session, &VeskSessionWidget::operationRequested,
                         [this](VeskSessionOperation*, VeskSessionWidget*) { ++requested; });
        QObject::connect(session->operationQueueWidget(), &VeskSessionOperationQueueWidget::operationFinished,
                         [this](VeskSessionOperation*, int result) { results << result; });
    }

    bool waitFinished(int count, int ms = 120000) {
        return QTest::qWaitFor([&] { return results.size() >= count; }, ms);
    }

    void refreshBoth() {
        session->refreshLocal();
        session->refreshRemote();
        ASSERT_TRUE(waitListed(session));
        waitShown(session->localPane());
    }

    VeskSessionWidget* session = nullptr;
    int requested = 0;
    QList<int> results;
};

TEST_F(SessionTransfers, DraggedFilesAndFoldersCrossBothWaysAndArriveAsFindAndSha256sumSay) {
    sh(local,
       "mkdir -p up/deep/er && head -c 3000000 /dev/urandom > up/big.bin && printf one > up/deep/a.txt && "
       "printf '' > up/deep/er/empty && printf two > single.txt && chmod 0640 up/deep/a.txt");
    sh(root, "mkdir -p down/x && head -c 100000 /dev/urandom > down/x/r.bin && printf three > down/t.txt");
    refreshBoth();

    // Local to remote: the drag of the local selection dropped on the
    // remote pane.
    selectNames(session->localPane(), {"up", "single.txt"});
    std::unique_ptr<QMimeData> upload(session->localPane()->view()->mimeDataForSelection());
    ASSERT_TRUE(upload);
    // The drag carries the items for the other pane only: other programs
    // get no file names from it.
    EXPECT_EQ(upload->formats(), QStringList{QStringLiteral("application/x-dnditemdata")});
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), upload.get()));
    EXPECT_EQ(requested, 1);
    const VeskSessionOperationQueueModel* queue = session->operationQueueWidget()->model();
    ASSERT_EQ(queue->rowCount(), 1);
    EXPECT_TRUE(session->operationQueueWidget()->isVisible());
    expectScreenshot(window.get(), QStringLiteral("session-transferring"), QStringLiteral("session"));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(results.value(0), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    // The queue showed the progress the transfer made.
    EXPECT_EQ(queue->index(0, VeskSessionOperationQueueModel::COL_PROGRESS)
                  .data(VeskSessionOperationQueueModel::PercentRole)
                  .toInt(),
              100);
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));
    EXPECT_EQ(sh(root, "sha256sum < single.txt"), sh(local, "sha256sum < single.txt"));
    // The destination pane was listed again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paneNames(session->remotePane()).contains("single.txt"); }, 20000));

    // Remote to local: the remote selection dropped on the local pane.
    selectNames(session->remotePane(), {"down"});
    std::unique_ptr<QMimeData> download(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(download);
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), download.get()));
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(results.value(1), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/down"), treeOf(root + "/down"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paneNames(session->localPane()).contains("down"); }, 20000));

    // A pane's drop onto itself, or onto the pane of its own side, is
    // refused.
    EXPECT_FALSE(deliverDrop(session->localPane()->view(), upload.get()));
    EXPECT_FALSE(deliverDrop(session->remotePane()->view(), download.get()));
    EXPECT_EQ(requested, 2);
}

TEST_F(SessionTransfers, ADropOntoAFoldersRowGoesIntoThatFolder) {
    sh(local, "mkdir into && printf up > up.txt && printf l > beside.txt");
    sh(root, "mkdir dest && printf down > down.txt && printf r > r.txt");
    refreshBoth();
    // The centre of the named entry's row in its pane's viewport.
    auto rowOf = [](VeskFilePane* pane, const QString& name) {
        const auto& items = pane->model()->items();
        for (int row = 0; row < items.size(); ++row) {
            if (items[row]->filename() == name) return pane->view()->visualRect(pane->model()->index(row, 0)).center();
        }
        ADD_FAILURE() << name.toStdString() << " not listed";
        return QPoint();
    };

    // The named entry of one pane dragged onto the named row of the other.
    auto dropOnto = [&](VeskFilePane* from, const QString& name, VeskFilePane* to, const QString& row) {
        selectNames(from, {name});
        std::unique_ptr<QMimeData> data(from->view()->mimeDataForSelection());
        return data && deliverDrop(to->view(), data.get(), rowOf(to, row));
    };
    VeskFilePane* localPane = session->localPane();
    VeskFilePane* remotePane = session->remotePane();
    ASSERT_TRUE(dropOnto(localPane, "up.txt", remotePane, "dest"));
    ASSERT_TRUE(dropOnto(remotePane, "down.txt", localPane, "into"));
    // Onto a file's row or the parent entry: the pane's own folder.
    ASSERT_TRUE(dropOnto(remotePane, "r.txt", localPane, "beside.txt"));
    ASSERT_TRUE(dropOnto(localPane, "beside.txt", remotePane, ".."));
    ASSERT_TRUE(waitFinished(4));
    EXPECT_EQ(results, QList<int>(4, VeskSessionOperation::SESS_OP_RESULT_COMPLETED));
    EXPECT_EQ(sh(root, "cat dest/up.txt"), "up");
    EXPECT_EQ(sh(local, "cat into/down.txt"), "down");
    EXPECT_EQ(sh(local, "cat r.txt"), "r");
    EXPECT_EQ(sh(root, "cat beside.txt"), "l");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/up.txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(local + "/down.txt")));
}

TEST_F(SessionTransfers, AnotherProgramsDropTakesOnlyItsLocalFiles) {
    const std::string elsewhere = dir.file("elsewhere");
    sh(dir.path(), "mkdir -p elsewhere/tree/sub && printf abc > elsewhere/f.txt && printf def > elsewhere/tree/sub/g");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(elsewhere + "/f.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(elsewhere + "/tree")),
                  QUrl(QStringLiteral("https://example.invalid/remote.txt")),
                  QUrl(QStringLiteral("file://otherhost/etc/hostname")),
                  QUrl::fromLocalFile(QString::fromStdString(elsewhere + "/missing"))});
    // The local pane takes no outside drop.
    EXPECT_FALSE(deliverDrop(session->localPane()->view(), &data));
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), &data));
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(results.value(0), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sorted(lsNames(root)), sorted({"..", "f.txt", "tree"}));
    EXPECT_EQ(treeOf(root + "/tree"), treeOf(elsewhere + "/tree"));
    EXPECT_EQ(sh(root, "cat f.txt"), "abc");
}

TEST_F(SessionTransfers, UploadAndDownloadCommandsCopyTheKeyboardSelection) {
    sh(local, "printf 1 > a && printf 22 > b && printf 333 > c");
    sh(root, "printf 4444 > r1 && printf 55555 > r2");
    refreshBoth();

    // Nothing, or only the parent entry, selected: no transfer.
    session->localPane()->view()->clearSelection();
    session->_localUpload();
    selectNames(session->remotePane(), {".."});
    session->_remoteDownload();
    EXPECT_EQ(requested, 0);

    // The keyboard: from the first file, Shift+Down twice selects a, b, c.
    VeskFileListView* localView = session->localPane()->view();
    localView->setFocus();
    localView->setCurrentIndex(session->localPane()->model()->index(rowOf(session->localPane(), "a"), 0));
    QTest::keyClick(localView, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(localView, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(localView->querySelectedPaths().size(), 3);
    session->_localUpload();
    ASSERT_TRUE(waitFinished(1));

    VeskFileListView* remoteView = session->remotePane()->view();
    remoteView->setFocus();
    QTest::keyClick(remoteView, Qt::Key_A, Qt::ControlModifier);
    session->_remoteDownload();
    ASSERT_TRUE(waitFinished(2));
    EXPECT_EQ(requested, 2);
    EXPECT_EQ(results, (QList<int>{VeskSessionOperation::SESS_OP_RESULT_COMPLETED,
                                   VeskSessionOperation::SESS_OP_RESULT_COMPLETED}));
    // Both folders now hold the same five files.
    EXPECT_EQ(treeOf(local), treeOf(root));
    EXPECT_EQ(sorted(lsNames(local)), sorted({"..", "a", "b", "c", "r1", "r2"}));
}

// The flag word and the texts of a transfer's options come from the
// preferences read when it is asked for.
TEST_F(SessionTransfers, ATransfersOptionsFollowThePreferences) {
    sh(local, "printf x > f.txt");
    session->refreshLocal();
    waitShown(session->localPane());
    struct Case {
        bool everyFlag;
        uint32_t flags;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 0x1F7}}) {
        SCOPED_TRACE(c.everyFlag);
        changePreferences([&](VeskPreferences& p) {
            p.setTransferControlOverwriteFileWithoutConfirmation(!c.everyFlag);
            p.setTransferControlCopySymlink(c.everyFlag);
            p.setTransferControlUseTemporaryFile(c.everyFlag);
            p.setTransferControlSkipZyrFile(c.everyFlag);
            p.setFileViewerShowHiddenFiles(c.everyFlag);
            p.setFileViewerShowSystemFiles(c.everyFlag);
            p.setTransferControlPartialFileDir(c.everyFlag ? QStringLiteral(".part") : QString());
            p.setTransferControlFilterIncludeFiles(c.everyFlag ? QStringLiteral("*.txt") : QString());
            p.setTransferControlFilterExcludeFiles(QString());
            p.setTransferControlFilterIncludeDirs(QString());
            p.setTransferControlFilterExcludeDirs(c.everyFlag ? QStringLiteral("tmp") : QString());
        });
        sh(root, "rm -f f.txt");
        fs::KobZyrTransferOptions seen;
        bool heard = false;
        auto taken = QObject::connect(session, &VeskSessionWidget::operationRequested,
                                      [&](VeskSessionOperation* op, VeskSessionWidget*) {
                                          seen = op->options();
                                          heard = true;
                                      });
        selectNames(session->localPane(), {"f.txt"});
        session->_localUpload();
        // The end of the last case's upload lists the remote pane again, and
        // an upload asked while that listing is out is asked once it comes.
        const bool asked = QTest::qWaitFor([&] { return heard; }, 20000);
        QObject::disconnect(taken);
        ASSERT_TRUE(asked);
        EXPECT_EQ(seen.flags(), c.flags);
        EXPECT_EQ(seen.partialDir(), c.everyFlag ? ".part" : "");
        EXPECT_EQ(seen.filterIncludeFiles(), c.everyFlag ? "*.txt" : "");
        EXPECT_EQ(seen.filterExcludeDirs(), c.everyFlag ? "tmp" : "");
        ASSERT_TRUE(waitTransfersDone(session, 30000));
    }
}

TEST_F(SessionTransfers, TheConcurrencyLimitRefusesWithItsMessage) {
    changePreferences([](VeskPreferences& p) {
        p.setTransferControlConcurrentLimit(1);
        p.setTransferControlOverwriteFileWithoutConfirmation(false);
    });
    sh(local, "printf new > same.txt && printf other > other.txt");
    sh(root, "printf old > same.txt");
    refreshBoth();
    // The first upload waits at its overwrite question, still working.
    selectNames(session->localPane(), {"same.txt"});
    session->_localUpload();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session->findChild<QMessageBox*>("overwriteQuestion") != nullptr; }, 30000));
    EXPECT_EQ(session->operationQueueCountWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE_READ), 1);
    expectScreenshot(session->findChild<QMessageBox*>("overwriteQuestion"), QStringLiteral("overwrite-question"),
                     QStringLiteral("session"));

    // A second upload is refused, with the limit's texts.
    auto refusal = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("concurrency-refused"));
    selectNames(session->localPane(), {"other.txt"});
    session->_localUpload();
    ASSERT_TRUE(refusal->seen);
    EXPECT_EQ(refusal->title, "Confirmation");
    EXPECT_EQ(refusal->text,
              VeskUtility::formatUploadOverConcurrentLimitText(session->remotePane()->model()->getWorkingDirectory()));
    EXPECT_TRUE(refusal->informativeText.startsWith(VeskUtility::formatOverConcurrentLimitMessage(1, 1)))
        << refusal->informativeText.toStdString();
    EXPECT_EQ(session->operationQueueWidget()->model()->rowCount(), 1);

    // Answered No: the first upload ends and keeps the server's file.
    auto* question = session->findChild<QMessageBox*>("overwriteQuestion");
    question->button(QMessageBox::No)->click();
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(sh(root, "cat same.txt"), "old");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/other.txt")));
}

TEST_F(SessionTransfers, ARemoteNameThatIsNoPlainNameNeverBecomesALocalPath) {
    sh(root, "printf good > good.txt");
    refreshBoth();
    // Items as a server's listing could name them.
    const QString folder = session->remotePane()->model()->getWorkingDirectory();
    auto remoteItem = [&](const QString& name) {
        return new QFileItem(true, folder, name, QString(), 4, "4", "file", "File", QString(), QString(),
                             QDateTime::currentDateTime(), QString(), "-rw-r--r--", "u", "g", false, false, false);
    };
    QList<QFileItem*> items{remoteItem("../escape.txt"), remoteItem("a/b"), remoteItem(".."), remoteItem("good.txt")};
    VeskFileItemsMimeData data(session->remotePane()->view(), items);
    qDeleteAll(items);
    auto told = answerNextBox(window.get(), QMessageBox::Ok, QStringLiteral("download-names-refused"));
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), &data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return told->seen; }, 10000));
    EXPECT_EQ(told->informativeText, "../escape.txt\na/b\n..");
    ASSERT_TRUE(waitFinished(1));
    EXPECT_EQ(sorted(lsNames(local)), sorted({"..", "good.txt"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path() + "/escape.txt")));
    // The queued download names only the plain one.
    const VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->sources().size(), 1);
    EXPECT_EQ(op->sources().first()->filename(), "good.txt");
}

TEST_F(SessionTransfers, ADisconnectOrACloseDuringATransferStopsItFirst) {
    // Sparse and large enough to outlast the engine's first progress
    // notices: over loop-back 400 MB can go before the first of them.
    sh(local, "truncate -s 4G big.bin");
    refreshBoth();
    selectNames(session->localPane(), {"big.bin"});
    session->_localUpload();
    const VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000));
    ASSERT_TRUE(op->isWorking()) << "the transfer ended before the disconnect";
    // Disconnected: the transfer stops, resumable, before the session's
    // file system goes, and the window does not wait out the engine: the
    // disconnect comes back while the engine is held.
    {
        const HeldEngine held(session->session()->enginePid());
        ASSERT_TRUE(held.held());
        session->disconnectSession();
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED && op->runsEnded(); }, 30000));

    // Closed with a transfer running: the tab goes without a crash and
    // the engine ends.
    VeskSessionWidget* second = openSession();
    ASSERT_NE(second, nullptr);
    selectNames(second->localPane(), {"big.bin"});
    second->_localUpload();
    const VeskSessionOperation* running = second->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->transfered() > 0 || !running->isWorking(); }, 30000));
    const int64_t pid = second->session()->enginePid();
    {
        const HeldEngine held(pid);
        ASSERT_TRUE(held.held());
        window->closeSession(second);
        EXPECT_FALSE(window->sessionWidgets().contains(second)) << "the closed tab is still there";
    }
    // Under a speed limit (the preference an earlier test leaves) the
    // engine takes its time to abort; the window does not wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 60000));
}

}  // namespace session_transfers_test
