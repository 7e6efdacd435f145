/*
 * Holds one folder's entries as table rows and owns the items behind them. A listing, read from
 * the local disk or handed in, replaces the old rows in a model reset and is then sorted: keys are
 * copied out of the items, an order of row numbers is computed from them, and that order is
 * applied as a layout change. A small folder is sorted before the call returns, a large one on a
 * pool thread whose result is posted back to the model. A generation number, raised by each new
 * listing or accepted sort, makes late results fall away. Renames are only recorded here, on the
 * item, and announced through dataChanged.
 */
#include "client/main-window/VeskFileListModel.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "client/main-window/QFileItem.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"

// How a worker's order reaches the model: the model clears the pointer as
// it goes, under the lock the worker posts under, and the posted call dies
// with the model.
struct VeskFileListModel::SortDelivery {
    // Guards the model pointer. The worker holds it from reading the pointer until its call is
    // posted, so the model can't finish its destructor in between.
    std::mutex mutex;
    VeskFileListModel* model = nullptr;
    // The newest generation, readable without the lock, so a worker can see that it has been
    // overtaken without touching the model.
    std::atomic<uint64_t> latest{0};
};

// The four switches count only for a remote pane: with remote false they are all stored as false,
// and a local pane shows its seconds, modes, owner and group whatever was passed.
VeskFileListModel::VeskFileListModel(bool remote, bool noSeconds, bool noModes, bool noOwner, bool noGroup,
                                     QObject* parent)
    : QAbstractTableModel(parent),
      _remote(remote),
      _noSeconds(remote && noSeconds),
      _noModes(remote && noModes),
      _noOwner(remote && noOwner),
      _noGroup(remote && noGroup) {}

VeskFileListModel::~VeskFileListModel() {
    if (_delivery) {
        ++_generation;
        // Waits for a worker that is just posting; one that comes later finds a null pointer and
        // returns. A worker still computing needn't be waited for, since its keys are copies and
        // the items can be deleted under it.
        const std::lock_guard<std::mutex> lock(_delivery->mutex);
        _delivery->model = nullptr;
    }
    qDeleteAll(_items);
}

QModelIndex VeskFileListModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    // The index carries the raw item pointer, so an index kept across a listing would point at a
    // deleted item. That is why items are replaced only inside a model reset.
    return createIndex(row, column, _items[row]);
}

int VeskFileListModel::rowCount(const QModelIndex&) const {
    return static_cast<int>(_items.size());
}

