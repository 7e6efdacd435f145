// The keys' repository file (key.repo.json) is read at every start and may
// have been written by any program: read as a whole, it gives the stored
// keys it holds without failing, and what is saved of them reads back to the
// same keys.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdlib>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "fuzz/KobJsonFuzz.h"

namespace {

std::vector<std::unique_ptr<VeskEPKey>> loaded() {
    std::vector<VeskEPKey*> keys;
    if (!VeskPersistentUtility::loadKeys(keys, nullptr)) abort();
    return std::vector<std::unique_ptr<VeskEPKey>>(keys.begin(), keys.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    const QString path = VeskPersistentUtility::keysPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) abort();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        abort();
    }
    file.close();
    const auto first = loaded();
    std::vector<VeskEPKey*> saving;
    for (const auto& key : first) saving.push_back(key.get());
    if (!VeskPersistentUtility::saveKeys(saving)) abort();
    const auto second = loaded();
    if (second.size() != first.size()) abort();
    for (size_t i = 0; i < first.size(); ++i) {
        const std::unique_ptr<QJsonObject> a(first[i]->toJson()), b(second[i]->toJson());
        if (*a != *b) abort();
    }
    return 0;
}
