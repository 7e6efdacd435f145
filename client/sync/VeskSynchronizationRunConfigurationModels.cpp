#include "client/sync/VeskSynchronizationRunConfigurationModels.h"

#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"

namespace {

const QVariant kLeft = QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
const QVariant kCentred = QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));

}  // namespace

VeskSynchronizationRunConfigurationTableModel::VeskSynchronizationRunConfigurationTableModel(
    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark, QObject* parent)
    : QAbstractTableModel(parent), bookmark_(bookmark) {}

QModelIndex VeskSynchronizationRunConfigurationTableModel::index(int row, int column, const QModelIndex&) const {
    if (row < 0 || column < 0 || row >= entries() || column >= columnCount()) return QModelIndex();
    return createIndex(row, column, entry(row));
}

QModelIndex VeskSynchronizationRunConfigurationTableModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskSynchronizationRunConfigurationTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : entries();
}

bool VeskSynchronizationRunConfigurationTableModel::inside(const QModelIndex& index) const {
    return index.isValid() && index.row() < entries() && index.column() < columnCount();
}

void VeskSynchronizationRunConfigurationTableModel::deleteItem(const QModelIndex&, const QModelIndex& entryIndex) {
    if (!bookmark_ || entryIndex.row() < 0 || entryIndex.column() < 0) return;
    // An index from before a change may point at an entry gone since: only
    // the entry still at its row is taken.
    if (entryIndex.row() >= entries() || entry(entryIndex.row()) != entryIndex.internalPointer()) return;
    // The entry the index points at is destroyed by the removal: a copy is
    // what the bookmark compares with.
    VeskSynchronizationRunConfiguration configuration;
    configuration._m_dup(*static_cast<const VeskSynchronizationRunConfiguration*>(entryIndex.internalPointer()));
    beginResetModel();
    remove(configuration);
    endResetModel();
}

QVariant VeskSynchronizationRunConfigurationTableModel::header(int section, Qt::Orientation orientation, int role,
                                                               const QStringList& titles) const {
    if (role == Qt::TextAlignmentRole) return kLeft;
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < titles.size() ? QVariant(titles[section]) : QVariant();
}

QVariant VeskSynchronizationRunConfigurationTableModel::description(const QModelIndex& index) const {
    emit const_cast<VeskSynchronizationRunConfigurationTableModel*>(this)->rowHeightUpdateRequested(index);
    return entry(index.row())->description();
}

VeskSynchronizationRunConfigurationFavoriteModel::VeskSynchronizationRunConfigurationFavoriteModel(
    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark, QObject* parent)
    : VeskSynchronizationRunConfigurationTableModel(bookmark, parent) {}

int VeskSynchronizationRunConfigurationFavoriteModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant VeskSynchronizationRunConfigurationFavoriteModel::data(const QModelIndex& index, int role) const {
    if (!inside(index)) return QVariant();
    if (role == Qt::DisplayRole && index.column() == 0) return description(index);
    if (role == Qt::TextAlignmentRole) return index.column() == 0 ? kLeft : kCentred;
    return QVariant();
}

QVariant VeskSynchronizationRunConfigurationFavoriteModel::headerData(int section, Qt::Orientation orientation,
                                                                      int role) const {
    return header(section, orientation, role, {tr("Run Configuration")});
}

void VeskSynchronizationRunConfigurationFavoriteModel::addItem(
    const QModelIndex&, const VeskSynchronizationRunConfiguration& configuration) {
    if (!bookmark_) return;
    beginResetModel();
    bookmark_->addFavorite(configuration);
    endResetModel();
}

int VeskSynchronizationRunConfigurationFavoriteModel::entries() const {
    return bookmark_ ? bookmark_->numFavorites() : 0;
}

VeskSynchronizationRunConfiguration* VeskSynchronizationRunConfigurationFavoriteModel::entry(int row) const {
    return bookmark_ ? bookmark_->getFavorite(row) : nullptr;
}

void VeskSynchronizationRunConfigurationFavoriteModel::remove(
    const VeskSynchronizationRunConfiguration& configuration) {
    bookmark_->removeFavorite(configuration);
}

VeskSynchronizationRunConfigurationHistoryModel::VeskSynchronizationRunConfigurationHistoryModel(
    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark, QObject* parent)
    : VeskSynchronizationRunConfigurationTableModel(bookmark, parent) {}

int VeskSynchronizationRunConfigurationHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 6;
}

QVariant VeskSynchronizationRunConfigurationHistoryModel::data(const QModelIndex& index, int role) const {
    if (!inside(index)) return QVariant();
    const auto* history = bookmark_->getHistory(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0) return history->lastUsed().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
            if (index.column() == 1) return QString::number(history->countUsed());
            if (index.column() == 2) return description(index);
            return QVariant();
        case Qt::ToolTipRole:
            return index.column() == 2 ? QVariant(history->description()) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == 2 ? kLeft : kCentred;
        default:
            return QVariant();
    }
}

QVariant VeskSynchronizationRunConfigurationHistoryModel::headerData(int section, Qt::Orientation orientation,
                                                                     int role) const {
    return header(section, orientation, role, {tr("Last used"), tr("Count"), tr("Run Configuration")});
}

int VeskSynchronizationRunConfigurationHistoryModel::entries() const {
    return bookmark_ ? bookmark_->numHistories() : 0;
}

VeskSynchronizationRunConfiguration* VeskSynchronizationRunConfigurationHistoryModel::entry(int row) const {
    return bookmark_ ? bookmark_->getHistory(row) : nullptr;
}

void VeskSynchronizationRunConfigurationHistoryModel::remove(const VeskSynchronizationRunConfiguration& configuration) {
    bookmark_->removeHistory(configuration);
}
