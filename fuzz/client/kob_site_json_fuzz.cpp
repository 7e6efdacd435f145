// The site reader takes any JSON object, alone or as the repository's
// content, without failing; what it writes reads back to the same site, but
// for the password, which lives in the keyring and never in the JSON form.
#include <QFile>
#include <cstdlib>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "fuzz/KobJsonFuzz.h"

namespace {

QJsonObject withoutPassword(const VeskEPServerConfiguration& site) {
    std::unique_ptr<QJsonObject> o(site.toJsonObject());
    o->remove(QStringLiteral("password"));
    return *o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    // The repository reader over the raw input.
    {
        QFile f(VeskPersistentUtility::serverConfigurationsPath());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(reinterpret_cast<const char*>(data), qint64(size));
            f.close();
            std::vector<VeskEPServerConfiguration*> sites;
            VeskPersistentUtility::loadServerConfigurations(sites, nullptr);
            VeskPersistentUtility::deleteServerConfigurations(sites);
        }
    }
    QJsonObject in;
    if (!kobfuzz::objectOf(data, size, in)) return 0;
    std::unique_ptr<VeskEPServerConfiguration> first(VeskEPServerConfiguration::fromJsonObject(&in, nullptr));
    std::unique_ptr<QJsonObject> written(first->toJsonObject());
    std::unique_ptr<VeskEPServerConfiguration> second(
        VeskEPServerConfiguration::fromJsonObject(written.get(), nullptr));
    if (withoutPassword(*second) != withoutPassword(*first)) abort();
    if (!second->password().isEmpty()) abort();
    return 0;
}
