#include "client/shell/VeskBookmark.h"

#include <QDebug>
#include <QJsonArray>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

QString pathOf(const QJsonObject& json) {
    const QJsonValue v = json.value(QLatin1String("path"));
    return v.isString() ? v.toString() : QString();
}

}  // namespace

VeskFavorite::VeskFavorite(const QString& path, QObject* parent) : QObject(parent), path_(path) {}

VeskFavorite* VeskFavorite::fromJson(const QJsonObject& json) {
    return new VeskFavorite(pathOf(json));
}

QJsonObject* VeskFavorite::toJson() const {
    return new QJsonObject{{QStringLiteral("path"), path_}};
}

VeskFavorite* VeskFavorite::createClone(QObject* parent) const {
    return new VeskFavorite(path_, parent);
}

bool VeskFavorite::matches(const QString& path) const {
    return path_.compare(path, Qt::CaseInsensitive) == 0;
}

VeskHistory::VeskHistory(const QString& path, quint32 countUsed, const QDateTime& lastUsed, QObject* parent)
    : QObject(parent), path_(path), countUsed_(countUsed), lastUsed_(lastUsed) {}

VeskHistory* VeskHistory::fromJson(const QJsonObject& json) {
    quint32 count = 0;
    const QJsonValue c = json.value(QLatin1String("countUsed"));
    if (c.isDouble()) {
        const qint64 n = c.toInteger(0);
        // The count saturates at its maximum; a negative count keeps its low bits.
        count = n >= qint64(std::numeric_limits<quint32>::max()) ? std::numeric_limits<quint32>::max() : quint32(n);
    }
    QDateTime last;
    const QJsonValue t = json.value(QLatin1String("lastUsed"));
    // 0, as a history never used is written, reads back as never used: the
    // written form then reads back to itself.
    if (t.isDouble() && t.toInteger(0) != 0) {
        last = QDateTime::fromMSecsSinceEpoch(t.toInteger(0));
    }
    return new VeskHistory(pathOf(json), count, last);
}

QJsonObject* VeskHistory::toJson() const {
    return new QJsonObject{
        {QStringLiteral("path"), path_},
        {QStringLiteral("countUsed"), qint64(countUsed_)},
        {QStringLiteral("lastUsed"), lastUsed_.isValid() ? lastUsed_.toMSecsSinceEpoch() : qint64(0)},
    };
}

VeskHistory* VeskHistory::createClone(QObject* parent) const {
    return new VeskHistory(path_, countUsed_, lastUsed_, parent);
}

bool VeskHistory::matches(const QString& path) const {
    return path_.compare(path, Qt::CaseInsensitive) == 0;
}

void VeskHistory::onUsed() {
    if (countUsed_ < std::numeric_limits<quint32>::max()) {
        ++countUsed_;
    }
    lastUsed_ = QDateTime::currentDateTime();
}

namespace {

constexpr qint64 kDayMs = 86400000;
constexpr qint64 kMonthMs = 30 * kDayMs;

}  // namespace

qint64 VeskHistory::_indexAddedInDay(qint64 ageMs) {
    qint64 added = 64;
    for (qint64 d = 1; d <= ageMs; d *= 2) {
        added -= 2;
    }
    return added;
}

qint64 VeskHistory::_indexAddedOverMonth(qint64 ageMs) {
    return -((ageMs - kMonthMs) / kDayMs);
}

quint32 VeskHistory::indexUsed() const {
    const qint64 age = lastUsed_.isValid() ? lastUsed_.msecsTo(QDateTime::currentDateTime()) : 0;
    qint64 added = 0;
    if (age <= 0) {
        added = 64;
    } else if (age < kDayMs) {
        added = _indexAddedInDay(age);
    } else if (age >= kMonthMs) {
        added = _indexAddedOverMonth(age);
    }
    const qint64 sum = added + qint64(countUsed_);
    if (sum < 0) {
        return 1;
    }
    if (sum > qint64(std::numeric_limits<quint32>::max())) {
        return std::numeric_limits<quint32>::max();
    }
    qDebug() << "kob::cache::his::index" << sum << path_ << "(count=" << countUsed_ << "added=" << added << ").";
    return quint32(sum);
}

VeskBookmark::VeskBookmark(QObject* parent) : QObject(parent) {}

VeskBookmark::~VeskBookmark() {
    qDeleteAll(favorites_);
    qDeleteAll(histories_);
    qDeleteAll(favoritesBackup_);
    qDeleteAll(historiesBackup_);
}

