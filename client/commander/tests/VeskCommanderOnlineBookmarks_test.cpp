// Folder favorites and histories of both panes in a real session against
// the test server: added, shown in the favorites selector, edited in the
// dialog, cancelled and kept, and read back from the files they are kept in
// ("preferences.json" for the shared local side, the site's record in
// "server_conf.repo.json" for the remote side) by Python's json; a site's
// run bookmark shared by its sessions, and a disconnect asked for.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "client/commander/tests/CommanderTesting.h"
#include "client/files/widgets/VeskBookmarkDialog.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"

namespace kobtest {
namespace {

const QString kSiteId = QStringLiteral("{0b5e9f3a-bm-e2e}");

// What the files hold, as Python's json reads them: "LF path" and
// "LH path count" for the local bookmark of the preferences, "RF" and "RH"
// for the remote bookmark of the site, "SF" and "SH" for its own local one.
const char* kReadBack = R"(import json, sys
prefs = json.load(open(sys.argv[1]))
site = [s for s in json.load(open(sys.argv[2]))["servers"] if s["id"] == sys.argv[3]][0]
for tag, b in (("L", prefs.get("localBookmark", {})), ("R", site.get("remoteBookmark", {})),
               ("S", site.get("localBookmark", {}))):
    for f in b.get("favorites", []):
        print(tag + "F", f["path"])
    for h in b.get("histories", []):
        print(tag + "H", h["path"], h["countUsed"])
)";

class CommanderBookmarks : public CommanderWithoutFiles {
protected:
    // The site stored under an id (by the first call), the session opened
    // for a copy without its bookmarks, as the site manager hands it over.
    VeskSessionWidget* openStoredSession(bool store, const QString& id = kSiteId) {
        return Commander::openStoredSession(store, id);
    }

    QStringList stored(const char* tag) {
        const auto run = zyrtest::runCommand(
            {"python3", "-c", kReadBack, VeskPersistentUtility::preferencesPath().toStdString(),
             VeskPersistentUtility::serverConfigurationsPath().toStdString(), kSiteId.toStdString()});
        EXPECT_EQ(run.status, 0) << run.err;
        QStringList out;
        for (const QString& line : QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String(tag) + ' ')) out << line.mid(3);
        }
        return out;
    }

    QByteArray files() {
        return VeskPersistentUtility::loadByteArray(VeskPersistentUtility::preferencesPath()) +
               VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath());
    }

    // Edits in the dialog once it shows, then presses the button.
    static void editInDialog(VeskSessionWidget* session, const QString& action,
                             const std::function<void(VeskBookmarkDialog*)>& edit, bool accept) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([] { return qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget()); },
                                 5000))
                return;
            auto* d = qobject_cast<VeskBookmarkDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            shown = true;
            edit(d);
            QTest::mousePress(accept ? d->saveButton() : d->cancelButton(), Qt::LeftButton);
        });
        trigger(session, action);
        EXPECT_TRUE(shown) << action.toStdString();
    }

    // Triggers a pane's toolbar action, which must be enabled.
    static void trigger(VeskSessionWidget* session, const QString& id) {
        QAction* action = session->action(id);
        ASSERT_NE(action, nullptr) << id.toStdString();
        ASSERT_TRUE(action->isEnabled()) << id.toStdString();
        action->trigger();
    }

    static void clickRow(VeskTableView* view, int row, int column) {
        auto* button = qobject_cast<QToolButton*>(view->indexWidget(view->model()->index(row, column)));
        ASSERT_NE(button, nullptr) << row << " " << column;
        button->click();
    }

    static QString rowPath(VeskTableView* view, int row, int column) {
        return view->model()->index(row, column).data().toString();
    }

    static QStringList offered(QComboBox* selector) {
        QStringList out;
        for (int i = 0; i < selector->count(); ++i) out << selector->itemText(i);
        return out;
    }
};

