// The transfer queue of a session window against the real engine and the
// test server: the speed limit chosen in the queue strip reaches the
// engine while a transfer runs (it holds the transfer back), the box shows the
// session's limit from the connect, and the per-source detail of a
// folder transfer is recorded and shown in the detail dialog opened from
// the queue with clicks. A selected row's icon reads as well as the row's
// unselected, whatever the transfer's state, and the status bar shows no
// speed for a suspended transfer.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/session/widgets/VeskSessionOperationDetailDialog.h"
#include "client/session/widgets/VeskSessionOperationQueueView.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

#include "client/commander/tests/SessionCommandsTesting.h"
#include "testsupport/FileOpenHold.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace session_transfer_queue_test {

using namespace kobtest;

// The tray messages the client asked for, title and body.
QList<QPair<QString, QString>> trayMessages;
void keepTrayMessage(const QString& title, const QString& message) {
    trayMessages << qMakePair(title, message);
}

class TransferQueue : public Commander {
protected:
    void SetUp() override {
        Commander::SetUp();
        if (HasFatalFailure()) return;
        // Each batch starts at 1M a second, slow enough to be watched.
        changePreferences([](VeskPreferences& p) {
            p.setTransferControlConcurrentLimit(0);
            p.setTransferControlSpeedLimit(QStringLiteral("1M"));
        });
        session = openSession();
        ASSERT_NE(session, nullptr);
        queue = session->operationQueueWidget();
        QObject::connect(queue, &VeskSessionOperationQueueWidget::speedLimitRequested,
                         [this](int64_t limit, const QString& text) { requests << qMakePair(limit, text); });
    }

    void refreshBoth() {
        session->refreshLocal();
        session->refreshRemote();
        ASSERT_TRUE(waitListed(session));
        waitShown(session->localPane());
    }

    // Bytes a second the operation moves over the given time.
    static double rateOver(const VeskSessionOperation* op, int ms) {
        const int64_t from = op->transfered();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(ms);
        return static_cast<double>(op->transfered() - from) * 1000.0 / static_cast<double>(clock.elapsed());
    }

    static QStringList comboTexts(const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    }

    // The centre of a cell of the queue's list, in its viewport.
    static QPoint cellCentre(QTableView* view, int row, int column) {
        return view->visualRect(view->model()->index(row, column)).center();
    }

    // How many pixels of the icon in a row's Operation cell, as the view
    // draws it now, can be made out against the row.
    int legibleIconPixels(int row) const {
        VeskSessionOperationQueueView* view = queue->view();
        const QModelIndex index = view->model()->index(row, VeskSessionOperationQueueModel::COL_NAME);
        const int edge = view->fontMetrics().height();
        return kobtest::legiblePixels(view->viewport()->grab().toImage(),
                                      kobtest::decorationRect(view, index, QSize(edge, edge)));
    }