VeskBookmark* VeskBookmark::fromJson(const QJsonObject& json, QObject* parent) {
    auto* b = new VeskBookmark(parent);
    const QJsonValue favorites = json.value(QLatin1String("favorites"));
    if (favorites.isArray()) {
        for (const QJsonValue& e : favorites.toArray()) {
            if (e.isObject()) {
                b->favorites_.append(VeskFavorite::fromJson(e.toObject()));
            }
        }
    }
    const QJsonValue histories = json.value(QLatin1String("histories"));
    if (histories.isArray()) {
        for (const QJsonValue& e : histories.toArray()) {
            if (e.isObject()) {
                b->histories_.append(VeskHistory::fromJson(e.toObject()));
            }
        }
    }
    b->_sortHistories();
    return b;
}

VeskBookmark* VeskBookmark::asEmpty(QObject* parent) {
    return new VeskBookmark(parent);
}

QJsonObject* VeskBookmark::toJson() const {
    QJsonArray favorites;
    for (const VeskFavorite* f : favorites_) {
        std::unique_ptr<QJsonObject> o(f->toJson());
        favorites.append(*o);
    }
    QJsonArray histories;
    for (const VeskHistory* h : histories_) {
        std::unique_ptr<QJsonObject> o(h->toJson());
        histories.append(*o);
    }
    return new QJsonObject{{QStringLiteral("favorites"), favorites}, {QStringLiteral("histories"), histories}};
}

VeskBookmark* VeskBookmark::createClone(QObject* parent) const {
    auto* b = new VeskBookmark(parent);
    for (const VeskFavorite* f : favorites_) {
        b->favorites_.append(f->createClone(b));
    }
    for (const VeskHistory* h : histories_) {
        b->histories_.append(h->createClone(b));
    }
    return b;
}

VeskFavorite* VeskBookmark::getFavorite(int index) const {
    return index >= 0 && index < favorites_.size() ? favorites_[index] : nullptr;
}

VeskHistory* VeskBookmark::getHistory(int index) const {
    return index >= 0 && index < histories_.size() ? histories_[index] : nullptr;
}

void VeskBookmark::_sortHistories() {
    // Each index is taken once per sort, so that the order does not shift
    // with the clock while sorting.
    QList<QPair<quint32, VeskHistory*>> keyed;
    keyed.reserve(histories_.size());
    for (VeskHistory* h : histories_) {
        keyed.append({h->indexUsed(), h});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        return a.second->lastUsed() > b.second->lastUsed();
    });
    for (int i = 0; i < keyed.size(); ++i) {
        histories_[i] = keyed[i].second;
    }
}

bool VeskBookmark::_findPath(const QList<QString>& paths, const QString& path) {
    return std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return !p.isEmpty() && p == path; });
}

int VeskBookmark::_findFavorite(const QString& path) const {
    for (int i = 0; i < favorites_.size(); ++i) {
        if (favorites_[i]->matches(path)) {
            return i;
        }
    }
    return -1;
}

int VeskBookmark::_findHistory(const QString& path) const {
    for (int i = 0; i < histories_.size(); ++i) {
        if (histories_[i]->matches(path)) {
            return i;
        }
    }
    return -1;
}

void VeskBookmark::_queryFavorites(QList<QString>& out, const QList<QString>& excluded, int max,
                                   QSet<QString>& given) const {
    int n = 0;
    for (const VeskFavorite* f : favorites_) {
        if (_findPath(excluded, f->path()) || given.contains(f->path())) {
            continue;
        }
        if (max >= 0 && n >= max) {
            break;
        }
        out.append(f->path());
        given.insert(f->path());
        ++n;
    }
}

void VeskBookmark::_queryHistories(QList<QString>& out, const QList<QString>& excluded, int max,
                                   QSet<QString>& given) const {
    int n = 0;
    for (const VeskHistory* h : histories_) {
        if (_findPath(excluded, h->path()) || given.contains(h->path())) {
            continue;
        }
        if (max >= 0 && n >= max) {
            break;
        }
        out.append(h->path());
        given.insert(h->path());
        ++n;
    }
}

void VeskBookmark::query(QList<QString>& out, const QList<QString>& excluded, int maxFavorites,
                         int maxHistories) const {
    QSet<QString> given;
    _queryFavorites(out, excluded, maxFavorites, given);
    _queryHistories(out, excluded, maxHistories, given);
}

