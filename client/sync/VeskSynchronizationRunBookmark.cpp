#include "client/sync/VeskSynchronizationRunBookmark.h"

#include <QDebug>
#include <QJsonArray>
#include <algorithm>
#include <memory>

#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

VeskSynchronizationRunBookmark::VeskSynchronizationRunBookmark(QObject* parent) : QObject(parent) {}

VeskSynchronizationRunBookmark::~VeskSynchronizationRunBookmark() {
    _clearFavorites();
    _clearHistories();
}

VeskSynchronizationRunBookmark* VeskSynchronizationRunBookmark::fromJson(const QJsonObject& json, QObject* parent) {
    auto* bookmark = new VeskSynchronizationRunBookmark(parent);
    const QJsonValue favorites = json.value(QStringLiteral("favorites"));
    if (favorites.isArray()) {
        for (const QJsonValue& v : favorites.toArray()) {
            if (!v.isObject()) continue;
            if (bookmark->favorites_.size() >= MAX_ENTRIES_) {
                qDebug() << "kob::cache::syncrc_bmrk::load_fav skipped [too_many].";
                break;
            }
            auto* favorite = VeskSynchronizationRunConfigurationFavorite::fromJson(v.toObject(), nullptr);
            favorite->setParent(bookmark);
            bookmark->favorites_.append(favorite);
        }
    }
    qDebug() << "kob::cache::syncrc_bmrk::load_his ...";
    const QJsonValue histories = json.value(QStringLiteral("histories"));
    if (!histories.isArray()) {
        qDebug() << "kob::cache::syncrc_bmrk::load_his skipped [not_array].";
        return bookmark;
    }
    for (const QJsonValue& v : histories.toArray()) {
        if (!v.isObject()) continue;
        if (bookmark->histories_.size() >= MAX_ENTRIES_) {
            qDebug() << "kob::cache::syncrc_bmrk::load_his skipped [too_many].";
            break;
        }
        VeskSynchronizationRunConfigurationHistory* history =
            VeskSynchronizationRunConfigurationHistory::fromJson(v.toObject(), nullptr);
        if (!history) continue;
        history->setParent(bookmark);
        bookmark->histories_.append(history);
    }
    bookmark->_sortHistories();
    qDebug("kob::cache::syncrc_bmrk::load_his done (num=%d).", bookmark->numHistories());
    return bookmark;
}

VeskSynchronizationRunBookmark* VeskSynchronizationRunBookmark::fromStored(
    const VeskSynchronizationRunConfigurationBookmark& stored, QObject* parent) {
    const std::unique_ptr<QJsonObject> json(stored.toJson());
    return fromJson(*json, parent);
}

VeskSynchronizationRunBookmark* VeskSynchronizationRunBookmark::asEmpty(QObject* parent) {
    return new VeskSynchronizationRunBookmark(parent);
}

VeskSynchronizationRunBookmark* VeskSynchronizationRunBookmark::createClone(QObject* parent) const {
    auto* bookmark = new VeskSynchronizationRunBookmark(parent);
    bookmark->_m_dup(*this);
    return bookmark;
}

QJsonObject* VeskSynchronizationRunBookmark::toJson() const {
    QJsonArray favorites, histories;
    for (const auto* favorite : favorites_) {
        const std::unique_ptr<QJsonObject> o(favorite->toJson());
        favorites.append(*o);
    }
    for (const auto* history : histories_) {
        const std::unique_ptr<QJsonObject> o(history->toJson());
        histories.append(*o);
    }
    auto* json = new QJsonObject();
    json->insert(QStringLiteral("favorites"), favorites);
    json->insert(QStringLiteral("histories"), histories);
    return json;
}

VeskSynchronizationRunConfigurationBookmark* VeskSynchronizationRunBookmark::toStored(QObject* parent) const {
    const std::unique_ptr<QJsonObject> json(toJson());
    return VeskSynchronizationRunConfigurationBookmark::fromJson(*json, parent);
}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunBookmark::getFavorite(int index) const {
    return index >= 0 && index < favorites_.size() ? favorites_[index] : nullptr;
}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunBookmark::getHistory(int index) const {
    return index >= 0 && index < histories_.size() ? histories_[index] : nullptr;
}

namespace {

template <typename Entry>
void queryClones(const QList<Entry*>& entries, QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent,
                 int count) {
    for (int i = 0; i < entries.size() && (count < 0 || i < count); ++i) list.append(entries[i]->createClone(parent));
}

template <typename Entry>
int findIn(const QList<Entry*>& entries, const VeskSynchronizationRunConfiguration& configuration, Entry** found) {
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i]->matches(configuration)) {
            if (found) *found = entries[i];
            return i;
        }
    }
    return int(entries.size());
}

}  // namespace

