/*
 * Holds the entries of one file pane as a flat table and, for a remote pane that caches, passes
 * its listings on to a folder cache. New entries come in through setItems or setRemoteItems; both
 * go through _replaceItems, which deletes the old entries, takes the new ones and adds up their
 * sizes, and then sort if a column is given. Views read through data(), which gets its wording
 * from text(). The rows belong to the model, and model indexes carry their addresses, so neither
 * may be kept past the next replacement. Each call into the cache here is made under
 * _folderCacheLock.
 */
#include "client/files/VeskFileListModel.h"

#include <QBrush>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <memory>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModelWorkers.h"
#include "client/files/VeskFolderCache.h"
#include "client/shell/VeskUtility.h"

// The display options are masked with remote, so a local pane ignores them and shows all its
// columns. The cache exists only for a remote pane that asked for it; everywhere else _folderCache
// is null, which the cache methods below test first.
VeskFileListModel::VeskFileListModel(bool remote, bool cacheVisited, bool noSeconds, bool noModes, bool noOwner,
                                     bool noGroup, QObject* parent)
    : QAbstractTableModel(parent),
      _remote(remote),
      _noSeconds(remote && noSeconds),
      _noModes(remote && noModes),
      _noOwner(remote && noOwner),
      _noGroup(remote && noGroup),
      _folderCache(remote && cacheVisited ? new VeskFolderCacheRegistry(this) : nullptr),
      _delivery(std::make_shared<WorkerDelivery>()) {
    _delivery->model = this;
}

QModelIndex VeskFileListModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex() tests the row and column against rowCount() and columnCount(), so the row is in
    // range for _items below. A valid parent has no rows and fails here too.
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, _items[row]);
}

int VeskFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_items.size());
}

int VeskFileListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Hidden columns are taken off the end. With only the modes hidden there are 5, and the place
    // of COL_MODES then shows the owner; _columnHeader() and text() make that same shift and must
    // stay in step with this count.
    if (_noModes && _noOwner) {
        return 4;
    }
    return _noModes ? 5 : 6;
}

QString VeskFileListModel::_columnHeader(int column) const {
    switch (column) {
        case COL_NAME:
            return tr("Filename");
        case COL_SIZE:
            return tr("Size");
        case COL_TYPE:
            return tr("File Type");
        case COL_MODIFIED:
            return tr("Last modified");
        case COL_MODES:
            return _noModes ? _columnHeader(COL_OWNER) : tr("Permissions");
        case COL_OWNER:
            return _noGroup ? tr("Owner") : tr("Owner/Group");
        default:
            return QString();
    }
}

// The one source of cell wording, for data() and distinctTexts() alike, so both show a column in
// the same form. The item must not be null.
QString VeskFileListModel::text(const QFileItem* item, int column) const {
    switch (column) {
        case COL_NAME:
            return item->filename();
        case COL_SIZE:
            // The column is right aligned, and the space keeps the digits off the cell's edge. It
            // is part of the text distinctTexts() returns as well.
            return item->sizeAsString() + QLatin1Char(' ');
        case COL_TYPE:
            if (item->isToParent()) {
                return QString();
            }
            // A link shows its target's type, nothing until it is resolved.
            return item->isSymLink() ? item->typeSymLinkToDisplayName() : item->typeDisplayName();
        case COL_MODIFIED: {
            const QString text = item->modDateTimeAsString();
            if (_noSeconds && text.size() >= 4 && text.endsWith(QLatin1String(":00"))) {
                return text.left(text.size() - 3);
            }
            return text;
        }
        case COL_MODES:
            return _noModes ? text(item, COL_OWNER) : item->modes();
        case COL_OWNER:
            return _noGroup ? item->owner() : item->owner() + QLatin1String(" / ") + item->group();
        default:
            return QString();
    }
}

// Gathers the different texts of a column without building one for each row. Rows that share a
// record have the same type, modes and owner texts, so 1000 plain files with one record cost one
// text. The result comes from a QSet and has no set order.
QStringList VeskFileListModel::distinctTexts(int column) const {
    // Records are told apart by address, which holds good because the items keep them alive during
    // the loop. Two records with equal texts are both read, and the second set merges them.
    QSet<const VeskSharedTexts::Traits*> read;
    QSet<QString> texts;
    for (const QFileItem* item : _items) {
        // A link's kind is its target's, and the parent entry shows none:
        // neither comes from the record.
        const bool ownText = column == COL_NAME || column == COL_SIZE || column == COL_MODIFIED ||
                             (column == COL_TYPE && (item->isSymLink() || item->isToParent()));
        if (!ownText) {
            // A link does not mark its record as read in the type column, so a plain entry sharing
            // that record still adds its own type.
            if (read.contains(&item->traits())) continue;
            read.insert(&item->traits());
        }
        texts.insert(text(item, column));
    }
    return texts.values();
}

QVariant VeskFileListModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index kept from a longer list, whose row may now lie past the end.
    if (!index.isValid() || index.row() >= _items.size() || index.column() >= columnCount()) {
        return QVariant();
    }
    const QFileItem* item = _items[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return text(item, index.column());
        case Qt::DecorationRole:
            return index.column() == COL_NAME ? QVariant(icon(item)) : QVariant();
        case Qt::TextAlignmentRole:
            if (index.column() == COL_SIZE) {
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            }
            return QVariant();
        case Qt::ForegroundRole:
            // Hidden entries in grey, but in the selection's colours while
            // selected.
            if ((item->isHidden() || item->isSystem()) && !item->selected()) return QBrush(Qt::darkGray);
            return QVariant();
        default:
            // The editor takes the name from the item delegate.
            return QVariant();
    }
}

