// The four transfers of a session through the queue's model on the real
// engine and test server, each on its own worker thread: their states and
// counts, the trees they leave judged by find and sha256sum, suspension
// and resumption, a server killed mid-transfer and a reconnect, and
// overwrite questions of two operations at once answered from the GUI
// thread.
#include <QPointer>
#include <QSignalSpy>
#include <atomic>

#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/VeskTransferPreferences.h"
#include "client/shell/VeskPreferences.h"
#include "client/session-operations/tests/SessionFixture.h"
#include "client/shell/VeskUtility.h"

namespace {

using Op = VeskSessionOperation;
using kobtest::Session;

// The states an operation went through, as its signals told them.
struct StateLog {
    explicit StateLog(Op* op) {
        QObject::connect(op, &Op::stateChanged, op, [this](Op*, int, int after) { states.push_back(after); });
    }
    std::vector<int> states;
};

TEST_F(Session, FourTransfersOnTheirWorkersLeaveTheTreesOfTheirSources) {
    sh(local,
       "mkdir -p up/sub/deeper up/empty && head -c 300000 /dev/urandom > up/big && echo one > up/sub/a && "
       "printf '' > up/zero && echo x > 'up/sub/deeper/name with  blanks ' && "
       "head -c 5000 /dev/urandom > single");
    VeskSessionOperationQueueModel model;
    QSignalSpy entered(&model, &VeskSessionOperationQueueModel::operationEntered);
    fs::KobZyrTransferOptions hidden;
    hidden.addFlags(0x10);

    // A plain file: its total is known from the start.
    auto* one = new VeskSessionUploadOperation(nullptr);
    one->setParameters(fsys, QString::fromStdString(local), {itemOf(local + "/single")}, QString::fromStdString(root),
                       hidden);
    StateLog oneStates(one);
    model.registerOperation(one);
    one->start();
    ASSERT_TRUE(settle(one));
    EXPECT_FALSE(one->totalSizeUnknown());
    EXPECT_EQ(one->totalSize(), 5000);
    waitUntil([&] { return oneStates.states.size() >= 2; }, 2000);
    EXPECT_EQ(oneStates.states, (std::vector<int>{Op::SESS_OP_STATE_TRANSFERRING, Op::SESS_OP_STATE_FINISHED}));
    EXPECT_EQ(one->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(one->transfered(), 5000);
    EXPECT_EQ(sh(local, "sha256sum < single"), sh(root, "sha256sum < single"));
    int percent = 0;
    EXPECT_EQ(one->progressDesc(percent), "Completed");
    EXPECT_EQ(percent, 100);
    EXPECT_FALSE(one->elapsedTimeDesc().isEmpty());
    EXPECT_FALSE(one->speedDesc().isEmpty());
    EXPECT_EQ(entered.count(), 1);

    // A folder: listed first, its total known from the listing.
    auto* tree = uploadOf(model, "up", hidden);
    tree->start();
    ASSERT_TRUE(settle(tree));
    EXPECT_EQ(tree->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_FALSE(tree->totalSizeUnknown());
    EXPECT_EQ(tree->totalSize(), 300000 + 4 + 2);
    EXPECT_EQ(tree->transfered(), 300000 + 4 + 2);
    // Its four folders are no files.
    EXPECT_EQ(tree->totalNumFiles(), 4);
    EXPECT_EQ(tree->fileCompletedCount(), 4u);
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));

    // A folder of a few bytes: the folder's own entry size is no byte to
    // send, and its files alone are counted.
    sh(local, "mkdir -p small/in && echo a > small/a && echo b > small/in/b && echo c > small/in/c");
    auto* small = uploadOf(model, "small", hidden);
    small->start();
    ASSERT_TRUE(settle(small));
    EXPECT_EQ(small->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_FALSE(small->totalSizeUnknown());
    EXPECT_EQ(small->totalSize(), 6);
    EXPECT_EQ(small->totalNumFiles(), 3);
    EXPECT_EQ(small->fileCompletedCount(), 3u);

    // And back down.
    sh(local, "mkdir down");
    auto* down = downloadOf(model, "up", local + "/down", hidden);
    down->start();
    ASSERT_TRUE(settle(down));
    EXPECT_EQ(down->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(down->fileCompletedCount(), 4u);
    EXPECT_EQ(treeOf(local + "/down/up"), treeOf(local + "/up"));
    EXPECT_EQ(model.countWorkingOperations(Op::SESS_OP_LOCAL_DISK_IO_TYPE_WRITE), 0);

    // Synchronisations: a changed tree to the server, a changed server tree
    // back.
    sh(local, "echo changed > up/sub/a && rm up/zero && head -c 7000 /dev/urandom > up/sub/new");
    auto* toRemote = new VeskSessionSynchronizeToRemoteOperation(nullptr);
    fs::KobZyrTransferOptions syncOptions;
    syncOptions.addFlags(0x100000 | 0x1000000);  // recursive, with times and modes
    toRemote->setParameters(fsys, QString(), QString::fromStdString(local + "/up"),
                            QString::fromStdString(root + "/up"), syncOptions);
    model.registerOperation(toRemote);
    toRemote->start();
    ASSERT_TRUE(settle(toRemote));
    EXPECT_EQ(toRemote->result(), Op::SESS_OP_RESULT_COMPLETED);
    sh(root, "test ! -e up/zero || rm up/zero");  // deletions are the options' business
    EXPECT_EQ(treeOf(root + "/up"), treeOf(local + "/up"));
    sh(root, "head -c 9000 /dev/urandom > up/sub/deeper/from-server");
    auto* toLocal = new VeskSessionSynchronizeToLocalOperation(nullptr);
    toLocal->setParameters(fsys, QString(), QString::fromStdString(root + "/up"), QString::fromStdString(local + "/up"),
                           syncOptions);
    model.registerOperation(toLocal);
    toLocal->start();
    ASSERT_TRUE(settle(toLocal));
    EXPECT_EQ(toLocal->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/up"), treeOf(root + "/up"));
    EXPECT_GE(toLocal->transfered(), 9000);
}

// With the default preferences (temporary files kept in ".partial" on an
// abort) a transfer that succeeds leaves no partial folder anywhere, up or
// down, for a single file or a tree.
TEST_F(Session, ASucceededTransferLeavesNoEmptyPartialFolder) {
    sh(local,
       "mkdir -p tree/a/b && echo 1 > one.txt && echo 2 > tree/two && echo 3 > tree/a/three && "
       "head -c 300000 /dev/urandom > tree/a/b/four && echo 5 > tree/a/b/five && mkdir down");
    std::unique_ptr<VeskPreferences> prefs(VeskPreferences::asEmpty(nullptr));
    const fs::KobZyrTransferOptions options = transferOptionsFromPreferences(*prefs);
    VeskSessionOperationQueueModel model;
    sh(root, "mkdir -p files/in");
    for (const char* name : {"one.txt", "tree"}) {
        SCOPED_TRACE(name);
        auto* up = uploadOf(model, name, options);
        up->setParameters(fsys, QString::fromStdString(local), {itemOf(local + "/" + name)},
                          QString::fromStdString(root + "/files/in"), options);
        up->start();
        ASSERT_TRUE(settle(up));
        EXPECT_EQ(up->result(), Op::SESS_OP_RESULT_COMPLETED);
    }
    auto* down = downloadOf(model, "files", local + "/down", options);
    down->start();
    ASSERT_TRUE(settle(down));
    EXPECT_EQ(down->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "find . -name .partial"), "");
    EXPECT_EQ(sh(local, "find . -name .partial"), "");
    EXPECT_EQ(treeOf(root + "/files/in/tree"), treeOf(local + "/tree"));
}

// The pane's folder removed before a transfer into it: the run fails and
// writes nothing, where the folder's name would otherwise have become the
// first file's, both ways; into a folder that is there the file lands
// inside it. A run that fails as a whole, with no file failed, has the
// engine's reason for its end to tell, as has a download of a source
// removed meanwhile.
TEST_F(Session, ATransferIntoAFolderRemovedMeanwhileFailsAndWritesNothing) {
    sh(local, "echo readme > README.txt && mkdir down");
    sh(root, "echo remote > remote.txt");
    VeskSessionOperationQueueModel model;
    VeskSessionOperation* into = nullptr;
    const auto upload = [&](const std::string& folder) {
        auto* op = new VeskSessionUploadOperation(nullptr);
        op->setParameters(fsys, QString::fromStdString(local), {itemOf(local + "/README.txt")},
                          QString::fromStdString(folder), fs::KobZyrTransferOptions());
        model.registerOperation(op);
        op->start();
        EXPECT_TRUE(settle(op));
        into = op;
        return op->result();
    };
    EXPECT_EQ(upload(root + "/dir3"), Op::SESS_OP_RESULT_FAILED);
    EXPECT_EQ(into->fileFailedCount(), 0u);
    EXPECT_FALSE(into->failureText().isEmpty());
    EXPECT_EQ(sh(root, "ls -A"), "remote.txt\n");
    sh(root, "mkdir dir3");
    EXPECT_EQ(upload(root + "/dir3"), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root, "cat dir3/README.txt"), "readme\n");

    // A download of the remote entry name (of size and kind given) into the
    // local folder, run to its end.
    const auto download = [&](const char* name, int64_t size, const char* kind, const std::string& into) {
        items.push_back(std::make_unique<QFileItem>(
            true, QString::fromStdString(root), QString::fromUtf8(name), QString(), size, QString(), kind, QString(),
            QString(), QString(), QDateTime(), QString(), QString(), QString(), QString(), false, false, false));
        auto* op = new VeskSessionDownloadOperation(nullptr);
        op->setParameters(fsys, QString::fromStdString(root), {items.back().get()}, QString::fromStdString(into),
                          fs::KobZyrTransferOptions());
        model.registerOperation(op);
        op->start();
        EXPECT_TRUE(settle(op));
        return op;
    };
    // The folder's absence is told as what it is, not as a write error.
    auto* gone = download("remote.txt", 7, "File", local + "/gone");
    EXPECT_EQ(gone->result(), Op::SESS_OP_RESULT_FAILED);
    EXPECT_EQ(gone->failureText(), QString::fromStdString(VeskUtility::formatTStringErrorReason(0xA001, false)));
    EXPECT_EQ(sh(local, "ls -A"), "README.txt\ndown\n");

    auto* vanished = download("vanished", 0, "Folder", local + "/down");
    EXPECT_EQ(vanished->result(), Op::SESS_OP_RESULT_FAILED);
    EXPECT_EQ(vanished->fileFailedCount(), 0u);
    EXPECT_EQ(vanished->failureText(), QString::fromStdString(VeskUtility::formatTStringErrorReason(0xA001, false)));
}

// Many files and one large one: long enough to be suspended several times.
void makeSuspendableTree(Session& s, const std::string& base) {
    s.sh(base,
         "mkdir -p many && head -c 48000000 /dev/urandom > many/large && "
         "for i in $(seq 1 1500); do head -c 8000 /dev/urandom > many/f$i; done");
}

TEST_F(Session, AnUploadSuspendedAndResumedThreeTimesEndsIdenticalWithNothingSentTwice) {
    makeSuspendableTree(*this, local);
    // At loopback speed the 60 MB are through before a second suspension,
    // now that a resumed run sends only what is left. Under the limit each
    // run moves some 4 MB a second; a suspension then lets the data the
    // session already holds (some 17 MB, whatever the load) leave at once,
    // so that an abort ends promptly. Two suspensions take some 42 MB,
    // which leaves a second suspension its work on a loaded machine too,
    // where each resumed run first lists the tree again.
    fsys->notifySpeedLimit(4000000, "4M");
    VeskSessionOperationQueueModel model;
    auto* op = uploadOf(model, "many");
    op->start();
    int suspensions = 0;
    for (int round = 0; round < 3; ++round) {
        const int64_t from = op->transfered();
        // Suspended once the engine has its record and some more bytes are
        // through.
        ASSERT_TRUE(waitUntil([&] {
            return !op->isWorking() ||
                   (op->isSuspendable() && !op->totalSizeUnknown() && op->transfered() > from + 2000000);
        })) << round;
        if (!op->isWorking()) break;
        op->suspend(false);
        ASSERT_TRUE(settle(op));
        if (op->state() != Op::SESS_OP_STATE_SUSPENDED) break;
        ++suspensions;
        int percent = 0;
        EXPECT_EQ(op->progressDesc(percent), op->totalSizeUnknown() ? "Listing ..." : "Suspended");
        op->resume();
    }
    EXPECT_GE(suspensions, 2);
    ASSERT_TRUE(settle(op));
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(root + "/many"), treeOf(local + "/many"));
    // What the resumed runs left out was done before: the files sent
    // again are at most the ones each suspension interrupted.
    EXPECT_EQ(op->totalSize(), 48000000 + 1500 * 8000);
    // Each byte is counted once: the files a suspension left in flight
    // count from their start in the resumed run.
    EXPECT_EQ(op->transfered(), op->totalSize());
    std::printf("[ figures ] %d suspensions: %lld bytes counted for %lld\n", suspensions,
                static_cast<long long>(op->transfered()), static_cast<long long>(op->totalSize()));
}

// A file suspended part-way and continued by the resumed run, both ways:
// the engine reports the part the destination holds as written again, and
// the operation counts the file once; the resumed run's speed is that of
// the part it wrote.
TEST_F(Session, AFileSuspendedPartWayIsCountedOnceBothWays) {
    constexpr int64_t SIZE = 40000000;
    sh(local, "mkdir -p up && head -c 40000000 /dev/urandom > up/big");
    sh(root, "mkdir -p down && head -c 40000000 /dev/urandom > down/big");
    fsys->notifySpeedLimit(4000000, "4M");
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        VeskSessionOperationQueueModel model;
        Op* op = upload ? static_cast<Op*>(uploadOf(model, "up")) : downloadOf(model, "down", local);
        op->start();
        ASSERT_TRUE(waitUntil([&] { return op->isSuspendable() && op->transfered() > 4000000; }));
        op->suspend(false);
        ASSERT_TRUE(settle(op));
        ASSERT_EQ(op->state(), Op::SESS_OP_STATE_SUSPENDED);
        const int64_t suspended = op->transfered();
        // What the destination holds is continued from: the resumed run
        // writes the rest, and its speed counts only that.
        const int64_t held = QFileInfo(QString::fromStdString(upload ? root + "/up/big" : local + "/down/big")).size();
        ASSERT_GT(held, 0);
        op->resume();
        ASSERT_TRUE(settle(op));
        EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
        EXPECT_EQ(treeOf(root + (upload ? "/up" : "/down")), treeOf(local + (upload ? "/up" : "/down")));
        EXPECT_EQ(op->transfered(), SIZE) << "suspended at " << suspended;
        EXPECT_EQ(op->writtenThisRun(), SIZE - held);
        std::printf("[ figures ] %s: suspended at %lld, %lld bytes counted for %lld\n", upload ? "upload" : "download",
                    static_cast<long long>(suspended), static_cast<long long>(op->transfered()),
                    static_cast<long long>(SIZE));
    }
}

