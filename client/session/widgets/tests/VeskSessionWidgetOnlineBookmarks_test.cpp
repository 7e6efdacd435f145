// The panes' folder favorites and histories, answered the way the commander
// window answers: onlineBookmarkResponded emitted on the widget with a key,
// a bookmark (or null) and the action name. No connection is made.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskBookmarkDialog.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/widgets/VeskFrame.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace {

const VeskOnlineBookmarkKey kLocalKey(QStringLiteral("{s}"), QStringLiteral("local"));

class SessionBookmarks : public ::testing::Test {
protected:
    void SetUp() override {
        auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
        site->setId(QStringLiteral("{s}"));
        site->setHost(QStringLiteral("127.0.0.1"));
        QString password;
        widget = std::make_unique<VeskSessionWidget>(std::move(site), password, nullptr, false);
        for (const char* sub : {"a", "b", "c"}) QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
        goLocal(folder("a"));
        widget->show();
        bookmark.reset(VeskOnlineBookmark::asEmpty(kLocalKey, 60000, nullptr));
    }

    QString folder(const char* sub) { return QDir(dir.filePath(QString::fromLatin1(sub))).canonicalPath(); }
    // Until the local listing asked for shows.
    void listed() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->localPane()->model()->isListing(); }, 10000));
    }
    void goLocal(const QString& path) {
        widget->navigateLocal(path);
        listed();
    }
    void answer(const char* action, VeskOnlineBookmark* b) {
        emit widget->onlineBookmarkResponded(kLocalKey, b, QString::fromLatin1(action));
    }
    QComboBox* selector() { return widget->localPane()->favoritesComboBox(); }
    QStringList offered() {
        QStringList out;
        for (int i = 0; i < selector()->count(); ++i) out << selector()->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<VeskSessionWidget> widget;
    std::unique_ptr<VeskOnlineBookmark> bookmark;
    QAction* action(const char* name) { return widget->action(QString::fromLatin1(name)); }
};

TEST_F(SessionBookmarks, SelectorOffersTheFolderThenFavoritesAndHistoriesAndToggles) {
    VeskFilePane* pane = widget->localPane();
    QWidget* frame = pane->findChild<QWidget*>(QStringLiteral("locationFrame"));
    ASSERT_NE(frame, nullptr);
    const QString doubleClickHint = frame->toolTip();
    EXPECT_FALSE(doubleClickHint.isEmpty());
    answer("sess::local::to_favorite", bookmark.get());
    EXPECT_TRUE(selector()->isVisible());
    EXPECT_FALSE(widget->localPane()->pathEdit()->isVisible());
    EXPECT_TRUE(widget->localPane()->closeFavoriteSelectorButton()->isVisible());
    EXPECT_EQ(offered(), QStringList{folder("a")});
    // The selector takes the path's place, on the selector's own colour,
    // without the double-click hint.
    EXPECT_FALSE(pane->locationLabel()->isVisible());
    EXPECT_EQ(pane->frameColor(), QColor(QStringLiteral("#F0F0F0")));
    EXPECT_TRUE(frame->toolTip().isEmpty());
    pane->setActive(true);
    EXPECT_EQ(pane->frameColor(), QColor(QStringLiteral("#F0F0F0")));

    // Shown again: hidden, and only the location stays.
    answer("sess::local::to_favorite", bookmark.get());
    EXPECT_FALSE(selector()->isVisible());
    EXPECT_FALSE(widget->localPane()->pathEdit()->isVisible());
    EXPECT_EQ(widget->localPane()->locationLabel()->text(), folder("a"));
    EXPECT_TRUE(pane->locationLabel()->isVisible());
    EXPECT_EQ(pane->frameColor(), QColor(QStringLiteral("#99B4D1")));
    EXPECT_EQ(frame->toolTip(), doubleClickHint);
    EXPECT_EQ(selector()->count(), 0);

    bookmark->addFavorite(folder("b"));
    bookmark->addFavorite(folder("a"));
    bookmark->historyOnUsed(folder("c"), 10, 10);
    answer("sess::local::to_favorite", bookmark.get());
    EXPECT_EQ(offered(), (QStringList{folder("a"), folder("b"), folder("c")}));
    // Choosing an entry goes there and closes the selector.
    selector()->setCurrentIndex(2);
    listed();
    EXPECT_EQ(widget->localPane()->model()->getWorkingDirectory(), folder("c"));
    EXPECT_FALSE(selector()->isVisible());

    // The close button and Escape close it too; a null bookmark shows
    // nothing.
    answer("sess::local::to_favorite", bookmark.get());
    widget->localPane()->closeFavoriteSelectorButton()->click();
    EXPECT_FALSE(selector()->isVisible());
    answer("sess::local::to_favorite", bookmark.get());
    QTest::keyClick(selector(), Qt::Key_Escape);
    EXPECT_FALSE(selector()->isVisible());
    EXPECT_FALSE(widget->localPane()->pathEdit()->isVisible());
    answer("sess::local::to_favorite", nullptr);
    EXPECT_FALSE(selector()->isVisible());
}

