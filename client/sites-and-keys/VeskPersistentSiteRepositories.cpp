// The key and site repositories of VeskPersistentUtility. They live in this
// layer because they read and make its records.
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadUser | QFileDevice::WriteUser;

// A missing, empty or malformed file reads as an empty object. The caller
// holds a repository's lock.
QJsonValue readArrayValue(const QString& path, const char* key) {
    return QJsonDocument::fromJson(VeskPersistentUtility::loadByteArray(path)).object().value(QLatin1String(key));
}

bool isSitesRepository(const QString& path) {
    const QString repository = VeskPersistentUtility::serverConfigurationsPath();
    return !repository.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(repository).absoluteFilePath();
}

// Only a repository in the configuration folder is locked: a file the user
// chose (an import or an export) gets no lock file beside it, and reading
// a missing one makes no folders.
class RepositoryLock {
public:
    RepositoryLock(const QString& path, bool repository) {
        if (repository) _lock.emplace(path);
    }
    bool wasBusy() const { return _lock && _lock->wasBusy(); }

private:
    std::optional<VeskPersistentLock> _lock;
};

// A repository's unreadable content is kept before it is replaced; an
// export replaces the file the user chose.
bool writeArray(const QString& path, const char* key, const QJsonArray& array, bool repository) {
    const QByteArray bytes = QJsonDocument(QJsonObject{{QLatin1String(key), array}}).toJson(QJsonDocument::Indented);
    const RepositoryLock lock(path, repository);
    if (repository) VeskPersistentUtility::keepUnreadableRepository(path);
    return VeskPersistentUtility::saveByteArray(bytes, path, kOwnerOnly);
}

// Writes the repository again without the password its older form held
// for the site, once the keyring has it (never under the lock of a caller).
void dropStoredPassword(const QString& path, const VeskEPServerConfiguration& site) {
    std::unique_ptr<QJsonObject> written(site.toJsonObject());
    const QJsonValue stored = written->value(QStringLiteral("password"));
    const QString id = site.id();
    VeskPersistentLock::whenUnlocked([path, id, stored] {
        VeskPersistentLock lock(path);
        QJsonObject whole = QJsonDocument::fromJson(VeskPersistentUtility::loadByteArray(path)).object();
        QJsonArray elements = whole.value(QLatin1String("servers")).toArray();
        for (QJsonValueRef e : elements) {
            QJsonObject o = e.toObject();
            if (!e.isObject() || o.value(QLatin1String("id")).toString() != id) continue;
            o.insert(QStringLiteral("password"), stored);
            e = o;
        }
        whole.insert(QStringLiteral("servers"), elements);
        const bool saved = VeskPersistentUtility::saveByteArray(QJsonDocument(whole).toJson(QJsonDocument::Indented),
                                                                path, kOwnerOnly);
        qDebug().nospace() << "kob::prsst::prsst_util::load_sites stored_pw_moved_to_keyring (saved=" << saved << ").";
    });
}

// The loaded sites ask the keyring for their passwords; a password a site
// was read with, from a file written before the keyring, moves into the
// keyring, and the file then keeps the site without it. Nothing here waits
// for the keyring, so a caller may hold the repository's lock.
void takePasswords(const QList<VeskEPServerConfiguration*>& sites, const QString& path) {
    for (VeskEPServerConfiguration* site : sites) {
        site->takePasswordFromKeyring([site = QPointer(site), path] {
            if (site != nullptr) dropStoredPassword(path, *site);
        });
    }
}