    // The operation's icon reads on its row selected as it does on the row
    // not selected; the selection is left as it was.
    void expectIconReadsSelected(const VeskSessionOperation* op, const char* state) {
        SCOPED_TRACE(state);
        QItemSelectionModel* selection = queue->view()->selectionModel();
        const int row = static_cast<int>(queue->model()->operations().indexOf(op));
        ASSERT_GE(row, 0);
        const QItemSelection kept = selection->selection();
        selection->select(queue->model()->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const int selected = legibleIconPixels(row);
        selection->clearSelection();
        const int plain = legibleIconPixels(row);
        selection->select(kept, QItemSelectionModel::ClearAndSelect);
        ASSERT_GT(plain, 0);
        // Their edges' smoothing may differ by a few pixels.
        EXPECT_GE(selected * 10, plain * 9) << selected << " legible pixels selected, " << plain << " not";
    }

    // The status bar shows a figure of bytes moving (not 0).
    bool throughputMoving() const {
        const QLabel* text = window->statusBar()->findChild<QLabel*>(QStringLiteral("throughputTextLabel"));
        return !QRegularExpression(QStringLiteral("^0(\\.0+)? ?bps$")).match(text->text()).hasMatch();
    }

    // The status bar's throughput figure is that of a second that moved
    // nothing (the engine's report of an idle second reads so).
    bool throughputIdle() const {
        const QLabel* text = window->statusBar()->findChild<QLabel*>(QStringLiteral("throughputTextLabel"));
        double rate = -1;
        return text->text() == VeskUtility::toThroughputDesc(0, 1000, true, rate);
    }

    VeskSessionWidget* session = nullptr;
    VeskSessionOperationQueueWidget* queue = nullptr;
    QList<QPair<int64_t, QString>> requests;
};

TEST_F(TransferQueue, TheLimitPickedInTheStripSlowsAndFreesARunningTransfer) {
    sh(root, "head -c 100000000 /dev/urandom > big.bin");
    refreshBoth();
    QComboBox* box = queue->speedLimitComboBox();
    // No presets stored: the defaults, largest first, unlimited last; the
    // session's own limit (the preferences' at the connect) selected.
    EXPECT_EQ(comboTexts(box), QStringList({"100M", "10M", "1M", "100K", "Unlimited"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("1M"));

    selectNames(session->remotePane(), {"big.bin"});
    std::unique_ptr<QMimeData> download(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), download.get()));
    // The new batch's preference limit is the session's already.
    EXPECT_TRUE(requests.isEmpty());
    const VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 20000));
    // Held back by the limit: a busier machine only moves it slower.
    const double limited = rateOver(op, 2000);
    EXPECT_TRUE(op->isWorking()) << "100 MB at 1M a second took under 2 s";
    EXPECT_GT(limited, 200e3);
    EXPECT_LT(limited, 2.5e6);
    expectScreenshot(window.get(), QStringLiteral("queue-speed-limited"), QStringLiteral("session"));

    // The user's pick in the box, by keys as a person picks it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.value(0), qMakePair(int64_t{0}, QStringLiteral("Unlimited")));
    EXPECT_EQ(queue->currentLimit(), QStringLiteral("Unlimited"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Unlimited"));
    // The session's engine was told, and the rest goes at the speed of the
    // loopback: at 1M a second it would take over a minute and a half,
    // longer than the wait allows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session->session()->fileSystem()->getSpeedLimitAsFormatted() == "Unlimited"; }, 20000));
    ASSERT_TRUE(waitTransfersDone(session, 50000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "sha256sum < big.bin"), sh(local, "sha256sum < big.bin"));
    // Rebuilding the box applied nothing more.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(comboTexts(box), QStringList({"100M", "10M", "1M", "100K", "Unlimited"}));
}

// Bytes a second the test server's connections received over the given
// time, as the kernel counted them: what the session sent on the wire,
// whatever its rows counted meanwhile.
double wireRate(int port, int ms) {
    const auto received = [port] {
        const auto run =
            zyrtest::runCommand({"ss", "-tinH", "state", "established", "src", "127.0.0.1:" + std::to_string(port)});
        EXPECT_EQ(run.status, 0) << run.err;
        int64_t sum = 0;
        const QRegularExpression count(QStringLiteral("bytes_received:(\\d+)"));
        for (auto m = count.globalMatch(QString::fromStdString(run.out)); m.hasNext();)
            sum += m.next().captured(1).toLongLong();
        return sum;
    };
    const int64_t from = received();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(ms);
    return static_cast<double>(received() - from) * 1000.0 / static_cast<double>(clock.elapsed());
}

// Two uploads at a limit while the user goes through the box with the
// keys, one step and two in a row: the session moves what the box says
// once each pick is in. A pick made while the one before was still on its
// way to the engine was refused (a box said another change was running),
// and the session kept the limit before it while the box showed the new
// one: ten times faster than the box, or ten times slower.
TEST_F(TransferQueue, TheSessionRunsAtTheBoxsLimitThroughPicksInARow) {
    if (!zyrtest::haveProgram("ss")) GTEST_SKIP() << "ss is missing";
    sh(local, "head -c 60000000 /dev/urandom > a.bin && head -c 60000000 /dev/urandom > b.bin");
    refreshBoth();
    QStringList refusals;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refusals << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->reject();
        }
    });
    closer.start(50);
    for (const char* name : {"a.bin", "b.bin"}) {
        selectNames(session->localPane(), {QString::fromLatin1(name)});
        std::unique_ptr<QMimeData> upload(session->localPane()->view()->mimeDataForSelection());
        ASSERT_TRUE(deliverDrop(session->remotePane()->view(), upload.get()));
    }
    ASSERT_EQ(queue->model()->rowCount(), 2);
    const VeskSessionOperation* a = queue->model()->operationAt(0);
    const VeskSessionOperation* b = queue->model()->operationAt(1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (a->transfered() > 0 && b->transfered() > 0) || !a->isWorking(); }, 30000));
    ASSERT_TRUE(a->isWorking() && b->isWorking());
    QComboBox* box = queue->speedLimitComboBox();
    ASSERT_EQ(box->currentText(), QStringLiteral("1M"));
    // Largest first: Up is a larger limit, Down a smaller one.
    const struct {
        std::vector<Qt::Key> keys;
        const char* limit;
    } picks[] = {
        {{Qt::Key_Down}, "100K"},
        {{Qt::Key_Up, Qt::Key_Down}, "100K"},
        {{Qt::Key_Up, Qt::Key_Up}, "10M"},
        {{Qt::Key_Down, Qt::Key_Down}, "100K"},
        {{Qt::Key_Up}, "1M"},
    };
    box->setFocus();
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.limit);
        for (const Qt::Key key : pick.keys) QTest::keyClick(box, key);
        ASSERT_EQ(box->currentText(), QString::fromLatin1(pick.limit));
        // The engine has it within a moment; the rate is that of the
        // seconds after.
        QTest::qWait(1000);
        EXPECT_EQ(session->session()->fileSystem()->getSpeedLimitAsFormatted(), pick.limit);
        ASSERT_TRUE(a->isWorking() && b->isWorking()) << "the uploads ended before the picks were measured";
        int64_t limit = 0;
        VeskUtility::speedLimitNormalized(QString::fromLatin1(pick.limit), limit);
        const double rate = wireRate(port, 3000);
        // A busier machine only moves less, and not all of 10M.
        EXPECT_LE(rate, 1.5 * static_cast<double>(limit)) << rate << " B/s";
        if (limit <= 1000000) EXPECT_GE(rate, 0.25 * static_cast<double>(limit)) << rate << " B/s";
        if (pick.keys.size() == 2 && limit == 100000)
            expectScreenshot(window.get(), QStringLiteral("queue-picks-in-a-row"), QStringLiteral("session"));
    }
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
    QTest::keyClick(box, Qt::Key_End);
    ASSERT_TRUE(waitTransfersDone(session, 60000));
    EXPECT_EQ(sh(local, "sha256sum < a.bin"), sh(root, "sha256sum < a.bin"));
}

// A reconnect after the server went, with a failed one between, in two
// tabs: a session that ran at the preferences' limit starts again at the
// limit the preferences say now (another one was saved meanwhile), box and
// engine alike; a limit the user picked in the box is kept.
TEST_F(TransferQueue, AReconnectRunsAtThePreferencesLimitSavedMeanwhileOrAtTheUsersPick) {
    VeskSessionWidget* second = openSession();
    ASSERT_NE(second, nullptr);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(shown); box != nullptr && box->isVisible())
                box->done(QMessageBox::Ok);
        }
    });
    closer.start(50);
    const auto serverGoesAndComesBack = [&] {
        int lost = 0;
        QObject scope;
        for (VeskSessionWidget* tab : {session, second})
            QObject::connect(tab, &VeskSessionWidget::disconnected, &scope, [&lost] { ++lost; });
        server.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lost >= 2; }, 60000));
        session->reconnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isReconnecting(); }, 60000));
        ASSERT_FALSE(session->session()->isConnected());
        startServer(8, port);
        ASSERT_FALSE(HasFatalFailure());
        for (VeskSessionWidget* tab : {session, second}) {
            tab->reconnect();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return tab->session()->isConnected() && !tab->isReconnecting(); }, 60000));
        }
    };
    const auto limitOf = [](VeskSessionWidget* tab) {
        return tab->session()->fileSystem()->getSpeedLimitAsFormatted();
    };
    // The session opened at 1M; then 100K is saved as the initial limit.
    for (VeskSessionWidget* tab : {session, second}) ASSERT_EQ(limitOf(tab), "1M");
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("100K")); });
    // The second tab's user picks 10M.
    QComboBox* secondBox = second->operationQueueWidget()->speedLimitComboBox();
    secondBox->setCurrentIndex(secondBox->findText(QStringLiteral("10M")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return limitOf(second) == "10M"; }, 10000));
    serverGoesAndComesBack();
    if (HasFatalFailure()) return;
    EXPECT_EQ(session->operationQueueWidget()->speedLimitComboBox()->currentText().toStdString(), "100K");
    EXPECT_TRUE(QTest::qWaitFor([&] { return limitOf(session) == "100K"; }, 10000)) << limitOf(session);
    EXPECT_EQ(secondBox->currentText().toStdString(), "10M");
    EXPECT_EQ(limitOf(second), "10M");
}

