/*
 * Holds a bookmark in memory and passes queries, edits and backup calls on to it; without a
 * bookmark these give false, 0 or null, or do nothing. Edits stay in that working copy until save
 * locks the target file, loads its current contents, replaces one bookmark and stores the result.
 * The reference count is a bare number: retain and release delete nothing, so the caller who sees
 * release return true decides what follows.
 */
#include "client/files/VeskOnlineBookmark.h"

#include <QDebug>
#include <limits>
#include <memory>
#include <vector>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

// Site id s1 with place remote gives "s1::remote"; an empty id with local gives "::local". Both
// parts are kept as well, so save need not split the value. Letter case in the place affects the
// ordering, though save ignores it.
VeskOnlineBookmarkKey::VeskOnlineBookmarkKey(const QString& confId, const QString& place)
    : _value(confId.isEmpty() ? QStringLiteral("::") + place : confId + QStringLiteral("::") + place),
      _confId(confId),
      _place(place) {}

VeskOnlineBookmark::VeskOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskBookmark* bookmark, qint64 number,
                                       QObject* parent)
    : QObject(parent), _key(key), _bookmark(bookmark), _created(QDateTime::currentDateTime()), _number(number) {
    // As a Qt child the bookmark is deleted together with this object. Null is accepted.
    if (_bookmark) {
        _bookmark->setParent(this);
    }
}

VeskOnlineBookmark* VeskOnlineBookmark::createInstance(const VeskOnlineBookmarkKey& key, const VeskBookmark& bookmark,
                                                       qint64 number, QObject* parent) {
    // The clone is made without a parent because the constructor adopts it.
    return new VeskOnlineBookmark(key, bookmark.createClone(nullptr), number, parent);
}

VeskOnlineBookmark* VeskOnlineBookmark::asEmpty(const VeskOnlineBookmarkKey& key, qint64 number, QObject* parent) {
    // An empty bookmark rather than null, so that later adds have an object to work on.
    return new VeskOnlineBookmark(key, VeskBookmark::asEmpty(nullptr), number, parent);
}

bool VeskOnlineBookmark::retain() {
    // Checked before the increment, since overflowing a signed integer is undefined.
    if (_references == std::numeric_limits<qint32>::max()) {
        return false;
    }
    ++_references;
    return true;
}

// The count starts at 0, so the first user must call retain too. After two retains, the first
// release returns false, the second reaches 0 and returns true, and a third returns false.
bool VeskOnlineBookmark::release() {
    if (_references <= 0) {
        return false;
    }
    return --_references == 0;
}

void VeskOnlineBookmark::save(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark) {
    _save(key, bookmark);
}

// The bookmark's own key picks the record, the key passed in picks the side: with own key
// s1::local and a passed place of remote, the remote bookmark of s1 is replaced. Without a site id
// the passed key serves only the log line.
void VeskOnlineBookmark::_save(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark) {
    qDebug() << "kob::cache::ol_bmrk::save" << key.value() << "...";
    const VeskOnlineBookmarkKey& own = bookmark.key();
    if (!own.confId().isEmpty()) {
        // Load, change and save under one lock, so that a change another
        // window makes to the site list in between is kept.
        VeskPersistentLock lock(VeskPersistentUtility::serverConfigurationsPath());
        // These raw pointers must be freed through deleteServerConfigurations; site only points at
        // one of them and must not be used after that call.
        std::vector<VeskEPServerConfiguration*> sites;
        VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(sites);
        VeskEPServerConfiguration* site = nullptr;
        for (VeskEPServerConfiguration* s : sites) {
            if (s->matchesId(own.confId())) {
                site = s;
                break;
            }
        }
        // Holds the reason for not saving instead of returning at once, so that every outcome
        // reaches the cleanup below. The null test on the bookmark must precede the branches that
        // dereference it.
        const char* skipped = nullptr;
        if (site == nullptr) {
            skipped = "kob::cache::ol_bmrk::save skipped [site, conf_null].";
        } else if (bookmark.bookbark() == nullptr) {
            skipped = "kob::cache::ol_bmrk::save skipped [site, bkmrk_null].";
        } else if (key.place().compare(QLatin1String("local"), Qt::CaseInsensitive) == 0) {
            site->setLocalBookmark(*bookmark.bookbark());
        } else if (key.place().compare(QLatin1String("remote"), Qt::CaseInsensitive) == 0) {
            site->setRemoteBookmark(*bookmark.bookbark());
        } else {
            skipped = "kob::cache::ol_bmrk::save skipped [site, neither_local_remote].";
        }
        if (skipped == nullptr) {
            VeskPersistentUtility::saveServerConfigurations(sites);
        }
        VeskPersistentUtility::deleteServerConfigurations(sites);
        if (skipped != nullptr) {
            qDebug("%s", skipped);
            return;
        }
        qDebug() << "kob::cache::ol_bmrk::save seved" << own.value() << ".";
        return;
    }
    if (own.place().compare(QLatin1String("local"), Qt::CaseInsensitive) != 0) {
        qDebug("kob::cache::ol_bmrk::save skipped [sys, not_local].");
        return;
    }
    // Held until the function returns, so that loading and storing the preferences form one step
    // for everyone who takes this lock.
    VeskPersistentLock lock(VeskPersistentUtility::preferencesPath());
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) {
        qDebug("kob::cache::ol_bmrk::save skipped [sys, load_prefs_fail].");
        return;
    }
    if (bookmark.bookbark() == nullptr) {
        qDebug("kob::cache::ol_bmrk::save skipped [sys, bkmrk_null].");
        return;
    }
    preferences->setLocalBookmark(bookmark.bookbark());
    VeskPersistentUtility::savePreferences(preferences.get());
    qDebug() << "kob::cache::ol_bmrk::save seved" << own.value() << ".";
}