bool loadSites(std::vector<VeskEPServerConfiguration*>& sites, const QString& givenPath, QObject* parent, bool strict,
               bool withPasswords) {
    using Utility = VeskPersistentUtility;
    qDebug().nospace() << "kob::prsst::prsst_util::load_sites " << givenPath << " ...";
    QString path = givenPath;
    if (path.isEmpty()) {
        path = Utility::serverConfigurationsPath();
        if (path.isEmpty()) {
            Utility::reportLocationUnknown("load_sites", VeskPersistentUtility::tr("Sites loading failed"));
            return false;
        }
        qDebug().nospace() << "kob::prsst::prsst_util::load_sites path_determined " << path << ".";
    }
    // The repository's sites take their passwords from the keyring; a site
    // file (an import) is read as it is.
    const bool repository = isSitesRepository(path);
    const RepositoryLock lock(path, repository);
    if (lock.wasBusy()) Utility::reportBusy("load_sites", VeskPersistentUtility::tr("Sites loading failed"), path);
    const QJsonValue array = readArrayValue(path, "servers");
    if (array.isArray()) {
        QList<VeskEPServerConfiguration*> taking;
        for (const QJsonValue& e : array.toArray()) {
            if (!e.isObject()) continue;
            const QJsonObject o = e.toObject();
            VeskEPServerConfiguration* site = VeskEPServerConfiguration::fromJsonObject(&o, parent);
            sites.push_back(site);
            // A password the file still holds from before the keyring moves
            // there in any case.
            if (withPasswords || !site->password().isEmpty()) {
                taking.append(site);
            } else {
                site->leavePasswordInKeyring();
            }
        }
        if (repository) takePasswords(taking, path);
    } else if (strict) {
        qDebug() << "kob::prsst::prsst_util::load_sites skipped [not_array_of_server_values].";
        return false;
    }
    qDebug().nospace() << "kob::prsst::prsst_util::load_sites loaded (sites=" << sites.size() << " " << path << ").";
    return true;
}

}  // namespace

bool VeskPersistentUtility::loadKeys(std::vector<VeskEPKey*>& keys, QObject* parent) {
    qDebug() << "kob::prsst::prsst_util::load_keys ...";
    const QString path = keysPath();
    if (path.isEmpty()) {
        reportLocationUnknown("load_keys", tr("Keys loading failed"));
        return false;
    }
    QJsonValue array;
    {
        VeskPersistentLock lock(path);
        array = readArrayValue(path, "keys");
    }
    if (array.isArray()) {
        for (const QJsonValue& e : array.toArray()) {
            if (e.isObject()) {
                const QJsonObject o = e.toObject();
                keys.push_back(VeskEPKey::fromJson(&o, parent));
            }
        }
    }
    qDebug().nospace() << "kob::prsst::prsst_util::load_keys loaded (keys=" << keys.size() << " " << path << ").";
    return true;
}

VeskEPKey* VeskPersistentUtility::findKey(const QString& id, QObject* parent) {
    qDebug().nospace() << "kob::prsst::prsst_util::find_key " << id << " ...";
    std::vector<VeskEPKey*> keys;
    if (!loadKeys(keys, parent)) {
        qDebug() << "kob::prsst::prsst_util::find_key skipped [load_keys_fail].";
        return nullptr;
    }
    VeskEPKey* found = nullptr;
    for (VeskEPKey* key : keys) {
        if (!found && key->matchesId(id)) {
            found = key;
        } else {
            delete key;
        }
    }
    if (found) {
        qDebug() << "kob::prsst::prsst_util::find_key found.";
    } else {
        qDebug() << "kob::prsst::prsst_util::find_key skipped [not_found].";
    }
    return found;
}

bool VeskPersistentUtility::saveKeys(const std::vector<VeskEPKey*>& keys) {
    qDebug().nospace() << "kob::prsst::prsst_util::save_keys (keys=" << keys.size() << ") ...";
    const QString path = keysPath();
    if (path.isEmpty()) {
        reportLocationUnknown("save_keys", tr("Keys saving failed"));
        return false;
    }
    QJsonArray array;
    for (const VeskEPKey* key : keys) {
        std::unique_ptr<QJsonObject> o(key->toJson());
        array.append(*o);
    }
    const bool saved = writeArray(path, "keys", array, true);
    if (!saved) reportSaveFailed("save_keys", tr("Keys saving failed"), path);
    qDebug().nospace() << "kob::prsst::prsst_util::save_keys done (saved=" << saved << " " << path << ").";
    return saved;
}

