// The file list model: columns by what the listing carries, folders before
// files with the parent entry first in every sort and order, the size of
// the files counted, and a local folder listed as ls lists it; a big
// folder's sort runs on a worker and a newer listing or sort wins.
#include <gtest/gtest.h>

#include <QBrush>
#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QDir>
#include <QPersistentModelIndex>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <future>
#include <memory>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "testsupport/RunCommand.h"
#include "testsupport/qt/KobModelCheck.h"

namespace file_list_model_test {

QFileItem* entry(const QString& name, const QString& type, int64_t size, const QString& modified,
                 const QString& owner = QStringLiteral("u")) {
    const QDateTime time = QDateTime::fromString(modified, Qt::ISODate);
    return new QFileItem(true, QStringLiteral("/d"), name, QString(), size, QString::number(size), type, type,
                         QString(), QString(), time, time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                         QStringLiteral("rw-r--r--"), owner, QStringLiteral("g"), false, false, false);
}

QStringList names(const VeskFileListModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) list << model.index(row, 0).data().toString();
    return list;
}

QList<QFileItem*> sample() {
    return {
        entry("b.txt", "File", 30, "2024-01-02T10:00:00"),       entry("..", "Directory", 0, "2024-01-01T00:00:00"),
        entry("Zdir", "Directory", 4096, "2024-03-01T00:00:00"), entry("a.txt", "File", 100, "2024-01-01T09:00:00"),
        entry("adir", "Directory", 4096, "2023-01-01T00:00:00"), entry("link", "SymLink", 7, "2024-05-01T00:00:00")};
}