TEST_F(TransferQueue, TheStripsButtonsSuspendResumeAndDeleteTheSelectedTransfers) {
    sh(root, "head -c 9000000 /dev/urandom > big.bin && head -c 100000000 /dev/urandom > other.bin");
    refreshBoth();
    auto button = [this](const char* id) { return queue->findChild<QToolButton*>(QString::fromLatin1(id)); };
    for (const char* id : {"sess::op::suspend", "sess::op::resume", "sess::op::delete"}) {
        ASSERT_NE(button(id), nullptr) << id;
        EXPECT_FALSE(button(id)->isEnabled()) << id;
    }
    selectNames(session->remotePane(), {"big.bin"});
    std::unique_ptr<QMimeData> download(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), download.get()));
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    VeskSessionOperationQueueView* view = queue->view();
    // Suspendable once the engine keeps its record; a press on the row
    // selects it and sets the buttons.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (op->isSuspendable() && op->transfered() > 0) || !op->isWorking(); }, 20000));
    ASSERT_TRUE(op->isWorking()) << op->recordingPath().toStdString() << " " << op->transfered();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      cellCentre(view, 0, VeskSessionOperationQueueModel::COL_PROGRESS));
    EXPECT_TRUE(button("sess::op::suspend")->isEnabled());
    EXPECT_FALSE(button("sess::op::resume")->isEnabled());
    EXPECT_TRUE(button("sess::op::delete")->isEnabled());
    expectIconReadsSelected(op, "running");
    // The status bar shows the run's speed (its own, no engine report
    // reaching this window).
    EXPECT_TRUE(QTest::qWaitFor([&] { return throughputMoving(); }, 20000));

    QTest::mouseClick(button("sess::op::suspend"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED; }, 20000));
    // The operation's thread sets its state; the strip follows when the
    // window has the change's signal, an event later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button("sess::op::suspend")->isEnabled(); }, 60000));
    EXPECT_TRUE(button("sess::op::resume")->isEnabled());
    // Suspended, the transfer moves nothing, and the status bar says so (it
    // kept the speed the run had).
    EXPECT_TRUE(QTest::qWaitFor([&] { return throughputIdle(); }, 5000));
    expectIconReadsSelected(op, "suspended");
    expectScreenshot(window.get(), QStringLiteral("queue-suspended"), QStringLiteral("session"));
    const int64_t atSuspension = op->transfered();
    QTest::qWait(500);
    EXPECT_EQ(op->transfered(), atSuspension);
    EXPECT_TRUE(throughputIdle());

    QTest::mouseClick(button("sess::op::resume"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->state() != VeskSessionOperation::SESS_OP_STATE_SUSPENDED; }, 20000));
    EXPECT_TRUE(button("sess::op::suspend")->isEnabled() || !op->isWorking());
    // The resumed run's speed shows as its bytes come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return throughputMoving() || !op->isWorking(); }, 20000));
    queue->speedLimitComboBox()->setCurrentIndex(queue->speedLimitComboBox()->findText(QStringLiteral("Unlimited")));
    ASSERT_TRUE(waitTransfersDone(session, 30000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "sha256sum < big.bin"), sh(local, "sha256sum < big.bin"));

    // Delete takes a finished transfer out of the list at once, not after
    // the usual five seconds.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      cellCentre(view, 0, VeskSessionOperationQueueModel::COL_PROGRESS));
    expectIconReadsSelected(op, "completed");
    ASSERT_TRUE(button("sess::op::delete")->isEnabled());
    QTest::mouseClick(button("sess::op::delete"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->model()->rowCount() == 0; }, 2000));

    // And cancels a working one without waiting for its end: at the speed
    // limit the rest of the file would take over a minute and a half.
    queue->speedLimitComboBox()->setCurrentIndex(queue->speedLimitComboBox()->findText(QStringLiteral("1M")));
    selectNames(session->remotePane(), {"other.bin"});
    std::unique_ptr<QMimeData> second(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), second.get()));
    VeskSessionOperation* running = queue->model()->operationAt(0);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->transfered() > 0 || !running->isWorking(); }, 20000));
    ASSERT_TRUE(running->isWorking());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      cellCentre(view, 0, VeskSessionOperationQueueModel::COL_PROGRESS));
    QTest::mouseClick(button("sess::op::delete"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !running->isWorking(); }, 50000));
    EXPECT_EQ(running->result(), VeskSessionOperation::SESS_OP_RESULT_CANCELED);
    EXPECT_LT(running->transfered(), 100000000);
    expectIconReadsSelected(running, "canceled");
}

