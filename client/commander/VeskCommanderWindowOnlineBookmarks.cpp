// The folder bookmarks of the window's sessions: one online bookmark per
// site side (or the preferences' local bookmark that all sites share), with
// a reference per session that uses it. A session asks for them by action
// name and is answered at once; a bookmark is written back when a session
// asks and when its last user goes.
#include <QDebug>
#include <memory>
#include <vector>

#include "client/commander/VeskCommanderWindow.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

// Kept with every online bookmark, unread.
constexpr qint64 kOnlineBookmarkNumber = 60000;

// The two places that complete a folder bookmark's key: a site with id "a1" has its bookmarks
// under ("a1", local) and ("a1", remote). They must equal what
// VeskSessionWidget::onlineBookmarkPlace gives, or a session's request finds no entry.
const QString kLocal = QStringLiteral("local");
const QString kRemote = QStringLiteral("remote");

// The stored record of the site (read into sites, which the caller deletes),
// or the site itself when none is stored under its id.
const VeskEPServerConfiguration* storedSite(const VeskEPServerConfiguration& site,
                                            std::vector<VeskEPServerConfiguration*>& sites) {
    // The list is filled whether or not a record matches, so the caller has to delete it in both
    // cases. The answer may point into it and must not be used after that.
    VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(sites);
    for (const VeskEPServerConfiguration* s : sites) {
        // A site without an id is never matched, so it cannot pick up the bookmarks of some other
        // record. The first record that matches is taken.
        if (!site.id().isEmpty() && s->matchesId(site.id())) {
            return s;
        }
    }
    return &site;
}

// Takes one user off the table's bookmark under the key. Answers the
// bookmark, out of the table, when that was its last user; else null.
template <typename Key, typename Bookmark>
Bookmark* releaseEntry(QMap<Key, Bookmark*>& table, const Key& key, const char* step) {
    // The key must not be a reference to the table's own copy: erase below destroys that copy,
    // while callers go on using the key to save.
    auto it = table.find(key);
    if (it == table.end()) {
        qDebug("kob::cmdr::cmdr_win::%s skipped [not_found].", step);
        return nullptr;
    }
    Bookmark* bookmark = it.value();
    if (!bookmark) {
        qDebug("kob::cmdr::cmdr_win::%s skipped [ol_bmrk_null].", step);
        return nullptr;
    }
    // With two sessions on one site the bookmark has been retained twice. The first to leave gets
    // null here and the entry stays for the other; the second takes the entry out and receives the
    // bookmark, to save and delete.
    if (!bookmark->release()) {
        qDebug("kob::cmdr::cmdr_win::%s done [no_release].", step);
        return nullptr;
    }
    // Out of the table before the caller saves and deletes it, so no lookup can hand out a
    // bookmark that is about to go.
    table.erase(it);
    return bookmark;
}

}  // namespace

// Decides whether local bookmarks are shared by all sites or kept for each. It has to run before
// the first session connects: until the flag is set at the end, loading, finding and saving folder
// bookmarks do nothing.
void VeskCommanderWindow::_setupOnlineBookmarks() {
    qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks ...");
    // Off first, so that each early return below leaves the folder bookmarks switched off as a
    // whole.
    _onlineBookmarksWorking = false;
    _sysLocalBookmark = nullptr;
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) {
        qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks skipped [prefs_not_found].");
        return;
    }
    if (preferences->matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(
            VeskPreferences::FAV_HIS_CACHE_MANNER_SHARE_)) {
        // The shared bookmark belongs to no site, hence the empty id. Each connected site later
        // gets a second entry, under its own id, that points to the same object.
        const VeskOnlineBookmarkKey key(QString(), kLocal);
        if (const VeskBookmark* stored = preferences->localBookmark()) {
            _sysLocalBookmark = VeskOnlineBookmark::createInstance(key, *stored, kOnlineBookmarkNumber, this);
            qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks sys_local_bookmark (from_prefs_local).");
        } else {
            _sysLocalBookmark = VeskOnlineBookmark::asEmpty(key, kOnlineBookmarkNumber, this);
            qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks sys_local_bookmark (as_empty).");
        }
        // This reference is the window's own, on top of one for each session. As sessions retain
        // and release in pairs, their going alone does not make the count run out.
        if (!_sysLocalBookmark->retain()) {
            delete _sysLocalBookmark;
            _sysLocalBookmark = nullptr;
            qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks no sys_local_bookmark [retain_failed].");
            return;
        }
        _onlineBookmarks.insert(key, _sysLocalBookmark);
    } else {
        qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks no sys_local_bookmark.");
    }
    // Set in both modes. A null _sysLocalBookmark does not mean that bookmarks are off, only that
    // each site gets a local bookmark of its own.
    _onlineBookmarksWorking = true;
    qDebug("kob::cmdr::cmdr_win::setup_online_bookmarks done (sys_local_bkmrk=%p, bkmrk_cache_working=%d).",
           static_cast<void*>(_sysLocalBookmark), 1);
}