TEST(FileListModel, EverySortKeepsTheParentFirstAndFoldersBeforeFilesAndSortsOnlyWhatItsColumnOrders) {
    // Names compare by code unit (upper case first); size and type order
    // only the files, the other columns nothing, and a kept group keeps the
    // listing's order in both directions.
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    } cases[] = {
        {VeskFileListModel::COL_NAME, Qt::AscendingOrder, {"..", "Zdir", "adir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_NAME, Qt::DescendingOrder, {"..", "adir", "Zdir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_SIZE, Qt::AscendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_SIZE, Qt::DescendingOrder, {"..", "Zdir", "adir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_MODIFIED, Qt::AscendingOrder, {"..", "adir", "Zdir", "a.txt", "b.txt", "link"}},
        {VeskFileListModel::COL_MODIFIED, Qt::DescendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_TYPE, Qt::AscendingOrder, {"..", "Zdir", "adir", "link", "b.txt", "a.txt"}},
        {VeskFileListModel::COL_MODES, Qt::DescendingOrder, {"..", "Zdir", "adir", "b.txt", "a.txt", "link"}},
    };
    for (const Case& c : cases) {
        VeskFileListModel model(true, false, false, false, false, false);
        kobtest::ModelCheck modelCheck(&model);
        model.setItems(sample(), -1, Qt::AscendingOrder);
        // Rows as listed: "..", then each group in the listing's order.
        model.sort(VeskFileListModel::COL_MODES, Qt::AscendingOrder);
        model.sort(c.column, c.order);
        EXPECT_EQ(names(model), c.expected) << c.column << " " << c.order;
    }
    // Without a parent entry nothing moves.
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    QList<QFileItem*> noParent = sample();
    delete noParent.takeAt(1);
    model.setItems(noParent, VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    EXPECT_EQ(names(model), (QStringList{"b.txt", "Zdir", "a.txt", "adir", "link"}));
}

TEST(FileListModel, CellsShowTypesBlankFolderSizesIconsAndHiddenEntriesInGreyUnlessSelected) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    QFileItem* hiddenAsShown =
        new QFileItem(true, "/d", ".env", QString(), 5, "5", "File", "ENV File", QString(), QString(), QDateTime(),
                      QString(), "rw-------", "u", "g", false, true, false);
    QFileItem* folder = new QFileItem(true, "/d", "sub", QString(), 0, QString(), "Directory", "File Folder", QString(),
                                      QString(), QDateTime(), QString(), "rwxr-xr-x", "u", "g", false, false, false);
    QFileItem* link = new QFileItem(true, "/d", "l", "sub/x.tar", 0, QString(), "SymLink", "Symbolic Link", QString(),
                                    QString(), QDateTime(), QString(), "rwxrwxrwx", "u", "g", false, false, false);
    model.setItems({entry("..", "Directory", 0, "2024-01-01T00:00:00"), folder, link, hiddenAsShown},
                   VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    auto at = [&](const QString& name, int column, int role = Qt::DisplayRole) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.item(row)->filename() == name) return model.index(row, column).data(role);
        return QVariant();
    };
    EXPECT_EQ(at("sub", VeskFileListModel::COL_SIZE).toString(), QStringLiteral(" "));
    EXPECT_EQ(at("sub", VeskFileListModel::COL_TYPE).toString(), QStringLiteral("File Folder"));
    EXPECT_EQ(at("..", VeskFileListModel::COL_TYPE).toString(), QString());
    // A link shows its target's type once it is resolved, nothing before.
    EXPECT_EQ(at("l", VeskFileListModel::COL_TYPE).toString(), QString());
    link->setTypeSymLinkTo("File", "TAR File", false);
    EXPECT_EQ(at("l", VeskFileListModel::COL_TYPE).toString(), QStringLiteral("TAR File"));
    for (const char* name : {"..", "sub", "l", ".env"}) {
        EXPECT_EQ(at(name, 0, Qt::DecorationRole).typeId(), QMetaType::QIcon) << name;
        EXPECT_FALSE(at(name, 1, Qt::DecorationRole).isValid()) << name;
        EXPECT_FALSE(at(name, 0, Qt::ToolTipRole).isValid()) << name;
    }
    EXPECT_EQ(at(".env", 0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkGray));
    EXPECT_FALSE(at("sub", 0, Qt::ForegroundRole).isValid());
    hiddenAsShown->setSelected(true);
    EXPECT_FALSE(at(".env", 0, Qt::ForegroundRole).isValid());
}

TEST(FileListModel, SelectAllSelectsEveryRowButTheParentEntry) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    QItemSelectionModel selection(&model);
    model.setItems({entry("..", "Directory", 0, "2024-01-01T00:00:00")}, 0, Qt::AscendingOrder);
    model._viewOnAllSelectionRequested(&selection);
    EXPECT_FALSE(selection.hasSelection());
    model.setItems(sample(), 0, Qt::AscendingOrder);
    model._viewOnAllSelectionRequested(&selection);
    EXPECT_FALSE(selection.isRowSelected(0));
    EXPECT_EQ(selection.selectedRows().size(), model.rowCount() - 1);
}