TEST_F(Session, ADownloadWhoseServerIsKilledEndsSuspendedAndFinishesAfterAReconnect) {
    makeSuspendableTree(*this, root);
    // Under a limit the 60 MB take several seconds: the server is killed
    // with most of them still to come, however fast the machine sends the
    // rest (at loopback speed they could all be through before the kill).
    fsys->notifySpeedLimit(8000000, "8M");
    VeskSessionOperationQueueModel model;
    auto* op = downloadOf(model, "many", local);
    QSignalSpy disconnected(op, &Op::disconnected);
    op->start();
    ASSERT_TRUE(waitUntil([&] { return op->isSuspendable() && op->transfered() > 5000000; }));
    server.reset();  // killed
    ASSERT_TRUE(settle(op));
    EXPECT_EQ(op->state(), Op::SESS_OP_STATE_SUSPENDED);
    waitUntil([&] { return disconnected.count() > 0; }, 2000);
    EXPECT_EQ(disconnected.count(), 1);
    try {
        fsys->close();  // the session lets its lost connection go
    } catch (const fs::KobFileSystemException&) {}
    startServer();
    connectSession();
    model.onReconnected(fsys);
    op->resume();
    ASSERT_TRUE(settle(op));
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(treeOf(local + "/many"), treeOf(root + "/many"));
}