void VeskSynchronizationRunBookmark::queryFavorites(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent,
                                                    int count) const {
    queryClones(favorites_, list, parent, count);
}

void VeskSynchronizationRunBookmark::queryHistories(QList<VeskSynchronizationRunConfiguration*>& list, QObject* parent,
                                                    int count) const {
    queryClones(histories_, list, parent, count);
}

int VeskSynchronizationRunBookmark::_findFavorite(const VeskSynchronizationRunConfiguration& configuration,
                                                  VeskSynchronizationRunConfigurationFavorite** found) const {
    return findIn(favorites_, configuration, found);
}

int VeskSynchronizationRunBookmark::_findHistory(const VeskSynchronizationRunConfiguration& configuration,
                                                 VeskSynchronizationRunConfigurationHistory** found) const {
    return findIn(histories_, configuration, found);
}

bool VeskSynchronizationRunBookmark::addFavorite(const VeskSynchronizationRunConfiguration& configuration) {
    if (_findFavorite(configuration) < numFavorites()) return false;
    favorites_.append(VeskSynchronizationRunConfigurationFavorite::createInstance(configuration, this));
    return true;
}

bool VeskSynchronizationRunBookmark::addHistory(const VeskSynchronizationRunConfiguration& configuration) {
    if (_findHistory(configuration) < numHistories()) return false;
    histories_.append(VeskSynchronizationRunConfigurationHistory::createInstance(configuration, this));
    return true;
}

bool VeskSynchronizationRunBookmark::removeFavorite(const VeskSynchronizationRunConfiguration& configuration) {
    const int at = _findFavorite(configuration);
    if (at >= numFavorites()) return false;
    VeskSynchronizationRunConfigurationFavorite* favorite = favorites_.takeAt(at);
    favorite->setParent(nullptr);
    qDebug() << "kob::cache::syncrc_bmrk::remove_fav delete_obj ...";
    delete favorite;
    return true;
}

bool VeskSynchronizationRunBookmark::removeHistory(const VeskSynchronizationRunConfiguration& configuration) {
    const int at = _findHistory(configuration);
    if (at >= numHistories()) return false;
    VeskSynchronizationRunConfigurationHistory* history = histories_.takeAt(at);
    history->setParent(nullptr);
    delete history;
    return true;
}

void VeskSynchronizationRunBookmark::historyOnUsed(const VeskSynchronizationRunConfiguration& configuration, QObject*,
                                                   int maxFavorites, int maxHistories) {
    VeskSynchronizationRunConfigurationHistory* used = nullptr;
    if (_findHistory(configuration, &used) >= numHistories()) {
        used = VeskSynchronizationRunConfigurationHistory::createInstance(configuration, this);
        histories_.append(used);
    }
    used->onUsed();
    _sortHistories();
    if (maxHistories < 0) {
        qDebug() << "no removing histories since they are usable unlimited.";
        return;
    }
    const qint64 keep = qint64(maxHistories) + (maxFavorites < 0 ? maxFavorites : 0);
    if (keep < 0) {
        qDebug() << "no removing histories since the limitation is overflow.";
        return;
    }
    qDebug("Checking to remove some histories by max=%lld, maxHistories=%d, maxFavorites=%d.",
           static_cast<long long>(keep), maxHistories, maxFavorites);
    while (histories_.size() > keep) {
        VeskSynchronizationRunConfigurationHistory* history = histories_.takeLast();
        history->setParent(nullptr);
        delete history;
    }
}

void VeskSynchronizationRunBookmark::_sortHistories(const QDateTime& now) {
    // One time for the whole sort, so that the order stays consistent while
    // the clock moves.
    const QDateTime at = now.isNull() ? QDateTime::currentDateTime() : now;
    std::stable_sort(histories_.begin(), histories_.end(),
                     [&at](const VeskSynchronizationRunConfigurationHistory* a,
                           const VeskSynchronizationRunConfigurationHistory* b) {
                         const quint32 ia = a->indexUsed(at), ib = b->indexUsed(at);
                         if (ia != ib) return ia > ib;
                         return a->lastUsed() > b->lastUsed();
                     });
}

void VeskSynchronizationRunBookmark::_clearFavorites() {
    const auto entries = std::exchange(favorites_, {});
    qDeleteAll(entries);
}

void VeskSynchronizationRunBookmark::_clearHistories() {
    const auto entries = std::exchange(histories_, {});
    qDeleteAll(entries);
}

void VeskSynchronizationRunBookmark::_m_dup(const VeskSynchronizationRunBookmark& other) {
    if (&other == this) return;
    for (const auto* favorite : other.favorites_) favorites_.append(favorite->createClone(this));
    for (const auto* history : other.histories_) histories_.append(history->createClone(this));
}