// Makes the bookmark for a key at its first use, or adds a user to the one in the table. In the
// second case the stored bookmark is not looked at, so changes made by the session already open
// are not replaced by the older stored state.
void VeskCommanderWindow::_loadOnlineBookmark(const VeskOnlineBookmarkKey& key, const VeskBookmark* stored,
                                              const char* side) {
    if (_onlineBookmarks.contains(key)) {
        // Another session of the site holds it already: this one becomes a
        // user too, so that the first one's going leaves it in place.
        if (VeskOnlineBookmark* held = _onlineBookmarks.value(key)) {
            held->retain();
        }
        return;
    }
    // A site with nothing stored gets an empty bookmark, so its sessions still have one to fill
    // and save.
    VeskOnlineBookmark* bookmark = stored
                                       ? VeskOnlineBookmark::createInstance(key, *stored, kOnlineBookmarkNumber, this)
                                       : VeskOnlineBookmark::asEmpty(key, kOnlineBookmarkNumber, this);
    // The first user's reference. If it is refused nothing enters the table, and lookups for the
    // key give null.
    if (!bookmark->retain()) {
        delete bookmark;
        return;
    }
    _onlineBookmarks.insert(key, bookmark);
    qDebug() << "kob::cmdr::cmdr_win::load_ol_bmrk_on_connected bmrk_setup (" << side << ", map_key" << key.value()
             << "book_key" << bookmark->key().value() << ").";
}

// Adds one user to the site's local and remote bookmarks. Each call needs one matching unload, and
// _sessionsHoldingBookmarks is what keeps the two in step.
void VeskCommanderWindow::_loadOnlineBookmarkOnConnected(const VeskEPServerConfiguration* site) {
    qDebug("kob::cmdr::cmdr_win::load_ol_bmrk_on_connected ...");
    if (!site || !_onlineBookmarksWorking) {
        return;
    }
    // The window's copy of a site may lack its bookmarks: they are read from
    // the stored record, so that a save never drops what it holds.
    std::vector<VeskEPServerConfiguration*> sites;
    const VeskEPServerConfiguration* stored = storedSite(*site, sites);
    const VeskOnlineBookmarkKey localKey(site->id(), kLocal);
    // In shared mode only the local side is redirected; the remote bookmark below still belongs to
    // the site. A second session of the site inserts the same pointer under the same key again, so
    // the table stays as it was and only the count grows.
    if (_sysLocalBookmark) {
        if (_sysLocalBookmark->retain()) {
            _onlineBookmarks.insert(localKey, _sysLocalBookmark);
            qDebug() << "kob::cmdr::cmdr_win::load_ol_bmrk_on_connected sys_bmrk_setup (local, map_key"
                     << localKey.value() << "book_key" << _sysLocalBookmark->key().value() << ").";
        }
    } else {
        _loadOnlineBookmark(localKey, stored->localBookmark(), "local");
    }
    _loadOnlineBookmark(VeskOnlineBookmarkKey(site->id(), kRemote), stored->remoteBookmark(), "remote");
    // Only after both sides are loaded: stored may point into this list, and its bookmarks are
    // read up to the line above.
    VeskPersistentUtility::deleteServerConfigurations(sites);
    qDebug("kob::cmdr::cmdr_win::load_ol_bmrk_on_connected done.");
}

