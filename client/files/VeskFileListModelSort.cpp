// The sort of a file pane: the parent entry first, the folder group, then
// the file group, each group by the column's key or kept as it stands.
#include <QDebug>
#include <QItemSelectionModel>
#include <QMetaEnum>
#include <QMetaObject>
#include <QThreadPool>
#include <algorithm>
#include <mutex>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/VeskFileListModelWorkers.h"

// One row's key, copied from its item on the GUI thread.
struct VeskFileListModel::SortRequest {
    struct Key {
        int row;
        bool folder;
        int64_t number;
        QString text;
    };
    // Kept apart from the keys, so that no column or direction can move a parent entry from the
    // top.
    std::vector<int> parents;
    std::vector<Key> keys;
    bool byNumber = false, byText = false;
    bool sortFolders = false, sortFiles = false;
    bool descending = false;
};

namespace {

using SortRequest = VeskFileListModel::SortRequest;
using SortKey = SortRequest::Key;

// The rows in their new order. Touches nothing but the request.
std::vector<int> computeOrder(SortRequest& request) {
    // Pointers are sorted in place of the keys, which spares moving their strings; they stay valid
    // because request.keys is not changed until the order is built.
    std::vector<const SortKey*> ranked;
    ranked.reserve(request.keys.size());
    for (const SortKey& key : request.keys) ranked.push_back(&key);
    const SortRequest& r = request;
    // Stable, so that a group that is kept, and keys that are equal, keep
    // the order they had.
    std::stable_sort(ranked.begin(), ranked.end(), [&r](const SortKey* a, const SortKey* b) {
        // Decided before the direction is looked at, so folders lead in a descending sort too.
        if (a->folder != b->folder) return a->folder;
        // Calling each pair in a kept group equal leaves that group to the stable sort: by size,
        // the folders stay as they stood while the files are ranked.
        if (!(a->folder ? r.sortFolders : r.sortFiles)) return false;
        int c = 0;
        if (r.byNumber) {
            c = a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
        } else if (r.byText) {
            // UTF-16 code units: upper case before lower case.
            c = QString::compare(a->text, b->text, Qt::CaseSensitive);
        }
        // Descending turns the comparison round instead of negating it: equal keys must give false
        // both ways, or the strict ordering std::stable_sort requires is broken.
        return r.descending ? c > 0 : c < 0;
    });
    // Takes the parents out of the request, so a request serves for one call. Rows "..", file b,
    // folder z, file a, by name ascending, give 0, 2, 3, 1.
    std::vector<int> order = std::move(request.parents);
    order.reserve(order.size() + ranked.size());
    for (const SortKey* key : ranked) order.push_back(key->row);
    return order;
}

}  // namespace

VeskFileListModel::~VeskFileListModel() {
    {
        // The lock waits out a worker that is posting right now, so the pointer cannot be cleared
        // between that worker's null check and its use of the model.
        const std::lock_guard<std::mutex> lock(_delivery->mutex);
        _delivery->model = nullptr;
    }
    qDeleteAll(_items);
}

void VeskFileListModel::_makeKeys(int column, SortRequest& request) const {
    request.keys.reserve(_items.size());
    for (int row = 0; row < _items.size(); ++row) {
        const QFileItem* item = _items[row];
        if (item->isToParent()) {
            request.parents.push_back(row);
            continue;
        }
        SortKey key{row, item->isDirectory() || (item->isSymLink() && item->isSymLinkToDirectory()), 0, QString()};
        if (column == COL_NAME) {
            key.text = item->filename();
        } else if (column == COL_SIZE) {
            key.number = item->size();
        } else if (column == COL_TYPE) {
            key.text = item->isSymLink() ? item->typeSymLinkToDisplayName() : item->typeDisplayName();
        } else if (column == COL_MODIFIED) {
            // The wall-clock fields, read as they are stored: converting
            // every time to UTC would ask the time zone rules 100,000 times.
            const QDateTime modified = item->modDateTime();
            // Days times 86,400,000 plus the time of day makes one number in calendar order: one
            // second past midnight on 1 January 1970, Julian day 2440588, is 210866803201000. An
            // invalid time gets the lowest number, so within its group it comes first ascending
            // and last descending.
            key.number = modified.isValid()
                             ? modified.date().toJulianDay() * 86400000LL + modified.time().msecsSinceStartOfDay()
                             : INT64_MIN;
        }
        request.keys.push_back(std::move(key));
    }
}

