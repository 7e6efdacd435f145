#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"

#include <QDebug>
#include <limits>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

VeskSynchronizationRunConfigurationOnlineBookmark::VeskSynchronizationRunConfigurationOnlineBookmark(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key, VeskSynchronizationRunBookmark* bookmark,
    QObject* parent)
    : QObject(parent), key_(key), bookmark_(bookmark) {
    if (bookmark_) bookmark_->setParent(this);
}

VeskSynchronizationRunConfigurationOnlineBookmark* VeskSynchronizationRunConfigurationOnlineBookmark::createInstance(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key, const VeskSynchronizationRunBookmark& bookmark,
    QObject* parent) {
    return new VeskSynchronizationRunConfigurationOnlineBookmark(key, bookmark.createClone(nullptr), parent);
}

VeskSynchronizationRunConfigurationOnlineBookmark* VeskSynchronizationRunConfigurationOnlineBookmark::asEmpty(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key, QObject* parent) {
    return new VeskSynchronizationRunConfigurationOnlineBookmark(key, VeskSynchronizationRunBookmark::asEmpty(nullptr),
                                                                 parent);
}

VeskSynchronizationRunConfigurationOnlineBookmark* VeskSynchronizationRunConfigurationOnlineBookmark::forSite(
    const VeskEPServerConfiguration& site, QObject* parent) {
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey key(site.id());
    if (!site.syncRunConfBookmark()) return asEmpty(key, parent);
    return new VeskSynchronizationRunConfigurationOnlineBookmark(
        key, VeskSynchronizationRunBookmark::fromStored(*site.syncRunConfBookmark(), nullptr), parent);
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::retain() {
    if (references_ == std::numeric_limits<qint32>::max()) return false;
    ++references_;
    return true;
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::release() {
    if (references_ <= 0) return false;
    return --references_ == 0;
}

void VeskSynchronizationRunConfigurationOnlineBookmark::queryFavorites(
    QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const {
    if (bookmark_) bookmark_->queryFavorites(list, parent, count);
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::addFavorite(
    const VeskSynchronizationRunConfiguration& configuration) {
    return bookmark_ && bookmark_->addFavorite(configuration);
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::removeFavorite(
    const VeskSynchronizationRunConfiguration& configuration) {
    return bookmark_ && bookmark_->removeFavorite(configuration);
}

int VeskSynchronizationRunConfigurationOnlineBookmark::numFavorites() const {
    return bookmark_ ? bookmark_->numFavorites() : 0;
}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunConfigurationOnlineBookmark::getFavorite(
    int index) const {
    return bookmark_ ? bookmark_->getFavorite(index) : nullptr;
}

void VeskSynchronizationRunConfigurationOnlineBookmark::queryHistories(
    QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent, int count) const {
    if (bookmark_) bookmark_->queryHistories(list, parent, count);
}

void VeskSynchronizationRunConfigurationOnlineBookmark::historyOnUsed(
    const VeskSynchronizationRunConfiguration& configuration, int maxFavorites, int maxHistories) {
    if (bookmark_) bookmark_->historyOnUsed(configuration, nullptr, maxFavorites, maxHistories);
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::addHistory(
    const VeskSynchronizationRunConfiguration& configuration) {
    return bookmark_ && bookmark_->addHistory(configuration);
}

bool VeskSynchronizationRunConfigurationOnlineBookmark::removeHistory(
    const VeskSynchronizationRunConfiguration& configuration) {
    return bookmark_ && bookmark_->removeHistory(configuration);
}

int VeskSynchronizationRunConfigurationOnlineBookmark::numHistories() const {
    return bookmark_ ? bookmark_->numHistories() : 0;
}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunConfigurationOnlineBookmark::getHistory(
    int index) const {
    return bookmark_ ? bookmark_->getHistory(index) : nullptr;
}

void VeskSynchronizationRunConfigurationOnlineBookmark::save(
    const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key,
    const VeskSynchronizationRunConfigurationOnlineBookmark& onlineBookmark) {
    qDebug().noquote() << QStringLiteral("kob::cache::syncrc::syncrc_ol_bmrk::save ") + key.value() +
                              QStringLiteral(" ...");
    if (key.confId().isEmpty()) {
        qDebug() << "kob::cache::syncrc::syncrc_ol_bmrk::save skipped [conf_id_empty].";
        return;
    }
    // One load-change-save under the repository's lock, so that a change
    // another window or client makes at the same time is not lost.
    VeskPersistentLock lock(VeskPersistentUtility::serverConfigurationsPath());
    std::vector<VeskEPServerConfiguration*> sites;
    VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(sites);
    VeskEPServerConfiguration* site = nullptr;
    for (VeskEPServerConfiguration* s : sites) {
        if (s->matchesId(key.confId())) {
            site = s;
            break;
        }
    }
    if (!site) {
        VeskPersistentUtility::deleteServerConfigurations(sites);
        qDebug() << "kob::cache::syncrc::syncrc_ol_bmrk::save skipped [site, conf_null].";
        return;
    }
    if (!onlineBookmark.bookmark()) {
        VeskPersistentUtility::deleteServerConfigurations(sites);
        qDebug() << "kob::cache::syncrc::syncrc_ol_bmrk::save skipped [site, bkmrk_null].";
        return;
    }
    const std::unique_ptr<VeskSynchronizationRunConfigurationBookmark> stored(
        onlineBookmark.bookmark()->toStored(nullptr));
    site->setSyncRunConfBookmark(*stored);
    VeskPersistentUtility::saveServerConfigurations(sites);
    VeskPersistentUtility::deleteServerConfigurations(sites);
    qDebug().noquote() << QStringLiteral("kob::cache::syncrc::syncrc_ol_bmrk::save saved ") + key.value() +
                              QStringLiteral(".");
}