QString under(const QString& folder, const char* name) {
    return VeskUtility::ensureEndingUnixPathSeparator(folder) + QLatin1String(name);
}

TEST_F(CommanderBookmarks, FavoritesAndHistoriesOfBothPanesAreEditedCancelledAndKept) {
    sh(root, "mkdir -p r1 r2");
    sh(local, "mkdir -p l1");
    VeskSessionWidget* session = openStoredSession(true);
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    VeskFilePane* localPane = session->localPane();
    const QString top = remote->model()->getWorkingDirectory();
    const QString localTop = localPane->model()->getWorkingDirectory();
    const QString l1 = under(localTop, "l1"), r1 = under(top, "r1"), r2 = under(top, "r2");

    // Folders entered are recorded; the remote home is not.
    session->navigateLocal(QStringLiteral("l1"));
    waitShown(session->localPane());
    for (const char* step : {"r1", "..", "r2"}) {
        session->navigateRemote(QString::fromLatin1(step));
        ASSERT_TRUE(waitListed(session)) << step;
    }
    trigger(session, QStringLiteral("sess::local::new_favorite"));
    trigger(session, QStringLiteral("sess::remote::new_favorite"));
    // Saved at once, the histories with them.
    EXPECT_EQ(stored("LF"), QStringList{l1});
    EXPECT_EQ(stored("RF"), QStringList{r2});
    EXPECT_EQ(sorted(stored("LH")), sorted({localTop + " 1", l1 + " 1"}));
    EXPECT_EQ(sorted(stored("RH")), sorted({r1 + " 1", r2 + " 1"}));

    // The selector offers the folder shown, then what it is not.
    trigger(session, QStringLiteral("sess::remote::to_favorite"));
    QComboBox* selector = remote->favoritesComboBox();
    ASSERT_TRUE(selector->isVisible());
    EXPECT_EQ(offered(selector), (QStringList{r2, r1}));
    trigger(session, QStringLiteral("sess::local::to_favorite"));
    EXPECT_EQ(offered(localPane->favoritesComboBox()), (QStringList{l1, localTop}));
    expectScreenshot(window.get(), QStringLiteral("favorites-selectors"), QStringLiteral("session"));
    selector->showPopup();
    QTest::qWait(50);
    expectScreenshot(selector->view()->window(), QStringLiteral("favorites-selector-open"), QStringLiteral("session"));
    selector->hidePopup();
    selector->setCurrentIndex(1);
    ASSERT_TRUE(waitListed(session));
    EXPECT_EQ(remote->model()->getWorkingDirectory(), r1);
    EXPECT_FALSE(selector->isVisible());
    trigger(session, QStringLiteral("sess::local::to_favorite"));
    EXPECT_FALSE(localPane->favoritesComboBox()->isVisible());

    // Cancelled: nothing written, nothing kept.
    const QByteArray before = files();
    editInDialog(
        session, QStringLiteral("sess::remote::edit_favorite"),
        [](VeskBookmarkDialog* d) {
            expectScreenshot(d, QStringLiteral("bookmark-dialog"), QStringLiteral("session"));
            clickRow(d->favoritesView(), 0, 3);
            clickRow(d->historiesView(), 0, 4);
            clickRow(d->historiesView(), 1, 5);
        },
        false);
    EXPECT_EQ(files(), before);
    VeskOnlineBookmark* held = window->findOnlineBookmark(VeskOnlineBookmarkKey(kSiteId, QStringLiteral("remote")));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->numFavorites(), 1);
    EXPECT_EQ(held->numHistories(), 2);

    // Kept: the remote favorite r2 replaced by the history r1; the local
    // favorites gain the history of the local folder, moved first.
    editInDialog(
        session, QStringLiteral("sess::remote::edit_favorite"),
        [&](VeskBookmarkDialog* d) {
            clickRow(d->favoritesView(), 0, 3);
            for (int row = 0; row < d->historiesView()->model()->rowCount(); ++row) {
                if (rowPath(d->historiesView(), row, 2) == r1) clickRow(d->historiesView(), row, 4);
            }
        },
        true);
    EXPECT_EQ(stored("RF"), QStringList{r1});
    editInDialog(
        session, QStringLiteral("sess::local::edit_favorite"),
        [&](VeskBookmarkDialog* d) {
            for (int row = 0; row < d->historiesView()->model()->rowCount(); ++row) {
                if (rowPath(d->historiesView(), row, 2) == localTop) clickRow(d->historiesView(), row, 4);
            }
            clickRow(d->favoritesView(), 1, 1);
            expectScreenshot(d, QStringLiteral("bookmark-dialog-edited"), QStringLiteral("session"));
        },
        true);
    EXPECT_EQ(stored("LF"), (QStringList{localTop, l1}));

    // A new session of the site offers what was kept.
    window->closeSession(session);
    session = openStoredSession(false);
    ASSERT_NE(session, nullptr);
    trigger(session, QStringLiteral("sess::remote::to_favorite"));
    EXPECT_EQ(offered(session->remotePane()->favoritesComboBox()).mid(0, 2), (QStringList{top, r1}));
    EXPECT_EQ(stored("RF"), QStringList{r1});
    EXPECT_EQ(stored("LF"), (QStringList{localTop, l1}));
}

