#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <memory>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

const QString VeskEPServerConfigurationTableModel::ICON_NEW_SITE_ = QStringLiteral(":icons/NewSite.svg");
const QString VeskEPServerConfigurationTableModel::ICON_SITE_SECURE_ = QStringLiteral(":icons/SiteSecure.svg");
const QString VeskEPServerConfigurationTableModel::ICON_SITE_ = QStringLiteral(":icons/Site.svg");

namespace {

constexpr unsigned kLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;

// Owns the records of a temporary list that nobody else holds.
struct SiteList {
    std::vector<VeskEPServerConfiguration*> sites;
    ~SiteList() { VeskPersistentUtility::deleteServerConfigurations(sites); }
};

// The password lives in the keyring; the JSON form holds an obscured empty
// text in its place, which differs at each writing. A password changed since
// the keyring's stands for it, so that a change of it is an edit too, and
// the keyring's answer arriving after the load is none.
VeskRecordListMerge::Forms formsOf(const std::vector<VeskEPServerConfiguration*>& sites) {
    VeskRecordListMerge::Forms forms;
    for (const VeskEPServerConfiguration* site : sites) {
        std::unique_ptr<QJsonObject> o(site->toJsonObject());
        o->remove(QStringLiteral("password"));
        QByteArray form = QJsonDocument(*o).toJson(QJsonDocument::Compact);
        if (site->passwordChangedSinceKeyring()) form.append('\0').append(site->password().toUtf8());
        forms.push_back({site->id(), VeskRecordListMerge::digest(form)});
    }
    return forms;
}

}  // namespace

VeskEPServerConfigurationTableModel::VeskEPServerConfigurationTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// The records are children: the QObject part frees them.
VeskEPServerConfigurationTableModel::~VeskEPServerConfigurationTableModel() = default;

VeskEPServerConfiguration* VeskEPServerConfigurationTableModel::copyWithBookmarks(
    const VeskEPServerConfiguration& site) {
    VeskEPServerConfiguration* copy = site.createClone();
    if (site.localBookmark()) copy->setLocalBookmark(*site.localBookmark());
    if (site.remoteBookmark()) copy->setRemoteBookmark(*site.remoteBookmark());
    if (site.syncRunConfBookmark()) copy->setSyncRunConfBookmark(*site.syncRunConfBookmark());
    return copy;
}

VeskEPServerConfiguration* VeskEPServerConfigurationTableModel::siteAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<VeskEPServerConfiguration*>(index.internalPointer()) : nullptr;
}

bool VeskEPServerConfigurationTableModel::isRealSite(const VeskEPServerConfiguration* site) {
    return site != nullptr && !site->isEmpty();
}

QModelIndex VeskEPServerConfigurationTableModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent) || sites_[size_t(row)] == nullptr) {
        return QModelIndex();
    }
    return createIndex(row, column, sites_[size_t(row)]);
}

QModelIndex VeskEPServerConfigurationTableModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskEPServerConfigurationTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(sites_.size());
}

int VeskEPServerConfigurationTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant VeskEPServerConfigurationTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= 3) {
        return QVariant();
    }
    const VeskEPServerConfiguration* site = sites_[size_t(index.row())];
    if (site == nullptr) {
        return QVariant();
    }
    switch (role) {
        case Qt::DecorationRole:
            if (site->isEmpty()) return ICON_NEW_SITE_;
            return site->matchesEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_) ? ICON_SITE_SECURE_
                                                                                            : ICON_SITE_;
        case Qt::DisplayRole:
            if (index.column() != 0) return QVariant();
            emit rowHeightUpdateRequested(index);
            return site->toOutline();
        case Qt::TextAlignmentRole:
            if (index.column() != 0) return QVariant();
            return kLeftVCenter;
        default:
            return QVariant();
    }
}

QVariant VeskEPServerConfigurationTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Vertical) return section + 1;
        return section == 0 ? QVariant(tr("Sites")) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && section == 0) {
        return kLeftVCenter;
    }
    return QVariant();
}

// A view set before the list was loaded learns of the rows too.
void VeskEPServerConfigurationTableModel::load() {
    beginResetModel();
    loadSites();
    endResetModel();
}

void VeskEPServerConfigurationTableModel::loadSites() {
    VeskPersistentUtility::loadServerConfigurations(sites_, this);
    loaded_ = formsOf(sites_);
    if (sites_.empty()) {
        sites_.push_back(VeskEPServerConfiguration::asEmpty(this));
    }
}

