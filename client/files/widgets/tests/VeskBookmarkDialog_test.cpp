/*
 * Drives the favorites and histories dialog through its real row buttons and checks both the
 * widgets and the bookmark object behind them. Most tests store a favorites limit, build a
 * bookmark from path lists, load the preferences and open a dialog on the two, in that order,
 * because the dialog gets the preferences as loaded. Clicks change the bookmark at once, so the
 * lists are read back from it directly. Modal dialogs and message boxes block their caller, so
 * their answers are queued on a timer beforehand. The last test uses the history model without a
 * dialog.
 */
#include "client/files/widgets/VeskBookmarkDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "client/files/VeskBookmarkModels.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskTableView.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

// Goes through the stored preferences, so it must run before a test loads its own copy; a copy
// loaded earlier keeps the old limit.
void setMaximumFavorites(int max) {
    std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(p);
    p->setFileViewerMaximumFolderFavorites(max);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(p.get()));
}

// Paths are added in list order, which the tests rely on when they address favorites by row.
std::unique_ptr<VeskOnlineBookmark> bookmark(const QStringList& favorites, const QStringList& histories) {
    std::unique_ptr<VeskOnlineBookmark> b(VeskOnlineBookmark::asEmpty(VeskOnlineBookmarkKey(), 60000, nullptr));
    for (const QString& f : favorites) b->addFavorite(f);
    for (const QString& h : histories) b->addHistory(h);
    return b;
}

QStringList favorites(const VeskOnlineBookmark& b) {
    QStringList out;
    for (int i = 0; i < b.numFavorites(); ++i) out << b.getFavorite(i)->path();
    return out;
}

QStringList histories(const VeskOnlineBookmark& b) {
    QStringList out;
    for (int i = 0; i < b.numHistories(); ++i) out << b.getHistory(i)->path();
    return out;
}

// Null when the cell has no widget or one of another type, so it also serves to test that a button
// exists. Fetch the button again after each click: a change of the list replaces the row widgets,
// and an old pointer may be gone.
QToolButton* rowButton(VeskTableView* view, int row, int column) {
    return qobject_cast<QToolButton*>(view->indexWidget(view->model()->index(row, column)));
}

// Runs f on the dialog once s_exec shows it.
void whenShown(std::function<void(VeskBookmarkDialog*)> f) {
    // To be called before s_exec(), which does not return while the dialog is open; the timer
    // fires inside the dialog's own event loop. f is copied into the lambda, as this function has
    // returned by then.
    QTimer::singleShot(0, [f] {
        // A dialog that never shows reaches f as null, which fails there.
        static_cast<void>(QTest::qWaitFor(
            [] { return qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget()); }, 60000));
        f(qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget()));
    });
}

// Answers the next message box with OK and gives its informative text.
QString answerBox(const std::function<void()>& trigger) {
    // The marker tells a box that never came from a box whose informative text is empty.
    QString text = QStringLiteral("<no box>");
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->informativeText();
            box->button(QMessageBox::Ok)->click();
        }
    });
    // When a box opens, this call returns only after the timer above has clicked OK.
    trigger();
    return text;
}

}  // namespace

