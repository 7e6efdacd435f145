// The per-source detail of a transfer: its progress texts, the rule that a
// source ends in exactly one final state, the counters, the row colours,
// and how an operation's engine reports fill the model.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/shell/VeskUtility.h"
#include "testsupport/qt/KobModelCheck.h"

namespace detail_model_test {

using Item = VeskSessionOperationSourceItem;
using Model = VeskSessionOperationDetailModel;

// Each row builds a fresh item, sets its bytes, applies the flags in the order start, complete,
// skip, fail, then checks the text and the percent that progressDesc hands back together.
TEST(SessionOperationDetail, ProgressTextFollowsTheSourcesState) {
    struct Case {
        const char* name;
        int64_t total, done;
        bool started, completed, skipped, failed;
        const char* text;
        int percent;
    };
    // The three empty-file rows have 0 of 0 bytes, so no ratio can tell them apart and the flags
    // alone decide the text. For the others the ratio is cut off, not rounded: 999 of 1000 is 99.9
    // and must read 99%, so that 100 is not shown a byte too early.
    const Case cases[] = {
        {"empty file waiting", 0, 0, false, false, false, false, "Waiting ...", 0},
        {"empty file started", 0, 0, true, false, false, false, "In process ...", 0},
        {"empty file completed", 0, 0, true, true, false, false, "Completed", 100},
        {"nothing sent yet", 1000, 0, false, false, false, false, "Waiting ...", 0},
        {"started, nothing sent", 1000, 0, true, false, false, false, "0%", 0},
        {"one byte short", 1000, 999, true, false, false, false, "99%", 99},
        {"all bytes, not marked", 1000, 1000, true, false, false, false, "Completed", 100},
        {"more than announced", 1000, 5000, true, false, false, false, "Completed", 100},
        {"skipped", 1000, 400, true, false, true, false, "Skipped", 0},
        {"failed", 1000, 400, true, false, false, true, "Failed", 0},
    };
    for (const Case& c : cases) {
        // The model is new for each case because every case uses the path "f": in a shared model
        // the second case would get the first one's row back, with its state.
        Model model;
        // Declared after the model it is given, so it is destroyed before the model is.
        kobtest::ModelCheck modelCheck(&model);
        Item* item = model.itemAt(model.addSourceItem(QStringLiteral("f"), false, false).row());
        ASSERT_NE(item, nullptr);
        item->setTransferBytes(c.total, 0);
        item->updateTransferredBytes(c.done);
        if (c.started) item->start();
        if (c.completed) item->complete();
        if (c.skipped) item->skip();
        if (c.failed) item->fail();
        // No case expects -1, so a call that leaves percent unset fails the check below.
        int percent = -1;
        EXPECT_EQ(item->progressDesc(percent), QString::fromLatin1(c.text)) << c.name;
        // The skipped and failed rows have 400 of 1000 bytes and still expect 0, not 40: the final
        // state outranks the bytes.
        EXPECT_EQ(percent, c.percent) << c.name;
    }
}

// Rows are looked up by path, and complete, fail and skip each return whether the change was
// accepted, handing the row's item back through the second argument.
TEST(SessionOperationDetail, RowsAreUniquePerPathAndFinishOnce) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QModelIndex a = model.addSourceItem(QStringLiteral("dir/a"), true, true);
    const QModelIndex b = model.addSourceItem(QStringLiteral("dir/b"), true, false);
    // The same path again: the same row, nothing new.
    EXPECT_EQ(model.addSourceItem(QStringLiteral("dir/a"), false, true), a);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.find(QStringLiteral("dir/b")), b);
    // Paths are compared with their case, and a miss gives an invalid index.
    EXPECT_FALSE(model.find(QStringLiteral("DIR/B")).isValid());
    // The repeated add above passed false as its first flag; the row keeps what it was created
    // with.
    EXPECT_TRUE(model.itemAt(0)->upstream());

    Item* item = nullptr;
    // An invalid index is refused, so a caller may pass on the result of a find that missed.
    EXPECT_FALSE(model.complete(QModelIndex(), item));
    // Completing twice counts twice; a completed source is not failed later.
    EXPECT_TRUE(model.complete(a, item));
    EXPECT_TRUE(model.complete(a, item));
    EXPECT_FALSE(model.fail(a, item));
    EXPECT_FALSE(model.skip(a, item));
    EXPECT_EQ(model.completedCount(), 2);
    EXPECT_EQ(model.finishedCount(), 2);
    // A failed source is neither completed nor skipped afterwards.
    EXPECT_TRUE(model.fail(b, item));
    EXPECT_EQ(item, model.itemAt(1));
    EXPECT_FALSE(model.complete(b, item));
    EXPECT_FALSE(model.skip(b, item));
    EXPECT_EQ(model.completedCount(), 2);
    // The counters follow accepted calls: two completions and one failure make 3, while the
    // refused fail, skip and complete calls added nothing.
    EXPECT_EQ(model.finishedCount(), 3);

    EXPECT_EQ(model.index(1, Model::COL_PATH).data(Qt::ForegroundRole).value<Qt::GlobalColor>(), Qt::red);
}