TEST_F(Session, TwoDownloadsUnderALimitEachKeepCountingToTheirEnd) {
    sh(root, "mkdir a b && head -c 6000000 /dev/urandom > a/f && head -c 6000000 /dev/urandom > b/f");
    // At 1M the first takes several seconds alone: the second starts well
    // within it, however fast the machine is.
    fsys->notifySpeedLimit(1000000, "1M");
    VeskSessionOperationQueueModel model;
    // Single files, as a pane's selection hands them over.
    auto fileDownload = [&](const char* folder) {
        auto* op = new VeskSessionDownloadOperation(nullptr);
        const QString directory = QString::fromStdString(root + "/" + folder);
        auto* item =
            new QFileItem(true, directory, "f", QString(), 6000000, QString(), "File", QString(), QString(), QString(),
                          QDateTime(), QString(), QString(), QString(), QString(), false, false, false, op);
        sh(local, std::string("mkdir -p ") + folder);
        op->setParameters(fsys, directory, {item}, QString::fromStdString(local + "/" + folder),
                          fs::KobZyrTransferOptions());
        model.registerOperation(op);
        return op;
    };
    // The queue removes and deletes a completed transfer's row on its own
    // (sooner on a slow machine): each is looked at through a guard, and
    // its end is taken as it ends.
    QPointer<Op> first = fileDownload("a");
    QPointer<Op> second = fileDownload("b");
    // Taken on the thread that finishes the transfer, before anything can
    // remove it.
    struct End {
        std::atomic<int> result{-1};
        std::atomic<int64_t> transfered{-1};
    };
    End firstEnd, secondEnd;
    QObject ends;
    const auto keepEnd = [&ends](Op* op, End& end) {
        QObject::connect(
            op, &Op::stateChanged, &ends,
            [&end](VeskSessionOperation* finished, int, int after) {
                if (after != Op::SESS_OP_STATE_FINISHED) return;
                end.transfered = finished->transfered();
                end.result = finished->result();
            },
            Qt::DirectConnection);
    };
    keepEnd(first, firstEnd);
    keepEnd(second, secondEnd);
    const auto ended = [](const QPointer<Op>& op) { return !op || op->state() == Op::SESS_OP_STATE_FINISHED; };
    first->start();
    ASSERT_TRUE(waitUntil([&] { return ended(first) || first->transfered() > 1000000; }));
    ASSERT_FALSE(ended(first));
    second->start();
    // The first's count goes on growing while the second starts, however
    // long the engine takes to answer that start, rather than standing
    // still and jumping to its end once the second has its answer.
    const int64_t firstAtStart = first->transfered();
    EXPECT_TRUE(waitUntil([&] {
        if (ended(first)) return true;
        const int64_t now = first->transfered();
        return now > firstAtStart + 1000000 && now < 5000000;
    }));
    EXPECT_FALSE(ended(first)) << "the first's count stood still from " << firstAtStart;
    ASSERT_TRUE(waitUntil([&] { return firstEnd.result >= 0 && secondEnd.result >= 0; }, 120000));
    EXPECT_EQ(firstEnd.result.load(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(secondEnd.result.load(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(firstEnd.transfered.load(), 6000000);
    EXPECT_EQ(secondEnd.transfered.load(), 6000000);
    EXPECT_EQ(treeOf(local + "/a"), treeOf(root + "/a"));
    EXPECT_EQ(treeOf(local + "/b"), treeOf(root + "/b"));
}

// A folder transfer suspended under its overwrite question, with the box
// still open or just as No is answered, both ways and over two roads: the
// resumed run asks about that file again where nobody answered and
// overwrites it on Yes, and keeps the old copy where the user said No.
TEST_F(Session, ASuspensionUnderAnOverwriteQuestionLeavesTheFileToTheResumedRunsAnswer) {
    struct Case {
        bool upload;
        int atSuspension;  // 0: the box still open
        const char* kept;
    };
    const Case cases[] = {
        {true, 0, "new"}, {false, 0, "new"}, {true, Op::ANSWER_NO, "old"}, {false, Op::ANSWER_NO, "old"}};
    int round = 0;
    for (const QString& road : {VeskEPServerConfiguration::PROTOCOL_TCP_, VeskEPServerConfiguration::PROTOCOL_WS_}) {
        if (road != VeskEPServerConfiguration::PROTOCOL_TCP_) {
            startServer(8, 0, true);
            ASSERT_NO_FATAL_FAILURE(connectSession(road));
        }
        for (const Case& c : cases) {
            const std::string name = "q" + std::to_string(++round);
            SCOPED_TRACE(road.toStdString() + " " + name);
            const std::string& from = c.upload ? local : root;
            const std::string& to = c.upload ? root : local;
            sh(from, "mkdir " + name + " && echo new > " + name + "/a && echo new > " + name + "/b");
            sh(to, "mkdir " + name + " && echo old > " + name + "/a");
            VeskSessionOperationQueueModel model;
            fs::KobZyrTransferOptions ask;
            ask.addFlags(0x1);  // asks before it overwrites
            Op* op = c.upload ? static_cast<Op*>(uploadOf(model, name, ask)) : downloadOf(model, name, local, ask);
            int asked = 0;
            QObject::connect(op, &Op::overwriteConfirmationRequested, &model, [&](Op* o) {
                if (++asked > 1) {
                    o->setOverwriteConfirmationResponse(Op::ANSWER_YES);
                    return;
                }
                if (c.atSuspension != 0) o->setOverwriteConfirmationResponse(c.atSuspension);
                o->suspend(false);
            });
            op->start();
            ASSERT_TRUE(settle(op));
            ASSERT_EQ(op->state(), Op::SESS_OP_STATE_SUSPENDED);
            op->resume();
            ASSERT_TRUE(settle(op));
            EXPECT_EQ(op->state(), Op::SESS_OP_STATE_FINISHED);
            EXPECT_EQ(sh(to, "cat " + name + "/a " + name + "/b"), std::string(c.kept) + "\nnew\n");
            if (c.atSuspension == 0) EXPECT_EQ(asked, 2) << "the resumed run did not ask again";
        }
    }
}

// A limit raised while a transfer's start waits for the session to let
// its request out is sent at once, beside the start: behind it, the raise
// that would let the start through waited until the start got through at
// the old limit.
TEST_F(Session, ALimitRaisedAsATransferStartsTakesEffectAtOnce) {
    sh(local, "head -c 100000 /dev/urandom > f");
    fsys->notifySpeedLimit(64, "64");
    VeskSessionOperationQueueModel model;
    auto* op = uploadOf(model, "f");
    op->start();
    // The start is out and held by the limit.
    waitUntil([] { return false; }, 1000);
    QElapsedTimer raised;
    raised.start();
    fsys->notifySpeedLimit(0, "");
    const qint64 took = raised.elapsed();
    std::printf("[ figures ] the raise answered after %lld ms\n", static_cast<long long>(took));
    EXPECT_LT(took, 2000);
    ASSERT_TRUE(settle(op));
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(local, "sha256sum < f"), sh(root, "sha256sum < f"));
}

TEST_F(Session, TwoDownloadsAskingAtOnceAreEachAnsweredByThePrompt) {
    sh(root, "mkdir a b && echo new-a > a/f && echo new-b > b/f && echo new-b2 > b/g");
    sh(local, "mkdir a b && echo old-a > a/f && echo old-b > b/f && echo old-b2 > b/g");
    VeskSessionOperationQueueModel model;
    std::map<Op*, int> answers;
    std::atomic<int> asked{0};
    auto download = [&](const char* name, int answer) {
        auto* op = new VeskSessionDownloadOperation(nullptr);
        auto* item = new QFileItem(true, QString::fromStdString(root + "/" + name), "", QString(), 0, QString(),
                                   "Directory", QString(), QString(), QString(), QDateTime(), QString(), QString(),
                                   QString(), QString(), false, false, false, op);
        // The folder's contents, each a source of its own.
        QList<QFileItem*> sources;
        for (const char* f : {"f", "g"}) {
            if (QFile::exists(QString::fromStdString(root + "/" + name + "/" + f))) {
                sources << new QFileItem(true, item->directory(), f, QString(), 7, QString(), "File", QString(),
                                         QString(), QString(), QDateTime(), QString(), QString(), QString(), QString(),
                                         false, false, false, op);
            }
        }
        fs::KobZyrTransferOptions ask;
        ask.addFlags(0x1);  // asks before it overwrites
        op->setParameters(fsys, item->directory(), sources, QString::fromStdString(local + "/" + name), ask);
        answers[op] = answer;
        // The queue's prompt: it answers on the GUI thread, later.
        QObject::connect(op, &Op::overwriteConfirmationRequested, &model, [&](Op* o) {
            ++asked;
            o->setOverwriteConfirmationResponse(answers[o]);
        });
        model.registerOperation(op);
        return op;
    };
    Op* a = download("a", Op::ANSWER_NO);
    Op* b = download("b", Op::ANSWER_YES_TO_ALL);
    a->start();
    b->start();
    ASSERT_TRUE(settle(a));
    ASSERT_TRUE(settle(b));
    EXPECT_EQ(a->result(), Op::SESS_OP_RESULT_DONE);
    EXPECT_EQ(b->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(asked.load(), 2);  // b's yes to all answered its second file
    EXPECT_EQ(sh(local, "cat a/f b/f b/g"), "old-a\nnew-b\nnew-b2\n");
}

}  // namespace

namespace {

TEST_F(Session, ARunTheFileSystemRefusesToStartEndsInsteadOfWaitingForever) {
    sh(local, "echo x > f");
    fsys->close();
    VeskSessionOperationQueueModel model;
    auto* op = uploadOf(model, "f");
    op->start();
    ASSERT_TRUE(settle(op, 20000));
    EXPECT_TRUE(op->state() == Op::SESS_OP_STATE_SUSPENDED || op->result() == Op::SESS_OP_RESULT_FAILED);
}

}  // namespace

// A chain of folders of 240-byte names whose deepest passes the length the
// engine's walk enters, with two folders beside it just within and just
// past that length: up and down alike, the folders within are made with
// their files, and each one passed over is a folder, its detail row
// "Passed over" and its cause, in the row and at the end, its path's length.
TEST_F(Session, AFolderPassedOverForItsLengthIsToldSoBothWays) {
    const auto name = [](char c, int length) { return std::string(1, c) + std::string(length - 1, 'n'); };
    std::string chain = name('0', 240);
    for (char c = '1'; c <= '7'; ++c) chain += "/" + name(c, 240);
    // Beneath the chosen folder: 1927 bytes so far; the walk enters 2045.
    const std::string within = chain + "/" + name('a', 117), past = chain + "/" + name('b', 118);
    const std::string deepest = chain + "/" + name('8', 240);
    const std::string make = "mkdir -p " + within + " " + past + " " + deepest +
                             " && find . -type d -exec sh -c 'echo x > \"$1/f\"' sh {} \\;";
    sh(local, make + " && mkdir down");
    const std::string top = name('0', 240);
    VeskSessionOperationQueueModel model;
    const auto check = [&](Op* op, const std::string& made) {
        SCOPED_TRACE(op->name().toStdString());
        ASSERT_TRUE(settle(op));
        EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_FAILED);
        EXPECT_EQ(op->fileFailedCount(), 2u);
        EXPECT_EQ(op->folderFailedCount(), 2u);
        QStringList causes;
        for (const auto& [path, cause] : op->failedFileCauses())
            causes << QString::number(path.toUtf8().size() - op->sourcePrefix().toUtf8().size() - 1) + " " + cause;
        causes.sort();
        EXPECT_EQ(causes.join('\n').toStdString(),
                  "2046 The path is too long: 2046 bytes, the limit is 2045.\n"
                  "2168 The path is too long: 2168 bytes, the limit is 2045.");
        const VeskSessionOperationDetailModel* detail = op->detailModel();
        int passedOver = 0;
        for (int row = 0; row < detail->rowCount(); ++row) {
            const VeskSessionOperationSourceItem* item = detail->itemAt(row);
            int percent = 0;
            const QString state = item->progressDesc(percent);
            const QString cell = detail->index(row, VeskSessionOperationDetailModel::COL_PATH).data().toString();
            if (!item->failed()) {
                EXPECT_EQ(state, "Completed") << cell.right(40).toStdString();
                continue;
            }
            ++passedOver;
            EXPECT_EQ(state, "Passed over");
            EXPECT_TRUE(cell.endsWith(
                QString::fromStdString("  (The path is too long: " + std::to_string(item->pathTooLongBytes()) +
                                       " bytes, the limit is 2045.)")))
                << cell.right(80).toStdString();
        }
        EXPECT_EQ(passedOver, 2);
        EXPECT_EQ(sh(made, "cat " + within + "/f " + chain + "/f && test ! -e " + past + " && test ! -e " + deepest +
                               " && echo whole"),
                  "x\nx\nwhole\n");
    };
    auto* up = uploadOf(model, top);
    up->start();
    check(up, root);
    sh(root, "rm -rf " + top + " && " + make);
    auto* down = downloadOf(model, top, local + "/down");
    down->start();
    check(down, local + "/down");
}