TEST_F(CommanderBookmarks, TheLocalSideIsSharedByAllSitesOrKeptPerSite) {
    // Shared (the default): two sites' sessions hold one local bookmark,
    // written to the preferences.
    VeskSessionWidget* first = openStoredSession(true);
    VeskSessionWidget* second = openStoredSession(true, QStringLiteral("{other-site}"));
    ASSERT_TRUE(first && second);
    VeskOnlineBookmark* shared = window->findOnlineBookmark(VeskOnlineBookmarkKey(kSiteId, QStringLiteral("local")));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(
        window->findOnlineBookmark(VeskOnlineBookmarkKey(QStringLiteral("{other-site}"), QStringLiteral("local"))),
        shared);
    const QString folder = first->localPane()->model()->getWorkingDirectory();
    trigger(first, QStringLiteral("sess::local::new_favorite"));
    EXPECT_EQ(stored("LF"), QStringList{folder});
    EXPECT_EQ(stored("SF"), QStringList());
    // The other session is offered it.
    second->navigateLocal(QStringLiteral(".."));
    waitShown(second->localPane());
    trigger(second, QStringLiteral("sess::local::to_favorite"));
    EXPECT_TRUE(offered(second->localPane()->favoritesComboBox()).contains(folder));

    // Kept per site: the favorite goes into the site's record.
    window.reset();
    removeFiles();
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(preferences);
    preferences->setFileViewerLocalFolderFavoritesAndHistoriesCacheManner(VeskPreferences::FAV_HIS_CACHE_MANNER_INDIV_);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(preferences.get()));
    Commander::TearDown();
    Commander::SetUp();
    VeskSessionWidget* own = openStoredSession(true);
    ASSERT_NE(own, nullptr);
    trigger(own, QStringLiteral("sess::local::new_favorite"));
    EXPECT_EQ(stored("SF"), QStringList{own->localPane()->model()->getWorkingDirectory()});
    EXPECT_EQ(stored("LF"), QStringList());
}

// The source folders of the site's stored run favorites, as Python reads them.
QStringList storedRunFavorites() {
    const auto run = zyrtest::runCommand(
        {"python3", "-c",
         "import json, sys\n"
         "site = [s for s in json.load(open(sys.argv[1]))['servers'] if s['id'] == sys.argv[2]][0]\n"
         "for f in site.get('syncRunConfBookmark', {}).get('favorites', []): print(f['sourceDirectory'])\n",
         VeskPersistentUtility::serverConfigurationsPath().toStdString(), kSiteId.toStdString()});
    EXPECT_EQ(run.status, 0) << run.err;
    return QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
}

