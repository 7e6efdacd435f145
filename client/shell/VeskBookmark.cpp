#include "client/shell/VeskBookmark.h"

#include <QJsonArray>
#include <limits>
#include <memory>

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
    if (t.isDouble()) {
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

VeskBookmark::VeskBookmark(QObject* parent) : QObject(parent) {}

VeskBookmark::~VeskBookmark() {
    qDeleteAll(favorites_);
    qDeleteAll(histories_);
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
