// The transfer queue's Source and Destination columns in a window laid out
// as the session window is (the panes above, the strip below): they share
// the width the other columns leave by the paths they hold, whatever the
// order in which the rows enter, their paths become known and the window
// shows, and a width the user dragged stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueView.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace queue_columns_test {

using Op = VeskSessionOperation;
constexpr int kSource = VeskSessionOperationQueueModel::COL_SOURCE;
constexpr int kDestination = VeskSessionOperationQueueModel::COL_DESTINATION;

// A transfer whose engine reports are given by the test, from its folders:
// the source files are named relative to the source folder, as the engine
// names them.
class Transfer : public Op {
public:
    Transfer(SESS_OP_TYPE type, const QString& sourceFolder, const QString& destination)
        : Op(type, type == SESS_OP_TYPE_UPLOAD ? SESS_OP_LOCAL_DISK_IO_TYPE_READ : SESS_OP_LOCAL_DISK_IO_TYPE_WRITE,
             type == SESS_OP_TYPE_UPLOAD ? "Upload" : "Download", nullptr, nullptr) {
        _sourcePrefix = sourceFolder;
        _destinationPath = destination;
    }
    void start() override {}
};

const QString kLocal = QStringLiteral("/tmp/zyrtest.SrENIz/local"),
              kRemote = QStringLiteral("/tmp/zyrtest.SrENIz/root");

// The panes above the strip, the strip below, as wide as the program's
// screenshots.
struct SessionLikeWindow {
    QWidget window;
    VeskSessionOperationQueueWidget* queue = nullptr;
    SessionLikeWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QWidget(&window), 1);
        queue = new VeskSessionOperationQueueWidget(QString(), &window);
        layout->addWidget(queue);
        window.resize(1280, 720);
    }
    void show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    const VeskSessionOperationQueueView* view() const { return queue->view(); }
    // One download of the remote file name, its row painted once.
    Transfer* oneDownload(const QString& name) {
        auto* op = new Transfer(Op::SESS_OP_TYPE_DOWNLOAD, kRemote, kLocal);
        op->startTransfer(name, 100000000);
        queue->registerOperation(op, nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(window.grab().isNull());
        return op;
    }
    // The border between Source and Destination dragged by dx pixels.
    void dragSourceEdge(int dx) {
        const QHeaderView* header = view()->horizontalHeader();
        const QPoint edge(header->sectionViewportPosition(kSource) + header->sectionSize(kSource) - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), edge + QPoint(dx, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(dx, 0));
    }
    int room() const {
        int others = 0;
        for (int column = 0; column < queue->model()->columnCount(); ++column) {
            if (column != kSource && column != kDestination) others += view()->columnWidth(column);
        }
        return view()->viewport()->width() - others;
    }
};

// A row enters with its destination, its listing is told and ends; its source file
// is named when the file starts, and its first bytes follow. The window
// shows before the rows, between the rows and their files, or last; the
// files are named at the rows' entry or after. Nothing runs between the
// start of the files and the paint: the rows are painted as they are
// then, as a paint that comes before the rows are told changed paints
// them (a screenshot, an expose, a hover).
TEST(SessionOperationQueueColumns, SourceAndDestinationShowWholeWhateverTheOrderOfTheirRows) {
    const QStringList files = {QStringLiteral("big0.bin"), QStringLiteral("a-longer-folder-name/and-a-file-in-it.bin"),
                               QStringLiteral("c.bin")};
    for (const Op::SESS_OP_TYPE type : {Op::SESS_OP_TYPE_DOWNLOAD, Op::SESS_OP_TYPE_UPLOAD}) {
        for (const int rows : {1, 3}) {
            for (const bool fileAtEntry : {false, true}) {
                for (const char* shown : {"first", "after the rows", "last"}) {
                    const bool upload = type == Op::SESS_OP_TYPE_UPLOAD;
                    SCOPED_TRACE(testing::Message()
                                 << (upload ? "upload" : "download") << ", " << rows << " rows, file named "
                                 << (fileAtEntry ? "at entry" : "later") << ", window shown " << shown);
                    SessionLikeWindow session;
                    if (qstrcmp(shown, "first") == 0) session.show();
                    QList<Transfer*> ops;
                    for (int row = 0; row < rows; ++row) {
                        auto* op = new Transfer(type, upload ? kLocal : kRemote, upload ? kRemote : kLocal);
                        if (fileAtEntry) op->startTransfer(files.at(row), 100000000);
                        session.queue->registerOperation(op, nullptr);
                        op->onFilesAccepted(100000000, 100000000, 1);
                        op->onListed(100000000, 100000000);
                        ops << op;
                    }
                    QApplication::processEvents();
                    if (qstrcmp(shown, "after the rows") == 0) session.show();
                    for (Transfer* op : ops) {
                        if (!fileAtEntry) op->startTransfer(files.at(ops.indexOf(op)), 100000000);
                        op->addTransferred(4718592);
                    }
                    if (qstrcmp(shown, "last") == 0) session.show();
                    const QPixmap painted = session.window.grab();
                    ASSERT_FALSE(painted.isNull());

                    const QFontMetrics metrics(session.view()->font());
                    int source = 0;
                    for (Transfer* op : ops) source = std::max(source, metrics.horizontalAdvance(op->sourcePath()));
                    const int destination = metrics.horizontalAdvance(ops.first()->destinationPath());
                    EXPECT_GT(session.view()->columnWidth(kSource), source);
                    EXPECT_GT(session.view()->columnWidth(kDestination), destination);
                    // The header reaches the view's right edge.
                    EXPECT_EQ(session.view()->columnWidth(kSource) + session.view()->columnWidth(kDestination),
                              session.room());
                    if (!upload && rows == 1 && !fileAtEntry && qstrcmp(shown, "first") == 0) {
                        kobtest::expectWindowScreenshot(&session.window,
                                                        QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                                        QStringLiteral("queue-download-file-named-after-entry"));
                    }
                }
            }
        }
    }
}