TEST_F(TransferQueue, TheEndOfEachTransferIsToldAndAFailureInAnErrorBox) {
    changePreferences([](VeskPreferences& p) {
        p.setTransferControlSpeedLimit(QStringLiteral("Unlimited"));
        p.setTransferControlOverwriteFileWithoutConfirmation(true);
    });
    // A folder with an entry stands where the downloaded file would land:
    // the file cannot be written.
    sh(root, "head -c 1000 /dev/urandom > clash.bin && head -c 1000 /dev/urandom > fine.bin");
    sh(local, "mkdir -p clash.bin/inside && touch clash.bin/inside/kept");
    refreshBoth();
    QStringList messages;
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    trayMessages.clear();
    VeskWidgetUtility::setTrayMessageHandler(&keepTrayMessage);

    selectNames(session->remotePane(), {"fine.bin"});
    std::unique_ptr<QMimeData> fine(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), fine.get()));
    ASSERT_TRUE(waitTransfersDone(session, 30000));
    // The end reaches the GUI thread after the operation's state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 60000));
    EXPECT_EQ(messages.value(0), QStringLiteral("File transfer is completed."));
    ASSERT_EQ(trayMessages.size(), 1);
    EXPECT_EQ(trayMessages.value(0).first, QStringLiteral("File transfer finished."));
    EXPECT_EQ(trayMessages.value(0).second,
              QStringLiteral("All files have been successfully downloaded to %1.").arg(QString::fromStdString(local)));
    EXPECT_EQ(queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox")), nullptr);

    // With a file that can be written beside it, so that the detail lists both.
    selectNames(session->remotePane(), {"clash.bin", "fine.bin"});
    std::unique_ptr<QMimeData> clash(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), clash.get()));
    VeskSessionOperation* op = queue->model()->operationAt(queue->model()->rowCount() - 1);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    ASSERT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_FAILED);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (box = queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox"))) != nullptr; }, 5000));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Transfer error"));
    EXPECT_EQ(box->text(), VeskUtility::formatTransferFailed(op->name(), op->destinationPath(), op->fileFailedCount()));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The box names the file that failed, by its path in the remote folder
    // it was sent from, and the engine's reason for it.
    ASSERT_EQ(op->failedFiles().size(), 1);
    const QString cause = VeskUtility::formatTransferFailureReason(op->failedFiles().value(0).second, true);
    EXPECT_FALSE(cause.isEmpty());
    EXPECT_EQ(box->informativeText(), QString::fromStdString(root) + QStringLiteral("/clash.bin: ") + cause);
    EXPECT_EQ(messages.value(1), QStringLiteral("File transfer is failed."));
    ASSERT_EQ(trayMessages.size(), 2);
    EXPECT_EQ(trayMessages.value(1), qMakePair(QStringLiteral("File transfer finished."), box->text()));
    expectScreenshot(box, QStringLiteral("queue-transfer-error"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox")) == nullptr; }, 5000));
    // What stood there is left as it was.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(local + "/clash.bin/inside/kept")));
    EXPECT_EQ(queue->model()
                  ->index(queue->model()->rowCount() - 1, VeskSessionOperationQueueModel::COL_PROGRESS)
                  .data()
                  .toString(),
              QStringLiteral("Failed"));
    expectIconReadsSelected(op, "failed");
    expectScreenshot(window.get(), QStringLiteral("queue-download-failed-row"), QStringLiteral("session"));

    // The failed transfer stays listed; its detail shows which file failed,
    // in red with the engine's cause, beside the one that arrived.
    const int row = queue->model()->rowCount() - 1;
    QString failedRow;
    QVariant failedColour;
    auto detail = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        const QAbstractItemModel* rows = dialog->view()->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex path = rows->index(r, VeskSessionOperationDetailModel::COL_PATH);
            if (path.data().toString().contains(QStringLiteral("clash.bin"))) {
                failedRow = path.data().toString();
                failedColour = path.data(Qt::ForegroundRole);
                // The reason shows whole.
                EXPECT_GE(dialog->view()->columnWidth(VeskSessionOperationDetailModel::COL_PATH),
                          QFontMetrics(dialog->view()->font()).horizontalAdvance(failedRow))
                    << failedRow.toStdString();
            }
        }
        expectScreenshot(dialog, QStringLiteral("detail-failed"), QStringLiteral("session"));
        dialog->reject();
    });
    const QPoint failedCell = cellCentre(queue->view(), row, VeskSessionOperationQueueModel::COL_PROGRESS);
    QTest::mouseClick(queue->view()->viewport(), Qt::LeftButton, {}, failedCell);
    QTest::mouseDClick(queue->view()->viewport(), Qt::LeftButton, {}, failedCell);
    ASSERT_TRUE(*detail);
    // The engine names a download's files beneath the folder they come from.
    EXPECT_TRUE(failedRow.startsWith(QStringLiteral("clash.bin  ("))) << failedRow.toStdString();
    EXPECT_EQ(failedColour.value<Qt::GlobalColor>(), Qt::red);
    VeskWidgetUtility::setTrayMessageHandler(nullptr);
}