// Does for the run bookmark what _loadOnlineBookmarkOnConnected does for the folder ones. It has
// its own flag, on from the start, so run bookmarks load even when the preferences could not be
// read.
void VeskCommanderWindow::_loadSyncRunConfOnlineBookmarkOnConnected(const VeskEPServerConfiguration* site) {
    qDebug("kob::cmdr::cmdr_win::load_syncrc_ol_bmrk_on_connected ...");
    if (!site || !_syncRunConfBookmarksWorking) {
        return;
    }
    // The key is the site's id alone: a run bookmark has no local or remote side.
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey key(site->id());
    if (_syncRunConfBookmarks.contains(key)) {
        // A second session of the site shares the bookmark.
        if (VeskSynchronizationRunConfigurationOnlineBookmark* held = _syncRunConfBookmarks.value(key)) {
            held->retain();
        }
        qDebug("kob::cmdr::cmdr_win::load_sync_rcol_bmrk_on_connected done.");
        return;
    }
    // As for the folder bookmarks, the stored record holds what the window's
    // copy of the site may lack.
    std::vector<VeskEPServerConfiguration*> sites;
    const VeskEPServerConfiguration* stored = storedSite(*site, sites);
    // Noted for the log only. A bookmark is made below in either case, so a site that never
    // recorded a run has one to record into.
    const bool found = stored->syncRunConfBookmark() != nullptr;
    // The stored record keeps the bookmark as it was written; its counts
    // are those of the bookmark made from it.
    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark =
        VeskSynchronizationRunConfigurationOnlineBookmark::forSite(*stored, this);
    if (found) {
        qDebug("kob::cmdr::cmdr_win::load_sync_rcol_bmrk_on_connected bkmrk_found fav_num=%d his_num=%d",
               bookmark->numFavorites(), bookmark->numHistories());
    } else {
        qDebug("kob::cmdr::cmdr_win::load_sync_rcol_bmrk_on_connected bkmrk_not_found");
    }
    // The bookmark has been made from stored by now; stored may point into this list and must not
    // be used from here on.
    VeskPersistentUtility::deleteServerConfigurations(sites);
    // The retain counts the session that has just connected. Without it the bookmark is dropped,
    // and findSyncRunConfBookmark gives null for the site.
    if (!bookmark->retain()) {
        delete bookmark;
    } else {
        _syncRunConfBookmarks.insert(key, bookmark);
        qDebug() << "kob::cmdr::cmdr_win::load_sync_rc_ol_bmrk_on_connected bmrk_setup (remote, map_key" << key.value()
                 << "book_key" << bookmark->key().value() << ").";
    }
    qDebug("kob::cmdr::cmdr_win::load_sync_rcol_bmrk_on_connected done.");
}

// Takes the session off its three bookmarks: local, remote and run. Those that lose their last
// user are saved and deleted on the way.
void VeskCommanderWindow::_unloadOnlineBookmarkOnDisconnected(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected (sess=%p) ...", static_cast<void*>(session));
    if (!session) {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected skipped [sess_null].");
        return;
    }
    // Both a disconnect and a later close may lead here. Removing the session from the set
    // succeeds only the first time, so a second call cannot release a reference that belongs to
    // another session of the site.
    if (!_sessionsHoldingBookmarks.remove(session)) {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected skipped [not_loaded].");
        return;
    }
    // The keys are rebuilt from this id, so it must be the id of the site given at loading. With
    // another one the entries would not be found and their references would stay.
    const QString id = session->confId();
    // The two flags are asked separately: with folder bookmarks switched off, the run bookmark
    // still has to be released and saved.
    if (_onlineBookmarksWorking) {
        _unloadOnlineBookmark(VeskOnlineBookmarkKey(id, kLocal));
        _unloadOnlineBookmark(VeskOnlineBookmarkKey(id, kRemote));
    } else {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected no_unload_ol_bmrk.");
    }
    if (_syncRunConfBookmarksWorking) {
        _unloadSyncRunConfOnlineBookmark(VeskSynchronizationRunConfigurationOnlineBookmarkKey(id));
    } else {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected no_unload_syncrc_ol_bmrk.");
    }
    qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk_on_disconnected done.");
}