// The user drags the border between Source and Destination: the widths stay
// while a longer path comes, another row enters and the window narrows.
TEST(SessionOperationQueueColumns, AWidthTheUserDraggedStays) {
    SessionLikeWindow session;
    session.show();
    Transfer* op = session.oneDownload(QStringLiteral("big0.bin"));
    const QHeaderView* header = session.view()->horizontalHeader();
    const int before = header->sectionSize(kSource);
    session.dragSourceEdge(80);
    const int dragged = header->sectionSize(kSource), destination = header->sectionSize(kDestination);
    ASSERT_EQ(dragged, before + 80);

    op->startTransfer(QStringLiteral("a-much-longer-folder-name/with-a-long-file-name-inside-it.bin"), 1);
    auto* second = new Transfer(Op::SESS_OP_TYPE_DOWNLOAD, kRemote, kLocal + QStringLiteral("/and-further-down"));
    second->startTransfer(QStringLiteral("another-rather-long-name-of-a-file.tar.gz"), 1);
    session.queue->registerOperation(second, nullptr);
    session.window.resize(1000, 720);
    QApplication::processEvents();
    ASSERT_FALSE(session.window.grab().isNull());
    EXPECT_EQ(header->sectionSize(kSource), dragged);
    EXPECT_EQ(header->sectionSize(kDestination), destination);
}

// The user narrows the Source column below its path: what still shows of
// the path keeps its end, the file's name, so that the file of the row
// can be told. It kept the start and cut the name away: a row showed the
// same text whichever file it was sending.
TEST(SessionOperationQueueColumns, ANarrowedPathColumnKeepsTheFileName) {
    SessionLikeWindow session;
    session.show();
    Transfer* op = session.oneDownload(QStringLiteral("one.bin"));
    const QHeaderView* header = session.view()->horizontalHeader();
    session.dragSourceEdge(150 - header->sectionSize(kSource));
    ASSERT_LT(header->sectionSize(kSource), QFontMetrics(session.view()->font()).horizontalAdvance(op->sourcePath()));
    const QRect cell = session.view()->visualRect(session.queue->model()->index(0, kSource));
    const QImage first = session.view()->viewport()->grab(cell).toImage();
    op->startTransfer(QStringLiteral("two.bin"), 100000000);
    QApplication::processEvents();
    const QImage other = session.view()->viewport()->grab(cell).toImage();
    EXPECT_NE(first, other) << "the narrowed Source cell looks the same for another file";
    kobtest::expectWindowScreenshot(&session.window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("queue-source-narrowed"));
}

// Two files of 250-byte names that differ only at their start, four
// folders of 200-byte names deep: each path is longer than its row's
// Source cell.
TEST(SessionOperationQueueColumns, LongNamesThatDifferAtTheirStartReadDifferentlyInTheSourceCell) {
    SessionLikeWindow session;
    session.show();
    QString deep = kRemote;
    for (int level = 0; level < 4; ++level) deep += QStringLiteral("/level%1-").arg(level) + QString(200, u'f');
    const QString tail = QString(245, u'n') + QStringLiteral(".bin");
    auto* op = new Transfer(Op::SESS_OP_TYPE_DOWNLOAD, deep, kLocal);
    op->startTransfer(QStringLiteral("a") + tail, 100000000);
    session.queue->registerOperation(op, nullptr);
    QApplication::processEvents();
    const QRect cell = session.view()->visualRect(session.queue->model()->index(0, kSource));
    ASSERT_LT(cell.width(), QFontMetrics(session.view()->font()).horizontalAdvance(op->sourcePath()));
    const QImage first = session.view()->viewport()->grab(cell).toImage();
    op->startTransfer(QStringLiteral("b") + tail, 100000000);
    QApplication::processEvents();
    const QImage other = session.view()->viewport()->grab(cell).toImage();
    EXPECT_NE(first, other) << "the Source cells of two names that differ at their start look the same";
    // The short destination beside it stays whole, the long source taking
    // the rest; the header reaches the view's right edge.
    const int destination = QFontMetrics(session.view()->font()).horizontalAdvance(kLocal);
    EXPECT_GT(session.view()->columnWidth(kDestination), destination);
    EXPECT_EQ(session.view()->columnWidth(kSource) + session.view()->columnWidth(kDestination), session.room());
    kobtest::expectWindowScreenshot(&session.window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("queue-source-long-name"));
}

}  // namespace queue_columns_test