// A double click on the location asks for the favorites selector, but only
// while the location itself is shown: neither the path editor nor the
// selector open.
TEST_F(SessionBookmarks, ADoubleClickOnTheLocationAsksForTheFavoritesOnlyWhileItIsShown) {
    QSignalSpy requested(widget.get(), &VeskSessionWidget::onlineBookmarkRequested);
    auto* frame = widget->localPane()->findChild<VeskFrame*>(QStringLiteral("locationFrame"));
    ASSERT_NE(frame, nullptr);
    auto doubleClick = [&] {
        requested.clear();
        emit frame->doubleClicked();
        QStringList actions;
        for (const QList<QVariant>& call : requested) actions << call.at(1).toString();
        return actions;
    };
    EXPECT_EQ(doubleClick(), QStringList{QStringLiteral("sess::local::to_favorite")});
    answer("sess::local::to_favorite", bookmark.get());
    ASSERT_TRUE(selector()->isVisible());
    EXPECT_EQ(doubleClick(), QStringList());
    EXPECT_TRUE(selector()->isVisible());
    widget->localPane()->closeFavoriteSelectorButton()->click();
    answer("sess::local::to_any", bookmark.get());
    ASSERT_TRUE(widget->localPane()->pathEdit()->isVisible());
    EXPECT_EQ(doubleClick(), QStringList());
}