// Drops one user and does nothing more while others remain. When the last one goes, the order is
// fixed: out of the table, saved, then deleted.
void VeskCommanderWindow::_unloadOnlineBookmark(const VeskOnlineBookmarkKey& key) {
    qDebug().noquote().nospace() << "kob::cmdr::cmdr_win::unload_ol_bmrk " << key.value() << " ...";
    if (!_onlineBookmarksWorking) {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk skipped [bmrk_not_work].");
        return;
    }
    VeskOnlineBookmark* bookmark = releaseEntry(_onlineBookmarks, key, "unload_ol_bmrk");
    if (!bookmark) {
        return;
    }
    // Saved under the table's key, which can differ from the bookmark's own: the shared local
    // bookmark was made with an empty id but is also entered under site ids.
    _saveOnlineBookmark(key, *bookmark);
    // The shared object must outlive a single site's entry, since _sysLocalBookmark still points
    // to it and the next connect retains it again.
    if (bookmark == _sysLocalBookmark) {
        qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk done [sys_local_bmrk].");
        return;
    }
    bookmark->setParent(nullptr);
    // Pointers handed out earlier by _findBookmark dangle from here on. A caller may use one only
    // as long as its session is counted as a user.
    delete bookmark;
    qDebug("kob::cmdr::cmdr_win::unload_ol_bmrk done.");
}

void VeskCommanderWindow::_saveOnlineBookmark(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark) {
    qDebug().noquote().nospace() << "kob::cmdr::cmdr_win::save_ol_bmrk " << key.value() << " ...";
    if (!_onlineBookmarksWorking) {
        qDebug("kob::cmdr::cmdr_win::save_ol_bmrk skipped [bmrk_not_work].");
        return;
    }
    VeskOnlineBookmark::save(key, bookmark);
    qDebug("kob::cmdr::cmdr_win::save_ol_bmrk done.");
}

// The same steps as _unloadOnlineBookmark, with no shared object to spare: a run bookmark belongs
// to one site, so the last user's going always ends it.
void VeskCommanderWindow::_unloadSyncRunConfOnlineBookmark(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key) {
    qDebug().noquote().nospace() << "kob::cmdr::cmdr_win::unload_syncrc_ol_bmrk " << key.value() << " ...";
    if (!_syncRunConfBookmarksWorking) {
        qDebug("kob::cmdr::cmdr_win::unload_syncrc_ol_bmrk skipped [bmrk_not_work].");
        return;
    }
    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark =
        releaseEntry(_syncRunConfBookmarks, key, "unload_syncrc_ol_bmrk");
    if (!bookmark) {
        return;
    }
    _saveSyncRunConfOnlineBookmark(key, *bookmark);
    bookmark->setParent(nullptr);
    delete bookmark;
    qDebug("kob::cmdr::cmdr_win::unload_syncrc_ol_bmrk done.");
}

void VeskCommanderWindow::_saveSyncRunConfOnlineBookmark(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key,
    const VeskSynchronizationRunConfigurationOnlineBookmark& bookmark) {
    qDebug().noquote().nospace() << "kob::cmdr::cmdr_win::save_syncrc_ol_bmrk " << key.value() << " ...";
    if (!_syncRunConfBookmarksWorking) {
        qDebug("kob::cmdr::cmdr_win::save_syncrc_ol_bmrk skipped [bmrk_not_work].");
        return;
    }
    qDebug("kob::cmdr::cmdr_win::save_syncrc_ol_bmrk num_fav=%d num_his=%d", bookmark.numFavorites(),
           bookmark.numHistories());
    VeskSynchronizationRunConfigurationOnlineBookmark::save(key, bookmark);
    qDebug("kob::cmdr::cmdr_win::save_syncrc_ol_bmrk done.");
}

