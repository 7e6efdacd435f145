// The file list model: columns by what the listing carries, folders before
// files with the parent entry first in every sort and order, the size of
// the files counted, and a local folder listed as ls lists it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "client/main-window/QFileItem.h"
#include "client/main-window/VeskFileListModel.h"
#include "testsupport/RunCommand.h"

namespace file_list_model_test {

QFileItem* entry(const QString& name, const QString& type, int64_t size, const QString& modified,
                 const QString& owner = QStringLiteral("u")) {
    // The text has no zone, so it is read as local time and written back as local time; the shown
    // date is the same in every time zone.
    const QDateTime time = QDateTime::fromString(modified, Qt::ISODate);
    return new QFileItem(true, QStringLiteral("/d"), name, QString(), size, QString::number(size), type, type,
                         QString(), QString(), time, time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                         QStringLiteral("rw-r--r--"), owner, QStringLiteral("g"), false, false, false);
}

// Reads the rows through the model's display data, as a view does, so the order checked is the one
// shown.
QStringList names(const VeskFileListModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) list << model.index(row, 0).data().toString();
    return list;
}

// Deliberately unsorted, with new items on each call so that no two models share any. Zdir would
// come before adir bytewise, which shows whether a sort ignores case, and both have size 4096,
// which leaves a size sort with a tie.
QList<QFileItem*> sample() {
    return {
        entry("b.txt", "File", 30, "2024-01-02T10:00:00"),       entry("..", "Directory", 0, "2024-01-01T00:00:00"),
        entry("Zdir", "Directory", 4096, "2024-03-01T00:00:00"), entry("a.txt", "File", 100, "2024-01-01T09:00:00"),
        entry("adir", "Directory", 4096, "2023-01-01T00:00:00"), entry("link", "SymLink", 7, "2024-05-01T00:00:00")};
}

// By size the files run link (7), b.txt (30), a.txt (100). Where two entries are equal, as both
// folders are by size and a.txt and b.txt by type, the name decides, and descending order reverses
// that too: b.txt before a.txt. The parent and the folder group stay on top in both directions.
TEST(FileListModel, EverySortKeepsTheParentFirstAndFoldersBeforeFiles) {
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    } cases[] = {
        {VeskFileListModel::COL_NAME, Qt::AscendingOrder, {"..", "adir", "Zdir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_NAME, Qt::DescendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_SIZE, Qt::AscendingOrder, {"..", "adir", "Zdir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_SIZE, Qt::DescendingOrder, {"..", "Zdir", "adir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_MODIFIED, Qt::AscendingOrder, {"..", "adir", "Zdir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_MODIFIED, Qt::DescendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_TYPE, Qt::AscendingOrder, {"..", "adir", "Zdir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_TYPE, Qt::DescendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
    };
    // A new model for each case, so no order is left over from the one before.
    for (const Case& c : cases) {
        VeskFileListModel model(true, false, false, false, false);
        model.setItems(sample(), c.column, c.order);
        EXPECT_EQ(names(model), c.expected) << c.column << " " << c.order;
    }
}

TEST(FileListModel, ColumnsFollowWhatTheListingCarries) {
    // The four flags after the first take columns away only when the first is true: bare sets them
    // all and has 4 columns, local sets them all as well and keeps 6.
    VeskFileListModel full(true, false, false, false, false), noModes(true, false, true, false, true),
        bare(true, true, true, true, true), local(false, true, true, true, true);
    EXPECT_EQ(full.columnCount(), 6);
    EXPECT_EQ(noModes.columnCount(), 5);
    EXPECT_EQ(bare.columnCount(), 4);
    EXPECT_EQ(local.columnCount(), 6);
    EXPECT_EQ(full.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Owner/Group"));
    // With one column fewer the owner moves from 5 to 4, and its header and cells lose the group.
    EXPECT_EQ(noModes.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Owner"));
    EXPECT_FALSE(bare.headerData(4, Qt::Horizontal).isValid());

    // The sort column -1 names no column; with a single item the order does not matter.
    noModes.setItems({entry("f", "File", 1, "2024-01-01T10:00:00", "alice")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(noModes.index(0, 4).data().toString(), QStringLiteral("alice"));
    full.setItems({entry("f", "File", 1, "2024-01-01T10:00:00", "alice")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(full.index(0, 5).data().toString(), QStringLiteral("alice / g"));
    EXPECT_EQ(full.index(0, 3).data().toString(), QStringLiteral("2024/01/01 10:00:00"));
    // Without seconds in the listing the ":00" it would show is left off.
    bare.setItems({entry("f", "File", 1, "2024-01-01T10:00:00")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(bare.index(0, 3).data().toString(), QStringLiteral("2024/01/01 10:00"));
    // Four columns end at index 3, so 4 must give an invalid index and not an empty cell.
    EXPECT_FALSE(bare.index(0, 4).isValid());
}

TEST(FileListModel, CountsTheSizeOfFilesOnly) {
    VeskFileListModel model(true, false, false, false, false);
    model.setItems(sample(), 0, Qt::AscendingOrder);
    // 30 + 100 from the two files; the folders' 4096 each and the link's 7 are left out.
    EXPECT_EQ(model.totalSizeOfFiles(), 130);
    EXPECT_TRUE(model.find(QStringLiteral("Zdir")));
    // Finding a name heeds case, although sorting does not.
    EXPECT_FALSE(model.find(QStringLiteral("zdir")));
    ASSERT_NE(model._findParent(), nullptr);
    // An empty list must also reset the total and the parent entry of the listing before it.
    model.setItems({}, 0, Qt::AscendingOrder);
    EXPECT_EQ(model.totalSizeOfFiles(), 0);
    EXPECT_EQ(model._findParent(), nullptr);
}

TEST(FileListModel, ALocalFolderListsWhatLsLists) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString();
    // Covers a folder, a file of 4 bytes, a hidden name, a name with a blank, and links to a file,
    // to a folder and to nothing. The commands are chained with &&, so any one failing fails the
    // assertion.
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir sub && printf 1234 > f && touch .hidden 'a b' && ln -s f l && "
                                   "ln -s sub ls && ln -s gone dead",
                                   "sh", path})
                  .status,
              0);
    VeskFileListModel model(false, false, false, false, false);
    model.setWorkingDirectory(dir.path());
    model.updateAsLocal(0, Qt::AscendingOrder);
    const auto ls = zyrtest::runCommand({"sh", "-c", "LC_ALL=C ls -a1 -- \"$1\"", "sh", path});
    QStringList expected = QString::fromStdString(ls.out).split('\n', Qt::SkipEmptyParts);
    expected.removeAll(QStringLiteral("."));
    QStringList got = names(model);
    // Both lists are sorted alike because ls orders by bytes and the model puts folders first;
    // this comparison is about which names are there, the dead link and the hidden file included.
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);
    // A link to a folder sorts with the folders.
    EXPECT_EQ(names(model).mid(0, 3), (QStringList{"..", "ls", "sub"}));
    // Only f counts, with the 4 bytes of "1234": .hidden and "a b" are empty, and the link l does
    // not add the size of f a second time.
    EXPECT_EQ(model.totalSizeOfFiles(), 4);
}

}  // namespace file_list_model_test