bool VeskEPServerConfigurationTableModel::save() {
    std::vector<VeskEPServerConfiguration*> own;
    for (VeskEPServerConfiguration* site : sites_) {
        if (site) own.push_back(site);
    }
    const QString path = VeskPersistentUtility::serverConfigurationsPath();
    if (path.isEmpty()) return VeskPersistentUtility::saveServerConfigurations(own);  // tells the failure
    using Site = VeskEPServerConfiguration;
    VeskPersistentLock lock(path);
    // The keyring items of the sites this window deleted go with them; the
    // other sites read now keep theirs.
    const auto saved = VeskRecordListMerge::save<Site>(
        path, "servers", loaded_, own, this,
        [](std::vector<Site*>& read, QObject* parent) {
            VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(read);
            for (Site* site : read) {
                site->setParent(parent);
                // The password this process knows for the site, else the
                // keyring's once it answers.
                if (const auto known = VeskSitePasswordKeyring::known(site->id())) {
                    site->takePasswordReadBefore(*known);
                } else {
                    site->takePasswordFromKeyring();
                }
            }
        },
        [](const std::vector<Site*>& merged) { return VeskPersistentUtility::saveServerConfigurations(merged); },
        formsOf);
    if (!saved.saved) return false;
    // The write has put the changed passwords into the keyring: the forms
    // read last are the merged records' as they stand now.
    loaded_ = formsOf(saved.merged);
    for (const VeskRecordListMerge::Row& row : saved.rows) {
        // A site this window edited and another deleted (its keyring item
        // with it) comes back with its password.
        if (row.returned) own[size_t(row.own)]->takePasswordFromKeyring();
    }
    const std::vector<Site*>& merged = saved.merged;
    if (merged != own) {
        beginResetModel();
        for (VeskEPServerConfiguration* site : own) {
            if (std::find(merged.begin(), merged.end(), site) == merged.end()) site->deleteLater();
        }
        sites_ = merged;
        if (sites_.empty()) sites_.push_back(VeskEPServerConfiguration::asEmpty(this));
        endResetModel();
    }
    return true;
}

void VeskEPServerConfigurationTableModel::reload() {
    beginResetModel();
    for (VeskEPServerConfiguration* site : sites_) {
        if (site) {
            site->setParent(nullptr);
            delete site;
        }
    }
    sites_.clear();
    loadSites();
    endResetModel();
}

void VeskEPServerConfigurationTableModel::addItem(const QModelIndex& parent, VeskEPServerConfiguration* site) {
    const int row = rowCount();
    beginInsertRows(parent, row, row);
    sites_.push_back(site);
    endInsertRows();
}

void VeskEPServerConfigurationTableModel::updateItem(const QModelIndex& index) {
    emit dataChanged(index, index);
}

bool VeskEPServerConfigurationTableModel::removeFirst(const VeskEPServerConfiguration* site) {
    for (auto it = sites_.begin(); it != sites_.end(); ++it) {
        if (*it == site) {
            sites_.erase(it);
            return true;
        }
    }
    return false;
}

void VeskEPServerConfigurationTableModel::deleteItems(const QModelIndex&, const QModelIndexList& indexes) {
    if (indexes.isEmpty()) {
        return;
    }
    beginResetModel();
    for (const QModelIndex& index : indexes) {
        auto* site = siteAt(index);
        if (isRealSite(site) && removeFirst(site)) {
            site->deleteLater();
        }
    }
    endResetModel();
}

void VeskEPServerConfigurationTableModel::deleteItem(const QModelIndex& parent, const QModelIndex& index) {
    auto* site = siteAt(index);
    if (!isRealSite(site)) {
        return;
    }
    beginRemoveRows(parent, index.row(), index.row());
    if (removeFirst(site)) site->deleteLater();
    endRemoveRows();
}

void VeskEPServerConfigurationTableModel::_deleteItem(const QModelIndex& index) {
    auto* site = siteAt(index);
    if (isRealSite(site) && removeFirst(site)) {
        site->deleteLater();
    }
}

VeskEPServerConfiguration* VeskEPServerConfigurationTableModel::_find(const QString& id) const {
    for (VeskEPServerConfiguration* site : sites_) {
        if (site && site->matchesId(id)) return site;
    }
    return nullptr;
}

VeskEPServerConfiguration* VeskEPServerConfigurationTableModel::_findByName(const QString& name) const {
    for (VeskEPServerConfiguration* site : sites_) {
        if (site && site->matchesName(name)) return site;
    }
    return nullptr;
}

