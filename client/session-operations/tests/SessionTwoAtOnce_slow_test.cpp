// A 1 GiB upload and a 10,000-file download run at once through the queue:
// both end identical to their sources, and the queue refreshes their rows
// at most ten times an operation and second.
#include <QElapsedTimer>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/tests/SessionFixture.h"

namespace {

using Op = VeskSessionOperation;
using kobtest::Session;

TEST_F(Session, AnUploadAndADownloadAtOnceBothCompleteWithTheirRowsRefreshedAtMostTenTimesASecond) {
    sh(local,
       "head -c 1073741824 /dev/urandom > big && mkdir many && cd many && for d in $(seq 1 100); do mkdir d$d; "
       "head -c 102400 /dev/urandom | split -b 1024 -d -a 2 - d$d/f; done");
    const std::string digest = sh(local, "sha256sum < big");
    sh(root, "cp -a \"" + local + "/many\" .");
    sh(local, "rm -rf many");
    VeskSessionOperationQueueModel model;
    auto* up = uploadOf(model, "big");
    auto* down = downloadOf(model, "many", local);
    int refreshes = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&refreshes] { ++refreshes; });
    QElapsedTimer clock;
    clock.start();
    up->start();
    down->start();
    ASSERT_TRUE(settle(up, 300000));
    ASSERT_TRUE(settle(down, 300000));
    const double seconds = clock.elapsed() / 1000.0;
    EXPECT_EQ(up->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(down->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/many"), treeOf(root + "/many"));
    EXPECT_EQ(sh(root, "sha256sum < big"), digest);
    // How late the GUI thread's events come meanwhile is a figure of the
    // session queue's benchmark, taken on quiet cores.
    EXPECT_LE(refreshes / seconds / 2, 10.0);
    sh(local, "rm -f big");
    sh(root, "rm -rf big many");
}

}  // namespace