// Null stands both for run bookmarks being off and for a site that has none loaded. The caller is
// not counted as a user, so the pointer holds only while a session of the site does.
VeskSynchronizationRunConfigurationOnlineBookmark* VeskCommanderWindow::_findSyncRunConfBookmark(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key) const {
    return _syncRunConfBookmarksWorking ? _syncRunConfBookmarks.value(key, nullptr) : nullptr;
}

// Finds the bookmark through the session's site id, so two sessions of one site get the same
// object and see each other's recorded runs.
VeskSynchronizationRunConfigurationOnlineBookmark* VeskCommanderWindow::findSyncRunConfBookmark(
    VeskSessionWidget* session) const {
    return session ? _findSyncRunConfBookmark(VeskSynchronizationRunConfigurationOnlineBookmarkKey(session->confId()))
                   : nullptr;
}

// Looks up without adding an entry or a user. While the flag is off the answer is null even if the
// table has the key.
VeskOnlineBookmark* VeskCommanderWindow::_findBookmark(const VeskOnlineBookmarkKey& key) const {
    return _onlineBookmarksWorking ? _onlineBookmarks.value(key, nullptr) : nullptr;
}

void VeskCommanderWindow::_sessOnOnlineBookmarkRequested(VeskSessionWidget* session, const QString& action) {
    qDebug("kob::cmdr::cmdr_win::sess_on_ol_bmrk_requested (sess=%p) ...", static_cast<void*>(session));
    if (!session) {
        qDebug("kob::cmdr::cmdr_win::sess_on_ol_bmrk_requested skipped [sess_null].");
        return;
    }
    // The action's name tells which side is wanted. An unknown action gets no answer at all,
    // unlike a missing bookmark, which is answered with null.
    const QString place = VeskSessionWidget::onlineBookmarkPlace(action);
    if (place.isEmpty()) {
        qDebug("kob::cmdr::cmdr_win::sess_on_ol_bmrk_requested skipped [unknown_action].");
        return;
    }
    const VeskOnlineBookmarkKey key(session->confId(), place);
    // The window emits the session's own signal, so the answer goes to whatever listens to that
    // session. The action is sent back with it to show which request it belongs to.
    emit session->onlineBookmarkResponded(key, _findBookmark(key), action);
    qDebug("kob::cmdr::cmdr_win::sess_on_ol_bmrk_requested done.");
}

// Writes the bookmark at once and leaves the table and the count as they are, so a session can ask
// as often as it likes. The last user's going saves it once more.
void VeskCommanderWindow::_sessOnSavingOnlineBookmarkRequested(const VeskOnlineBookmarkKey& key) {
    qDebug().noquote().nospace() << "kob::cmdr::cmdr_win::sess_on_save_ol_bmrk_requested " << key.value() << " ...";
    if (!_onlineBookmarksWorking) {
        qDebug("kob::cmdr::cmdr_win::sess_on_save_ol_bmrk_requested skipped [bmrk_not_work].");
        return;
    }
    auto it = _onlineBookmarks.constFind(key);
    if (it == _onlineBookmarks.constEnd()) {
        qDebug("kob::cmdr::cmdr_win::sess_on_save_ol_bmrk_requested skipped [not_found].");
        return;
    }
    if (!it.value()) {
        qDebug("kob::cmdr::cmdr_win::sess_on_save_ol_bmrk_requested skipped [ol_bmrk_null].");
        return;
    }
    _saveOnlineBookmark(key, *it.value());
    qDebug("kob::cmdr::cmdr_win::sess_on_save_ol_bmrk_requested done.");
}