TEST_F(TransferQueue, AOneFileTransferThatFailedSaysWhyAndOpensItsDetail) {
    changePreferences([](VeskPreferences& p) {
        p.setTransferControlSpeedLimit(QStringLiteral("Unlimited"));
        p.setTransferControlOverwriteFileWithoutConfirmation(true);
    });
    sh(root, "head -c 1000 /dev/urandom > clash.bin");
    sh(local, "mkdir -p clash.bin/inside && touch clash.bin/inside/kept");
    refreshBoth();
    selectNames(session->remotePane(), {"clash.bin"});
    std::unique_ptr<QMimeData> clash(session->remotePane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->localPane()->view(), clash.get()));
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    ASSERT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_FAILED);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (box = queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox"))) != nullptr; }, 5000));
    ASSERT_EQ(op->failedFiles().size(), 1);
    const QString cause = VeskUtility::formatTransferFailureReason(op->failedFiles().value(0).second, true);
    EXPECT_FALSE(cause.isEmpty());
    EXPECT_EQ(box->informativeText(), QString::fromStdString(root) + QStringLiteral("/clash.bin: ") + cause);
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    expectScreenshot(box, QStringLiteral("queue-one-file-error"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();

    // A double click on the finished one-file row opens its detail, with
    // the failed file and its cause.
    QString failedRow;
    auto detail = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        const QAbstractItemModel* rows = dialog->view()->model();
        if (rows->rowCount() > 0)
            failedRow = rows->index(0, VeskSessionOperationDetailModel::COL_PATH).data().toString();
        expectScreenshot(dialog, QStringLiteral("detail-one-file-failed"), QStringLiteral("session"));
        dialog->reject();
    });
    const QPoint cell = cellCentre(queue->view(), 0, VeskSessionOperationQueueModel::COL_PROGRESS);
    QTest::mouseClick(queue->view()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(queue->view()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(*detail);
    EXPECT_EQ(failedRow, QStringLiteral("clash.bin  (") + cause + QLatin1Char(')'));
}

// A folder whose path is too long to send is passed over: the box and the
// detail stay within the window, each of the box's lines whole, and the
// detail's rows, more than its list shows at once, are of one height with
// each path on its line within its column, whole in its tool tip. The box
// and the folder's row say it was passed over for its path's length.
TEST_F(TransferQueue, ALongPathsFailureFitsTheBoxAndTheDetailInTheWindow) {
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("Unlimited")); });
    std::string chain = "top";
    for (int i = 0; i < 9; ++i) chain += "/d" + std::to_string(i) + std::string(238, 'x');
    sh(local, "mkdir -p '" + chain + "' && echo f > '" + chain +
                  "/f' && echo t > top/three.txt && for i in $(seq 10 24); do echo $i > top/f$i; done");
    refreshBoth();
    selectNames(session->localPane(), {"top"});
    std::unique_ptr<QMimeData> dragged(session->localPane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), dragged.get()));
    VeskSessionOperation* op = queue->model()->operationAt(queue->model()->rowCount() - 1);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    ASSERT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_FAILED);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (box = queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox"))) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_LE(box->width(), window->width());
    const QFontMetrics metrics(informative->font());
    // A line wraps at its blanks only: no word of it may be wider.
    for (const QString& word : informative->text().split(QRegularExpression(QStringLiteral("\\s+")))) {
        EXPECT_LE(metrics.horizontalAdvance(word), informative->width()) << word.toStdString();
    }
    // "top/" and nine names of 240 bytes beneath the local folder.
    const QString tooLong = QStringLiteral("The path is too long: 2172 bytes, the limit is 2045.");
    EXPECT_TRUE(informative->text().endsWith(QStringLiteral(": ") + tooLong)) << informative->text().toStdString();
    expectScreenshot(box, QStringLiteral("queue-long-path-error"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();
    int detailWidth = 0;
    auto detail = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        detailWidth = dialog->width();
        VeskSessionOperationDetailView* view = dialog->view();
        const QAbstractItemModel* rows = view->model();
        // One line's height for every row, whether painted yet or not: rows
        // given their height only when first painted were drawn at two
        // heights, a bar cut at its top.
        const auto heights = [&] {
            QList<int> each;
            for (int row = 0; row < rows->rowCount(); ++row) each << view->rowHeight(row);
            return each;
        };
        const QList<int> even(rows->rowCount(), std::max(view->rowHeightFor(0), view->rowHeight(0)));
        EXPECT_EQ(heights(), even) << "as opened";
        EXPECT_GE(even.value(0), QFontMetrics(view->font()).height());
        ASSERT_GT(rows->rowCount() * even.value(0), view->viewport()->height());
        expectScreenshot(dialog, QStringLiteral("detail-long-path-failed"), QStringLiteral("session"));
        EXPECT_EQ(heights(), even) << "as first painted";
        view->scrollToBottom();
        expectScreenshot(dialog, QStringLiteral("detail-long-path-failed-end"), QStringLiteral("session"));
        EXPECT_EQ(heights(), even) << "scrolled to the end";
        // The paths' column ends within the list, each path on one line
        // cut in its middle there, and its tool tip has it whole, in lines.
        const int column = VeskSessionOperationDetailModel::COL_PATH;
        EXPECT_LE(view->columnViewportPosition(column) + view->columnWidth(column), view->viewport()->width());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(view->wordWrap());
        EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
        for (int row = 0; row < rows->rowCount(); ++row) {
            const VeskSessionOperationSourceItem* item = op->detailModel()->itemAt(row);
            const QString tip = rows->index(row, column).data(Qt::ToolTipRole).toString();
            EXPECT_TRUE(QString(tip).remove(QLatin1Char('\n')).startsWith(item->path())) << tip.toStdString();
            for (const QString& line : tip.split(QLatin1Char('\n'))) EXPECT_LE(line.size(), 100);
        }
        // The deepest folder is the one row passed over.
        int passedOver = -1;
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (!op->detailModel()->itemAt(row)->failed()) continue;
            EXPECT_EQ(passedOver, -1) << row;
            passedOver = row;
        }
        EXPECT_GE(passedOver, 0);
        if (passedOver < 0) passedOver = rows->rowCount() - 1;
        int percent = -1;
        EXPECT_EQ(op->detailModel()->itemAt(passedOver)->progressDesc(percent), QStringLiteral("Passed over"));
        EXPECT_TRUE(op->detailModel()->itemAt(passedOver)->path().endsWith(QStringLiteral("/d8") + QString(238, 'x')));
        EXPECT_TRUE(rows->index(passedOver, column).data().toString().endsWith(QStringLiteral("  (") + tooLong + ')'));
        // Its tip, as the pointer resting on it shows it, within the window.
        const QModelIndex deepest = view->model()->index(passedOver, column);
        view->scrollTo(deepest);
        expectScreenshot(dialog, QStringLiteral("detail-long-path-passed-over"), QStringLiteral("session"));
        QHelpEvent rest(QEvent::ToolTip, view->visualRect(deepest).center(),
                        view->viewport()->mapToGlobal(view->visualRect(deepest).center()));
        QApplication::sendEvent(view->viewport(), &rest);
        QWidget* tipLabel = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* shown : QApplication::topLevelWidgets()) {
                    if (shown->inherits("QTipLabel") && shown->isVisible()) tipLabel = shown;
                }
                return tipLabel != nullptr;
            },
            5000));
        if (tipLabel != nullptr) {
            EXPECT_LE(tipLabel->width(), window->width());
            expectScreenshot(tipLabel, QStringLiteral("detail-long-path-tip"), QStringLiteral("session"));
        }
        dialog->reject();
    });
    const QPoint cell =
        cellCentre(queue->view(), queue->model()->rowCount() - 1, VeskSessionOperationQueueModel::COL_SOURCE);
    QTest::mouseClick(queue->view()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(*detail);
    EXPECT_GT(detailWidth, 0);
    EXPECT_LE(detailWidth, window->width());
}

