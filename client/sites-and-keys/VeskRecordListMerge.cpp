#include "client/sites-and-keys/VeskRecordListMerge.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include "client/shell/VeskPersistentUtility.h"

namespace {

QString keyOf(const QString& id) {
    return id.toCaseFolded();
}

}  // namespace

QByteArray VeskRecordListMerge::digest(const QByteArray& form) {
    return QCryptographicHash::hash(form, QCryptographicHash::Sha256);
}

std::vector<VeskRecordListMerge::Row> VeskRecordListMerge::merge(const Forms& loaded, const Forms& own,
                                                                 const Forms& disk) {
    QHash<QString, QByteArray> loadedDigests;
    for (const Form& form : loaded) {
        const QString key = keyOf(form.id);
        if (!loadedDigests.contains(key)) loadedDigests.insert(key, form.digest);
    }
    // The window's records of each id not yet placed, in the window's order.
    QHash<QString, QList<int>> unplaced;
    std::vector<bool> changed(own.size());
    std::vector<bool> placed(own.size());
    for (size_t j = 0; j < own.size(); ++j) {
        const QString key = keyOf(own[j].id);
        const auto was = loadedDigests.constFind(key);
        changed[j] = was == loadedDigests.constEnd() || *was != own[j].digest;
        unplaced[key].append(int(j));
    }
    std::vector<Row> rows;
    for (size_t i = 0; i < disk.size(); ++i) {
        const QString key = keyOf(disk[i].id);
        const auto mine = unplaced.find(key);
        if (mine != unplaced.end() && !mine->isEmpty()) {
            const int j = mine->takeFirst();
            placed[size_t(j)] = true;
            const bool ownShown = changed[size_t(j)] || own[size_t(j)].digest == disk[i].digest;
            rows.push_back(Row{ownShown ? j : -1, int(i)});
        } else if (!loadedDigests.contains(key)) {
            rows.push_back(Row{-1, int(i)});
        }
        // Otherwise the window deleted it.
    }
    for (size_t j = 0; j < own.size(); ++j) {
        // An unchanged record the file no longer holds was deleted there.
        if (!placed[j] && changed[j]) rows.push_back(Row{int(j), -1, loadedDigests.contains(keyOf(own[j].id))});
    }
    return rows;
}

bool VeskRecordListMerge::holdsList(const QString& path, const char* key) {
    const QByteArray bytes = VeskPersistentUtility::loadByteArray(path);
    return QJsonDocument::fromJson(bytes).object().value(QLatin1String(key)).isArray();
}