// Row 0 stays unfinished and row 1 is skipped, so the default look of a cell can be compared with
// that of a finished row.
TEST(SessionOperationDetail, CellsColoursAndHeaders) {
    Model model;
    kobtest::ModelCheck modelCheck(&model);
    model.addSourceItem(QStringLiteral("ok"), false, false);
    model.itemAt(0)->setTransferBytes(2048, 0);
    const QModelIndex skipped = model.addSourceItem(QStringLiteral("left out"), false, false);
    Item* item = nullptr;
    ASSERT_TRUE(model.skip(skipped, item));
    int percent = -1;
    EXPECT_EQ(item->progressDesc(percent), QStringLiteral("Skipped"));

    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Progress"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Size"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Path"));
    // The progress column offers no display text; the wording is asked from the item through
    // progressDesc.
    EXPECT_FALSE(model.index(0, 0).data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.index(0, 1).data(Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(model.index(1, 2).data(Qt::DisplayRole).toString(), QStringLiteral("left out"));
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    // An invalid variant leaves the view to use its normal text colour.
    EXPECT_FALSE(model.index(0, 2).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.index(1, 2).data(Qt::ForegroundRole).value<Qt::GlobalColor>(), Qt::gray);
    EXPECT_FALSE(model.index(2, 0).isValid());
}

// A folder the engine's walk passed over for its path's length (0x9006 with
// the path beneath the chosen folder past 2045 bytes, "./" and it reaching
// 2048) reads "Passed over" with that length; 0x9006 for a shorter path, a
// name that could not be made, or another reason for a long one, stays a
// failure with the engine's cause.
TEST(SessionOperationDetail, AFolderPassedOverForItsLengthSaysSoWithTheLength) {
    // The last value is the length to report, or -1 when the failure is not about length. 2045
    // bytes plus the two of "./" make 2047, still under 2048; 2046 is the first length that
    // reaches it.
    const struct {
        int bytes;
        uint16_t reason;
        int64_t tooLong;
    } cases[] = {{2045, 0x9006, -1}, {2046, 0x9006, 2046}, {3000, 0x9006, 3000}, {3000, 0xA005, -1}, {0, 0x9006, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Item::pathTooLongBytesOf(QString(c.bytes, QLatin1Char('n')), c.reason), c.tooLong);
    }
    // Bytes, not characters: 1023 two-byte letters are 2046 bytes.
    EXPECT_EQ(Item::pathTooLongBytesOf(QString(1023, QChar(0xE9)), 0x9006), 2046);

    Model model;
    Item* item = nullptr;
    for (const char* path : {"d/deep", "d/other"}) {
        const QModelIndex row = model.addSourceItem(QString::fromLatin1(path), true, false);
        // fail takes no reason, so the reason is stored on the item itself. Both rows get the same
        // one, and only the length set on row 0 below separates their texts.
        model.itemAt(row.row())->setFailureReason(0x9006);
        ASSERT_TRUE(model.fail(row, item));
    }
    // The path "d/deep" is short, so the 2168 in the text can come only from this stored length.
    // Setting it after fail still changes what the row says.
    model.itemAt(0)->setPathTooLongBytes(2168);
    int percent = -1;
    EXPECT_EQ(model.itemAt(0)->progressDesc(percent), QStringLiteral("Passed over"));
    EXPECT_EQ(model.index(0, Model::COL_PATH).data().toString(),
              QStringLiteral("d/deep  (The path is too long: 2168 bytes, the limit is 2045.)"));
    // Despite its milder wording, a folder passed over is still a failed row and keeps the failure
    // colour.
    EXPECT_EQ(model.index(0, Model::COL_PATH).data(Qt::ForegroundRole).value<Qt::GlobalColor>(), Qt::red);
    EXPECT_EQ(model.itemAt(1)->progressDesc(percent), QStringLiteral("Failed"));
    EXPECT_EQ(model.index(1, Model::COL_PATH).data().toString(),
              QStringLiteral("d/other  (") + VeskUtility::formatTransferFailureReason(0x9006, true) + ' ' +
                  VeskUtility::formatTransferNameNotMade() + ')');
}

// An operation whose runs report nothing: the test is its engine.
class ScriptedDownload : public VeskSessionOperation {
public:
    // The disk direction is fixed to writing, which suits the download type both tests pass.
    explicit ScriptedDownload(SESS_OP_TYPE type)
        : VeskSessionOperation(type, SESS_OP_LOCAL_DISK_IO_TYPE_WRITE, "scripted", nullptr, nullptr) {}
    void start() override { _beginRun(); }
};

// The test plays one run in the engine's order: names, totals, end of listing, then starts, bytes
// and ends. Rows 0 to 2 come from the accepted names in their order; later rows come from starts
// of paths not named there.
TEST(SessionOperationDetail, TheEnginesReportsFillTheOperationsDetail) {
    ScriptedDownload op(VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD);
    op.start();
    op.onFilesAcceptedFileNames({QStringLiteral("d/one"), QStringLiteral("d/two"), QStringLiteral("d/three")});
    op.onFilesAccepted(300, 300, 3);
    op.onListed(300, 300);
    // The engine also starts and completes the folder, which is no file.
    op.startTransfer(QStringLiteral("d"), 0);
    op.onTransferCompleted(QStringLiteral("d"));
    op.startTransfer(QStringLiteral("d/one"), 100);
    op.addTransferred(100);
    op.onTransferCompleted(QStringLiteral("d/one"));
    op.startTransfer(QStringLiteral("d/two"), 150);
    // addTransferred names no file: the bytes go to the one started last, here "d/two", giving 60
    // of 150, or 40%.
    op.addTransferred(60);
    // Refused by the engine for a reason that is no error: skipped.
    op.onTransferFailed(QStringLiteral("d/three"), 0x0001);
    // Runs the events posted so far before the rows are read.
    QCoreApplication::processEvents();

    const Model* model = op.detailModel();
    ASSERT_NE(model, nullptr);
    // Three accepted names and the folder "d", which got its row when it was started.
    ASSERT_EQ(model->rowCount(), 4);
    int percent = -1;
    EXPECT_EQ(model->itemAt(0)->progressDesc(percent), QStringLiteral("Completed"));
    EXPECT_EQ(model->itemAt(1)->transferBytes(), 150);
    EXPECT_EQ(model->itemAt(1)->progressDesc(percent), QStringLiteral("40%"));
    EXPECT_FALSE(model->itemAt(1)->upstream());
    EXPECT_TRUE(model->itemAt(2)->skipped());
    EXPECT_EQ(model->itemAt(3)->path(), QStringLiteral("d"));
    // Only "d/one" counts: "d" ended too but was never accepted as a file, "d/two" is still
    // running and "d/three" was skipped.
    EXPECT_EQ(op.fileCompletedCount(), 1u);

    // A counted failure marks its row failed and says the engine's cause;
    // a file the listing did not name gets a row when it starts.
    op.onTransferFailed(QStringLiteral("d/two"), 0xBFFD);
    op.startTransfer(QStringLiteral("d/four"), 0);
    op.onTransferFailed(QStringLiteral("d/four"), 0xA0EE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->itemAt(1)->failed());
    EXPECT_EQ(model->index(1, 2).data(Qt::DisplayRole).toString(), QStringLiteral("d/two  (The disk is full.)"));
    EXPECT_EQ(model->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("The disk is full."));
    ASSERT_EQ(model->rowCount(), 5);
    // A code without a text of its own is shown in hexadecimal, so the cause is not lost.
    EXPECT_EQ(model->index(4, 2).data(Qt::DisplayRole).toString(), QStringLiteral("d/four  (Reason 0xA0EE)"));
    EXPECT_EQ(model->index(0, 2).data(Qt::DisplayRole).toString(), QStringLiteral("d/one"));
    // The path's tool tip has it whole, with the cause below it.
    EXPECT_EQ(model->index(0, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("d/one"));
    EXPECT_EQ(model->index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("d/two\nThe disk is full."));
    // The progress cell has a tool tip only when there is a cause to tell; this row completed.
    EXPECT_FALSE(model->index(0, 0).data(Qt::ToolTipRole).isValid());
    // Ends the run that start began before op is destroyed.
    op.onFailed();
}

// A blank size means not yet known, which must stay distinct from a known size of 0.
TEST(SessionOperationDetail, AWaitingFilesSizeIsBlankUntilTheEngineTellsIt) {
    ScriptedDownload op(VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD);
    op.start();
    // 4 GiB plus 12345 bytes does not fit in 32 bits: cut to that width it would be 12345, and the
    // size cell would show a few KiB instead of 4.00 GiB.
    const int64_t large = 4LL * 1024 * 1024 * 1024 + 12345;
    op.onFilesAcceptedFileNames({QStringLiteral("d/empty"), QStringLiteral("d/large")});
    op.onFilesAccepted(large, large, 2);
    op.onListed(large, large);
    QCoreApplication::processEvents();
    const Model* model = op.detailModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 2);
    // The listing gave names and one total for both files, so neither row can tell its own share
    // yet.
    for (int row : {0, 1}) EXPECT_EQ(model->index(row, 1).data(Qt::DisplayRole).toString(), QString()) << row;
    op.startTransfer(QStringLiteral("d/empty"), 0);
    op.onTransferCompleted(QStringLiteral("d/empty"));
    // The size arrives with the start, so this row shows it although no byte has been sent.
    op.startTransfer(QStringLiteral("d/large"), large);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->index(0, 1).data(Qt::DisplayRole).toString(), VeskUtility::formattedDataSize(0));
    EXPECT_EQ(model->index(1, 1).data(Qt::DisplayRole).toString(), QStringLiteral("4.00 GiB"));
    op.onFailed();
}

}  // namespace detail_model_test
