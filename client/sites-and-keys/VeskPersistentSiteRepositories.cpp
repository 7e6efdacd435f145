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

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadUser | QFileDevice::WriteUser;

// A missing, empty or malformed file reads as an empty object.
QJsonValue readArrayValue(const QString& path, const char* key) {
    QByteArray bytes;
    {
        VeskPersistentLock lock(path);
        bytes = VeskPersistentUtility::loadByteArray(path);
    }
    return QJsonDocument::fromJson(bytes).object().value(QLatin1String(key));
}

bool isSitesRepository(const QString& path) {
    const QString repository = VeskPersistentUtility::serverConfigurationsPath();
    return !repository.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(repository).absoluteFilePath();
}

// A repository's unreadable content is kept before it is replaced; an
// export replaces the file the user chose.
bool writeArray(const QString& path, const char* key, const QJsonArray& array, bool repository) {
    const QByteArray bytes = QJsonDocument(QJsonObject{{QLatin1String(key), array}}).toJson(QJsonDocument::Indented);
    VeskPersistentLock lock(path);
    if (repository) VeskPersistentUtility::keepUnreadableRepository(path);
    return VeskPersistentUtility::saveByteArray(bytes, path, kOwnerOnly);
}

// The loaded sites that still exist take their passwords from the keyring
// (never under the repository's lock: the keyring may take seconds). A
// password a site was read with, from a file written before the keyring,
// moves into the keyring, and the file then keeps the site without it.
void takePasswords(const QList<QPointer<VeskEPServerConfiguration>>& sites, const QString& path) {
    QHash<QString, QJsonValue> moved;
    for (VeskEPServerConfiguration* site : sites) {
        if (site != nullptr && site->takePasswordFromKeyring()) {
            std::unique_ptr<QJsonObject> written(site->toJsonObject());
            moved.insert(site->id(), written->value(QStringLiteral("password")));
        }
    }
    if (moved.isEmpty()) return;
    VeskPersistentLock lock(path);
    QJsonObject whole = QJsonDocument::fromJson(VeskPersistentUtility::loadByteArray(path)).object();
    QJsonArray elements = whole.value(QLatin1String("servers")).toArray();
    for (QJsonValueRef e : elements) {
        QJsonObject o = e.toObject();
        const QString id = o.value(QLatin1String("id")).toString();
        if (!e.isObject() || !moved.contains(id)) continue;
        o.insert(QStringLiteral("password"), moved.value(id));
        e = o;
    }
    whole.insert(QStringLiteral("servers"), elements);
    const bool saved =
        VeskPersistentUtility::saveByteArray(QJsonDocument(whole).toJson(QJsonDocument::Indented), path, kOwnerOnly);
    qDebug().nospace() << "kob::prsst::prsst_util::load_sites stored_pws_moved_to_keyring (saved=" << saved << ").";
}

bool loadSites(std::vector<VeskEPServerConfiguration*>& sites, const QString& givenPath, QObject* parent, bool strict,
               bool withPasswords) {
    using Utility = VeskPersistentUtility;
    qDebug().nospace() << "kob::prsst::prsst_util::load_sites " << givenPath << " ...";
    QString path = givenPath;
    if (path.isEmpty()) {
        path = Utility::serverConfigurationsPath();
        if (path.isEmpty()) {
            Utility::reportLocationUnknown("load_sites", Utility::tr("Sites loading failed"));
            return false;
        }
        qDebug().nospace() << "kob::prsst::prsst_util::load_sites path_determined " << path << ".";
    }
    // The repository's sites take their passwords from the keyring once the
    // lock is let go, but for a caller that holds the lock itself (to merge
    // the list with its own); a site file (an import) is read as it is.
    const bool repository = isSitesRepository(path);
    const bool callerLocked = VeskPersistentLock::isHeldByThisThread();
    VeskPersistentLock lock(path);
    if (repository && lock.wasBusy()) Utility::reportBusy("load_sites", Utility::tr("Sites loading failed"), path);
    const QJsonValue array = readArrayValue(path, "servers");
    if (array.isArray()) {
        QList<QPointer<VeskEPServerConfiguration>> taking;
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
        if (repository && !taking.isEmpty()) {
            if (callerLocked) {
                takePasswords(taking, path);
            } else {
                VeskPersistentLock::whenUnlocked([taking, path] { takePasswords(taking, path); });
            }
        }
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
    const QJsonValue array = readArrayValue(path, "keys");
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
    // forgets those of the sites it no longer holds; an export touches
    // neither.
    const bool repository = isSitesRepository(path);
    VeskPersistentLock lock(path);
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
        const QList<QPointer<VeskEPServerConfiguration>> putting(sites.begin(), sites.end());
        VeskPersistentLock::whenUnlocked([putting, dropped] {
            for (VeskEPServerConfiguration* site : putting) {
                if (site != nullptr) site->putPasswordInKeyring();
            }
            for (const QString& id : dropped) VeskSitePasswordKeyring::removePassword(id);
        });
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
