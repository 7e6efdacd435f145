#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListModel.h"

#include <QIcon>
#include <QJsonDocument>
#include <algorithm>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"

namespace {

VeskRecordListMerge::Forms formsOf(const std::vector<VeskEPKey*>& keys) {
    VeskRecordListMerge::Forms forms;
    for (const VeskEPKey* key : keys) {
        std::unique_ptr<QJsonObject> o(key->toJson());
        forms.push_back({key->id(), VeskRecordListMerge::digest(QJsonDocument(*o).toJson(QJsonDocument::Compact))});
    }
    return forms;
}

}  // namespace

VeskEPRegisteredKeysListModel::VeskEPRegisteredKeysListModel(QObject* parent) : QAbstractTableModel(parent) {}

QModelIndex VeskEPRegisteredKeysListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return QModelIndex();
    VeskEPKey* key = keys_.at(row);
    return key == nullptr ? QModelIndex() : createIndex(row, column, key);
}

QModelIndex VeskEPRegisteredKeysListModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskEPRegisteredKeysListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(keys_.size());
}

int VeskEPRegisteredKeysListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant VeskEPRegisteredKeysListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= keys_.size() || index.column() >= 3) return QVariant();
    const VeskEPKey* key = keys_.at(index.row());
    if (key == nullptr) return QVariant();
    switch (role) {
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (index.column() != 0) return QVariant();
            return QIcon(key->keyDataEncrypted() ? QStringLiteral(":icons/KeyLocked.svg")
                                                 : QStringLiteral(":icons/Key.svg"));
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0:
                    emit rowHeightUpdateRequested(index);
                    return key->name();
                case 1:
                    return key->algorithmNameAsDisplay() + QLatin1Char(' ') + key->keyStrengthOptionAsDisplay();
                default:
                    return key->publicKeyComment();
            }
        default:
            return QVariant();
    }
}

QVariant VeskEPRegisteredKeysListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case 0:
            return tr("Name");
        case 1:
            return tr("Type");
        case 2:
            return tr("Comment");
        default:
            return QVariant();
    }
}

bool VeskEPRegisteredKeysListModel::load() {
    std::vector<VeskEPKey*> loaded;
    const bool ok = VeskPersistentUtility::loadKeys(loaded, this);
    const VeskRecordListMerge::Forms forms = formsOf(loaded);
    loaded_.insert(loaded_.end(), forms.begin(), forms.end());
    if (loaded.empty()) return ok;
    beginInsertRows(QModelIndex(), int(keys_.size()), int(keys_.size() + loaded.size()) - 1);
    for (VeskEPKey* key : loaded) keys_.append(key);
    endInsertRows();
    return ok;
}

bool VeskEPRegisteredKeysListModel::save() {
    std::vector<VeskEPKey*> own;
    for (VeskEPKey* key : keys_) {
        if (key) own.push_back(key);
    }
    const QString path = VeskPersistentUtility::keysPath();
    if (path.isEmpty()) return VeskPersistentUtility::saveKeys(own);  // tells the failure
    VeskPersistentLock lock(path);
    const auto saved = VeskRecordListMerge::save<VeskEPKey>(
        path, "keys", loaded_, own, this,
        [](std::vector<VeskEPKey*>& read, QObject* parent) { VeskPersistentUtility::loadKeys(read, parent); },
        [](const std::vector<VeskEPKey*>& merged) { return VeskPersistentUtility::saveKeys(merged); }, formsOf);
    if (!saved.saved) return false;
    const std::vector<VeskEPKey*>& merged = saved.merged;
    if (merged != own) {
        beginResetModel();
        for (VeskEPKey* key : own) {
            if (std::find(merged.begin(), merged.end(), key) == merged.end()) key->deleteLater();
        }
        keys_ = QList<VeskEPKey*>(merged.begin(), merged.end());
        endResetModel();
    }
    return true;
}

void VeskEPRegisteredKeysListModel::addItem(const QModelIndex& parent, VeskEPKey* key) {
    if (key == nullptr) return;
    key->setParent(this);
    const int row = int(keys_.size());
    beginInsertRows(parent, row, row);
    keys_.append(key);
    endInsertRows();
}

void VeskEPRegisteredKeysListModel::updateItem(const QModelIndex& index) {
    emit dataChanged(index, index, {});
}

void VeskEPRegisteredKeysListModel::deleteItem(const QModelIndex& parent, const QModelIndex& index) {
    if (!index.isValid()) return;
    auto* key = static_cast<VeskEPKey*>(index.internalPointer());
    beginRemoveRows(parent, index.row(), index.row());
    keys_.removeOne(key);
    endRemoveRows();
    if (key != nullptr && key->parent() == this) key->deleteLater();
}