// Leaving out the modes moves the owner into their place, so the column numbered COL_MODES then
// shows the owner and the count drops to 5. With the owner left out too, the table ends after the
// modification time. Header, text and sort all go through the same redirection.
int VeskFileListModel::columnCount(const QModelIndex&) const {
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

QString VeskFileListModel::_text(const QFileItem* item, int column) const {
    switch (column) {
        case COL_NAME:
            return item->filename();
        case COL_SIZE:
            // The trailing space keeps the right-aligned digits off the next column.
            return item->sizeAsString() + QLatin1Char(' ');
        case COL_TYPE:
            // The parent entry shows no type, although it may have one.
            if (item->isToParent()) {
                return QString();
            }
            // A link whose target is known shows the type given for the target; until then it
            // shows its own.
            return item->isSymLink() && item->isSymLinkResolved() ? item->typeSymLinkToDisplayName()
                                                                  : item->typeDisplayName();
        case COL_MODIFIED: {
            const QString text = item->modDateTimeAsString();
            // Cuts only seconds that are zero: "10:15:00" becomes "10:15", while "10:15:42" stays
            // whole.
            if (_noSeconds && text.size() >= 4 && text.endsWith(QLatin1String(":00"))) {
                return text.left(text.size() - 3);
            }
            return text;
        }
        case COL_MODES:
            return _noModes ? _text(item, COL_OWNER) : item->modes();
        case COL_OWNER:
            return _noGroup ? item->owner() : item->owner() + QLatin1String(" / ") + item->group();
        default:
            return QString();
    }
}

QVariant VeskFileListModel::data(const QModelIndex& index, int role) const {
    // The column is checked against the current count, not the largest one, so a column that is
    // switched off gives nothing.
    if (!index.isValid() || index.row() >= _items.size() || index.column() >= columnCount()) {
        return QVariant();
    }
    const QFileItem* item = _items[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return _text(item, index.column());
        case Qt::EditRole:
            // The editor starts from the present name, not from a pending one left by an earlier
            // rename.
            return index.column() == COL_NAME ? QVariant(item->filename()) : QVariant();
        case Qt::TextAlignmentRole:
            if (index.column() == COL_SIZE) {
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            }
            return QVariant();
        default:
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
    // The parent entry keeps the base flags only: it can be selected by the view but neither
    // dragged nor renamed, and setData refuses it as well.
    if (row != nullptr && !row->isToParent()) {
        // Rows are dragged to the other pane; a name is renamed in place.
        flags |= Qt::ItemIsDragEnabled;
        if (index.column() == COL_NAME) {
            flags |= Qt::ItemIsEditable;
        }
    }
    return flags;
}

bool VeskFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    QFileItem* row = index.isValid() ? item(index.row()) : nullptr;
    if (role != Qt::EditRole || row == nullptr || index.column() != COL_NAME || row->isToParent()) {
        return false;
    }
    // The typed name waits as the item's pending name; the session window
    // renames the file when it hears of the change.
    row->setFilenameToRename(value.toString());
    // The empty role list means that any role may have changed. The displayed name is still the
    // old one at this point, because only the pending name was set.
    emit dataChanged(index, index, {});
    return true;
}

// One row's sort key, made once per sort so that the comparisons of a big
// folder touch no QObject, fold no case and convert no date: the texts are
// folded beforehand and compared as they are. The keys hold copies and row
// numbers, so that the order is computed without the items.
struct VeskFileListModel::SortRequest {
    // The number is the size, the time or the rank of a text, depending on the column, and stays 0
    // when sorting by name. The folded name breaks ties, and the raw name breaks those that
    // folding leaves, such as "A.txt" against "a.txt".
    struct Key {
        int row;
        bool folder;
        int64_t number;
        QString text;
        QString name;
        QString rawName;
    };
    std::vector<int> parents;
    std::vector<Key> keys;
    bool byText = false;
    // Set for every column but the name. Text columns set it together with byText, since their
    // texts are turned into ranks before the comparison.
    bool byRank = false;
    bool descending = false;
};

namespace {

using SortRequest = VeskFileListModel::SortRequest;
using SortKey = SortRequest::Key;

// A link to a folder is sorted among the folders, not among the files.
bool isFolderEntry(const QFileItem* item) {
    return item->isDirectory() || item->isSymLinkToDirectory();
}

// The rows in their new order: the parent entries first as they stand,
// then folders before files. Touches nothing but the request.
std::vector<int> computeOrder(SortRequest& request) {
    std::vector<SortKey>& keys = request.keys;
    for (SortKey& key : keys) {
        key.name = key.rawName.toCaseFolded();
        if (request.byText) {
            key.text = key.text.toCaseFolded();
        }
    }
    if (request.byText) {
        // A text column holds few distinct texts (types, modes, owners):
        // each text's rank among them is compared in place of the text.
        QHash<QString, int64_t> ranks;
        for (const SortKey& key : keys) {
            ranks.insert(key.text, 0);
        }
        QStringList distinct = ranks.keys();
        std::sort(distinct.begin(), distinct.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
        // The position in the sorted list becomes the rank: "directory", "file" and "symlink" get
        // 0, 1 and 2, and rows sharing a text share its number, so their names decide.
        for (qsizetype i = 0; i < distinct.size(); ++i) {
            ranks[distinct[i]] = i;
        }
        for (SortKey& key : keys) {
            key.number = ranks.value(key.text);
        }
    }
    const bool byRank = request.byRank;
    const bool descending = request.descending;
    // Pointers are sorted so that the keys with their strings aren't moved about. They point into
    // the vector, which must not grow or shrink from here on.
    std::vector<const SortKey*> ranked;
    ranked.reserve(keys.size());
    for (const SortKey& key : keys) {
        ranked.push_back(&key);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const SortKey* a, const SortKey* b) {
        // Decided before the direction is looked at, so folders stay above files in descending
        // order too.
        if (a->folder != b->folder) {
            return a->folder;
        }
        int c = 0;
        if (byRank) {
            c = a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
        }
        if (c == 0) {
            c = QString::compare(a->name, b->name);
        }
        if (c == 0) {
            c = QString::compare(a->rawName, b->rawName);
        }
        // The direction turns the tie-breaks round as well: among files of equal size, a
        // descending sort lists "b" before "a". Entries equal in everything give false both ways
        // and keep their present order.
        return descending ? c > 0 : c < 0;
    });
    // Takes the parent rows out of the request, so a request can be ordered only once.
    std::vector<int> order = std::move(request.parents);
    order.reserve(order.size() + ranked.size());
    for (const SortKey* key : ranked) {
        order.push_back(key->row);
    }
    return order;
}

}  // namespace

// Runs on the model's side, before any worker starts, because it reads the items. Parent entries
// get no key and are only noted by row, which keeps them out of the comparison in either
// direction.
void VeskFileListModel::_makeKeys(int column, SortRequest& request) const {
    request.keys.reserve(_items.size());
    for (int row = 0; row < _items.size(); ++row) {
        const QFileItem* item = _items[row];
        if (item->isToParent()) {
            request.parents.push_back(row);
            continue;
        }
        SortKey key{row, isFolderEntry(item), 0, QString(), QString(), item->filename()};
        if (column == COL_SIZE) {
            key.number = item->size();
        } else if (column == COL_MODIFIED) {
            // The wall-clock fields, read as they are stored: converting
            // every time to UTC would ask the time zone rules 100,000 times.
            const QDateTime modified = item->modDateTime();
            // Milliseconds on one running scale: 23:59:59.999 is exactly 1 less than the midnight
            // after it. An invalid time takes the lowest value, so it comes first ascending and
            // last descending.
            key.number = modified.isValid()
                             ? modified.date().toJulianDay() * 86400000LL + modified.time().msecsSinceStartOfDay()
                             : INT64_MIN;
        } else if (request.byText) {
            // Uses the text as shown, so the order matches what the column displays, also when the
            // owner stands in the modes column.
            key.text = _text(item, column);
        }
        request.keys.push_back(std::move(key));
    }
}

void VeskFileListModel::sort(int column, Qt::SortOrder order) {
    // Returns before the generation is raised, so a bad column leaves a running sort valid.
    if (column < 0 || column >= columnCount()) {
        return;
    }
    const uint64_t generation = ++_generation;
    if (_delivery) {
        // Lets a worker still busy with an earlier sort give up, even when this one is done right
        // here.
        _delivery->latest = generation;
    }
    auto request = std::make_shared<SortRequest>();
    request->byText = column != COL_NAME && column != COL_SIZE && column != COL_MODIFIED;
    request->byRank = column != COL_NAME;
    request->descending = order == Qt::DescendingOrder;
    _makeKeys(column, *request);
    if (_items.size() < SORT_ON_WORKER_FROM) {
        _applyOrder(generation, computeOrder(*request));
        return;
    }
    // Made at the first large sort and then kept. The worker shares ownership of it, so the lock
    // outlives the model if the model goes first.
    if (!_delivery) {
        _delivery = std::make_shared<SortDelivery>();
        _delivery->model = this;
        _delivery->latest = generation;
    }
    // From here the rows stay in their old order until the posted result arrives; _applyOrder or a
    // new listing clears the flag.
    _sortPending = true;
    // The worker folds and orders the keys, which hold copies and row
    // numbers only.
    QThreadPool::globalInstance()->start([delivery = _delivery, generation, request] {
        // Checked first without the lock, to spare the computation when a newer sort was asked for
        // while this one waited in the pool.
        if (delivery->latest != generation) {
            return;
        }
        std::vector<int> rows = computeOrder(*request);
        const std::lock_guard<std::mutex> lock(delivery->mutex);
        VeskFileListModel* model = delivery->model;
        // Asked again because the computation takes time, and the model may have gone or moved on
        // meanwhile.
        if (model == nullptr || delivery->latest != generation) {
            return;
        }
        // Queued, so the rows are changed in the model's own thread and not in the worker's.
        QMetaObject::invokeMethod(
            model, [model, generation, rows = std::move(rows)] { model->_applyOrder(generation, rows); },
            Qt::QueuedConnection);
    });
}

void VeskFileListModel::_applyOrder(uint64_t generation, const std::vector<int>& order) {
    // A newer sort or listing can still come between the posting and this call. The size alone
    // wouldn't show it, as two folders may hold equally many entries. The pending flag is left
    // alone here, since it belongs to the newer request.
    if (generation != _generation || order.size() != static_cast<size_t>(_items.size())) {
        return;
    }
    _sortPending = false;
    emit layoutAboutToBeChanged();
    // Maps old rows to new ones, the inverse of the order: order {2, 0, 1} gives newRow {1, 2, 0},
    // so the item from row 2 is now in row 0.
    std::vector<int> newRow(order.size(), -1);
    QList<QFileItem*> sorted;
    sorted.reserve(_items.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.append(_items[order[i]]);
        newRow[order[i]] = static_cast<int>(i);
    }
    _items = std::move(sorted);

    // Selections and the current row live in persistent indexes, which must be moved by hand in a
    // layout change. The items are already in their new order here, as createIndex takes the
    // pointer from the new row.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = index.row() >= 0 && index.row() < static_cast<int>(newRow.size()) ? newRow[index.row()] : -1;
        // A row that can't be mapped still adds an invalid index, because the two lists are
        // matched by position and must be equally long.
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column(), _items[row]));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Deletes the items that indexes point at, so it must be called between beginResetModel and
// endResetModel, as setItems does.
void VeskFileListModel::_clear() {
    qDeleteAll(_items);
    _items.clear();
    _totalSize = 0;
}