TEST(FileListModel, ColumnsFollowWhatTheListingCarries) {
    VeskFileListModel full(true, false, false, false, false, false), noModes(true, false, false, true, false, true),
        bare(true, false, true, true, true, true), local(false, false, true, true, true, true);
    EXPECT_EQ(full.columnCount(), 6);
    EXPECT_EQ(noModes.columnCount(), 5);
    EXPECT_EQ(bare.columnCount(), 4);
    EXPECT_EQ(local.columnCount(), 6);
    EXPECT_EQ(full.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Owner/Group"));
    EXPECT_EQ(noModes.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Owner"));
    EXPECT_FALSE(bare.headerData(4, Qt::Horizontal).isValid());

    noModes.setItems({entry("f", "File", 1, "2024-01-01T10:00:00", "alice")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(noModes.index(0, 4).data().toString(), QStringLiteral("alice"));
    full.setItems({entry("f", "File", 1, "2024-01-01T10:00:00", "alice")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(full.index(0, 5).data().toString(), QStringLiteral("alice / g"));
    EXPECT_EQ(full.index(0, 3).data().toString(), QStringLiteral("2024/01/01 10:00:00"));
    // Without seconds in the listing the ":00" it would show is left off.
    bare.setItems({entry("f", "File", 1, "2024-01-01T10:00:00")}, -1, Qt::AscendingOrder);
    EXPECT_EQ(bare.index(0, 3).data().toString(), QStringLiteral("2024/01/01 10:00"));
    EXPECT_FALSE(bare.index(0, 4).isValid());
}

// Each text a column shows is given once, however many rows share it:
// rows of one kind and owner share one record, links show their targets'
// kinds, the parent entry none, and the owner column joins owner and group.
TEST(FileListModel, EachTextAColumnShowsIsGivenOnce) {
    for (const bool noModes : {false, true}) {
        SCOPED_TRACE(noModes ? "owner in the modes column" : "modes");
        VeskFileListModel model(true, false, false, noModes, false, false);
        QList<QFileItem*> items = sample();
        for (int i = 0; i < 50; ++i) {
            items << entry(QStringLiteral("f%1.txt").arg(i), "File", i, "2024-01-01T00:00:00", i % 2 ? "bob" : "u");
        }
        QFileItem* toFolder = entry("to-dir", "SymLink", 0, "2024-01-01T00:00:00");
        toFolder->setTypeSymLinkTo(QStringLiteral("Directory"), QStringLiteral("File Folder"), false);
        QFileItem* toFile = entry("to-file", "SymLink", 0, "2024-01-01T00:00:00");
        toFile->setTypeSymLinkTo(QStringLiteral("File"), QStringLiteral("C File"), false);
        items << toFolder << toFile;
        model.setItems(items, -1, Qt::AscendingOrder);
        for (int column = VeskFileListModel::COL_TYPE; column < model.columnCount(); ++column) {
            if (column == VeskFileListModel::COL_MODIFIED) continue;
            QStringList shown;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QString text = model.index(row, column).data().toString();
                if (!shown.contains(text)) shown << text;
            }
            QStringList given = model.distinctTexts(column);
            EXPECT_EQ(given.size(), shown.size()) << column;
            shown.sort();
            given.sort();
            EXPECT_EQ(given, shown) << column;
        }
    }
}

TEST(FileListModel, CountsTheSizeOfFilesOnly) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    model.setItems(sample(), 0, Qt::AscendingOrder);
    EXPECT_EQ(model.totalSizeOfFiles(), 130);
    EXPECT_TRUE(model.find(QStringLiteral("Zdir")));
    EXPECT_FALSE(model.find(QStringLiteral("zdir")));
    ASSERT_NE(model._findParent(), nullptr);
    model.setItems({}, 0, Qt::AscendingOrder);
    EXPECT_EQ(model.totalSizeOfFiles(), 0);
    EXPECT_EQ(model._findParent(), nullptr);
}

TEST(FileListModel, ALocalFolderListsWhatLsListsAsThePreferencesSay) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString();
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir sub && printf 1234 > f.c && touch .hidden 'a b' && "
                                   "ln -s f.c l && ln -s sub ls && ln -s gone dead",
                                   "sh", path})
                  .status,
              0);
    // ls -a, less ".", and without hidden entries less the dot files; a
    // dead link is a system entry.
    struct Case {
        bool hidden, system;
        const char* ls;
    } cases[] = {{false, false, "ls -1 -- \"$1\" | grep -vx dead"}, {true, true, "ls -a1 -- \"$1\""}};
    for (const Case& c : cases) {
        VeskFileListModel::LocalListing listing;
        listing.showHidden = c.hidden;
        listing.showSystem = c.system;
        VeskFileListModel model(false, false, false, false, false, false);
        kobtest::ModelCheck modelCheck(&model);
        model.setWorkingDirectory(dir.path());
        model.setItems(VeskFileListModel::listLocal(dir.path(), listing), 0, Qt::AscendingOrder);
        const auto ls = zyrtest::runCommand({"sh", "-c", std::string("LC_ALL=C ") + c.ls, "sh", path});
        QStringList expected = QString::fromStdString(ls.out).split('\n', Qt::SkipEmptyParts);
        expected.removeAll(QStringLiteral("."));
        if (!expected.contains(QStringLiteral(".."))) expected << QStringLiteral("..");
        QStringList got = names(model);
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << c.hidden;
        // A link to a folder sorts with the folders.
        EXPECT_EQ(names(model).mid(0, 3), (QStringList{"..", "ls", "sub"}));
        EXPECT_EQ(model.totalSizeOfFiles(), 4);
    }
    VeskFileListModel model(false, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    model.setWorkingDirectory(dir.path());
    model.setItems(VeskFileListModel::listLocal(dir.path(), {}), -1, Qt::AscendingOrder);
    auto type = [&](const QString& name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.item(row)->filename() == name) return model.index(row, VeskFileListModel::COL_TYPE).data();
        return QVariant();
    };
    EXPECT_EQ(type("f.c").toString(), QStringLiteral("C File"));
    EXPECT_EQ(type("a b").toString(), QStringLiteral(" File"));
    EXPECT_EQ(type("sub").toString(), QStringLiteral("File Folder"));
    EXPECT_EQ(type("ls").toString(), QStringLiteral("File Folder"));
    EXPECT_EQ(type("l").toString(), QStringLiteral("C File"));
    // A link to a folder is listed as a folder (an upload of it recurses)
    // that keeps its target; a link to a file stays a link.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QFileItem* item = model.item(row);
        if (item->filename() == "ls") {
            EXPECT_TRUE(item->isDirectory()) << item->type().toStdString();
            EXPECT_EQ(item->symLinkTo(), dir.path() + "/sub");
        }
        if (item->filename() == "l") {
            EXPECT_TRUE(item->isSymLink());
        }
    }
}

}  // namespace file_list_model_test

