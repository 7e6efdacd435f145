#include "client/session-operations/VeskSessionOperationDetailUpkeep.h"

#include <QDateTime>
#include <QtGlobal>

#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/shell/VeskClientLog.h"

namespace {

// The detail's pace: more than this many milliseconds between repaints.
constexpr int64_t kDetailPeriodMs = 74;

}  // namespace

VeskSessionOperationDetailUpkeep::VeskSessionOperationDetailUpkeep(
    VeskSessionOperationDetailModel* model, bool upstream, std::function<bool(int finished)> isLast,
    std::function<void(const QString& path, qint64 size)> currentStarted)
    : _model(model),
      _upstream(upstream),
      _isLast(std::move(isLast)),
      _currentStarted(std::move(currentStarted)),
      _lastUpdateAtMs(QDateTime::currentMSecsSinceEpoch()),
      _lastCurrentAtMs(_lastUpdateAtMs) {}

QModelIndex VeskSessionOperationDetailUpkeep::_row(const QString& path) {
    return _model->addSourceItem(path, _upstream, _showing);
}

void VeskSessionOperationDetailUpkeep::allEmitDataChanged() {
    const int rows = _model->rowCount();
    if (!_showing || rows == 0) return;
    emit _model->dataChanged(_model->index(0, 0), _model->index(rows - 1, 1));
}

void VeskSessionOperationDetailUpkeep::_updateDetail(const QModelIndex& index, VeskSessionOperationSourceItem* item,
                                                     bool force) {
    qCDebug(kobLog, "kob::cmdr::sess_op::update_detail index_valid=%d item=%p, force=%d ...", index.isValid() ? 1 : 0,
            static_cast<const void*>(item), force ? 1 : 0);
    if (!_showing) {
        qCDebug(kobLog, "kob::cmdr::sess_op::update_detail skipped [not_shown].");
        return;
    }
    if (index.isValid() && item != nullptr) {
        if (!_changedFrom.isValid() || _changedFrom.row() > index.row()) _changedFrom = index;
        if (!_changedTo.isValid() || _changedTo.row() < index.row()) {
            _changedTo = _model->createIndexEx(index.row(), 1, item);
        }
    }
    if (!_changedFrom.isValid() || !_changedTo.isValid()) {
        qCDebug(kobLog, "kob::cmdr::sess_op::update_detail skipped [from_or_to_invalid].");
        return;
    }
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (!force && now - _lastUpdateAtMs <= kDetailPeriodMs) {
        qCDebug(kobLog, "kob::cmdr::sess_op::update_detail skipped [too_short_period].");
        return;
    }
    emit _model->dataChanged(_changedFrom, _changedTo);
    _lastUpdateAtMs = now;
    _changedFrom = _changedTo = QPersistentModelIndex();
    qCDebug(kobLog, "kob::cmdr::sess_op::update_detail done.");
}

void VeskSessionOperationDetailUpkeep::_updateDetailCurrent(const QString& path, qint64 size) {
    qCDebug(kobLog) << "kob::cmdr::sess_op::update_detail_current " << path << size << " ...";
    if (!_showing) {
        qCDebug(kobLog, "kob::cmdr::sess_op::update_detail_current skipped [not_shown].");
        return;
    }
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (now - _lastCurrentAtMs <= kDetailPeriodMs) {
        qCDebug(kobLog, "kob::cmdr::sess_op::update_detail_current skipped [too_short_period].");
        return;
    }
    _currentStarted(path, size);
    _lastCurrentAtMs = now;
    qCDebug(kobLog, "kob::cmdr::sess_op::update_detail_current done.");
}

void VeskSessionOperationDetailUpkeep::accepted(const QStringList& paths) {
    for (const QString& path : paths) _row(path);
}

void VeskSessionOperationDetailUpkeep::started(const QString& path, qint64 size, qint64 counted) {
    const QModelIndex index = _row(path);
    auto* item = index.isValid() ? static_cast<VeskSessionOperationSourceItem*>(index.internalPointer()) : nullptr;
    if (item != nullptr) {
        item->setTransferBytes(size, counted);
        item->start();
        _updateDetail(index, item, false);
        _currentIndex = index;
        _currentItem = item;
    } else {
        _currentIndex = QPersistentModelIndex();
        _currentItem = nullptr;
    }
    _updateDetailCurrent(path, size);
}

void VeskSessionOperationDetailUpkeep::transferred(int64_t size) {
    if (_currentItem == nullptr) return;
    _currentItem->updateTransferredBytes(size);
    _updateDetail(_currentIndex, _currentItem, false);
}

void VeskSessionOperationDetailUpkeep::_finish(const QString& path, Finish finish, const char* tag) {
    qCDebug(kobLog, "kob::cmdr::sess_op::%s ...", tag);
    VeskSessionOperationSourceItem* item = nullptr;
    const QModelIndex index = _model->find(path);
    if (!(_model->*finish)(index, item)) {
        qCDebug(kobLog, "kob::cmdr::sess_op::%s skipped [%s].", tag,
                finish == &VeskSessionOperationDetailModel::complete ? "complete_failed" : "skip_failed");
        return;
    }
    // The last row is always painted.
    _updateDetail(index, item, _isLast(_model->finishedCount()));
    qCDebug(kobLog, "kob::cmdr::sess_op::%s done.", tag);
}

void VeskSessionOperationDetailUpkeep::completed(const QString& path) {
    _finish(path, &VeskSessionOperationDetailModel::complete, "on_src_tx_completed");
}

void VeskSessionOperationDetailUpkeep::skipped(const QString& path) {
    // A file skipped before the engine accepted or started it (the user
    // chose not to overwrite it) gets its row, so that the detail shows it.
    _row(path);
    _finish(path, &VeskSessionOperationDetailModel::skip, "on_src_tx_skipped");
}

void VeskSessionOperationDetailUpkeep::failed(const QString& path, quint16 reason, int64_t pathTooLongBytes) {
    // A file the engine refused before it accepted or started it has no
    // row yet: it gets one, so that the detail shows which file failed.
    // The engine's cause stays with the row, so that the detail shows why.
    VeskSessionOperationSourceItem* item = _model->itemAt(_row(path).row());
    if (item != nullptr && !item->completed() && !item->skipped()) {
        item->setFailureReason(reason);
        item->setPathTooLongBytes(pathTooLongBytes);
    }
    _finish(path, &VeskSessionOperationDetailModel::fail, "on_src_tx_failed");
}

bool VeskSessionOperationDetailUpkeep::grown(const QString& path, int64_t& listedBytes) {
    // The file's row keeps its end; it says what was sent, in the bytes the
    // engine started the file with, which are the bytes it was listed with.
    const QModelIndex index = _row(path);
    VeskSessionOperationSourceItem* item = _model->itemAt(index.row());
    if (item == nullptr) return false;
    item->setGrown();
    listedBytes = item->transferBytes();
    _updateDetail(index, item, true);
    return true;
}
