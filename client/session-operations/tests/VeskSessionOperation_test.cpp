// The session operation's state machine and counts, driven through its
// engine entry points as a run's relay drives them: when it finishes and
// with what result, how a resumed run takes back the bytes of the file it
// was interrupted in, the overwrite answers and the file-filter questions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/VeskUnreportedRunsThroughput.h"
#include "client/shell/VeskUtility.h"
#include "testsupport/qt/KobCapturedLog.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

using Op = VeskSessionOperation;

// An operation whose runs report nothing: the test is its engine.
class Scripted : public Op {
public:
    explicit Scripted(SESS_OP_TYPE type, uint32_t flags = 0)
        : Op(type,
             type == SESS_OP_TYPE_UPLOAD || type == SESS_OP_TYPE_SYNC_TO_REMOTE ? SESS_OP_LOCAL_DISK_IO_TYPE_READ
                                                                                : SESS_OP_LOCAL_DISK_IO_TYPE_WRITE,
             "scripted", nullptr, nullptr) {
        _options.addFlags(flags);
    }
    void start() override {
        ++starts;
        _beginRun();
    }
    void setParameters(const QString& sourcePrefix, const QString& destination) {
        _sourcePrefix = sourcePrefix;
        _destinationPath = destination;
    }
    void setFilters(const QString& includeFiles, const QString& excludeFiles, const QString& includeDirs,
                    const QString& excludeDirs) {
        _fileFilter.includeFilesRegex = QRegularExpression(includeFiles);
        _fileFilter.excludeFilesRegex = QRegularExpression(excludeFiles);
        _fileFilter.includeDirsRegex = QRegularExpression(includeDirs);
        _fileFilter.excludeDirsRegex = QRegularExpression(excludeDirs);
    }
    int starts = 0;
};

// A run's steps are logged with their values: the total, each count of
// bytes, the listing and the acceptance, the filter's verdicts, the
// overwrite answer by its name and the end with its state and result.
TEST(SessionOperation, ARunsStepsAreLoggedWithTheirValues) {
    kobtest::CapturedLog log;
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    op.setFilters("^in", "^out", QString(), QString());
    op.start();
    op.setTotalSize(10, 1, true);
    op.onFilesAccepted(10, 10, 1);
    op.onListed(10, 10);
    op.startTransfer("a", 10);
    op.addTransferred(4);
    EXPECT_TRUE(op.handleFileConfirmation(
        {.sourcePath = "/l/in1", .sourceSize = 1, .destinationPath = "/r/in1", .text = "/r"}));
    EXPECT_FALSE(op.handleFileConfirmation(
        {.sourcePath = "/l/out1", .sourceSize = 1, .destinationPath = "/r/out1", .text = "/r"}));
    EXPECT_TRUE(op.handleFileConfirmation(
        {.sourcePath = "/l/other", .sourceSize = 1, .destinationPath = "/r/other", .text = "/r"}));
    op.setOverwriteConfirmationResponse(Op::ANSWER_NO_TO_ALL);
    op.onTransferCompleted("a");
    op.onCompleted();
    for (const char* line :
         {"kob::cmdr::sess_op::set_total_size (size=10, determined=1) ...",
          "kob::cmdr::sess_op::set_total_size done (totalSize=10, totalNumFiles=1, "
          "totalSizeUnknown=0, resuming=0).",
          "kob::cmdr::sess_op::on_files_accepted (size=10, transferSize=10, numFiles=1) ...",
          "kob::cmdr::sess_op::on_files_accepted (sizeAccepted=10, transferSizeAccepted=10, "
          "numFilesAccepted=1).",
          "kob::cmdr::sess_opp::on_listed (sizeAccepted=10, transferSizeAccepted=10, resuming=0) ...",
          "kob::cmdr::sess_op::on_listed (totalSize=10[unknown=0]).",
          "kob::cmdr::sess_op::add_transferred (size=4, totalSize=10, sourceFileSize=10) ...",
          "kob::cmdr::sess_op:ff_confirm done [include_file].",
          "kob::cmdr::sess_op:ff_confirm skipped [include_file_unmatch].",
          "kob::cmdr::sess_op:ff_confirm done [exclude_file].",
          "kob::cmdr::sess_op:ff_confirm skipped [exclude_file_unmatch].",
          "kob::cmdr::sess_op:ff_confirm done [no_check].", "kob::cmdr::sess_op::ow_confirm_resp NoToAll",
          "kob::cmdr::sess_op::on_file_transfer_completed done."}) {
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.startingWith("kob::cmdr::sess_op");
    }
    EXPECT_TRUE(
        log.hasInOrder({"kob::cmdr::sess_op::add_transferred done (transfered=4[eachRun=4, eachFile=",
                        "kob::cmdr::sess_op::on_file_transfer_completed (sourceFileName_=",
                        "kob::cmdr::sess_op::on_completed (state=", "kob::cmdr::sess_op::on_completed (state="}))
        << log.startingWith("kob::cmdr::sess_op");
}