namespace file_list_model_big_test {

using file_list_model_test::entry;
using file_list_model_test::names;

// A folder big enough to be sorted on the worker: "..", two folders and
// count files named prefix-000000 onwards, listed in reverse.
QList<QFileItem*> bigListing(const QString& prefix, int count) {
    QList<QFileItem*> items;
    for (int i = count - 1; i >= 0; --i) {
        items << entry(QStringLiteral("%1-%2").arg(prefix).arg(i, 6, 10, QLatin1Char('0')), "File", i,
                       "2024-01-01T00:00:00");
    }
    items.insert(count / 2, entry("..", "Directory", 0, "2024-01-01T00:00:00"));
    items << entry(prefix + "-dir2", "Directory", 0, "2024-01-01T00:00:00")
          << entry(prefix + "-dir1", "Directory", 0, "2024-01-01T00:00:00");
    return items;
}

QStringList expectedOrder(const QString& prefix, int count, bool descending) {
    QStringList files;
    for (int i = 0; i < count; ++i) files << QStringLiteral("%1-%2").arg(prefix).arg(i, 6, 10, QLatin1Char('0'));
    QStringList folders{prefix + "-dir1", prefix + "-dir2"};
    if (descending) {
        std::reverse(files.begin(), files.end());
        std::reverse(folders.begin(), folders.end());
    }
    return QStringList{".."} + folders + files;
}

// Runs the event loop until done() or the time is up.
template <typename Done>
bool waitFor(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

constexpr int kBig = VeskFileListModel::SORT_ON_WORKER_FROM * 4;

TEST(FileListModelOnWorker, ABigSortAppliesInOneStepAndKeepsPersistentIndexes) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    model.setItems(bigListing("f", kBig), -1, Qt::AscendingOrder);
    const QPersistentModelIndex marked = model.index(10, VeskFileListModel::COL_SIZE);
    const QString markedName = model.index(10, 0).data().toString();
    int layouts = 0;
    QObject::connect(&model, &VeskFileListModel::layoutChanged, [&] { ++layouts; });

    model.sort(VeskFileListModel::COL_NAME, Qt::DescendingOrder);
    EXPECT_TRUE(model.isSorting());
    EXPECT_EQ(model.index(10, 0).data().toString(), markedName);  // untouched until the order arrives
    ASSERT_TRUE(waitFor([&] { return !model.isSorting(); }, 20000));

    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(names(model), expectedOrder("f", kBig, true));
    ASSERT_TRUE(marked.isValid());
    EXPECT_EQ(marked.column(), VeskFileListModel::COL_SIZE);
    EXPECT_EQ(model.index(marked.row(), 0).data().toString(), markedName);
}

TEST(FileListModelOnWorker, AListingArrivingDuringASortIsNeitherLostNorMixed) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    model.setItems(bigListing("old", kBig), VeskFileListModel::COL_NAME, Qt::DescendingOrder);
    ASSERT_TRUE(model.isSorting());
    // The new listing lands while the old one's sort runs, and a second
    // sort of it overtakes the first.
    model.setItems(bigListing("new", kBig), VeskFileListModel::COL_NAME, Qt::DescendingOrder);
    model.sort(VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    ASSERT_TRUE(waitFor([&] { return !model.isSorting(); }, 20000));
    // Whatever the superseded workers still deliver changes nothing.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(model), expectedOrder("new", kBig, false));
    EXPECT_EQ(model.totalSizeOfFiles(), int64_t(kBig) * (kBig - 1) / 2);
}

// The GUI thread renames every file while the sort waits for a worker: the
// worker orders the names of when the sort was asked, and never reads the
// items as they change.
TEST(FileListModelOnWorker, ItemsChangedDuringASortLeaveTheWorkerTheKeysOfWhenItWasAsked) {
    VeskFileListModel model(true, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    model.setItems(bigListing("f", kBig), -1, Qt::AscendingOrder);
    // Every thread of the pool is held, so that the sort's worker starts
    // only after the renames.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i) {
        QThreadPool::globalInstance()->start([released] { released.wait(); });
    }
    model.sort(VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    ASSERT_TRUE(model.isSorting());
    // The reverse of the order asked: f-000000 becomes the last name.
    for (QFileItem* item : model.items()) {
        const QString name = item->filename();
        if (name.startsWith(QLatin1String("f-0"))) {
            item->setFilename(QStringLiteral("r-%1").arg(kBig - 1 - name.mid(2).toInt(), 6, 10, QLatin1Char('0')));
        }
    }
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return !model.isSorting(); }, 20000));
    QStringList expected = expectedOrder("r", kBig, true);
    expected.replace(1, QStringLiteral("f-dir1"));
    expected.replace(2, QStringLiteral("f-dir2"));
    EXPECT_EQ(names(model), expected);
}

