// The file list view as a person uses it: each row's icon (folder, file, a
// link's live or dead emblem), hidden entries in grey until selected,
// Control-A selecting every row but "..", and a rename in place whose Return
// commits the name without opening the entry; a selected row's icon reads
// on the highlight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <memory>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace {

QFileItem* remoteEntry(const QString& name, const QString& type, bool hidden = false, const QString& target = {}) {
    return new QFileItem(true, QStringLiteral("/d"), name, target, 0, QString(), type, type, QString(), QString(),
                         QDateTime(), QString(), QStringLiteral("rwxr-xr-x"), QStringLiteral("u"), QStringLiteral("g"),
                         false, hidden, false);
}

QImage image(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Pane {
    VeskFileListModel model{true, false, false, false, false, false};
    VeskFileListView view;
    QFileItem *folder, *file, *live, *dead, *hidden;

    Pane() {
        folder = remoteEntry("sub", "Directory");
        file = remoteEntry("notes.txt", "File");
        live = remoteEntry("live", "SymLink", false, "sub/a.txt");
        live->setTypeSymLinkTo("File", "TXT File", false);
        dead = remoteEntry("dead", "SymLink", false, "gone.txt");
        dead->setTypeSymLinkTo("File", "TXT File", true);
        hidden = remoteEntry(".env", "File", true);
        model.setItems({remoteEntry("..", "Directory"), folder, file, live, dead, hidden}, 0, Qt::AscendingOrder);
        view.setFileListModel(&model);
        view.resize(640, 240);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QModelIndex at(const QFileItem* item, int column = 0) const {
        return model.index(int(model.items().indexOf(const_cast<QFileItem*>(item))), column);
    }
    QIcon icon(const QFileItem* item) const { return at(item).data(Qt::DecorationRole).value<QIcon>(); }
};

}  // namespace

TEST(FileListView, RowsShowTheirKindsIconAndALinksEmblem) {
    Pane pane;
    EXPECT_EQ(image(pane.icon(pane.folder)), image(QIcon(QStringLiteral(":icons/Folder.svg"))));
    EXPECT_EQ(image(pane.icon(pane.file)), image(QIcon(QStringLiteral(":icons/File.svg"))));
    // A link is a file with an emblem, a dead one with another.
    EXPECT_NE(image(pane.icon(pane.live)), image(pane.icon(pane.file)));
    EXPECT_NE(image(pane.icon(pane.dead)), image(pane.icon(pane.live)));
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane"));
}

// A selected row's icon is made out on the highlight as well as on the row
// unselected, a link's emblem too: a dead link's still differs from a live
// one's.
TEST(FileListView, ASelectedRowsIconReadsAsWellAsOnTheRowUnselected) {
    Pane pane;
    const int edge = pane.view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &pane.view);
    auto legible = [&](const QFileItem* item) {
        return kobtest::legiblePixels(pane.view.viewport()->grab().toImage(),
                                      kobtest::decorationRect(&pane.view, pane.at(item), QSize(edge, edge)));
    };
    for (const QFileItem* item : {pane.folder, pane.file, pane.live, pane.dead}) {
        SCOPED_TRACE(item->filename().toStdString());
        pane.view.selectionModel()->clearSelection();
        const int plain = legible(item);
        pane.view.selectionModel()->select(pane.at(item),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const int selected = legible(item);
        ASSERT_GT(plain, 0);
        // Their edges' smoothing may differ by a few pixels.
        EXPECT_GE(selected * 10, plain * 9) << selected << " legible pixels selected, " << plain << " not";
    }
    auto selectedLook = [&](const QFileItem* item) {
        return pane.icon(item).pixmap(QSize(32, 32), QIcon::Selected).toImage();
    };
    EXPECT_NE(selectedLook(pane.dead), selectedLook(pane.live));
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-link-selected"));
}

// Each column but the name is as wide as its header needs, a short one too,
// and the name takes the rest of the pane.
TEST(FileListView, ShortHeadersLeaveTheirRoomToTheName) {
    Pane pane;
    const QHeaderView* header = pane.view.horizontalHeader();
    EXPECT_LT(header->sectionSize(VeskFileListModel::COL_SIZE), header->sectionSize(VeskFileListModel::COL_TYPE));
    int others = 0;
    for (int column = 1; column < pane.model.columnCount(); ++column) others += header->sectionSize(column);
    EXPECT_EQ(header->sectionSize(VeskFileListModel::COL_NAME), pane.view.viewport()->width() - others);
}

// A pane narrower than its columns beside the name leave room for keeps
// the name 20 characters wide, its header whole, and scrolls sideways to
// the rest; where there is room again the name takes it all. With a little
// room left (the session window at its smallest) the name was squeezed to
// the shortest header's width, "Filename" cut to "File" and ".." gone.
TEST(FileListView, ANarrowPaneKeepsTheNameReadableAndScrollsToTheRest) {
    Pane pane;
    QHeaderView* header = pane.view.horizontalHeader();
    int others = 0;
    for (int column = 1; column < pane.model.columnCount(); ++column) others += header->sectionSize(column);
    const int frame = pane.view.width() - pane.view.viewport()->width();
    const QFontMetrics metrics(pane.view.font());
    const int readable = 20 * metrics.averageCharWidth();
    for (const int room : {30, readable / 2, -40}) {
        pane.view.resize(frame + others + room, 240);
        QCoreApplication::processEvents();
        EXPECT_GE(header->sectionSize(VeskFileListModel::COL_NAME), readable) << "room " << room;
        EXPECT_GT(pane.view.horizontalScrollBar()->maximum(), 0) << "room " << room;
    }
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-narrow"));
    pane.view.resize(frame + others + 2 * readable, 240);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(VeskFileListModel::COL_NAME), pane.view.viewport()->width() - others);
    EXPECT_EQ(pane.view.horizontalScrollBar()->maximum(), 0);
}

