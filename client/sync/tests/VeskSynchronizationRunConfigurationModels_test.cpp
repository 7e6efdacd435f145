/*
 * Checks the table models that show a site's favorite runs and its run history. Each model reads
 * straight from an online bookmark it is given by pointer, so the tests compare its cells with
 * that bookmark and see deletions through the model arrive there. The bookmark is declared before
 * the model and therefore outlives it. A ModelCheck is attached to each model for as long as the
 * test runs.
 */
#include "client/sync/VeskSynchronizationRunConfigurationModels.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

// Built on the written defaults, since a run with a required key missing does not load.
std::unique_ptr<VeskSynchronizationRunConfiguration> runFrom(const QString& source) {
    VeskSynchronizationRunConfiguration defaults;
    QJsonObject o;
    defaults._toJson(o);
    o.insert(QStringLiteral("sourceDirectory"), source);
    o.insert(QStringLiteral("destinationDirectory"), QStringLiteral("/r"));
    auto c = std::make_unique<VeskSynchronizationRunConfiguration>();
    EXPECT_TRUE(c->_fromJson(o));
    return c;
}

// A variant that holds no alignment gives an empty flag set, which differs from the expected ones,
// so a missing role fails the comparison.
Qt::Alignment alignment(const QVariant& v) {
    return v.value<Qt::Alignment>();
}

TEST(VeskSynchronizationRunConfigurationModelsTest, FavoritesTable) {
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> online(
        VeskSynchronizationRunConfigurationOnlineBookmark::asEmpty(
            VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("s")), nullptr));
    VeskSynchronizationRunConfigurationFavoriteModel model(online.get());
    kobtest::ModelCheck modelCheck(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy heights(&model, &VeskSynchronizationRunConfigurationTableModel::rowHeightUpdateRequested);
    model.addItem(QModelIndex(), *runFrom(QStringLiteral("/a")));
    model.addItem(QModelIndex(), *runFrom(QStringLiteral("/b")));
    // Each added favorite resets the whole model instead of inserting a row.
    EXPECT_EQ(resets.count(), 2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    // The index carries the address of the bookmark's own favorite, not of a copy.
    EXPECT_EQ(model.index(1, 0).internalPointer(), online->getFavorite(1));
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.index(0, 3).isValid());
    heights.clear();  // the model checker read the descriptions too
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("L:/a => R:/r"));
    // Reading a description for display also asks for a new row height, once per read.
    EXPECT_EQ(heights.count(), 1);
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
    EXPECT_EQ(alignment(model.data(model.index(0, 0), Qt::TextAlignmentRole)), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(alignment(model.data(model.index(0, 2), Qt::TextAlignmentRole)), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Run Configuration"));
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal).isValid());
    // Row headers count from 1 and are not checked against the row count: section 4 gives 5 though
    // the table has two rows.
    EXPECT_EQ(model.headerData(4, Qt::Vertical).toInt(), 5);

    // A stale index, from before its entry went, removes nothing.
    const QModelIndex first = model.index(0, 0), second = model.index(1, 0);
    model.deleteItem(QModelIndex(), first);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(online->getFavorite(0)->sourceDirectory(), QStringLiteral("/b"));
    model.deleteItem(QModelIndex(), second);
    EXPECT_EQ(model.rowCount(), 1);
    model.deleteItem(QModelIndex(), model.index(0, 0));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(VeskSynchronizationRunConfigurationModelsTest, HistoriesTable) {
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> online(
        VeskSynchronizationRunConfigurationOnlineBookmark::asEmpty(
            VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("s")), nullptr));
    // Both uses are of the same run, so they make one row with a count of 2; the limits of -1
    // prune nothing.
    online->historyOnUsed(*runFrom(QStringLiteral("/a")), -1, -1);
    online->historyOnUsed(*runFrom(QStringLiteral("/a")), -1, -1);
    VeskSynchronizationRunConfigurationHistoryModel model(online.get());
    kobtest::ModelCheck modelCheck(&model);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 6);
    const QDateTime last = online->getHistory(0)->lastUsed();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), last.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("2"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("L:/a => R:/r"));
    // The tooltip repeats the description in its own column; the count column has none.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::ToolTipRole).toString(), QStringLiteral("L:/a => R:/r"));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 4)).isValid());
    EXPECT_EQ(alignment(model.data(model.index(0, 2), Qt::TextAlignmentRole)), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Count"));
    // The index points at column 3: the row alone decides what is deleted.
    model.deleteItem(QModelIndex(), model.index(0, 3));
    EXPECT_EQ(model.rowCount(), 0);

    // Over no online bookmark: an empty table that answers nothing.
    VeskSynchronizationRunConfigurationHistoryModel none(nullptr);
    kobtest::ModelCheck noneCheck(&none);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_FALSE(none.index(0, 0).isValid());
    EXPECT_FALSE(none.data(none.index(0, 0)).isValid());
    // The other table is empty by now, so the index passed here is invalid too.
    none.deleteItem(QModelIndex(), model.index(0, 0));
}

}  // namespace