TEST(SessionOperation, AKnownTotalReachedIsNoSuccessUntilTheEngineEndsTheRun) {
    // The last byte is there, then the engine fails the run (the rename
    // into place, a digest, the close): the operation must end failed.
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    op.start();
    op.setTotalSize(10, 1, true);
    op.startTransfer("a", 10);
    op.addTransferred(10);
    EXPECT_EQ(op.state(), Op::SESS_OP_STATE_TRANSFERRING);
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_NONE);
    int percent = -1;
    EXPECT_EQ(op.progressDesc(percent), "100%");
    op.onFailed();
    EXPECT_EQ(op.state(), Op::SESS_OP_STATE_FINISHED);
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_FAILED);
    // A later end of the run changes nothing.
    op.onCompleted();
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_FAILED);
}

// The engine tells a file's end at once and its acceptance in a batch, so
// that under load the end can come first; its folders end without being
// accepted. Each case is the engine's order of one run, its end right after
// the last report: the count the operation shows when it reports finished
// holds every accepted file and no folder.
TEST(SessionOperation, EveryFileEndedBeforeTheRunsEndIsCountedWhenItFinishesWhateverCameFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, QStringList>> reports;  // 'a' accepted, 'e' ended
        uint64_t completed;
    };
    const QStringList files{"up/zero", "up/sub/a", "up/big"};
    const std::vector<Case> cases = {
        {"acceptances first", {{'a', files}, {'e', {"up/zero", "up/sub", "up/sub/a", "up/big", "up"}}}, 3},
        {"every end before the batch of acceptances",
         {{'e', {"up", "up/zero", "up/sub", "up/sub/a", "up/big"}}, {'a', files}},
         3},
        {"one batch before some ends, the next after",
         {{'a', {"up/zero"}}, {'e', {"up/zero", "up/sub/a"}}, {'a', {"up/sub/a", "up/big"}}, {'e', {"up/big"}}},
         3},
        {"folders alone end", {{'e', {"up", "up/sub"}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
        op.start();
        uint64_t atFinish = ~uint64_t(0);
        QObject::connect(
            &op, &Op::stateIntoFinished, &op, [&atFinish](Op* o, int) { atFinish = o->fileCompletedCount(); },
            Qt::DirectConnection);
        for (const auto& [kind, paths] : c.reports) {
            if (kind == 'a') {
                op.onFilesAccepted(0, 0, static_cast<uint64_t>(paths.size()));
                op.onFilesAcceptedFileNames(paths);
            } else {
                for (const QString& path : paths) op.onTransferCompleted(path);
            }
        }
        op.onCompleted();
        EXPECT_EQ(atFinish, c.completed);
        EXPECT_EQ(op.fileCompletedCount(), c.completed);
    }
}

// The queue row's text and bar through a transfer's life, 42 of 100 bytes
// sent before it ends each way.
TEST(SessionOperation, TheProgressTextTellsTheStateAndTheResult) {
    struct Case {
        const char* name;
        std::function<void(Scripted&)> end;
        QString text;
        int percent;
    };
    const std::vector<Case> cases = {
        {"working", [](Scripted&) {}, "42%", 42},
        {"suspended",
         [](Scripted& op) {
             op.suspend(false);
             op.onAborted();
         },
         "Suspended", 42},
        {"canceled", [](Scripted& op) { op.onAborted(); }, "Canceled", 42},
        {"failed", [](Scripted& op) { op.onFailed(); }, "Failed", 0},
        {"completed",
         [](Scripted& op) {
             op.addTransferred(58);
             op.onCompleted();
         },
         "Completed", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
        op.start();
        int percent = -1;
        // A folder among the sources: no total until the engine has listed.
        op.setTotalSize(0, 1, false);
        op.startTransfer("a", 100);
        EXPECT_EQ(op.progressDesc(percent), "Listing ...");
        EXPECT_EQ(percent, 0);
        op.onListed(100, 100);
        op.addTransferred(42);
        c.end(op);
        EXPECT_EQ(op.progressDesc(percent), c.text);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(op.elapsedTimeDesc().size(), 8);  // hh:mm:ss
    }
}

TEST(SessionOperation, TheFinalResultFollowsTheFailedFilesAndTheAnswers) {
    struct Case {
        uint16_t reason;
        Op::SESS_OP_TYPE type;
        Op::SESS_OP_RESULT result;
    } cases[] = {
        {0x0001, Op::SESS_OP_TYPE_UPLOAD, Op::SESS_OP_RESULT_COMPLETED},
        {0xAFFF, Op::SESS_OP_TYPE_DOWNLOAD, Op::SESS_OP_RESULT_COMPLETED},
        {0xA013, Op::SESS_OP_TYPE_SYNC_TO_LOCAL, Op::SESS_OP_RESULT_COMPLETED},
        {0xA013, Op::SESS_OP_TYPE_UPLOAD, Op::SESS_OP_RESULT_FAILED},
        {0x8001, Op::SESS_OP_TYPE_SYNC_TO_REMOTE, Op::SESS_OP_RESULT_FAILED},
    };
    for (const auto& c : cases) {
        Scripted op(c.type);
        op.start();
        op.onTransferFailed("f", c.reason);
        op.onCompleted();
        EXPECT_EQ(op.result(), c.result) << std::hex << c.reason;
    }
}

// The failed files are named as the queue's Source names the file: a
// download's engine tells a file by its name relative to the remote folder
// it was sent from, an upload's by its local path.
TEST(SessionOperation, AFailedFileIsNamedByItsPathInTheSourceFolder) {
    Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
    op.setParameters("/remote/home", "/local/fixed");
    op.start();
    op.onTransferFailed("down.txt", 0xA003);
    op.onTransferFailed("tree/inner.txt", 0xA005);
    op.onTransferFailed("/elsewhere/abs.txt", 0xA001);
    op.onCompleted();
    const QList<QPair<QString, uint16_t>> expected = {qMakePair(QStringLiteral("/remote/home/down.txt"), 0xA003),
                                                      qMakePair(QStringLiteral("/remote/home/tree/inner.txt"), 0xA005),
                                                      qMakePair(QStringLiteral("/elsewhere/abs.txt"), 0xA001)};
    EXPECT_EQ(op.failedFiles(), expected);
    EXPECT_EQ(op.sourcePath(), QStringLiteral("/elsewhere/abs.txt"));
}

// The engine's 0x9006 tells two causes apart only by the entry: its walk
// passes over a folder whose path is too long, and a name that cannot be
// made on the other side fails with the same code. An upload's file, short
// or long, is told as a name that could not be made, its folder past the
// length as too long; a download's entry, which is not looked at here, by
// the length alone.
TEST(SessionOperation, AnEntryFailed9006IsToldTooLongOnlyWhenItIsAFolder) {
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    QString chain = QStringLiteral("top");
    for (int i = 0; i < 9; ++i) chain += QStringLiteral("/d%1").arg(i) + QString(238, QLatin1Char('x'));
    ASSERT_TRUE(QDir(local.path()).mkpath(chain));
    const QString deepFile = chain.section(QLatin1Char('/'), 0, 8) + QLatin1Char('/') + QString(200, QLatin1Char('f'));
    QFile made(local.path() + QLatin1Char('/') + deepFile);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    ASSERT_GT(deepFile.size(), 2045);
    const QString refused = VeskUtility::formatTransferFailureReason(0x9006, true) + QLatin1Char(' ') +
                            VeskUtility::formatTransferNameNotMade();
    const QString tooLong = VeskUtility::formatTransferPathTooLong(chain.size(), 2045);
    struct Case {
        Op::SESS_OP_TYPE type;
        QString entry, cause, row;
    } cases[] = {
        {Op::SESS_OP_TYPE_UPLOAD, deepFile, refused, QStringLiteral("Failed")},
        {Op::SESS_OP_TYPE_UPLOAD, chain, tooLong, QStringLiteral("Passed over")},
        {Op::SESS_OP_TYPE_UPLOAD, QStringLiteral("top/short"), refused, QStringLiteral("Failed")},
        {Op::SESS_OP_TYPE_DOWNLOAD, chain, tooLong, QStringLiteral("Passed over")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.right(20).toStdString() + (c.type == Op::SESS_OP_TYPE_UPLOAD ? " up" : " down"));
        Scripted op(c.type);
        op.setParameters(local.path(), QStringLiteral("/remote"));
        op.start();
        op.onFilesAcceptedFileNames({c.entry});
        op.onTransferFailed(c.entry, 0x9006);
        op.onCompleted();
        QCoreApplication::processEvents();
        ASSERT_EQ(op.failedFileCauses().size(), 1);
        EXPECT_EQ(op.failedFileCauses().value(0).second.toStdString(), c.cause.toStdString());
        const VeskSessionOperationDetailModel* detail = op.detailModel();
        ASSERT_EQ(detail->rowCount(), 1);
        int percent = 0;
        EXPECT_EQ(detail->itemAt(0)->progressDesc(percent).toStdString(), c.row.toStdString());
        EXPECT_TRUE(detail->index(0, VeskSessionOperationDetailModel::COL_PATH)
                        .data()
                        .toString()
                        .endsWith(QStringLiteral("  (") + c.cause + QLatin1Char(')')));
    }
}

// One suspended and resumed run of a file of 100 bytes interrupted after
// sentBefore: what the whole operation has counted once the resumed run sent
// it (resentBytes, after the part it continues from, which the engine
// reports as written again).
int64_t countedAfterResume(Op::SESS_OP_TYPE type, uint32_t flags, int64_t continuedFrom, int64_t resentBytes,
                           int64_t sentBefore = 40) {
    Scripted op(type, flags);
    op.start();
    op.setTotalSize(100, 1, true);
    op.startTransfer("big", 100);
    op.addTransferred(sentBefore);
    op.suspend(false);
    op.onAborted();
    EXPECT_EQ(op.state(), Op::SESS_OP_STATE_SUSPENDED);
    op.resume();
    EXPECT_EQ(op.state(), Op::SESS_OP_STATE_WAITING);
    EXPECT_EQ(op.starts, 2);
    op.startTransfer("big", 100);
    if (continuedFrom != 0) op.addTransferred(continuedFrom);
    op.addTransferred(resentBytes);
    op.onCompleted();
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_COMPLETED);
    return op.transfered();
}

TEST(SessionOperation, AResumedRunTakesBackTheBytesOfAFileItSendsAgainByTheOperationsKind) {
    // A copy through a temporary file sends the file again whole; one
    // written in place continues it, and the engine counts what it
    // continues from as written.
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_UPLOAD, 0x2, 0, 100), 100);
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_UPLOAD, 0, 40, 60), 100);
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_DOWNLOAD, 0, 40, 60), 100);
    // For a synchronisation the bit means "size only"; its resumed run is a
    // new one, which sends the file whole either way.
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_SYNC_TO_REMOTE, 0x2, 0, 100), 100);
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_SYNC_TO_LOCAL, 0, 0, 100), 100);
    // A file the suspended run wrote whole without telling its end: the
    // resumed run starts it and ends it at once, writing nothing.
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_DOWNLOAD, 0, 0, 0, 100), 100);
    EXPECT_EQ(countedAfterResume(Op::SESS_OP_TYPE_UPLOAD, 0, 0, 0, 100), 100);
}