QVariant VeskFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(
            Qt::Alignment((section == COL_SIZE ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return section < columnCount() ? QVariant(_columnHeader(section)) : QVariant();
}

Qt::ItemFlags VeskFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const QFileItem* row = item(index.row());
    // The parent entry keeps the base flags alone: it can be selected, but neither dragged nor
    // renamed.
    if (row != nullptr && !row->isToParent()) {
        // Rows are dragged to the other pane; a name is renamed in place.
        flags |= Qt::ItemIsDragEnabled;
        if (index.column() == COL_NAME) {
            flags |= Qt::ItemIsEditable;
        }
    }
    return flags;
}

// Takes an edit of the name column only. The filename itself is not set here, and an empty or
// unchanged text is passed on like any other.
bool VeskFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    QFileItem* row = index.isValid() ? item(index.row()) : nullptr;
    if (role != Qt::EditRole || row == nullptr || index.column() != COL_NAME || row->isToParent()) {
        return false;
    }
    // The typed name waits as the item's pending name; the session window
    // renames the file when it hears of the change.
    row->setFilenameToRename(value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// Deletes the entries, so pointers to them, in model indexes too, are dead afterwards.
// _replaceItems() calls it inside a model reset for that reason.
void VeskFileListModel::_clear() {
    qDeleteAll(_items);
    _items.clear();
    _totalSize = 0;
}

// The model takes over the items and deletes them at the next replacement. A negative sortColumn
// leaves them in the order given.
void VeskFileListModel::setItems(const QList<QFileItem*>& items, int sortColumn, Qt::SortOrder order) {
    _replaceItems(items);
    if (sortColumn >= 0) {
        sort(sortColumn, order);
    }
}

// _workingDirectory is the key the listing is cached under, so it must already name the listed
// folder. A listing that came from the cache is not written back to it.
void VeskFileListModel::setRemoteItems(const QList<QFileItem*>& items, const RemoteListing& listing, int sortColumn,
                                       Qt::SortOrder order) {
    _replaceItems(items);
    // Kept in the listing's order, before the sort.
    if (_folderCache != nullptr && !listing.fromCache) {
        QMutexLocker locked(&_folderCacheLock);
        _folderCache->updateCache(_workingDirectory, listing.showHiddenSystem, listing.win32ShowOwner, _items,
                                  listing.symbolicLinksUnresolved);
    }
    _listing = listing;
    if (sortColumn >= 0) {
        sort(sortColumn, order);
    }
}

void VeskFileListModel::_replaceItems(const QList<QFileItem*>& items) {
    // A sort still running was for the old items: its order counts for
    // nothing now.
    ++_generation;
    _sortPending = false;
    beginResetModel();
    // The old entries are deleted before the new ones are taken, so the given list must not
    // contain any of the current ones.
    _clear();
    _items = items;
    for (const QFileItem* item : _items) {
        // Folders and links do not count: files of 100 and 50 bytes beside a folder and a link
        // give a total of 150.
        if (!item->isDirectory() && !item->isSymLink()) {
            _totalSize += item->size();
        }
    }
    endResetModel();
}

bool VeskFileListModel::queryCache(const QString& path, bool showHiddenSystem, bool win32ShowOwner,
                                   QList<QFileItem*>& items, int64_t& symbolicLinksUnresolved) const {
    // A pane without a cache answers false and leaves items and symbolicLinksUnresolved untouched.
    if (_folderCache == nullptr) return false;
    QMutexLocker locked(&_folderCacheLock);
    return _folderCache->queryCache(path, showHiddenSystem, win32ShowOwner, items, symbolicLinksUnresolved, nullptr);
}

// This and the next two methods change the cached copy of a folder; the rows in _items are not
// touched here.
void VeskFileListModel::updateCacheItemFilename(const QString& path, const QString& filename,
                                                const QString& newFilename) {
    if (_folderCache == nullptr) return;
    QMutexLocker locked(&_folderCacheLock);
    _folderCache->updateCacheItemFilename(path, filename, newFilename);
}

void VeskFileListModel::updateCacheItemModes(const QString& path, const QString& filename, const QString& modes) {
    if (_folderCache == nullptr) return;
    QMutexLocker locked(&_folderCacheLock);
    _folderCache->updateCacheItemModes(path, filename, modes);
}

void VeskFileListModel::updateCacheItemSymlinkInfo(const QString& path, const QString& filename,
                                                   const QString& typeSymLinkTo,
                                                   const QString& typeSymLinkToDisplayName, bool symLinkDead) {
    if (_folderCache == nullptr) return;
    QMutexLocker locked(&_folderCacheLock);
    // The count drops only when the cache reports the update as done, and it stops at zero: from
    // 2, two such updates reach 0 and a third leaves it there.
    if (_folderCache->updateCacheItemSymlinkInfo(path, filename, typeSymLinkTo, typeSymLinkToDisplayName,
                                                 symLinkDead) &&
        _listing.symbolicLinksUnresolved > 0) {
        --_listing.symbolicLinksUnresolved;
    }
}

void VeskFileListModel::clearCache(const QString& path, bool recursive) {
    if (_folderCache == nullptr) return;
    QMutexLocker locked(&_folderCacheLock);
    _folderCache->clearCache(path, recursive);
}

// Compares whole names with regard to case, on every platform, and looks at the parent entry as
// well.
bool VeskFileListModel::find(const QString& name) const {
    return std::any_of(_items.begin(), _items.end(), [&](const QFileItem* item) { return item->filename() == name; });
}

// Gives the first ".." entry, or null when the list has none. The entry stays the model's own.
QFileItem* VeskFileListModel::_findParent() const {
    for (QFileItem* item : _items) {
        if (item->isToParent()) {
            return item;
        }
    }
    return nullptr;
}