// Going to any folder opens the path editor with the folder in it; a typed
// path (its one trailing "/" left out) is gone to and the editor closes, as
// Escape closes it.
TEST_F(SessionBookmarks, ThePathEditorGoesWhereTheUserTypes) {
    QLineEdit* editor = widget->localPane()->pathEdit();
    answer("sess::local::to_any", bookmark.get());
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), folder("a"));
    EXPECT_EQ(editor->selectedText(), folder("a"));
    widget->resize(1200, 500);
    kobtest::expectWindowScreenshot(widget.get(), QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("path-editor"));
    editor->setText(folder("b") + QStringLiteral("/"));
    QTest::keyClick(editor, Qt::Key_Return);
    listed();
    EXPECT_EQ(widget->localPane()->model()->getWorkingDirectory(), folder("b"));
    EXPECT_EQ(widget->localPane()->locationLabel()->text(), folder("b"));
    EXPECT_FALSE(editor->isVisible());
    // An empty entry changes nothing and leaves the editor open.
    answer("sess::local::to_any", bookmark.get());
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(widget->localPane()->model()->getWorkingDirectory(), folder("b"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
}

// A press makes its pane the active one, drawn darker than the other; an
// open path editor shows its own colour in place of the location and keeps
// it until it closes, when the pane's colour comes back.
TEST_F(SessionBookmarks, APressMarksThePaneActiveAndTheEditorKeepsItsOwnColour) {
    VeskFilePane* local = widget->localPane();
    VeskFilePane* remote = widget->remotePane();
    const QColor active(QStringLiteral("#99B4D1")), inactive(QStringLiteral("#BFCDDB")),
        editing(QStringLiteral("#F0F0F0"));
    EXPECT_EQ(local->frameColor(), inactive);
    EXPECT_EQ(remote->frameColor(), inactive);
    const QModelIndex row = local->model()->index(0, 0);
    ASSERT_TRUE(row.isValid());
    QTest::mousePress(local->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      local->view()->visualRect(row).center());
    QTest::mouseRelease(local->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        local->view()->visualRect(row).center());
    EXPECT_EQ(local->frameColor(), active);
    EXPECT_EQ(remote->frameColor(), inactive);

    answer("sess::local::to_any", bookmark.get());
    EXPECT_EQ(local->frameColor(), editing);
    EXPECT_FALSE(local->locationLabel()->isVisible());
    EXPECT_TRUE(local->closeFavoriteSelectorButton()->isVisible());
    EXPECT_FALSE(local->pathEdit()->toolTip().isEmpty());
    QTest::mousePress(local->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      local->view()->visualRect(row).center());
    EXPECT_EQ(local->frameColor(), editing);
    QTest::keyClick(local->pathEdit(), Qt::Key_Escape);
    EXPECT_EQ(local->frameColor(), active);
    EXPECT_TRUE(local->locationLabel()->isVisible());
    EXPECT_FALSE(local->closeFavoriteSelectorButton()->isVisible());
}

// The home folder is never recorded in the histories: on the local side
// also when written otherwise (same file), on the remote side only when the
// text is the same.
TEST_F(SessionBookmarks, TheHomeFolderIsNeverRecordedInTheHistories) {
    VeskSessionWidget::historyOnUsed(QDir::homePath() + QStringLiteral("/"), true, widget.get(), bookmark.get());
    EXPECT_EQ(bookmark->numHistories(), 0);
    VeskSessionWidget::historyOnUsed(folder("b"), true, widget.get(), bookmark.get());
    ASSERT_EQ(bookmark->numHistories(), 1);
    EXPECT_EQ(bookmark->getHistory(0)->path(), folder("b"));
    VeskSessionWidget::historyOnUsed(folder("c"), true, nullptr, bookmark.get());
    EXPECT_EQ(bookmark->numHistories(), 1);
}

TEST_F(SessionBookmarks, AddingRequestsASaveEachTime) {
    QSignalSpy saves(widget.get(), &VeskSessionWidget::savingOnlineBookmarkRequested);
    answer("sess::local::new_favorite", nullptr);
    EXPECT_EQ(saves.count(), 0);
    answer("sess::local::new_favorite", bookmark.get());
    answer("sess::local::new_favorite", bookmark.get());
    EXPECT_EQ(saves.count(), 2);
    EXPECT_EQ(saves.at(1).at(0).value<VeskOnlineBookmarkKey>().value(), kLocalKey.value());
    ASSERT_EQ(bookmark->numFavorites(), 1);
    EXPECT_EQ(bookmark->getFavorite(0)->path(), folder("a"));
    EXPECT_TRUE(action("sess::local::edit_favorite")->isEnabled());
    // The folder shown is a favorite, so nothing else is offered.
    EXPECT_FALSE(action("sess::local::to_favorite")->isEnabled());
}

TEST_F(SessionBookmarks, APaneNotListedYetAddsNoFavorite) {
    // The remote pane of a session still connecting shows no folder.
    QSignalSpy saves(widget.get(), &VeskSessionWidget::savingOnlineBookmarkRequested);
    const VeskOnlineBookmarkKey remoteKey(QStringLiteral("{s}"), QStringLiteral("remote"));
    emit widget->onlineBookmarkResponded(remoteKey, bookmark.get(), QStringLiteral("sess::remote::new_favorite"));
    EXPECT_EQ(bookmark->numFavorites(), 0);
    EXPECT_EQ(saves.count(), 0);
}

TEST_F(SessionBookmarks, DetectRecordsTheFolderAndEnablesTheActions) {
    // Without a bookmark: new and edit off, to_favorite as it was.
    action("sess::local::to_favorite")->setEnabled(true);
    answer("sess::local::detect_favorite", nullptr);
    EXPECT_FALSE(action("sess::local::new_favorite")->isEnabled());
    EXPECT_FALSE(action("sess::local::edit_favorite")->isEnabled());
    EXPECT_TRUE(action("sess::local::to_favorite")->isEnabled());

    answer("sess::local::detect_favorite", bookmark.get());
    EXPECT_TRUE(action("sess::local::new_favorite")->isEnabled());
    EXPECT_FALSE(action("sess::local::to_favorite")->isEnabled());
    ASSERT_EQ(bookmark->numHistories(), 1);
    EXPECT_EQ(bookmark->getHistory(0)->path(), folder("a"));

    goLocal(folder("b"));
    answer("sess::local::detect_favorite", bookmark.get());
    // Folder a is offered now.
    EXPECT_TRUE(action("sess::local::to_favorite")->isEnabled());

    // The home folder is never recorded; an unknown action does nothing.
    goLocal(QDir::homePath());
    answer("sess::local::detect_favorite", bookmark.get());
    answer("sess::local::Detect_favorite", bookmark.get());
    EXPECT_EQ(bookmark->numHistories(), 2);
}

TEST_F(SessionBookmarks, EditingSavesOnlyWhenAccepted) {
    bookmark->addFavorite(folder("b"));
    QSignalSpy saves(widget.get(), &VeskSessionWidget::savingOnlineBookmarkRequested);
    for (bool accept : {false, true}) {
        QTimer::singleShot(0, [accept] {
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget()); }, 5000));
            auto* d = qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            qobject_cast<QToolButton*>(d->favoritesView()->indexWidget(d->favoritesView()->model()->index(0, 3)))
                ->click();
            QTest::mousePress(accept ? d->saveButton() : d->cancelButton(), Qt::LeftButton);
        });
        answer("sess::local::edit_favorite", bookmark.get());
        EXPECT_EQ(saves.count(), accept ? 1 : 0);
        EXPECT_EQ(bookmark->numFavorites(), accept ? 0 : 1);
    }
}

}  // namespace