// An upload whose folder cannot be written beside a file that arrives: the
// box counts failed files, which are only the file beneath the folder, and
// names the folder and that file. (The server ended such an upload as an
// internal error once it met the file beneath the folder, which went
// untold.)
TEST_F(TransferQueue, AFailedFolderIsNamedButNotCountedAsAFailedFile) {
    changePreferences([](VeskPreferences& p) {
        p.setTransferControlSpeedLimit(QStringLiteral("Unlimited"));
        p.setTransferControlOverwriteFileWithoutConfirmation(true);
    });
    // Where the folder goes a file stands.
    sh(local, "mkdir -p up/d1 && echo a > up/a.bin && echo x > up/d1/x");
    sh(root, "mkdir up && echo f > up/d1");
    session->navigateLocal(QString::fromStdString(local + "/up"));
    session->navigateRemote(QString::fromStdString(root + "/up"));
    ASSERT_TRUE(waitListed(session));
    selectNames(session->localPane(), {"a.bin", "d1"});
    std::unique_ptr<QMimeData> dragged(session->localPane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), dragged.get()));
    VeskSessionOperation* op = queue->model()->operationAt(queue->model()->rowCount() - 1);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    ASSERT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_FAILED);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (box = queue->findChild<QMessageBox*>(QStringLiteral("transferErrorBox"))) != nullptr; }, 5000));
    // The folder and the file beneath it are named, the file alone counted:
    // it fails as lying beneath no folder.
    ASSERT_EQ(op->failedFiles().size(), 2);
    EXPECT_EQ(op->failedFiles().value(0).first, QString::fromStdString(local + "/up/d1"));
    EXPECT_EQ(op->failedFiles().value(1).first, QString::fromStdString(local + "/up/d1/x"));
    EXPECT_EQ(box->text(), VeskUtility::formatTransferFailed(op->name(), op->destinationPath(), 1));
    EXPECT_TRUE(box->informativeText().startsWith(QString::fromStdString(local + "/up/d1: ")))
        << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains(QString::fromStdString("\n" + local + "/up/d1/x: ")))
        << box->informativeText().toStdString();
    expectScreenshot(box, QStringLiteral("queue-folder-failed"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();
    // The row's bar says how the run ended, not that it lists.
    EXPECT_EQ(queue->model()
                  ->index(queue->model()->rowCount() - 1, VeskSessionOperationQueueModel::COL_PROGRESS)
                  .data()
                  .toString(),
              QStringLiteral("Failed"));
    expectScreenshot(window.get(), QStringLiteral("queue-folder-failed-row"), QStringLiteral("session"));
}

// Files kept by "No to all" are listed grey in the detail, and the row
// names its source and says what it passed over, in the status bar in brief.
TEST_F(TransferQueue, FilesSkippedByNoToAllAreListedGreyInTheDetail) {
    changePreferences([](VeskPreferences& p) {
        p.setTransferControlSpeedLimit(QStringLiteral("Unlimited"));
        p.setTransferControlOverwriteFileWithoutConfirmation(false);
    });
    sh(root, "echo new-a > a.txt && echo new-b > b.txt");
    sh(local, "echo old-a > a.txt && echo old-b > b.txt");
    refreshBoth();
    QStringList messages;
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    selectNames(session->remotePane(), {"a.txt", "b.txt"});
    session->_remoteDownload();
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    QMessageBox* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (question = session->findChild<QMessageBox*>("overwriteQuestion")) != nullptr; }, 30000));
    question->button(QMessageBox::NoToAll)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_DONE);
    EXPECT_EQ(sh(local, "cat a.txt b.txt"), "old-a\nold-b\n");
    const QAbstractItemModel* queueRows = queue->model();
    EXPECT_EQ(queueRows->index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data().toString(),
              QStringLiteral("Done"));
    const QString source = queueRows->index(0, VeskSessionOperationQueueModel::COL_SOURCE).data().toString();
    EXPECT_TRUE(source == QString::fromStdString(root + "/a.txt") || source == QString::fromStdString(root + "/b.txt"))
        << source.toStdString();
    EXPECT_EQ(queueRows->index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data(Qt::ToolTipRole).toString(),
              VeskUtility::formatTransferNotOverwritten(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_EQ(messages.value(0),
              QStringLiteral("File transfer is done. ") + VeskUtility::formatTransferNotOverwrittenBrief(2));
    expectScreenshot(window.get(), QStringLiteral("queue-not-overwritten-row"), QStringLiteral("session"));
    // Both skipped files have their row, grey and "Skipped"; the count is
    // of the files that arrived.
    const VeskSessionOperationDetailModel* detail = op->detailModel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail->finishedCount() == 2; }, 10000));
    QStringList rows;
    for (int row = 0; row < detail->rowCount(); ++row) {
        const VeskSessionOperationSourceItem* item = detail->itemAt(row);
        int percent = -1;
        rows << QFileInfo(item->path()).fileName() + QLatin1Char(' ') + item->progressDesc(percent);
        EXPECT_EQ(detail->index(row, VeskSessionOperationDetailModel::COL_PATH)
                      .data(Qt::ForegroundRole)
                      .value<Qt::GlobalColor>(),
                  Qt::gray);
    }
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a.txt Skipped"), QStringLiteral("b.txt Skipped")}));
    QString files;
    auto seen = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        files = dialog->findChild<QLabel*>(QStringLiteral("filesLabel"))->text();
        expectScreenshot(dialog, QStringLiteral("detail-skipped"), QStringLiteral("session"));
        dialog->reject();
    });
    const QPoint cell = cellCentre(queue->view(), 0, VeskSessionOperationQueueModel::COL_PROGRESS);
    QTest::mouseClick(queue->view()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(queue->view()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(files, QStringLiteral("0 files / 2 files"));
}

// An upload asked for while the remote pane goes into a folder (its
// listing not come yet) goes where the pane then shows, not to the folder
// it left.
TEST_F(TransferQueue, AnUploadAskedWhileThePaneEntersAFolderGoesIntoThatFolder) {
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("Unlimited")); });
    sh(root, "mkdir -p kill3");
    sh(local, "echo a > a.txt");
    refreshBoth();
    selectNames(session->localPane(), {"a.txt"});
    session->navigateRemote(QStringLiteral("kill3"));
    session->_localUpload();
    ASSERT_TRUE(waitListed(session));
    ASSERT_EQ(session->remotePane()->model()->getWorkingDirectory(), QString::fromStdString(root + "/kill3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->model()->rowCount() > 0; }, 10000));
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    EXPECT_EQ(op->destinationPath(), QString::fromStdString(root + "/kill3"));
    EXPECT_EQ(sh(root, "find . -name a.txt"), "./kill3/a.txt\n");
}

TEST_F(TransferQueue, AnUploadThatLeftHiddenEntriesOutSaysHowManyAndWhichPreferenceBringsThem) {
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("Unlimited")); });
    sh(local,
       "mkdir -p up/.hiddendir up/sub/.hiddendir && echo a > up/a.txt && echo h > up/.hidden && echo x > "
       "up/.hiddendir/x && "
       "echo y > up/sub/.hiddendir/y && echo b > up/sub/b && ln -s nowhere up/dead");
    refreshBoth();
    QStringList messages;
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    selectNames(session->localPane(), {"up"});
    session->_localUpload();
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    // What the engine left behind, as find sees it: two hidden files, the
    // hidden folder below, and the dead link.
    EXPECT_EQ(sh(root, "cd up && find . -mindepth 1 | LC_ALL=C sort"), "./a.txt\n./sub\n./sub/b\n");
    EXPECT_EQ(op->passedOverCount(), 4u);
    const QString said = VeskUtility::formatTransferPassedOver(4);
    EXPECT_TRUE(said.contains(QStringLiteral("\"Show hidden files\""))) << said.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    // The status bar says it in brief, whole beside its indicators; the
    // queue's tooltip (and the tray) whole.
    EXPECT_EQ(messages.value(0), QStringLiteral("File transfer is completed. 4 hidden entries or dead links left "
                                                "out; \"Show hidden files\" takes them along."));
    expectStatusMessageWhole(window.get());
    EXPECT_EQ(queue->model()->index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data(Qt::ToolTipRole).toString(),
              said);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return paneNames(session->remotePane()).contains(QStringLiteral("up")); }, 10000));
    expectScreenshot(window.get(), QStringLiteral("upload-passed-over"), QStringLiteral("session"));
}

