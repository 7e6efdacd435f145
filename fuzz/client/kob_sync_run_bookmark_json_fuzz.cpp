// The reader of a site's run favorites and histories ("syncRunConfBookmark")
// takes any JSON object without failing; every entry it keeps can be judged
// for a run, and what it writes reads back to the same entries (the
// histories in rank order, which the time of the reading may change).
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "client/sync/VeskSynchronizationRunBookmark.h"
#include "fuzz/KobJsonFuzz.h"

namespace {

QStringList sortedEntries(const QJsonArray& entries) {
    QStringList texts;
    for (const QJsonValue& entry : entries)
        texts.append(QString::fromUtf8(QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact)));
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    QJsonObject in;
    if (!kobfuzz::objectOf(data, size, in)) return 0;
    std::unique_ptr<VeskSynchronizationRunBookmark> first(VeskSynchronizationRunBookmark::fromJson(in, nullptr));
    for (int i = 0; i < first->numFavorites(); ++i) first->getFavorite(i)->isRunnable();
    for (int i = 0; i < first->numHistories(); ++i) first->getHistory(i)->isRunnable();
    const std::unique_ptr<QJsonObject> written(first->toJson());
    std::unique_ptr<VeskSynchronizationRunBookmark> second(VeskSynchronizationRunBookmark::fromJson(*written, nullptr));
    const std::unique_ptr<QJsonObject> again(second->toJson());
    const QString favorites = QStringLiteral("favorites"), histories = QStringLiteral("histories");
    if (again->value(favorites) != written->value(favorites)) abort();
    if (sortedEntries(again->value(histories).toArray()) != sortedEntries(written->value(histories).toArray())) abort();
    return 0;
}