void VeskBookmark::queryFavorites(QList<QString>& out, const QList<QString>& excluded, int maxFavorites) const {
    QSet<QString> given;
    _queryFavorites(out, excluded, maxFavorites, given);
}

void VeskBookmark::queryHistories(QList<QString>& out, const QList<QString>& excluded, int maxHistories) const {
    QSet<QString> given;
    _queryHistories(out, excluded, maxHistories, given);
}

bool VeskBookmark::addFavorite(const QString& path) {
    if (_findFavorite(path) >= 0) {
        return false;
    }
    favorites_.append(new VeskFavorite(path));
    return true;
}

bool VeskBookmark::removeFavorite(const QString& path) {
    const int i = _findFavorite(path);
    if (i < 0) {
        return false;
    }
    delete favorites_.takeAt(i);
    return true;
}

bool VeskBookmark::moveUpFavorite(const QString& path) {
    const int i = _findFavorite(path);
    if (i <= 0) {
        return false;
    }
    favorites_.swapItemsAt(i, i - 1);
    return true;
}

bool VeskBookmark::moveDownFavorite(const QString& path) {
    const int i = _findFavorite(path);
    if (i < 0 || i + 1 >= favorites_.size()) {
        return false;
    }
    favorites_.swapItemsAt(i, i + 1);
    return true;
}

void VeskBookmark::historyOnUsed(const QString& path, int maxFavorites, int maxHistories) {
    int i = _findHistory(path);
    if (i < 0) {
        histories_.append(new VeskHistory(path, 0, QDateTime()));
        i = int(histories_.size()) - 1;
    }
    histories_[i]->onUsed();
    _sortHistories();
    if (maxHistories < 0) {
        qDebug("no removing histories since they are usable unlimited.");
        return;
    }
    qint64 limit = maxHistories;
    if (maxFavorites < 0) {
        limit += maxFavorites;
    }
    if (limit < 0) {
        qDebug("no removing histories since the limitation is overflow.");
        return;
    }
    qDebug().nospace() << "Checking to remove some histories by max=" << limit << ", maxHistories=" << maxHistories
                       << ", maxFavorites=" << maxFavorites << ".";
    while (histories_.size() > limit) {
        VeskHistory* h = histories_.takeLast();
        qDebug() << "history removed" << h->path();
        delete h;
    }
}

bool VeskBookmark::addHistory(const QString& path) {
    if (_findHistory(path) >= 0) {
        return false;
    }
    histories_.append(new VeskHistory(path, 0, QDateTime()));
    return true;
}

bool VeskBookmark::removeHistory(const QString& path) {
    const int i = _findHistory(path);
    if (i < 0) {
        return false;
    }
    delete histories_.takeAt(i);
    return true;
}

void VeskBookmark::backup() {
    qDebug("kob::cache::bmrk::backup fav %d his %d ...", int(favorites_.size()), int(histories_.size()));
    qDeleteAll(favoritesBackup_);
    favoritesBackup_.clear();
    qDeleteAll(historiesBackup_);
    historiesBackup_.clear();
    for (const VeskFavorite* f : favorites_) {
        favoritesBackup_.append(f->createClone(nullptr));
    }
    for (const VeskHistory* h : histories_) {
        historiesBackup_.append(h->createClone(nullptr));
    }
    qDebug("kob::cache::bmrk::backup done (fav_bk %d his_bk %d).", int(favoritesBackup_.size()),
           int(historiesBackup_.size()));
}

void VeskBookmark::restore() {
    qDebug("kob::cache::bmrk::restore fav %d his %d  ...", int(favorites_.size()), int(histories_.size()));
    qDeleteAll(favorites_);
    qDeleteAll(histories_);
    favorites_ = std::exchange(favoritesBackup_, {});
    histories_ = std::exchange(historiesBackup_, {});
    qDebug("kob::cache::bmrk::restore done (fav %d his %d).", int(favorites_.size()), int(histories_.size()));
}

void VeskBookmark::clearBackup() {
    qDebug("kob::cache::bmrk::clear_backup ...");
    qDeleteAll(favoritesBackup_);
    favoritesBackup_.clear();
    qDeleteAll(historiesBackup_);
    historiesBackup_.clear();
    qDebug("kob::cache::bmrk::clear_backup done (fav_bk %d his_bk %d).", int(favoritesBackup_.size()),
           int(historiesBackup_.size()));
}