TEST(FileListModelOnWorker, AModelDestroyedDuringASortOrAListingIsNotCalledBack) {
    auto model = std::make_unique<VeskFileListModel>(true, false, false, false, false, false);
    model->setItems(bigListing("f", kBig), VeskFileListModel::COL_SIZE, Qt::DescendingOrder);
    ASSERT_TRUE(model->isSorting());
    model.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // A listing read, or posted, after its model went.
    const QTemporaryDir dir;
    for (const bool posted : {false, true}) {
        auto local = std::make_unique<VeskFileListModel>(false, false, false, false, false, false);
        local->updateAsLocal(dir.path(), 0, Qt::AscendingOrder);
        ASSERT_TRUE(local->isListing());
        if (posted) QThreadPool::globalInstance()->waitForDone();
        local.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// A folder of many entries (folders, files, links, a hidden one) read on
// the worker fills the model as the listing made in the call does: the
// same rows in the same order, every column's text, and the folder becomes
// the working directory only as its rows show, after the reset and with
// the rows the GUI thread's own.
TEST(FileListModelOnWorker, ALocalListingShowsWhatTheFolderHoldsOnceRead) {
    // Listed one level down, so that what others do in the temporary
    // folder does not change ".." between the two listings.
    QTemporaryDir top;
    const QDir dir(top.filePath(QStringLiteral("listed")));
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "mkdir \"$1\" && cd \"$1\" && mkdir d1 d2 && ln -s d1 to-d && "
                                   "ln -s f-000001 to-f && ln -s gone dead && touch .hidden && "
                                   "seq -f 'f-%06g' 0 5999 | xargs touch && printf 12345 > f-000007",
                                   "sh", dir.path().toStdString()})
                  .status,
              0);
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(prefs);
    VeskFileListModel::LocalListing listing;
    listing.showHidden = prefs->fileViewerShowHiddenFiles();
    listing.showSystem = prefs->fileViewerShowSystemFiles();
    listing.systemTypeNames = prefs->fileViewerLoadSystemInformationForFileTypeOnLocal();
    VeskFileListModel inCall(false, false, false, false, false, false);
    inCall.setWorkingDirectory(dir.path());
    inCall.setItems(VeskFileListModel::listLocal(dir.path(), listing), VeskFileListModel::COL_SIZE,
                    Qt::DescendingOrder);
    ASSERT_TRUE(waitFor([&] { return !inCall.isSorting(); }, 20000));

    VeskFileListModel model(false, false, false, false, false, false);
    kobtest::ModelCheck modelCheck(&model);
    QStringList steps;
    QObject::connect(&model, &VeskFileListModel::modelReset, [&] {
        steps << "reset " + model.getWorkingDirectory();
        for (const QFileItem* item : model.items()) EXPECT_EQ(item->thread(), model.thread());
    });
    QObject::connect(&model, &VeskFileListModel::localListed,
                     [&] { steps << "listed " + model.getWorkingDirectory(); });
    model.updateAsLocal(dir.path(), VeskFileListModel::COL_SIZE, Qt::DescendingOrder);
    EXPECT_TRUE(model.isListing());
    EXPECT_EQ(model.localFolder(), dir.path());
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return !model.isListing() && !model.isSorting(); }, 30000));
    EXPECT_EQ(steps, (QStringList{"reset " + dir.path(), "listed " + dir.path()}));
    ASSERT_EQ(model.rowCount(), inCall.rowCount());
    EXPECT_GT(model.rowCount(), 6000);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            ASSERT_EQ(model.text(model.item(row), column), inCall.text(inCall.item(row), column))
                << row << " " << column;
        }
    }
    EXPECT_EQ(model.totalSizeOfFiles(), 5);
}