void VeskOnlineBookmark::query(QList<QString>& out, const QString& excluded, int maxFavorites, int maxHistories) const {
    // An empty excluded text still makes a list of one empty string, not an empty list.
    query(out, QList<QString>{excluded}, maxFavorites, maxHistories);
}

void VeskOnlineBookmark::query(QList<QString>& out, const QList<QString>& excluded, int maxFavorites,
                               int maxHistories) const {
    if (_bookmark) {
        _bookmark->query(out, excluded, maxFavorites, maxHistories);
    }
}

void VeskOnlineBookmark::queryFavorites(QList<QString>& out, const QString& excluded, int max) const {
    queryFavorites(out, QList<QString>{excluded}, max);
}

void VeskOnlineBookmark::queryFavorites(QList<QString>& out, const QList<QString>& excluded, int max) const {
    if (_bookmark) {
        _bookmark->queryFavorites(out, excluded, max);
    }
}

void VeskOnlineBookmark::queryHistories(QList<QString>& out, const QString& excluded, int max) const {
    queryHistories(out, QList<QString>{excluded}, max);
}

void VeskOnlineBookmark::queryHistories(QList<QString>& out, const QList<QString>& excluded, int max) const {
    if (_bookmark) {
        _bookmark->queryHistories(out, excluded, max);
    }
}

bool VeskOnlineBookmark::addFavorite(const QString& path) {
    // The null test short-circuits, so false can mean a missing bookmark as well as the bookmark's
    // own false.
    return _bookmark && _bookmark->addFavorite(path);
}

bool VeskOnlineBookmark::removeFavorite(const QString& path) {
    return _bookmark && _bookmark->removeFavorite(path);
}

bool VeskOnlineBookmark::moveUpFavorite(const QString& path) {
    return _bookmark && _bookmark->moveUpFavorite(path);
}

bool VeskOnlineBookmark::moveDownFavorite(const QString& path) {
    return _bookmark && _bookmark->moveDownFavorite(path);
}

int VeskOnlineBookmark::numFavorites() const {
    return _bookmark ? _bookmark->numFavorites() : 0;
}

VeskFavorite* VeskOnlineBookmark::getFavorite(int index) const {
    return _bookmark ? _bookmark->getFavorite(index) : nullptr;
}

void VeskOnlineBookmark::historyOnUsed(const QString& path, int maxFavorites, int maxHistories) {
    if (_bookmark) {
        _bookmark->historyOnUsed(path, maxFavorites, maxHistories);
    }
}

bool VeskOnlineBookmark::addHistory(const QString& path) {
    return _bookmark && _bookmark->addHistory(path);
}

bool VeskOnlineBookmark::removeHistory(const QString& path) {
    return _bookmark && _bookmark->removeHistory(path);
}

int VeskOnlineBookmark::numHistories() const {
    return _bookmark ? _bookmark->numHistories() : 0;
}

VeskHistory* VeskOnlineBookmark::getHistory(int index) const {
    return _bookmark ? _bookmark->getHistory(index) : nullptr;
}

void VeskOnlineBookmark::backup() {
    if (_bookmark) {
        _bookmark->backup();
    }
}

void VeskOnlineBookmark::restore() {
    if (_bookmark) {
        _bookmark->restore();
    }
}

void VeskOnlineBookmark::clearBackup() {
    if (_bookmark) {
        _bookmark->clearBackup();
    }
}