// The caller owns the items returned; setItems takes them over. They come unsorted, and a folder
// that can't be read gives an empty list.
QList<QFileItem*> VeskFileListModel::listLocal(const QString& folder) {
    QList<QFileItem*> items;
    QDir dir(folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDot, QDir::NoSort);
    const bool root = dir.isRoot();
    const QLocale locale = VeskPersistentUtility::locale();
    for (const QFileInfo& info : infos) {
        // The root has nothing above it, so its ".." is dropped; everywhere else it is kept as the
        // way up.
        if (root && info.fileName() == QLatin1String("..")) {
            continue;
        }
        const QString typeName = info.fileName() == QLatin1String("..") ? QString()
                                 : info.isSymLink()                     ? tr("Link")
                                 : info.isDir()                         ? tr("Folder")
                                                                        : tr("File");
        // The link is asked about first because isDir follows links and would call a link to a
        // folder a directory. These words are fixed, while the type name above is translated for
        // display.
        const QString type = info.isSymLink() ? QStringLiteral("SymLink")
                             : info.isDir()   ? QStringLiteral("Directory")
                                              : QStringLiteral("File");
        const int64_t size = VeskUtility::fileSize(info);
        auto* item = new QFileItem(false, info.path(), info.fileName(), info.symLinkTarget(), size,
                                   locale.toString(static_cast<qlonglong>(size)), type, typeName, QString(), QString(),
                                   VeskUtility::lastModified(info), VeskUtility::lastModifiedString(info),
                                   VeskUtility::permissionsString(info), VeskUtility::ownerString(info),
                                   VeskUtility::groupString(info), false, VeskUtility::testHiddenAsFile(info), false);
        // A link's target is looked up on its own. If it no longer exists, isDir is false, so the
        // link counts as one to a file and the last argument marks it as broken.
        if (info.isSymLink()) {
            const QFileInfo target(info.symLinkTarget());
            item->setTypeSymLinkTo(target.isDir() ? QStringLiteral("Directory") : QStringLiteral("File"),
                                   target.isDir() ? tr("Link to folder") : tr("Link"), !target.exists());
        }
        items.append(item);
    }
    return items;
}