// Of two listings of one pane, the later one shows and the earlier never
// does, whether it is superseded while it waits for its thread or reads, or
// once read, before its rows reach the model.
TEST(FileListModelOnWorker, ALocalListingSupersededIsNeverShown) {
    QTemporaryDir dir;
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir old new && touch old/old-file new/new-file && "
                                   "cd old && seq -f 'o-%06g' 0 5999 | xargs touch",
                                   "sh", dir.path().toStdString()})
                  .status,
              0);
    for (const bool oldReadFirst : {false, true}) {
        SCOPED_TRACE(oldReadFirst ? "read before the newer was asked" : "superseded while it waits or reads");
        VeskFileListModel model(false, false, false, false, false, false);
        kobtest::ModelCheck modelCheck(&model);
        QStringList shown;
        QObject::connect(&model, &VeskFileListModel::modelReset, [&] { shown << model.getWorkingDirectory(); });
        model.updateAsLocal(dir.path() + "/old", 0, Qt::AscendingOrder);
        // The older one's rows are posted to the model, not yet taken.
        if (oldReadFirst) QThreadPool::globalInstance()->waitForDone();
        model.updateAsLocal(dir.path() + "/new", 0, Qt::AscendingOrder);
        EXPECT_EQ(model.localFolder(), dir.path() + "/new");
        ASSERT_TRUE(waitFor([&] { return !model.isListing(); }, 30000));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringList{dir.path() + "/new"});
        EXPECT_EQ(names(model), (QStringList{"..", "new-file"}));
    }
}

}  // namespace file_list_model_big_test