// A resumed row names the file its run was suspended on until the new run
// starts one, also when that run only ends.
TEST(SessionOperation, AResumedRowNamesItsFileUntilTheNextOneStarts) {
    for (const bool another : {false, true}) {
        Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
        op.setParameters("/remote/home", "/local");
        op.start();
        op.startTransfer("big", 100);
        op.suspend(false);
        op.onAborted();
        op.resume();
        EXPECT_EQ(op.sourcePath(), QStringLiteral("/remote/home/big"));
        if (another) op.startTransfer("next", 100);
        op.onCompleted();
        EXPECT_EQ(op.sourcePath(), another ? QStringLiteral("/remote/home/next") : QStringLiteral("/remote/home/big"));
    }
}

// Every file in flight when a run is suspended, not only the last one
// started, is counted once: the resumed run counts it from its start, and a
// file that completed before the suspension keeps its count.
TEST(SessionOperation, EveryFileInFlightAtASuspensionIsCountedOnce) {
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    op.start();
    op.setTotalSize(300, 3, true);
    for (int round = 0; round < 2; ++round) {
        if (round == 0) {
            op.startTransfer("done", 100);
            op.addTransferred(100);
            op.onTransferCompleted("done");
        }
        op.startTransfer("a", 100);
        op.addTransferred(30 + round * 10);
        op.startTransfer("b", 100);
        op.addTransferred(5);
        op.suspend(false);
        op.onAborted();
        ASSERT_EQ(op.state(), Op::SESS_OP_STATE_SUSPENDED) << round;
        op.resume();
    }
    for (const char* name : {"a", "b"}) {
        op.startTransfer(name, 100);
        op.addTransferred(100);
        op.onTransferCompleted(name);
    }
    op.onCompleted();
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(op.transfered(), 300);
}