// The other way: the server's walk passes the same entries over and tells
// nobody; the client counts them on the server once the run completed.
TEST_F(TransferQueue, ADownloadThatLeftHiddenEntriesOutSaysHowManyAndWhichPreferenceBringsThem) {
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("Unlimited")); });
    sh(root,
       "mkdir -p down/.hiddendir down/sub && echo a > down/a.txt && echo h > down/.hidden && "
       "echo x > down/.hiddendir/x && echo b > down/sub/b && ln -s nowhere down/dead");
    refreshBoth();
    QStringList messages;
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    selectNames(session->remotePane(), {"down"});
    session->_remoteDownload();
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(local, "cd down && find . -mindepth 1 | LC_ALL=C sort"), "./a.txt\n./sub\n./sub/b\n");
    EXPECT_EQ(op->passedOverCount(), 3u);
    const QString said = VeskUtility::formatTransferPassedOver(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_EQ(messages.value(0),
              QStringLiteral("File transfer is completed. ") + VeskUtility::formatTransferPassedOverBrief(3));
    expectStatusMessageWhole(window.get());
    EXPECT_EQ(queue->model()->index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data(Qt::ToolTipRole).toString(),
              said);
    expectScreenshot(window.get(), QStringLiteral("download-passed-over"), QStringLiteral("session"));
}

// A file that grows after the engine listed it (while the engine's open of
// it is held) is sent as it was listed: the upload completes, and its end
// says which file grew and what was sent, in the engine's words, in the
// tray message and the queue's progress tooltip, and how many grew in the
// status bar, whole beside the note on a hidden file passed over; the file's
// row in the detail says it beside its end, its neighbour's row nothing.
TEST_F(TransferQueue, AFileThatGrewWhileItWasUploadedIsNamedAtTheEndAndInItsRow) {
    changePreferences([](VeskPreferences& p) { p.setTransferControlSpeedLimit(QStringLiteral("Unlimited")); });
    sh(local, "mkdir up && head -c 300000 /dev/urandom > up/grows && echo same > up/same && echo h > up/.hidden");
    refreshBoth();
    zyrtest::FileOpenHold hold(local + "/up/grows", [](int fd) {
        const std::string more(64 * 1024, 'g');
        ASSERT_EQ(::pwrite(fd, more.data(), more.size(), 300000), static_cast<ssize_t>(more.size()));
    });
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";
    QStringList messages;
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    trayMessages.clear();
    VeskWidgetUtility::setTrayMessageHandler(&keepTrayMessage);
    selectNames(session->localPane(), {"up"});
    session->_localUpload();
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 30000));
    EXPECT_TRUE(hold.changed());
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "wc -c < up/grows"), "300000\n");
    const QString grown = QString::fromStdString(local + "/up/grows");
    const QString said = QStringLiteral(
                             "The file %1 changed while it was sent: it grew, and the 300000 bytes it was listed "
                             "with were sent.")
                             .arg(grown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_EQ(messages.value(0), QStringLiteral("File transfer is completed. 1 hidden entry or dead link left out; "
                                                "\"Show hidden files\" takes it along. 1 file grew while sent; its "
                                                "listed size was sent."));
    expectStatusMessageWhole(window.get());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return paneNames(session->remotePane()).contains(QStringLiteral("up")); }, 10000));
    expectScreenshot(window.get(), QStringLiteral("upload-grown"), QStringLiteral("session"));
    const QString notes = VeskUtility::formatTransferPassedOver(1) + QLatin1Char('\n') + said;
    ASSERT_EQ(trayMessages.size(), 1);
    EXPECT_TRUE(trayMessages.value(0).second.endsWith(QLatin1Char('\n') + notes))
        << trayMessages.value(0).second.toStdString();
    EXPECT_EQ(queue->model()->index(0, VeskSessionOperationQueueModel::COL_PROGRESS).data(Qt::ToolTipRole).toString(),
              notes);
    QStringList rows;
    const VeskSessionOperationDetailModel* detail = op->detailModel();
    for (int row = 0; row < detail->rowCount(); ++row) {
        int percent = -1;
        rows << detail->itemAt(row)->progressDesc(percent) + QLatin1Char(' ') +
                    detail->index(row, VeskSessionOperationDetailModel::COL_PATH).data().toString();
    }
    rows.sort();
    const QString up = QString::fromStdString(local + "/up");
    EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("Completed ") + up,
                           QStringLiteral("Completed ") + grown +
                               QStringLiteral("  (Changed while it was sent: it grew, and the 300000 bytes it was "
                                              "listed with were sent.)"),
                           QStringLiteral("Completed ") + up + QStringLiteral("/same")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