TEST(VeskBookmarkDialogTest, RowButtonsFollowThePlacesOfTheFavorites) {
    setMaximumFavorites(10);
    // No row, one row and several. A single row is first and last at once, so both its move
    // buttons are off; with three, row 0 can only go down, row 1 both ways and row 2 only up.
    for (int n : {0, 1, 3}) {
        QStringList paths;
        for (int i = 0; i < n; ++i) paths << QStringLiteral("/f%1").arg(i);
        auto b = bookmark(paths, {"/h"});
        std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
        VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
        VeskTableView* view = dialog.favoritesView();
        EXPECT_EQ(view->model()->rowCount(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(rowButton(view, i, 1) && rowButton(view, i, 2) && rowButton(view, i, 3));
            // Column 1 moves a favorite up, column 2 moves it down and column 3 removes it.
            EXPECT_EQ(rowButton(view, i, 1)->isEnabled(), i != 0) << n << " " << i;
            EXPECT_EQ(rowButton(view, i, 2)->isEnabled(), i != n - 1) << n << " " << i;
            EXPECT_TRUE(rowButton(view, i, 3)->isEnabled());
        }
        // In the histories, column 4 adds the path to the favorites and column 5 removes the
        // history.
        EXPECT_TRUE(rowButton(dialog.historiesView(), 0, 4) && rowButton(dialog.historiesView(), 0, 5));
        // Both tables are equally wide.
        int fav = 0, his = 0;
        for (int c = 0; c < 4; ++c) fav += view->columnWidth(c);
        for (int c = 0; c < 6; ++c) his += dialog.historiesView()->columnWidth(c);
        EXPECT_EQ(fav, his);
    }

    // Moving rebuilds the buttons for the new order.
    auto b = bookmark({"/a", "/b", "/c"}, {});
    std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
    VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
    kobtest::ModelCheck favoritesCheck(dialog.favoritesView()->model());
    // Up on row 2 swaps /c with /b; down on row 0 then swaps /a with /c, which brings /c to the
    // top.
    rowButton(dialog.favoritesView(), 2, 1)->click();
    EXPECT_EQ(favorites(*b), (QStringList{"/a", "/c", "/b"}));
    rowButton(dialog.favoritesView(), 0, 2)->click();
    EXPECT_EQ(favorites(*b), (QStringList{"/c", "/a", "/b"}));
    // The state belongs to the place and not to the path: /c could move up when it was last, and
    // now that it is first it cannot.
    EXPECT_FALSE(rowButton(dialog.favoritesView(), 0, 1)->isEnabled());
    EXPECT_FALSE(rowButton(dialog.favoritesView(), 2, 2)->isEnabled());
}

namespace {

// The column right of a section (the invalid -1 past the last one).
int sectionAfter(const QHeaderView* header, int section) {
    // Left edge plus width plus one is a pixel inside the next visible section: a section at 0
    // that is 100 wide asks for pixel 101. A column that takes no room is passed over, since the
    // lookup goes by position and not by number.
    return header->logicalIndexAt(header->sectionViewportPosition(section) + header->sectionSize(section) + 1);
}

}  // namespace

TEST(VeskBookmarkDialogTest, ThePathsReachTheButtonsAndTheTablesTheirEdges) {
    setMaximumFavorites(10);
    auto b = bookmark({"/f1", "/f2"}, {"/h1", "/tmp/a/somewhat/longer/history"});
    std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
    VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
    // The narrowest the dialog can get, then 300 pixels more, where the extra room has to go to a
    // column and not leave a gap at the edge.
    for (int width : {0, 300}) {
        dialog.resize(dialog.minimumWidth() + width, 480);
        dialog.show();
        for (VeskTableView* view : {dialog.favoritesView(), dialog.historiesView()}) {
            SCOPED_TRACE(width);
            kobtest::expectHeaderFillsItsView(view);
            kobtest::expectRowWidgetsInsideTheirRows(view);
        }
        // No blank column between a history's path and its buttons.
        EXPECT_EQ(sectionAfter(dialog.historiesView()->horizontalHeader(), 2), 4) << width;
        // The favorites have their path in column 0 and the first button right beside it, while in
        // the histories column 3 lies between path and buttons and must take no room.
        EXPECT_EQ(sectionAfter(dialog.favoritesView()->horizontalHeader(), 0), 1) << width;
    }
}

TEST(VeskBookmarkDialogTest, CancelRestoresAndOkKeeps) {
    setMaximumFavorites(10);
    using Close = std::function<void(VeskBookmarkDialog*)>;
    // The result is 1 for OK and 0 for both ways of giving up. The buttons get a press without a
    // release, so the dialog has to react to the press itself.
    const struct {
        const char* name;
        Close close;
        int result;
    } cases[] = {
        {"cancel", [](VeskBookmarkDialog* d) { QTest::mousePress(d->cancelButton(), Qt::LeftButton); }, 0},
        {"close button", [](VeskBookmarkDialog* d) { d->close(); }, 0},
        {"ok", [](VeskBookmarkDialog* d) { QTest::mousePress(d->saveButton(), Qt::LeftButton); }, 1},
    };
    for (const auto& c : cases) {
        auto b = bookmark({"/f1", "/f2", "/f3"}, {"/h1", "/h2"});
        // Capturing c by reference works because the lambda runs inside the s_exec() call of the
        // same loop pass.
        whenShown([&c](VeskBookmarkDialog* d) {
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Favorites & Histories"));
            kobtest::ModelCheck favoritesCheck(d->favoritesView()->model());
            kobtest::ModelCheck historiesCheck(d->historiesView()->model());
            // The same cell twice: the first click removes /f1, /f2 moves up into row 0, and the
            // second click removes that, leaving /f3.
            rowButton(d->favoritesView(), 0, 3)->click();
            rowButton(d->favoritesView(), 0, 3)->click();
            // Row 1 is /h2, so both lists differ from their start before the dialog is closed.
            rowButton(d->historiesView(), 1, 5)->click();
            c.close(d);
        });
        EXPECT_EQ(VeskBookmarkDialog::s_exec(VeskOnlineBookmarkKey(), b.get(), nullptr), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(favorites(*b), QStringList{"/f3"});
            EXPECT_EQ(histories(*b), QStringList{"/h1"});
            // The backup is gone: a restore now empties the lists.
            b->restore();
            EXPECT_EQ(b->numFavorites(), 0);
        } else {
            // Contents and order both have to be back, although the clicks had already removed the
            // entries from the bookmark.
            EXPECT_EQ(favorites(*b), (QStringList{"/f1", "/f2", "/f3"})) << c.name;
            EXPECT_EQ(histories(*b), (QStringList{"/h1", "/h2"})) << c.name;
        }
    }
}

TEST(VeskBookmarkDialogTest, AddingAHistoryKeepsToTheMaximum) {
    // A full list (10 of 10) is refused with the count in the text, and a limit of 0 has a text of
    // its own. A limit of -1 means none, so a 13th favorite goes in. With 2 of 3 the last free
    // place is filled, which checks that the limit itself can be reached.
    const struct {
        int max;
        int favorites;
        const char* box;  // null: added without a word
    } cases[] = {
        {10, 10,
         "You already have 10 favorites.\nYou can have favorites up to 10.\n"
         "Please change the preferences if you need."},
        {0, 0, "You cannot add any favorite since the limit is up to 0.\nPlease change the preferences if you need."},
        {-1, 12, nullptr},
        {3, 2, nullptr},
    };
    for (const auto& c : cases) {
        setMaximumFavorites(c.max);
        QStringList paths;
        for (int i = 0; i < c.favorites; ++i) paths << QStringLiteral("/f%1").arg(i);
        auto b = bookmark(paths, {"/h"});
        std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
        VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
        // Row 0, column 4 asks to make /h a favorite; the text is that of the refusal, or the
        // marker when it was simply added.
        const QString shown = answerBox([&] { rowButton(dialog.historiesView(), 0, 4)->click(); });
        if (c.box) {
            EXPECT_EQ(shown, QString::fromUtf8(c.box)) << c.max;
            EXPECT_EQ(b->numFavorites(), c.favorites);
        } else {
            EXPECT_EQ(shown, QStringLiteral("<no box>")) << c.max;
            // A new favorite goes to the end, so with 2 favorites before, /h stands in row 2.
            EXPECT_EQ(favorites(*b).last(), QStringLiteral("/h"));
            // The new favorite has its buttons.
            EXPECT_TRUE(rowButton(dialog.favoritesView(), c.favorites, 3));
        }
        // The history stays in its list whether it was added or refused: adding copies the path
        // and does not move it.
        EXPECT_EQ(histories(*b), QStringList{"/h"});
    }

    // A history that is a favorite already, in other letters: no change, no box.
    setMaximumFavorites(10);
    // One favorite under a limit of 10 leaves room, so the unchanged list can only come from the
    // comparison that ignores case.
    auto b = bookmark({"/Data"}, {"/data"});
    std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
    VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
    EXPECT_EQ(answerBox([&] { rowButton(dialog.historiesView(), 0, 4)->click(); }), QStringLiteral("<no box>"));
    EXPECT_EQ(favorites(*b), QStringList{"/Data"});
}

TEST(VeskBookmarkDialogTest, ALongPathKeepsTheDialogWithinTheScreen) {
    // 401 characters, which even at 4 pixels each would need about 1600 pixels, more than the 1366
    // allowed below. The path stands in both tables, so neither may pass its full width on to the
    // dialog.
    const QString longPath = QStringLiteral("/") + QString(400, QLatin1Char('x'));
    auto b = bookmark({longPath}, {longPath});
    std::unique_ptr<VeskPreferences> p(VeskPersistentUtility::loadPreferences(nullptr));
    VeskBookmarkDialog dialog(VeskOnlineBookmarkKey(), b.get(), p.get());
    dialog.show();
    EXPECT_LE(dialog.minimumWidth(), 1366);
    EXPECT_LE(dialog.width(), 1366);
    // The short path of a history shows whole.
    auto s = bookmark({}, {"/tmp/a"});
    VeskBookmarkDialog small(VeskOnlineBookmarkKey(), s.get(), p.get());
    const QFontMetrics metrics(small.historiesView()->font());
    // Strictly greater, because the cell needs some margin beside the text to show it without an
    // ellipsis.
    EXPECT_GT(small.historiesView()->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("/tmp/a")));
}