// A kind wider than the type header (".gitattributes" is a
// "GITATTRIBUTES File"; with a larger font ".hidden" was cut to "HIDDEN F…")
// shows whole: the column grows to the widest kind the folder holds.
TEST(FileListView, TheTypeColumnShowsTheWidestKindWhole) {
    Pane pane;
    auto* hidden = new QFileItem(true, QStringLiteral("/d"), QStringLiteral(".gitattributes"), QString(), 0, QString(),
                                 QStringLiteral("File"), QStringLiteral("GITATTRIBUTES File"), QString(), QString(),
                                 QDateTime(), QString(), QStringLiteral("rw-r--r--"), QStringLiteral("u"),
                                 QStringLiteral("g"), false, true, false);
    pane.model.setItems({remoteEntry("..", "Directory"), hidden, remoteEntry("a.txt", "File")}, 0, Qt::AscendingOrder);
    const QFontMetrics metrics(pane.view.font());
    EXPECT_GT(pane.view.horizontalHeader()->sectionSize(VeskFileListModel::COL_TYPE),
              metrics.horizontalAdvance(QStringLiteral("GITATTRIBUTES File")));
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-wide-kind"));
}

// The columns beside the name follow each listing: a big size and a long
// owner widen theirs, a folder without them gives the room back to the
// names; only the sorted column keeps room for the indicator, and a column
// the user dragged keeps its width.
TEST(FileListView, ColumnsBesideTheNameAreAsWideAsTheListingNeedsUnlessDragged) {
    Pane pane;
    QHeaderView* header = pane.view.horizontalHeader();
    const QFontMetrics metrics(pane.view.font());
    const auto width = [header](int column) { return header->sectionSize(column); };
    const int sizeBefore = width(VeskFileListModel::COL_SIZE), ownerBefore = width(VeskFileListModel::COL_OWNER);
    auto* big =
        new QFileItem(true, QStringLiteral("/d"), QStringLiteral("big.iso"), QString(), 4294967296LL,
                      QStringLiteral("4,294,967,296"), QStringLiteral("File"), QStringLiteral("ISO File"), QString(),
                      QString(), QDateTime(), QString(), QStringLiteral("rw-r--r--"),
                      QStringLiteral("a-rather-long-owner"), QStringLiteral("and-its-group"), false, false, false);
    pane.model.setItems({remoteEntry("..", "Directory"), big}, 0, Qt::AscendingOrder);
    EXPECT_GT(width(VeskFileListModel::COL_SIZE), metrics.horizontalAdvance(QStringLiteral("4,294,967,296 ")));
    EXPECT_GT(width(VeskFileListModel::COL_OWNER),
              metrics.horizontalAdvance(QStringLiteral("a-rather-long-owner / and-its-group")));
    pane.model.setItems({remoteEntry("..", "Directory"), remoteEntry("a.txt", "File")}, 0, Qt::AscendingOrder);
    EXPECT_EQ(width(VeskFileListModel::COL_SIZE), sizeBefore);
    EXPECT_EQ(width(VeskFileListModel::COL_OWNER), ownerBefore);

    // Sorted by size, its header has the indicator's room beside "Size".
    pane.view.sortByColumn(VeskFileListModel::COL_SIZE, Qt::DescendingOrder);
    const int indicator = pane.view.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    EXPECT_GE(width(VeskFileListModel::COL_SIZE), sizeBefore + indicator);
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-sorted-by-size"));
    pane.view.sortByColumn(VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    EXPECT_EQ(width(VeskFileListModel::COL_SIZE), sizeBefore);

    // What the user dragged stays through the next listings.
    header->resizeSection(VeskFileListModel::COL_TYPE, 180);
    pane.model.setItems({remoteEntry("..", "Directory"), remoteEntry("b.txt", "File")}, 0, Qt::AscendingOrder);
    EXPECT_EQ(width(VeskFileListModel::COL_TYPE), 180);
}

TEST(FileListView, AHiddenEntryIsGreyUntilSelectedAndSelectAllLeavesTheParentOut) {
    Pane pane;
    EXPECT_EQ(pane.at(pane.hidden).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkGray));
    pane.view.selectionModel()->select(pane.at(pane.hidden),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(pane.at(pane.hidden).data(Qt::ForegroundRole).isValid());
    pane.view.selectionModel()->clearSelection();
    EXPECT_TRUE(pane.at(pane.hidden).data(Qt::ForegroundRole).isValid());

    QTest::keyClick(&pane.view, Qt::Key_A, Qt::ControlModifier);
    // The application keeps the modifiers of the last key event: Control
    // is let go, as the user's hand does, so that no later test starts
    // with Control held.
    QTest::keyRelease(&pane.view, Qt::Key_Control);
    EXPECT_FALSE(pane.view.selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(pane.view.selectionModel()->selectedRows().size(), pane.model.rowCount() - 1);
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-all-selected"));
}

TEST(FileListView, ReturnInTheRenameEditorCommitsTheNameAndOpensNothing) {
    Pane pane;
    QSignalSpy activated(&pane.view, &VeskFileListView::itemActivated);
    // ".." is never renamed.
    pane.view.setCurrentIndex(pane.model.index(0, 0));
    pane.view.startEdit(pane.model.index(0, 0));
    EXPECT_EQ(pane.view.findChild<QLineEdit*>(), nullptr);

    pane.view.selectionModel()->setCurrentIndex(pane.at(pane.folder),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pane.view.startEdit(pane.at(pane.folder));
    auto* editor = pane.view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("sub"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("renamed"));
    kobtest::expectWindowScreenshot(&pane.view, QStringLiteral(ZYR_BUILD_DIR "/screenshots/files"),
                                    QStringLiteral("remote-pane-renaming"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pane.folder->filenameToRename(), QStringLiteral("renamed"));
    // The name itself changes once the session has renamed the entry.
    EXPECT_EQ(pane.folder->filename(), QStringLiteral("sub"));
    EXPECT_EQ(activated.count(), 0);
}

// Control-Backspace asks for a delete, Escape alone drops the selection
// (Shift-Escape does not), and a modifier pressed in the view keeps a
// click from renaming until the key is released.
QStringList g_viewLines;
void keepViewLines(QtMsgType, const QMessageLogContext&, const QString& line) {
    if (line.startsWith(QLatin1String("kob::cmdr::sess_file_view::"))) g_viewLines << line;
}

// What the log tells of the shortcuts, of a selection that reaches ".."
// and of a right click on "..".
TEST(FileListView, TheLogTellsEachShortcutAndWhatTheParentEntryRefused) {
    Pane pane;
    pane.view.setPopupMenuBuilder([](QMenu* menu, const QModelIndex&) { menu->addAction(QStringLiteral("x")); });
    g_viewLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepViewLines);
    QTest::keyClick(&pane.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane.view, Qt::Key_Escape);
    pane.view.selectAll();
    pane.view.openPopupMenu(pane.model.index(0, 0), QPoint(0, 0));
    qInstallMessageHandler(previous);
    for (const char* line : {
             "kob::cmdr::sess_file_view::key_press_evt all_selection_requested",
             "kob::cmdr::sess_file_view::key_press_evt done [no_propagate_evt].",
             "kob::cmdr::sess_file_view::key_press_evt cancel_selected_requested",
             "kob::cmdr::sess_file_view::on_cancel_selected_requested done.",
             "kob::cmdr::sess_file_view::on_selection_changed to_parent found",
             "kob::cmdr::sess_file_view::show_popup skipped [to_parent_entry].",
         }) {
        EXPECT_TRUE(g_viewLines.contains(QString::fromLatin1(line))) << line;
    }
}

TEST(FileListView, KeysDeleteCancelTheSelectionAndHeldModifiersOpenNoEditor) {
    Pane pane;
    QSignalSpy deleting(&pane.view, &VeskFileListView::deleteRequested);
    pane.view.selectionModel()->setCurrentIndex(pane.at(pane.file),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(&pane.view, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(deleting.count(), 1);
    QTest::keyClick(&pane.view, Qt::Key_Backspace);
    EXPECT_EQ(deleting.count(), 1);

    pane.view.selectionModel()->select(pane.at(pane.file),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(&pane.view, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(pane.view.selectionModel()->hasSelection());
    QTest::keyClick(&pane.view, Qt::Key_Escape);
    EXPECT_FALSE(pane.view.selectionModel()->hasSelection());

    pane.view.selectionModel()->setCurrentIndex(pane.at(pane.file),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyPress(&pane.view, Qt::Key_Shift);
    EXPECT_TRUE(pane.view.someModifierPressed());
    pane.view.startEdit(pane.at(pane.file));
    EXPECT_EQ(pane.view.findChild<QLineEdit*>(), nullptr);
    QTest::keyRelease(&pane.view, Qt::Key_Shift);
    EXPECT_FALSE(pane.view.someModifierPressed());
    pane.view.startEdit(pane.at(pane.file));
    EXPECT_NE(pane.view.findChild<QLineEdit*>(), nullptr);
}

// A press on the empty area below the rows and a move up selects nothing
// until the pointer reaches a row; from then on whole rows from that first
// row to the one under the pointer, shrinking as it moves back. ".." never
// stays selected.
TEST(FileListView, DraggingFromTheEmptyAreaSelectsFromTheFirstRowReachedToThePointer) {
    Pane pane;
    QWidget* viewport = pane.view.viewport();
    const QPoint below(20, viewport->height() - 4);
    ASSERT_FALSE(pane.view.indexAt(below).isValid());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, below);
    auto moveTo = [&](const QPoint& to) {
        // A move with the button held, as the window system reports it.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QStringList selected;
        for (const QFileItem* item : pane.view.querySelectedPaths()) selected << item->filename();
        return selected;
    };
    const int last = pane.model.rowCount() - 1;
    auto rowCentre = [&](int row) { return pane.view.visualRect(pane.model.index(row, 0)).center(); };
    auto names = [&](int from, int to) {
        QStringList expected;
        for (int row = from; row <= to; ++row) expected << pane.model.item(row)->filename();
        return expected;
    };
    EXPECT_TRUE(moveTo(below - QPoint(0, QApplication::startDragDistance() + 2)).isEmpty());
    EXPECT_EQ(moveTo(rowCentre(last)), names(last, last));
    EXPECT_EQ(moveTo(rowCentre(pane.at(pane.live).row())), names(pane.at(pane.live).row(), last));
    EXPECT_EQ(moveTo(rowCentre(0)), names(1, last));
    EXPECT_FALSE(pane.view.selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(moveTo(rowCentre(last)), names(last, last));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(last));
    EXPECT_EQ(pane.view.selectionModel()->selectedRows().size(), 1);
    // A shift-click range up to "..", and a click on it, leave it out.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(last));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCentre(0));
    EXPECT_EQ(pane.view.selectionModel()->selectedRows().size(), last);
    EXPECT_FALSE(pane.view.selectionModel()->isRowSelected(0, QModelIndex()));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_FALSE(pane.view.selectionModel()->hasSelection());
    // A press on ".." and a move down selects nothing either.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    EXPECT_TRUE(moveTo(rowCentre(last)).isEmpty());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(last));
    EXPECT_FALSE(pane.view.selectionModel()->hasSelection());
}

// A drag carries the count and each selected item's record and nothing
// else; the other pane reads copies of them, the pane itself nothing. A
// damaged payload gives the items that read whole and no more, whatever
// its count claims.
TEST(FileListView, ADragCarriesTheSelectedItemsRecordsWhichOnlyTheOtherPaneTakes) {
    Pane pane;
    pane.view.selectionModel()->select(pane.at(pane.folder),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pane.view.selectionModel()->select(pane.at(pane.file), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> data(pane.view.mimeDataForSelection());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("application/x-dnditemdata")});
    const QByteArray payload = data->data(QStringLiteral("application/x-dnditemdata"));
    QDataStream in(payload);
    qint64 count = 0;
    in >> count;
    EXPECT_EQ(count, 2);

    EXPECT_TRUE(pane.view.droppedItems(data.get()).isEmpty());
    VeskFileListModel localModel{false, false, false, false, false, false};
    VeskFileListView local;
    local.setFileListModel(&localModel);
    QList<QFileItem*> dropped = local.droppedItems(data.get());
    QStringList names;
    for (const QFileItem* item : dropped) names << item->filename();
    EXPECT_EQ(names, (QStringList{"sub", "notes.txt"}));
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_TRUE(dropped[0]->isRemote());
    EXPECT_EQ(dropped[1]->modes(), QStringLiteral("rwxr-xr-x"));
    qDeleteAll(dropped);

    QByteArray claimsMore;
    QDataStream(&claimsMore, QIODevice::WriteOnly) << (qint64(1) << 62);
    claimsMore += payload.mid(int(sizeof(qint64)));
    const struct {
        QByteArray payload;
        qsizetype items;
    } cases[] = {
        {payload, 2}, {payload.left(payload.size() - 3), 1}, {claimsMore, 2}, {payload.left(8), 0}, {QByteArray(), 0}};
    for (const auto& c : cases) {
        QList<QFileItem*> read = VeskFileItemsMimeData::readItems(c.payload);
        EXPECT_EQ(read.size(), c.items) << c.payload.size();
        qDeleteAll(read);
    }
}

// The menu opens on the right button's release: for the row pressed, for
// none when the pointer moved in between, and never for "..". A context
// menu event of the mouse opens nothing of its own.
TEST(FileListView, TheRightButtonsReleaseOpensTheMenuOfThePressedRowOrOfNoneAfterAMove) {
    Pane pane;
    QModelIndex built(pane.model.index(0, 0));
    int menus = 0;
    pane.view.setPopupMenuBuilder([&](QMenu* menu, const QModelIndex& index) {
        ++menus;
        built = index;
        menu->addAction(QStringLiteral("entry"));
    });
    QWidget* viewport = pane.view.viewport();
    auto rightClick = [&](const QFileItem* item, bool moved) {
        const QPoint at = pane.view.visualRect(pane.at(item)).center();
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent context(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &context);
        EXPECT_EQ(pane.view.popupMenu(), nullptr);
        if (moved) {
            QMouseEvent move(QEvent::MouseMove, at + QPoint(2, 0), viewport->mapToGlobal(at + QPoint(2, 0)),
                             Qt::NoButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
        QMenu* menu = pane.view.popupMenu();
        if (menu != nullptr) menu->close();
        QApplication::processEvents();
        return menu != nullptr;
    };
    EXPECT_TRUE(rightClick(pane.file, false));
    EXPECT_EQ(built.row(), pane.at(pane.file).row());
    EXPECT_TRUE(rightClick(pane.file, true));
    EXPECT_FALSE(built.isValid());
    EXPECT_FALSE(rightClick(pane.model.item(0), false));
    EXPECT_EQ(menus, 2);
}