TEST_F(TransferQueue, AFolderTransfersDetailListsEachSourceAndOpensFromTheQueue) {
    sh(local,
       "mkdir -p up/sub && head -c 700000 /dev/urandom > up/a.bin && head -c 300000 /dev/urandom > up/sub/b.bin "
       "&& printf '' > up/empty");
    refreshBoth();
    selectNames(session->localPane(), {"up"});
    std::unique_ptr<QMimeData> upload(session->localPane()->view()->mimeDataForSelection());
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), upload.get()));
    VeskSessionOperation* op = queue->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 20000));
    ASSERT_TRUE(op->isWorking());
    VeskSessionOperationQueueView* view = queue->view();
    EXPECT_EQ(view->model()->index(0, VeskSessionOperationQueueModel::COL_SOURCE).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Show transfer progress in detail."));
    // The status bar never reads 0 beside a row that moves (it did when the
    // run turned transferring before its first bytes).
    QApplication::processEvents();
    const QLabel* throughput = window->statusBar()->findChild<QLabel*>(QStringLiteral("throughputTextLabel"));
    ASSERT_NE(throughput, nullptr);
    EXPECT_FALSE(QRegularExpression(QStringLiteral("^0(\\.0+)? ?bps$")).match(throughput->text()).hasMatch())
        << throughput->text().toStdString();
    // And its figure shows whole (it was cut to "10.18" once the figure grew).
    EXPECT_GE(throughput->contentsRect().width(), throughput->fontMetrics().horizontalAdvance(throughput->text()))
        << throughput->text().toStdString();
    expectScreenshot(window.get(), QStringLiteral("queue-running"), QStringLiteral("session"));

    // A click on the Source cell opens the detail while the transfer runs.
    QString currentFile, files;
    bool ranOut = false;
    int rowsWhileOpen = -1;
    auto seen = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        EXPECT_TRUE(op->showingDetail());
        EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Detail of transfer to ")));
        // The current file shows while a file is in work; the last of the
        // 1 MB at the session's limit can end before the dialog is up on a
        // busy machine, and then "-" is right.
        const QLabel* current = dialog->findChild<QLabel*>(QStringLiteral("currentFileLabel"));
        QTest::qWaitFor(
            [&] {
                currentFile = current->text();
                ranOut = !op->isWorking();
                return currentFile != QStringLiteral("-") || ranOut;
            },
            3000);
        files = dialog->findChild<QLabel*>(QStringLiteral("filesLabel"))->text();
        rowsWhileOpen = dialog->view()->model()->rowCount();
        expectScreenshot(dialog, QStringLiteral("detail-running"), QStringLiteral("session"));
        QPushButton* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      cellCentre(view, 0, VeskSessionOperationQueueModel::COL_SOURCE));
    EXPECT_TRUE(*seen);
    EXPECT_FALSE(op->showingDetail());
    if (!ranOut) EXPECT_NE(currentFile, QStringLiteral("-"));
    EXPECT_TRUE(files.endsWith(QStringLiteral(" files / 3 files"))) << files.toStdString();
    EXPECT_GE(rowsWhileOpen, 1);
    // The whole row is selected by the click.
    QList<VeskSessionOperation*> selected;
    view->querySelectedOperations(selected, false);
    EXPECT_EQ(selected, QList<VeskSessionOperation*>({op}));

    // Unlimited from here on, so that the rest goes fast.
    queue->speedLimitComboBox()->setCurrentIndex(queue->speedLimitComboBox()->findText(QStringLiteral("Unlimited")));
    ASSERT_TRUE(waitTransfersDone(session, 30000));
    ASSERT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));

    // One row per source the engine started (the folders too), with the
    // size it sent, all completed: the last reports reach the detail on the
    // GUI thread just after the run's end.
    const VeskSessionOperationDetailModel* detail = op->detailModel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail->completedCount() == 5; }, 60000));
    QMap<QString, int64_t> sizes;
    for (int row = 0; row < detail->rowCount(); ++row) {
        const VeskSessionOperationSourceItem* item = detail->itemAt(row);
        int percent = -1;
        EXPECT_EQ(item->progressDesc(percent), QStringLiteral("Completed")) << item->path().toStdString();
        EXPECT_EQ(percent, 100);
        EXPECT_TRUE(item->upstream());
        sizes.insert(QFileInfo(item->path()).fileName(), item->transferBytes());
    }
    EXPECT_EQ(sizes,
              (QMap<QString, int64_t>{{"up", 0}, {"a.bin", 700000}, {"empty", 0}, {"sub", 0}, {"b.bin", 300000}}));
    EXPECT_EQ(detail->completedCount(), 5);

    // A double click anywhere in the row opens it again; the finished
    // transfer stays listed while it is open.
    auto again = onNextDialog<VeskSessionOperationDetailDialog>(queue, [&](VeskSessionOperationDetailDialog* dialog) {
        QTest::qWait(5500);
        EXPECT_EQ(queue->model()->rowCount(), 1);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("currentFileLabel"))->text(), QStringLiteral("-"));
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("filesLabel"))->text().endsWith(" / 3 files"));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("bytesLabel"))->text(),
                  VeskUtility::formattedDataSize(1000000) + " / " + VeskUtility::formattedDataSize(1000000));
        EXPECT_EQ(dialog->view()->model()->rowCount(), 5);
        expectScreenshot(dialog, QStringLiteral("detail-finished"), QStringLiteral("session"));
        kobtest::expectHeaderFillsItsView(dialog->view());
        dialog->reject();
    });
    // A single click outside the Source cell opens nothing.
    const QPoint progressCell = cellCentre(view, 0, VeskSessionOperationQueueModel::COL_PROGRESS);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, progressCell);
    EXPECT_FALSE(*again);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, progressCell);
    EXPECT_TRUE(*again);
    // Once closed, the finished transfer leaves the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->model()->rowCount() == 0; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->isHidden(); }, 1000));
}

}  // namespace session_transfer_queue_test