bool VeskPersistentUtility::loadServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites, QObject* parent) {
    return loadServerConfigurations(sites, QString(), parent, false);
}

bool VeskPersistentUtility::loadServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites,
                                                     const QString& givenPath, QObject* parent, bool strict) {
    return loadSites(sites, givenPath, parent, strict, true);
}

bool VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(std::vector<VeskEPServerConfiguration*>& sites) {
    return loadSites(sites, QString(), nullptr, false, false);
}

bool VeskPersistentUtility::saveServerConfigurations(const std::vector<VeskEPServerConfiguration*>& sites) {
    return saveServerConfigurations(sites, QString());
}

bool VeskPersistentUtility::changeStoredServerConfiguration(
    const QString& id, const std::function<void(VeskEPServerConfiguration&)>& change) {
    if (id.isEmpty()) return false;
    // What another window changes in the list in between is kept.
    VeskPersistentLock lock(serverConfigurationsPath());
    std::vector<VeskEPServerConfiguration*> sites;
    loadServerConfigurationsWithoutPasswords(sites);
    VeskEPServerConfiguration* stored = nullptr;
    for (VeskEPServerConfiguration* site : sites) {
        if (site != nullptr && site->matchesId(id)) {
            stored = site;
            break;
        }
    }
    if (stored != nullptr) {
        change(*stored);
        saveServerConfigurations(sites);
    }
    deleteServerConfigurations(sites);
    return stored != nullptr;
}

bool VeskPersistentUtility::saveServerConfigurations(const std::vector<VeskEPServerConfiguration*>& sites,
                                                     const QString& givenPath) {
    qDebug().nospace() << "kob::prsst::prsst_util::save_sites (sites=" << sites.size() << " " << givenPath << ") ...";
    QString path = givenPath;
    if (path.isEmpty()) {
        path = serverConfigurationsPath();
        if (path.isEmpty()) {
            reportLocationUnknown("save_sites", tr("Sites saving failed"));
            return false;
        }
        qDebug().nospace() << "kob::prsst::prsst_util::save_sites path_determined " << path << ".";
    }
    QJsonArray array;
    QStringList ids;
    for (const VeskEPServerConfiguration* site : sites) {
        std::unique_ptr<QJsonObject> o(site->toJsonObject());
        array.append(*o);
        ids.append(site->id());
    }
    // Saving the repository keeps its sites' passwords in the keyring and
    // forgets those of the sites it no longer holds, their proxy credentials
    // with them; an export touches neither.
    const bool repository = isSitesRepository(path);
    const RepositoryLock lock(path, repository);
    QStringList dropped;
    if (repository) {
        const QJsonValue old = readArrayValue(path, "servers");
        for (const QJsonValue& e : old.toArray()) {
            const QString id = e.toObject().value(QLatin1String("id")).toString();
            if (!id.isEmpty() && !ids.contains(id, Qt::CaseInsensitive) && !dropped.contains(id)) dropped.append(id);
        }
    }
    const bool saved = writeArray(path, "servers", array, repository);
    // An export's caller tells its own failure.
    if (!saved && repository) reportSaveFailed("save_sites", tr("Sites saving failed"), path);
    if (saved && repository) {
        // Neither waits for the keyring: both may run under the lock.
        for (VeskEPServerConfiguration* site : sites) site->putPasswordInKeyring();
        for (const QString& id : dropped) {
            VeskSitePasswordKeyring::removePassword(id);
            VeskSitePasswordKeyring::removePassword(VeskSitePasswordKeyring::proxyCredentialsId(id));
        }
    }
    qDebug().nospace() << "kob::prsst::prsst_util::save_sites done (saved=" << saved << " " << path << ").";
    return saved;
}

void VeskPersistentUtility::deleteServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites) {
    qDebug().nospace() << "kob::prsst::prsst_util::delete_sites (sites=" << sites.size() << ") ...";
    for (VeskEPServerConfiguration* site : sites) {
        delete site;
    }
    sites.clear();
    qDebug() << "kob::prsst::prsst_util::delete_sites done.";
}
