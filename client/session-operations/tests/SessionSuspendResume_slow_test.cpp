// A 1 GiB upload and a 10,000-file download, each suspended and resumed
// three times through its session operation against the real engine and
// test server: the destination ends identical to its source, and the
// resumed runs send again at most what each suspension interrupted.
#include <algorithm>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/tests/SessionFixture.h"

namespace {

using Op = VeskSessionOperation;
using kobtest::Session;

// What suspendThrice did: the suspensions made, and whether the first run
// knew its total before its suspension.
struct Suspended {
    int suspensions = 0;
    bool totalKnown = false;
};

// Suspends a running operation three times, each time once a further
// share of its total is through, whether or not its listing has ended, and
// resumes it. A resumed run may begin its count again from its record, so
// the share is counted from the lowest count seen since the resume.
Suspended suspendThrice(Op* op, int64_t share) {
    Suspended done;
    for (int round = 0; round < 3; ++round) {
        int64_t from = op->transfered();
        EXPECT_TRUE(Session::waitUntil(
            [&] {
                from = std::min(from, op->transfered());
                return !op->isWorking() || (op->isSuspendable() && op->transfered() > from + share);
            },
            300000))
            << round;
        if (!op->isWorking()) break;
        if (round == 0) done.totalKnown = !op->totalSizeUnknown();
        op->suspend(false);
        EXPECT_TRUE(Session::settle(op, 300000)) << round;
        if (op->state() != Op::SESS_OP_STATE_SUSPENDED) break;
        ++done.suspensions;
        op->resume();
    }
    return done;
}

TEST_F(Session, ALargeUploadSuspendedThreeTimesEndsIdentical) {
    sh(local, "head -c 1073741824 /dev/urandom > big");
    const std::string digest = sh(local, "sha256sum < big");
    // A suspension takes effect a moment after it is asked for; at loopback
    // speed on a busy machine that moment carried the rest of the file, and
    // the upload could end before its third. At 200 MB/s the whole takes
    // seconds and each moment a small share of it.
    fsys->notifySpeedLimit(200000000, "200M");
    VeskSessionOperationQueueModel model;
    auto* op = uploadOf(model, "big");
    op->start();
    const int suspensions = suspendThrice(op, 128 << 20).suspensions;
    EXPECT_EQ(suspensions, 3);
    ASSERT_TRUE(settle(op, 600000));
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "sha256sum < big"), digest);
    EXPECT_EQ(op->totalSize(), int64_t{1} << 30);
    // One file: each suspension interrupts it, and a resumed run sends at
    // most the whole of it again.
    EXPECT_LE(op->transfered(), op->totalSize() * (suspensions + 1));
}

TEST_F(Session, ATenThousandFileDownloadSuspendedThreeTimesEndsIdenticalWithNothingSentTwice) {
    sh(root,
       "mkdir many && cd many && for d in $(seq 1 100); do mkdir d$d; "
       "head -c 102400 /dev/urandom | split -b 1024 -d -a 2 - d$d/f; done");
    // A suspension takes effect a moment after it is asked for; at loopback
    // speed that moment held thousands of files, and the download could end
    // before its third. Under the limit the whole takes twenty seconds and
    // more, and each moment a few hundred kilobytes whatever the load.
    fsys->notifySpeedLimit(500000, "500k");
    VeskSessionOperationQueueModel model;
    auto* op = downloadOf(model, "many", local);
    op->start();
    const int64_t total = 10000 * 1024;
    const Suspended suspended = suspendThrice(op, total / 16);
    const int suspensions = suspended.suspensions;
    EXPECT_EQ(suspensions, 3);
    ASSERT_TRUE(settle(op, 600000));
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/many"), treeOf(root + "/many"));
    // The files a resumed run sends again are the ones in flight when its
    // run was suspended, far fewer than the thousands done before.
    const int64_t again = suspensions * 256 * 1024;
    EXPECT_GE(op->transfered(), total);
    EXPECT_LE(op->transfered(), total + again);
    // A total listed before the first suspension is kept. One listed by a
    // resumed run adds what the runs before it sent, and its count the files
    // they completed, the files it sends again among them. A file the engine
    // finished as its run was suspended, whose progress the run no longer
    // told, is in neither: such a total may fall short by the files in
    // flight.
    EXPECT_GE(op->totalNumFiles(), 10000 - again / 1024);
    EXPECT_LE(op->totalNumFiles(), 10000 + again / 1024);
    if (suspended.totalKnown) {
        EXPECT_EQ(op->totalSize(), total);
    } else {
        EXPECT_GE(op->totalSize(), total - again);
        EXPECT_LE(op->totalSize(), total + again);
    }
}

}  // namespace