void VeskFileListModel::updateAsLocal(int sortColumn, Qt::SortOrder order) {
    setItems(listLocal(_workingDirectory), sortColumn, order);
}

// Takes ownership of the items and deletes those held before, so the list passed in must not
// contain an item the model already has.
void VeskFileListModel::setItems(const QList<QFileItem*>& items, int sortColumn, Qt::SortOrder order) {
    // A sort still running was for the old items: its order counts for
    // nothing now.
    ++_generation;
    if (_delivery) {
        _delivery->latest = _generation;
    }
    _sortPending = false;
    beginResetModel();
    _clear();
    _items = items;
    for (const QFileItem* item : _items) {
        // Folders and links are left out of the total: a folder of 10 and 20 byte files plus a
        // link sums to 30.
        if (!item->isDirectory() && !item->isSymLink()) {
            _totalSize += item->size();
        }
    }
    endResetModel();
    // A negative column keeps the rows in the order they were given.
    if (sortColumn >= 0) {
        sort(sortColumn, order);
    }
}

// Compares the exact name, case included, and looks at every row, so ".." is found as well if the
// listing has it.
bool VeskFileListModel::find(const QString& name) const {
    return std::any_of(_items.begin(), _items.end(), [&](const QFileItem* item) { return item->filename() == name; });
}

// Gives null when the listing has no parent entry, as for a local root folder.
QFileItem* VeskFileListModel::_findParent() const {
    for (QFileItem* item : _items) {
        if (item->isToParent()) {
            return item;
        }
    }
    return nullptr;
}