void VeskFileListModel::resort() {
    if (_sortColumn >= 0) sort(_sortColumn, _sortOrder);
}

void VeskFileListModel::sort(int column, Qt::SortOrder order) {
    qDebug().noquote() << "kob::cmdr::sess_file_mdl::sort remote=" << (_remote ? "true" : "false")
                       << " dir=" << _workingDirectory << " column=" << column
                       << " order=" << QMetaEnum::fromType<Qt::SortOrder>().valueToKey(order) << " ...";
    if (column < 0) return;
    _sortColumn = column;
    _sortOrder = order;
    // Raised before the early returns below, so that even a sort that moves nothing outdates an
    // order still being computed.
    const uint64_t generation = ++_generation;
    {
        const std::lock_guard<std::mutex> lock(_delivery->mutex);
        _delivery->latestSort = generation;
    }
    if (_items.isEmpty()) {
        qDebug("kob::cmdr::sess_file_mdl::sort skipped [files_empty].");
        return;
    }
    // Without a parent entry a list keeps its order.
    if (_findParent() == nullptr) {
        qDebug("kob::cmdr::sess_file_mdl::sort skipped [new_files_empty].");
        return;
    }
    auto request = std::make_shared<SortRequest>();
    // The modes and owner columns set none of these four flags: folders still move ahead of files,
    // but both groups keep their order.
    request->byNumber = column == COL_SIZE || column == COL_MODIFIED;
    request->byText = column == COL_NAME || column == COL_TYPE;
    request->sortFolders = column == COL_NAME || column == COL_MODIFIED;
    request->sortFiles = column >= COL_NAME && column <= COL_MODIFIED;
    request->descending = order == Qt::DescendingOrder;
    _makeKeys(column, *request);
    if (_items.size() < SORT_ON_WORKER_FROM) {
        _applyOrder(generation, computeOrder(*request));
        return;
    }
    _sortPending = true;
    QThreadPool::globalInstance()->start([delivery = _delivery, generation, request] {
        std::vector<int> rows = computeOrder(*request);
        const std::lock_guard<std::mutex> lock(delivery->mutex);
        VeskFileListModel* model = delivery->model;
        if (model == nullptr || delivery->latestSort != generation) return;
        QMetaObject::invokeMethod(
            model, [model, generation, rows = std::move(rows)] { model->_applyOrder(generation, rows); },
            Qt::QueuedConnection);
    });
}

void VeskFileListModel::_applyOrder(uint64_t generation, const std::vector<int>& order) {
    // Tested again on the GUI thread, because a newer sort may have begun after the worker posted
    // this order. The size test rejects an order made for a list of another length.
    if (generation != _generation || order.size() != static_cast<size_t>(_items.size())) {
        return;
    }
    _sortPending = false;
    // Views must hear of the change before the rows move, and the persistent indexes must be
    // rewritten before layoutChanged, or a selection would end up on other items.
    emit layoutAboutToBeChanged();
    // The inverse of order: 0, 2, 3, 1 gives 0, 3, 1, 2, so the item that stood in row 1 is now
    // found in row 3.
    std::vector<int> newRow(order.size(), -1);
    QList<QFileItem*> sorted;
    sorted.reserve(_items.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.append(_items[order[i]]);
        newRow[order[i]] = static_cast<int>(i);
    }
    _items = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = index.row() >= 0 && index.row() < static_cast<int>(newRow.size()) ? newRow[index.row()] : -1;
        after.append(row < 0 ? QModelIndex() : createIndex(row, index.column(), _items[row]));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    qDebug("kob::cmdr::sess_file_mdl::sort done.");
}

void VeskFileListModel::_viewOnAllSelectionRequested(QItemSelectionModel* selection) const {
    // With fewer than two rows the selection is left as it was, not cleared.
    if (_items.size() < 2 || selection == nullptr) return;
    const QModelIndex first = index(1, 0), last = index(static_cast<int>(_items.size()) - 1, 0);
    if (!first.isValid() || !last.isValid()) return;
    selection->clearSelection();
    selection->select(QItemSelection(first, last), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