TEST_F(CommanderBookmarks, ASiteRunBookmarkIsSharedByItsSessionsAndSavedWhenTheLastGoes) {
    VeskSessionWidget* first = openStoredSession(true);
    VeskSessionWidget* second = openStoredSession(false);
    ASSERT_TRUE(first && second);
    VeskSynchronizationRunConfigurationOnlineBookmark* held = window->findSyncRunConfBookmark(first);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(window->findSyncRunConfBookmark(second), held);
    EXPECT_EQ(held->references(), 2);

    VeskSynchronizationRunConfiguration run;
    QJsonObject json;
    run._toJson(json);
    json.insert(QStringLiteral("sourceDirectory"), QStringLiteral("/src/one"));
    ASSERT_TRUE(run._fromJson(json));
    ASSERT_TRUE(held->addFavorite(run));

    // The first session goes: the other one keeps the bookmark, unsaved.
    window->closeSession(first);
    EXPECT_EQ(window->findSyncRunConfBookmark(second), held);
    EXPECT_EQ(storedRunFavorites(), QStringList());
    // The last one goes: written into the site's record and dropped.
    window->closeSession(second);
    EXPECT_EQ(window->findSyncRunConfBookmark(VeskSynchronizationRunConfigurationOnlineBookmarkKey(kSiteId)), nullptr);
    EXPECT_EQ(storedRunFavorites(), QStringList{"/src/one"});

    // A new session of the site finds it again.
    VeskSessionWidget* again = openStoredSession(false);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(window->findSyncRunConfBookmark(again), nullptr);
    EXPECT_EQ(window->findSyncRunConfBookmark(again)->numFavorites(), 1);
}

TEST_F(CommanderBookmarks, TwoSessionsOfASiteShareItsRemoteBookmarkUntilTheLastGoes) {
    // The read-back wants a preferences file.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    ASSERT_TRUE(preferences && VeskPersistentUtility::savePreferences(preferences.get()));
    VeskSessionWidget* first = openStoredSession(true);
    VeskSessionWidget* second = openStoredSession(false);
    ASSERT_TRUE(first && second);
    const VeskOnlineBookmarkKey remote(kSiteId, QStringLiteral("remote"));
    window->closeSession(first);
    // The remaining session still has the bookmark and adds to it.
    ASSERT_NE(window->findOnlineBookmark(remote), nullptr);
    const QString folder = second->remotePane()->model()->getWorkingDirectory();
    trigger(second, QStringLiteral("sess::remote::new_favorite"));
    EXPECT_EQ(stored("RF"), QStringList{folder});
    window->closeSession(second);
    EXPECT_EQ(window->findOnlineBookmark(remote), nullptr);
    EXPECT_EQ(stored("RF"), QStringList{folder});
}

TEST_F(CommanderBookmarks, AnAskedDisconnectSuspendsTheTabAndLetsTheSessionsBookmarksGo) {
    VeskSessionWidget* session = openStoredSession(true);
    ASSERT_NE(session, nullptr);
    const int index = window->tabWidget()->indexOf(session);
    const qint64 before = window->tabWidget()->tabIcon(index).cacheKey();
    emit session->disconnectRequested(session);
    EXPECT_NE(window->tabWidget()->tabIcon(index).cacheKey(), before);
    EXPECT_EQ(window->tabWidget()->tabIcon(index).pixmap(16, 16).toImage(),
              QIcon(QStringLiteral(":icons/SiteSuspended.svg")).pixmap(16, 16).toImage());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Session is disconnected."));
    EXPECT_EQ(window->findSyncRunConfBookmark(session), nullptr);
    EXPECT_EQ(window->findOnlineBookmark(VeskOnlineBookmarkKey(kSiteId, QStringLiteral("remote"))), nullptr);
    expectScreenshot(window.get(), QStringLiteral("commander-session-disconnected"));
}

}  // namespace
}  // namespace kobtest