QString VeskEPServerConfigurationTableModel::_determinUniqueConfName(const QString& name) const {
    if (_findByName(name) == nullptr) {
        return name;
    }
    for (int n = 1;; ++n) {
        const QString candidate = name + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (_findByName(candidate) == nullptr) return candidate;
    }
}

QStringList VeskEPServerConfigurationTableModel::weakSettings(const VeskEPServerConfiguration& site) {
    QStringList findings;
    const QString name = site.name().isEmpty() ? site.host() : site.name();
    if (site.wssIgnoreServerCertificate()) {
        findings << tr("%1: the server certificate is not validated.").arg(name);
    }
    if (site.matchesEncryptionSpec(VeskEPServerConfiguration::ESPEC_PLAIN_)) {
        findings << tr("%1: sessions are not encrypted (plain only).").arg(name);
    }
    return findings;
}

VeskEPServerConfigurationTableModel::ImportResult VeskEPServerConfigurationTableModel::_import(
    const QString& path, const WeakSettingsConfirmer& confirm) {
    qDebug().nospace() << "kob::login::site_model::import " << path << " ...";
    SiteList read;
    if (!VeskPersistentUtility::loadServerConfigurations(read.sites, path, nullptr, true)) {
        qInfo() << "kob::login::site_model::import failed [unreadable].";
        return ImportResult::Failed;
    }
    std::vector<VeskEPServerConfiguration*> taken;
    QStringList findings;
    for (VeskEPServerConfiguration* site : read.sites) {
        if (site == nullptr || site->id().isEmpty()) continue;
        taken.push_back(site);
        findings << weakSettings(*site);
    }
    WeakSettingsAnswer answer = WeakSettingsAnswer::TakeAsInFile;
    if (!findings.isEmpty()) {
        answer = confirm ? confirm(findings) : WeakSettingsAnswer::MakeSafe;
        qInfo().nospace() << "kob::login::site_model::import weak_settings (count=" << findings.size()
                          << " answer=" << int(answer) << ").";
    }
    if (answer == WeakSettingsAnswer::Cancel) {
        qInfo() << "kob::login::site_model::import canceled.";
        return ImportResult::Canceled;
    }
    for (VeskEPServerConfiguration* site : taken) {
        if (answer == WeakSettingsAnswer::MakeSafe) {
            site->setWssIgnoreServerCertificate(false);
            if (site->matchesEncryptionSpec(VeskEPServerConfiguration::ESPEC_PLAIN_)) {
                site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
            }
        }
        if (site->name().isEmpty()) {
            site->setName(tr("Imported site"));
        }
        site->setName(_determinUniqueConfName(site->name()));
        if (_find(site->id()) != nullptr) {
            site->setId(QUuid::createUuid().toString(QUuid::WithBraces));
        }
        // The model takes it over from the temporary list.
        for (auto it = read.sites.begin(); it != read.sites.end(); ++it) {
            if (*it == site) {
                read.sites.erase(it);
                break;
            }
        }
        site->setParent(this);
        addItem(QModelIndex(), site);
    }
    save();
    qDebug().nospace() << "kob::login::site_model::import done (sites=" << taken.size() << ").";
    return ImportResult::Imported;
}

bool VeskEPServerConfigurationTableModel::writeSites(const std::vector<VeskEPServerConfiguration*>& sites,
                                                     const QString& path) const {
    SiteList copies;
    for (const VeskEPServerConfiguration* site : sites) {
        // A site file never carries a password: the keyring keeps it.
        VeskEPServerConfiguration* copy = copyWithBookmarks(*site);
        copy->setPassword(QString());
        copies.sites.push_back(copy);
    }
    return VeskPersistentUtility::saveServerConfigurations(copies.sites, path);
}

bool VeskEPServerConfigurationTableModel::_export(const QModelIndexList& indexes, const QString& path) const {
    std::vector<VeskEPServerConfiguration*> chosen;
    for (const QModelIndex& index : indexes) {
        auto* site = siteAt(index);
        if (!isRealSite(site)) continue;
        if (VeskEPServerConfiguration* found = _find(site->id())) {
            chosen.push_back(found);
        }
    }
    return writeSites(chosen, path);
}

bool VeskEPServerConfigurationTableModel::_export(const QString& path) const {
    std::vector<VeskEPServerConfiguration*> all;
    for (VeskEPServerConfiguration* site : sites_) {
        if (site) all.push_back(site);
    }
    return writeSites(all, path);
}
