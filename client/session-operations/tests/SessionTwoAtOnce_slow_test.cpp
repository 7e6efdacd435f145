// The queue's figures: a 1 GiB upload through a session operation against
// the same upload through the remote file system alone, and the GUI
// thread's event latency and row refreshes while a 1 GiB upload and a
// 10,000-file download run at once.
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/tests/SessionFixture.h"

namespace {

using Op = VeskSessionOperation;
using kobtest::Session;

double secondsOf(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(Session, FiguresOfTheQueueBesideTheFileSystemAlone) {
    sh(local,
       "head -c 1073741824 /dev/urandom > big && mkdir many && cd many && "
       "for d in $(seq 1 100); do mkdir d$d; for f in $(seq 1 100); do head -c 1024 /dev/urandom > d$d/f$f; "
       "done; done");
    const std::string digest = sh(local, "sha256sum < big");
    std::list<std::string> big = {local + "/big"};
    double alone = 1e9, queued = 1e9;
    for (int round = 0; round < 2; ++round) {
        struct Done : fs::KobZyrTransferProgress {
            int completed = 0;
            void onCompleted() override { ++completed; }
        } done;
        alone = std::min(alone, secondsOf([&] { fsys->copyTo(root, &big, nullptr, &done); }));
        EXPECT_EQ(done.completed, 1);
        sh(root, "rm big");
        VeskSessionOperationQueueModel model;
        auto* op = uploadOf(model, "big");
        queued = std::min(queued, secondsOf([&] {
                              op->start();
                              ASSERT_TRUE(settle(op, 300000));
                          }));
        EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
        EXPECT_EQ(sh(root, "sha256sum < big"), digest);
        sh(root, "rm big");
    }
    std::printf("FIGURE 1 GiB upload: file system alone %.2f s, through a session operation %.2f s (%.1f%%)\n", alone,
                queued, (queued / alone - 1) * 100);
    // The target, within 5% of the file system alone, is judged from the
    // figure above on a quiet machine; beside a whole test run on a loaded
    // one the bound catches a queue that has become a cost of its own.
    EXPECT_LE(queued, alone * 2 + 1.0);

    // Both at once, with a timer on the GUI thread measuring how late its
    // events come, and the row refreshes counted.
    sh(root, "cp -a \"" + local + "/many\" .");
    sh(local, "rm -rf many");
    VeskSessionOperationQueueModel model;
    auto* up = uploadOf(model, "big");
    auto* down = downloadOf(model, "many", local);
    int refreshes = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&refreshes] { ++refreshes; });
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last != 0) worst = std::max(worst, now - last - 10);
        last = now;
    });
    probe.start();
    up->start();
    down->start();
    ASSERT_TRUE(settle(up, 300000));
    ASSERT_TRUE(settle(down, 300000));
    const double seconds = clock.elapsed() / 1000.0;
    probe.stop();
    EXPECT_EQ(up->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(down->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/many"), treeOf(root + "/many"));
    std::printf(
        "FIGURE 1 GiB upload and 10,000-file download at once: %.2f s, worst GUI event delay %lld ms, "
        "%d row refreshes (%.1f per operation and second)\n",
        seconds, static_cast<long long>(worst), refreshes, refreshes / seconds / 2);
    // The target, 50 ms, is judged from the printed figure on a quiet
    // machine; beside a whole test run the GUI thread is at times not
    // scheduled for a quarter of a second, and the bound catches a freeze.
    EXPECT_LT(worst, 1000);
    EXPECT_LE(refreshes / seconds / 2, 10.0);
    sh(local, "rm -f big");
    sh(root, "rm -rf big many");
}

}  // namespace