TEST(VeskBookmarkDialogTest, HistoryModelShowsUseAndTime) {
    auto b = bookmark({}, {"/never"});
    // The path was not in the list before; recording a use adds it, hence the two rows expected
    // below.
    b->historyOnUsed(QStringLiteral("/used"), 10, 10);
    VeskHistoryModel model(b.get());
    kobtest::ModelCheck modelCheck(&model);
    ASSERT_EQ(model.rowCount(), 2);
    // The order of the two depends on the millisecond the use was taken in.
    const int used = model.data(model.index(0, 2)).toString() == QLatin1String("/used") ? 0 : 1;
    // The tests below find the used row through this index and the other one as 1 - used, so they
    // hold in either order.
    EXPECT_EQ(model.data(model.index(used, 2)).toString(), QStringLiteral("/used"));
    EXPECT_EQ(model.data(model.index(used, 1)).toString(), QStringLiteral("1"));
    EXPECT_TRUE(
        QDateTime::fromString(model.data(model.index(used, 0)).toString(), QStringLiteral("yyyy/MM/dd hh:mm:ss"))
            .isValid());
    // Never used: an empty time.
    EXPECT_EQ(model.data(model.index(1 - used, 0)).toString(), QString());
    // Column 5 holds a button and no text, so the model gives an invalid value there, unlike the
    // time column, which gives an empty string.
    EXPECT_FALSE(model.data(model.index(1 - used, 5)).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last used"));
    // Row headers count from one: section 1 shows 2.
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toUInt(), 2u);
    // Row 2 is the first past the end of two rows.
    EXPECT_FALSE(model.index(2, 0).isValid());
}