// A resumed run of small files starts several before the engine counts
// their bytes in one report: the part of a file the suspended run had sent,
// which the destination holds and the engine reports as written again, is
// counted once, also when the next files start before that report.
TEST(SessionOperation, AHeldPartReportedAfterTheNextFilesStartIsCountedOnce) {
    Scripted op(Op::SESS_OP_TYPE_DOWNLOAD, 0x2);
    op.start();
    op.setTotalSize(300, 3, true);
    op.startTransfer("small/a", 100);
    op.addTransferred(100);
    op.suspend(false);
    op.onAborted();
    ASSERT_EQ(op.state(), Op::SESS_OP_STATE_SUSPENDED);
    op.resume();
    op.onFilesAccepted(300, 200, 3);
    for (const char* name : {"small/a", "small/b", "small/c"}) {
        op.startTransfer(name, 100);
        op.onTransferCompleted(name);
    }
    op.addTransferred(300);
    op.onCompleted();
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(op.transfered(), 300);
}

// A tree of three files whose first run is suspended before its listing
// ends: the totals are what the resumed run lists plus what the runs
// before it completed, also when that run's listing ends only after it too
// was asked to suspend.
TEST(SessionOperation, ATotalListedByAResumedRunCountsWhatTheEarlierRunsSent) {
    for (const bool suspendedFirst : {false, true}) {
        SCOPED_TRACE(suspendedFirst ? "listed after a suspension" : "listed while running");
        Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
        op.start();
        op.setTotalSize(0, 1, false);
        op.onFilesAccepted(200, 200, 2);
        op.onFilesAcceptedFileNames({"a", "b"});
        op.startTransfer("a", 100);
        op.addTransferred(100);
        op.onTransferCompleted("a");
        op.suspend(false);
        op.onAborted();
        op.resume();
        op.setTotalSize(0, 1, false);
        op.startTransfer("b", 100);
        op.addTransferred(100);
        op.onTransferCompleted("b");
        if (suspendedFirst) op.suspend(false);
        // Left for this run: b and c.
        op.onFilesAccepted(200, 200, 2);
        op.onFilesAcceptedFileNames({"b", "c"});
        op.onListed(200, 200);
        EXPECT_FALSE(op.totalSizeUnknown());
        EXPECT_EQ(op.totalSize(), 300);
        EXPECT_EQ(op.totalNumFiles(), 3);
    }
}

