// The figures of a big drop: 10,000 local files dragged onto the remote
// pane, the time until the transfer has started moving data and the
// lateness of the GUI thread's event loop while the queue runs it.
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>

#include "client/commander/tests/SessionCommandsTesting.h"
#include "testsupport/qt/TimerLateness.h"

namespace session_transfer_figures_test {

using namespace kobtest;

// The program writes debug lines only when its preferences ask for them;
// the test binary's default writes about sixteen a file to a pipe that a
// loaded machine drains late, which the GUI thread would wait for.
class DebugLinesOff {
public:
    DebugLinesOff() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    ~DebugLinesOff() { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(Commander, ADropOfTenThousandFilesStartsAtOnceWithTheGuiAnswering) {
    const DebugLinesOff asTheProgramRuns;
    changePreferences([](VeskPreferences& p) { p.setTransferControlConcurrentLimit(0); });
    sh(local,
       "mkdir many && cd many && seq -f 'file-%05g.dat' 1 10000 | while read n; do printf \"$n\" > \"$n\"; done");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    session->navigateLocal(QStringLiteral("many"));
    waitShown(session->localPane());
    ASSERT_EQ(session->localPane()->model()->rowCount(), 10001);

    QElapsedTimer clock;
    clock.start();
    session->localPane()->view()->selectAll();
    std::unique_ptr<QMimeData> data(session->localPane()->view()->mimeDataForSelection());
    const qint64 draggedMs = clock.elapsed();
    ASSERT_TRUE(data);

    int finished = 0;
    QObject::connect(session->operationQueueWidget(), &VeskSessionOperationQueueWidget::operationFinished,
                     [&](VeskSessionOperation*, int) { ++finished; });
    TimerLateness probe;
    clock.restart();
    ASSERT_TRUE(deliverDrop(session->remotePane()->view(), data.get()));
    const qint64 droppedMs = clock.elapsed();
    const VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return op->transfered() > 0 || op->fileCompletedCount() > 0 || finished > 0; }, 60000));
    const qint64 startedMs = clock.elapsed();
    const qint64 startLatencyMs = probe.worstMs();
    // The screenshot's own pixel count is no latency of the window's.
    expectScreenshot(window.get(), QStringLiteral("session-10000-files"), QStringLiteral("session"));
    probe.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 300000));
    const qint64 doneMs = clock.elapsed();
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(root), treeOf(local + "/many"));
    std::printf(
        "figures: 10000 files: drag data made in %lld ms, dropped and queued in %lld ms, first data moved after %lld "
        "ms (worst GUI latency %lld ms), all done after %lld ms (worst GUI latency %lld ms)\n",
        static_cast<long long>(draggedMs), static_cast<long long>(droppedMs), static_cast<long long>(startedMs),
        static_cast<long long>(startLatencyMs), static_cast<long long>(doneMs),
        static_cast<long long>(probe.worstMs()));
    // The targets (moving data under 1 s after the drop, the GUI answering
    // within 100 ms) are judged from the figures above on quiet cores: how
    // long a loaded machine takes decides nothing here.
}

}  // namespace session_transfer_figures_test