// A run that fails while it still lists says it failed; a suspended run's
// time and average stand still until it is resumed.
TEST(SessionOperation, AFailedListingSaysFailedAndASuspendedRunsClockStands) {
    Scripted failing(Op::SESS_OP_TYPE_DOWNLOAD);
    failing.start();
    failing.setTotalSize(0, 1, false);
    int percent = -1;
    ASSERT_EQ(failing.progressDesc(percent), "Listing ...");
    failing.onFailed();
    EXPECT_EQ(failing.progressDesc(percent), "Failed");
    // So too one suspended (or its connection lost) before its listing
    // ended: it waits for Resume, where it read as still listing.
    Scripted unlisted(Op::SESS_OP_TYPE_UPLOAD);
    unlisted.start();
    unlisted.setTotalSize(0, 1, false);
    unlisted.onDisconnected();
    EXPECT_EQ(unlisted.progressDesc(percent), "Suspended");
    EXPECT_EQ(percent, 0);

    Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
    op.start();
    op.startTransfer("a", 1 << 20);
    op.addTransferred(1 << 19);
    op.suspend(false);
    op.onAborted();
    ASSERT_EQ(op.state(), Op::SESS_OP_STATE_SUSPENDED);
    const QString time = op.elapsedTimeDesc(), speed = op.speedDesc();
    // More than a second later, on any machine; the thread's events go on
    // meanwhile, as the GUI thread's must.
    QEventLoop later;
    QTimer::singleShot(1100, &later, &QEventLoop::quit);
    later.exec();
    EXPECT_EQ(op.elapsedTimeDesc(), time);
    EXPECT_EQ(op.speedDesc(), speed);
}

TEST(SessionOperation, ALostConnectionSuspendsAndTellsTheSession) {
    Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
    int told = 0;
    QObject::connect(&op, &Op::disconnected, [&told](Op*) { ++told; });
    op.start();
    op.startTransfer("a", 10);
    op.addTransferred(5);
    op.onDisconnected();
    op.onFailed();  // the facade's late report of the same failure
    EXPECT_EQ(op.state(), Op::SESS_OP_STATE_SUSPENDED);
    EXPECT_EQ(told, 1);
    // Cancelled while suspended, it ends at once.
    op.cancel();
    EXPECT_EQ(op.result(), Op::SESS_OP_RESULT_CANCELED);
}

// A failed transfer stays listed until the user deletes it, and none
// leaves while its detail is open; a completed one not before its time.
TEST(SessionOperation, ReadyToRemoveWaitsForTheUserAfterAFailureAndForAnOpenDetail) {
    Scripted failed(Op::SESS_OP_TYPE_UPLOAD);
    failed.start();
    EXPECT_FALSE(failed.readyToRemove());  // still working
    // Resuming a transfer that was never suspended starts nothing.
    failed.resume();
    EXPECT_EQ(failed.starts, 1);
    EXPECT_EQ(failed.state(), Op::SESS_OP_STATE_WAITING);
    failed.onTransferFailed("f", 0xA003);
    failed.onCompleted();
    ASSERT_EQ(failed.result(), Op::SESS_OP_RESULT_FAILED);
    EXPECT_FALSE(failed.readyToRemove());
    failed.setShowingDetail(true);
    failed.requestDeletingFinished();
    EXPECT_FALSE(failed.readyToRemove());
    failed.setShowingDetail(false);
    EXPECT_TRUE(failed.readyToRemove());

    Scripted completed(Op::SESS_OP_TYPE_DOWNLOAD);
    completed.start();
    completed.onCompleted();
    ASSERT_EQ(completed.result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_FALSE(completed.readyToRemove());  // finished just now
    completed.requestDeletingFinished();
    EXPECT_TRUE(completed.readyToRemove());
}

// A queue row's cells: the kind and its icon, the file being sent (nothing
// before the first one starts), the destination, and the colour of its end.
TEST(SessionOperationQueueList, ARowShowsTheOperationsOwnTextsAndItsEndsColour) {
    using Model = VeskSessionOperationQueueModel;
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    auto* op = new Scripted(Op::SESS_OP_TYPE_UPLOAD);
    auto* failed = new Scripted(Op::SESS_OP_TYPE_DOWNLOAD);
    for (Scripted* o : {op, failed}) {
        o->setParameters("/local/folder", "/remote/dest");
        model.registerOperation(o);
        o->start();
    }
    auto cell = [&model](int row, int column, int role = Qt::DisplayRole) {
        return model.index(row, column).data(role);
    };
    EXPECT_EQ(cell(0, Model::COL_NAME).toString(), QStringLiteral("scripted"));
    EXPECT_EQ(cell(0, Model::COL_NAME, Qt::DecorationRole).toString(), QStringLiteral(":icons/Upload.svg"));
    EXPECT_EQ(cell(1, Model::COL_NAME, Qt::DecorationRole).toString(), QStringLiteral(":icons/Download.svg"));
    EXPECT_EQ(cell(0, Model::COL_SOURCE).toString(), QString());
    op->startTransfer("a.txt", 10);
    EXPECT_EQ(cell(0, Model::COL_SOURCE).toString(), QStringLiteral("/local/folder/a.txt"));
    EXPECT_EQ(cell(0, Model::COL_DESTINATION).toString(), QStringLiteral("/remote/dest"));
    EXPECT_FALSE(cell(0, Model::COL_NAME, Qt::ForegroundRole).isValid());
    op->onCompleted();
    failed->onFailed();
    EXPECT_EQ(cell(0, Model::COL_NAME, Qt::ForegroundRole).value<Qt::GlobalColor>(), Qt::gray);
    EXPECT_EQ(cell(1, Model::COL_NAME, Qt::ForegroundRole).value<Qt::GlobalColor>(), Qt::red);
    EXPECT_EQ(model.headerData(Model::COL_TRANSFERRED, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Transferred"));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
}

// The row is refreshed at most every 500 ms while bytes flow; its period
// begins with the operation (the run's first bytes are shown at once).
// Changes that come too early, from the run's worker, and then the engine
// goes quiet or ends the run: exactly one refresh follows and shows the
// last of them, at the period's end or with the finish.
TEST(SessionOperationQueueList, AChangeHeldBackByThePaceReachesTheRowOnce) {
    using Model = VeskSessionOperationQueueModel;
    struct Case {
        const char* name;
        bool finish;
        int percent;
    };
    for (const Case& c : {Case{"then quiet", false, 60}, Case{"then the finish", true, 100}}) {
        SCOPED_TRACE(c.name);
        Model model;
        kobtest::ModelCheck modelCheck(&model);
        auto* op = new Scripted(Op::SESS_OP_TYPE_DOWNLOAD);
        model.registerOperation(op);
        op->start();
        op->setTotalSize(100, 1, true);
        op->startTransfer("a", 100);
        op->addTransferred(20);
        QCoreApplication::processEvents();
        QSignalSpy refreshed(&model, &QAbstractItemModel::dataChanged);
        std::thread worker([op, &c] {
            for (int i = 0; i < 2; ++i) op->addTransferred(20);
            if (c.finish) op->onCompleted();
        });
        worker.join();
        ASSERT_TRUE(refreshed.wait(900));
        EXPECT_EQ(model.index(0, Model::COL_PROGRESS).data(Model::PercentRole).toInt(), c.percent);
        EXPECT_FALSE(refreshed.wait(700)) << "a second refresh for the same changes";
        EXPECT_EQ(refreshed.count(), 1);
    }
}

// A file's start changes the row's Source cell: an engine that stalls
// right after it (no count comes) still gets the row refreshed within the
// pace, naming the started file, once.
TEST(SessionOperationQueueList, AFileStartReachesTheSourceCellWithinThePace) {
    using Model = VeskSessionOperationQueueModel;
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    auto* op = new Scripted(Op::SESS_OP_TYPE_UPLOAD);
    op->setParameters("/local", "/remote");
    model.registerOperation(op);
    op->start();
    op->setTotalSize(200, 2, true);
    op->startTransfer("a", 100);
    op->addTransferred(100);
    op->onTransferCompleted("a");
    QCoreApplication::processEvents();
    QSignalSpy refreshed(&model, &QAbstractItemModel::dataChanged);
    // The pace's period from the first bytes' refresh has passed, with
    // nothing held back, when the next file starts.
    EXPECT_FALSE(refreshed.wait(700));
    std::thread worker([op] { op->startTransfer("b", 100); });
    worker.join();
    ASSERT_TRUE(refreshed.wait(900)) << "no refresh after the file's start";
    EXPECT_EQ(model.index(0, Model::COL_SOURCE).data().toString(), QStringLiteral("/local/b"));
    EXPECT_FALSE(refreshed.wait(700)) << "a second refresh for the same start";
    EXPECT_EQ(refreshed.count(), 1);
}

// The status bar's stand-in speed counts a run once it has bytes: its first
// count may bring none (a count of 0, or bytes its destination already
// held), and the run must not stand in with a speed of 0 then. The count
// that brings its first bytes refreshes the row at once (outside the pace),
// which shows the stand-in; a run that ends before any bytes stands in for
// nothing.
TEST(UnreportedRunsThroughput, ARunStandsInOnlyOnceItHasBytes) {
    using Model = VeskSessionOperationQueueModel;
    struct Case {
        const char* name;
        int64_t firstCount;
        int64_t held;  // what the destination held of the accepted file
        bool endsBeforeBytes;
    };
    for (const Case& c : {Case{"a count of none", 0, 0, false}, Case{"held bytes", 100, 100, false},
                          Case{"ended before its bytes", 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        Model model;
        kobtest::ModelCheck modelCheck(&model);
        auto* op = new Scripted(Op::SESS_OP_TYPE_DOWNLOAD);
        model.registerOperation(op);
        op->start();
        op->setTotalSize(1000, 1, true);
        op->onFilesAccepted(1000, 1000 - c.held, 1);
        op->startTransfer("a", 1000);
        VeskUnreportedRunsThroughput throughput;
        op->addTransferred(c.firstCount);
        ASSERT_EQ(op->state(), Op::SESS_OP_STATE_TRANSFERRING);
        throughput.runStarted(op);
        double bytesPerSecond = -1;
        EXPECT_FALSE(throughput.standIn(model.operations(), bytesPerSecond)) << bytesPerSecond;
        if (c.endsBeforeBytes) {
            op->onFailed();
            EXPECT_FALSE(throughput.standIn(model.operations(), bytesPerSecond)) << bytesPerSecond;
            continue;
        }
        QCoreApplication::processEvents();
        QSignalSpy refreshed(&model, &QAbstractItemModel::dataChanged);
        std::thread worker([op] { op->addTransferred(300); });
        worker.join();
        // Posted by the worker, not held back by the pace.
        QCoreApplication::processEvents();
        EXPECT_EQ(refreshed.count(), 1);
        ASSERT_TRUE(throughput.standIn(model.operations(), bytesPerSecond));
        EXPECT_GT(bytesPerSecond, 0);
    }
}

// A run suspended moves nothing: its suspension stands in, once, with the
// speeds of the runs still counting, the idle figure when none is, whether
// an engine report had told the run or not; its own speed is left out.
TEST(UnreportedRunsThroughput, ASuspendedRunLeavesTheFigureToTheRunsStillCounting) {
    using Model = VeskSessionOperationQueueModel;
    for (const bool reported : {false, true}) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(std::string(reported ? "reported" : "unreported") + (another ? ", another run" : ", alone"));
            Model model;
            kobtest::ModelCheck modelCheck(&model);
            VeskUnreportedRunsThroughput throughput;
            auto start = [&](int64_t bytes) {
                auto* op = new Scripted(Op::SESS_OP_TYPE_DOWNLOAD);
                model.registerOperation(op);
                op->start();
                op->setTotalSize(100000000, 1, true);
                op->startTransfer("a", 100000000);
                op->addTransferred(bytes);
                throughput.runStarted(op);
                return op;
            };
            Op* suspended = start(10000000);
            Op* other = another ? start(1000) : nullptr;
            if (reported) throughput.reported(model.operations());
            double bytesPerSecond = -1;
            throughput.standIn(model.operations(), bytesPerSecond);
            suspended->suspend(false);
            suspended->onAborted();
            ASSERT_EQ(suspended->state(), Op::SESS_OP_STATE_SUSPENDED);
            ASSERT_TRUE(throughput.standIn(model.operations(), bytesPerSecond));
            if (other == nullptr) {
                EXPECT_EQ(bytesPerSecond, 0);
            } else {
                // The other run's speed, which only falls as its time goes on.
                EXPECT_GE(bytesPerSecond, other->speed());
                EXPECT_LT(bytesPerSecond, suspended->speed());
            }
            // Told once: what stands in then is only a run unreported.
            EXPECT_EQ(throughput.standIn(model.operations(), bytesPerSecond), other != nullptr && !reported);
        }
    }
}

TEST(SessionOperation, EveryOverwriteAnswerDoesWhatItSays) {
    struct Case {
        int answer;
        bool overwrite, toAll, canceled;
        Op::SESS_OP_RESULT result;
        bool askedAgain;  // the next file's question reaches the user
    } cases[] = {
        {Op::ANSWER_YES, true, false, false, Op::SESS_OP_RESULT_COMPLETED, true},
        {Op::ANSWER_YES_TO_ALL, true, true, false, Op::SESS_OP_RESULT_COMPLETED, false},
        {Op::ANSWER_NO, false, false, false, Op::SESS_OP_RESULT_DONE, true},
        {Op::ANSWER_NO_TO_ALL, false, true, false, Op::SESS_OP_RESULT_DONE, false},
        {Op::ANSWER_CANCEL, false, false, true, Op::SESS_OP_RESULT_CANCELED, false},
    };
    for (const auto& c : cases) {
        Scripted op(Op::SESS_OP_TYPE_UPLOAD);
        op.start();
        int asked = 0;
        QObject::connect(&op, &Op::overwriteConfirmationRequested, [&asked, &c](Op* o) {
            ++asked;
            EXPECT_TRUE(o->overwriteConfirmationWaiting());
            EXPECT_EQ(o->overwriteConfirmationTargetPath(), "/r/t");
            o->setOverwriteConfirmationResponse(c.answer);
        });
        bool toAll = false;
        EXPECT_EQ(op.handleOverwriteConfirmation("/l/s", 1, {}, "/r/t", 2, {}, "/r", toAll), c.overwrite);
        EXPECT_EQ(toAll, c.toAll);
        bool again = false;
        op.handleOverwriteConfirmation("/l/s2", 1, {}, "/r/t", 2, {}, "/r", again);
        EXPECT_EQ(asked == 2, c.askedAgain) << std::hex << c.answer;
        c.canceled ? op.onAborted() : op.onCompleted();
        EXPECT_EQ(op.result(), c.result) << std::hex << c.answer;
        // The row names the last file asked about, sent or not.
        EXPECT_EQ(op.sourcePath(), QStringLiteral("/l/s2")) << std::hex << c.answer;
    }
}

TEST(SessionOperation, AQuestionAskedOnTheWorkerIsAnsweredFromTheGuiThreadAndEndsWithACancel) {
    Scripted op(Op::SESS_OP_TYPE_DOWNLOAD);
    op.start();
    QObject::connect(
        &op, &Op::overwriteConfirmationRequested, &op,
        [](Op* o) { o->setOverwriteConfirmationResponse(Op::ANSWER_NO); }, Qt::QueuedConnection);
    auto answer = std::async(std::launch::async, [&op] {
        bool toAll = true;
        return op.handleOverwriteConfirmation("s", 1, {}, "t", 1, {}, "d", toAll) || toAll;
    });
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(answer.get());
    // A question nobody answers ends when the run is stopped.
    QObject::disconnect(&op, &Op::overwriteConfirmationRequested, nullptr, nullptr);
    auto stopped = std::async(std::launch::async, [&op] {
        bool toAll = false;
        return op.handleOverwriteConfirmation("s3", 1, {}, "t", 1, {}, "d", toAll);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    op.cancel();
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(2)), std::future_status::ready);
}

// Whether the worker's question returns once done(op) has ended it from
// another thread. The question waits for a wake-up alone, so one that is
// missed leaves it waiting for good; the minute only stops such a test.
template <class End>
bool questionReturnsAfter(Op& op, End done) {
    auto asked = std::async(std::launch::async, [&op] {
        bool toAll = false;
        op.handleOverwriteConfirmation("s", 1, {}, "t", 1, {}, "d", toAll);
    });
    while (!op.overwriteConfirmationWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // well inside its wait
    done(op);
    if (asked.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return true;
    op.setOverwriteConfirmationResponse(Op::ANSWER_CANCEL);  // lets the worker end
    return false;
}

TEST(SessionOperation, AnAnswerACancelOrASuspensionEndsTheWaitingQuestion) {
    Scripted answered(Op::SESS_OP_TYPE_DOWNLOAD);
    answered.start();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(questionReturnsAfter(answered, [](Op& o) { o.setOverwriteConfirmationResponse(Op::ANSWER_NO); }));
    }
    Scripted cancelled(Op::SESS_OP_TYPE_DOWNLOAD);
    cancelled.start();
    EXPECT_TRUE(questionReturnsAfter(cancelled, [](Op& o) { o.cancel(); }));
    Scripted suspended(Op::SESS_OP_TYPE_DOWNLOAD);
    suspended.start();
    EXPECT_TRUE(questionReturnsAfter(suspended, [](Op& o) { o.suspend(false); }));
    // No one answered it: the resumed run asks about its next file, where
    // the suspension's Cancel was kept and refused it unasked.
    suspended.onAborted();
    suspended.resume();
    auto next = std::async(std::launch::async, [&suspended] {
        bool toAll = false;
        return suspended.handleOverwriteConfirmation("s2", 1, {}, "t2", 1, {}, "d", toAll);
    });
    for (int i = 0; i < 200 && !suspended.overwriteConfirmationWaiting() &&
                    next.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++i) {}
    EXPECT_TRUE(suspended.overwriteConfirmationWaiting());
    suspended.setOverwriteConfirmationResponse(Op::ANSWER_YES);
    EXPECT_TRUE(next.get());
    // A lost connection suspends the run with the question unanswered: it
    // ends (its box with it), and the resumed run asks again.
    Scripted lost(Op::SESS_OP_TYPE_DOWNLOAD);
    lost.start();
    ASSERT_TRUE(questionReturnsAfter(lost, [](Op& o) { o.onDisconnected(); }));
    EXPECT_EQ(lost.state(), Op::SESS_OP_STATE_SUSPENDED);
    lost.resume();
    EXPECT_TRUE(questionReturnsAfter(lost, [](Op& o) { o.setOverwriteConfirmationResponse(Op::ANSWER_YES); }));
}

TEST(SessionOperation, FileFilterQuestionsAreAnsweredFromTheOperationsOwnFilters) {
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    op.setFilters("^keep.*$", "^.*\\.tmp$", "", "^cache$");
    auto passes = [&op](const char* path, bool folder) {
        return op.handleFileConfirmation({.sourcePath = path, .sourceIsFolder = folder});
    };
    EXPECT_TRUE(passes("/a/keep.tmp", false));  // an include match wins
    EXPECT_FALSE(passes("/a/x.tmp", false));
    EXPECT_TRUE(passes("/a/x.txt", false));
    EXPECT_FALSE(passes("/a/cache", true));
    EXPECT_TRUE(passes("/a/x.tmp", true));  // folders use the folder filters
    op.setFilters("(", "(", "", "");        // invalid patterns take no part
    EXPECT_TRUE(passes("/a/x.tmp", false));
}

TEST(SessionOperation, TwoRecordFilesAreKeptAndCleanUpRemovesThem) {
    QTemporaryDir d;
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << d.filePath(QString::number(i));
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(op.isSuspendable());
    for (const QString& p : paths) op.setRecordingPath(p);
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_TRUE(QFile::exists(paths[1]));
    EXPECT_TRUE(op.isSuspendable());
    op.cleanUp();
    EXPECT_FALSE(QFile::exists(paths[1]));
    EXPECT_FALSE(QFile::exists(paths[2]));
}

// Asks an overwrite question about a file of 2024-02-29 13:05:09 (one hour
// east of UTC) under the given zone; true when the question shows that
// local time.
bool questionShowsLocalTime(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    Scripted op(Op::SESS_OP_TYPE_UPLOAD);
    op.start();
    QDateTime shown;
    QObject::connect(&op, &Op::overwriteConfirmationRequested, [&shown](Op* o) {
        shown = o->overwriteConfirmationSourceDateTime();
        o->setOverwriteConfirmationResponse(Op::ANSWER_NO);
    });
    const fs::KobZyrDateTime t(2024, 2, 29, 13, 5, 9);
    Op::Progress progress(&op);
    bool toAll = false;
    progress.handleOverwriteConfirmation("/l/s", 1, t, "/r/t", 2, t, std::string(), toAll);
    return shown == QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9), Qt::LocalTime) && shown.time().msec() == 0;
}

// The engine asks with the file's local date and time: the question shows
// that time, in a time zone away from UTC too (in a child of its own, the
// zone being the process's).
TEST(VeskSessionOperationQuestions, AFilesTimeReachesTheQuestionAsTheLocalTimeTheEngineRead) {
    EXPECT_EXIT(std::exit(questionShowsLocalTime("Europe/Berlin") ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
