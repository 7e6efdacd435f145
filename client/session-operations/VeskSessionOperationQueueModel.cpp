/*
 * Shows the registered operations as a flat table of seven columns and owns them until they are
 * taken out. Registering appends a row and starts the removal timer; each tick removes the
 * operations that are ready, renumbers the rest and stops the timer once the list is empty. Cell
 * values are asked of the operation at every read and not cached, so views learn of a change
 * through emitDataChanged. The list has no lock, so it must be used on the model's own thread.
 */
#include "client/session-operations/VeskSessionOperationQueueModel.h"

#include <QDebug>

VeskSessionOperationQueueModel::VeskSessionOperationQueueModel(QObject* parent) : QAbstractTableModel(parent) {
    // Only the interval is set here; the timer starts with the first registered operation.
    _removalTimer.setInterval(250);
    connect(&_removalTimer, &QTimer::timeout, this, &VeskSessionOperationQueueModel::removeReadyOperations);
}

// The operations have no QObject parent, as registerOperation clears it, so they have to be
// deleted here.
VeskSessionOperationQueueModel::~VeskSessionOperationQueueModel() {
    // Each operation stops its run and waits for its thread as it goes.
    qDeleteAll(_operations);
}

QModelIndex VeskSessionOperationQueueModel::index(int row, int column, const QModelIndex& parent) const {
    // Rejects negative or too large positions and any valid parent, for which rowCount and
    // columnCount give 0.
    if (!hasIndex(row, column, parent)) return QModelIndex();
    VeskSessionOperation* op = operationAt(row);
    return op != nullptr ? createIndex(row, column, op) : QModelIndex();
}

QModelIndex VeskSessionOperationQueueModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskSessionOperationQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_operations.size());
}

int VeskSessionOperationQueueModel::columnCount(const QModelIndex& parent) const {
    // Must match the Column enum; data and headerData test against the same 7.
    return parent.isValid() ? 0 : 7;
}

namespace {

QVariant queueAlignmentOf(int column) {
    switch (column) {
        case VeskSessionOperationQueueModel::COL_PROGRESS:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
        case VeskSessionOperationQueueModel::COL_SPEED:
        case VeskSessionOperationQueueModel::COL_ELAPSED:
        case VeskSessionOperationQueueModel::COL_TRANSFERRED:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        default:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
}

QString queueIconOf(VeskSessionOperation::SESS_OP_TYPE type) {
    switch (type) {
        case VeskSessionOperation::SESS_OP_TYPE_UPLOAD:
            return QStringLiteral(":icons/Upload.svg");
        case VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD:
            return QStringLiteral(":icons/Download.svg");
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE:
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_LOCAL:
            return QStringLiteral(":icons/Synchronize.svg");
    }
    // Reached by a type outside the cases above; data then gives no decoration.
    return QString();
}

}  // namespace

QVariant VeskSessionOperationQueueModel::data(const QModelIndex& index, int role) const {
    // Looked up by row, not through the pointer kept in the index, which may outlive its
    // operation.
    VeskSessionOperation* op = index.isValid() ? operationAt(index.row()) : nullptr;
    if (op == nullptr || index.column() < 0 || index.column() >= 7) return QVariant();
    switch (role) {
        // Both roles go on to the column switch below; only the progress column tells them apart.
        case Qt::DisplayRole:
        case PercentRole:
            break;
        case Qt::DecorationRole: {
            const QString icon = index.column() == COL_NAME ? queueIconOf(op->type()) : QString();
            return icon.isEmpty() ? QVariant() : QVariant(icon);
        }
        case Qt::ToolTipRole:
            if (index.column() == COL_SOURCE && op->canShowDetail()) return tr("Show transfer progress in detail.");
            // The notes are offered once the operation no longer works; before that, or with no
            // notes, the cell has no tooltip.
            if (index.column() == COL_PROGRESS && !op->isWorking()) {
                const QString notes = op->endNotes();
                if (!notes.isEmpty()) return notes;
            }
            return QVariant();
        case Qt::TextAlignmentRole:
            return queueAlignmentOf(index.column());
        case Qt::ForegroundRole:
            if (op->state() != VeskSessionOperation::SESS_OP_STATE_FINISHED) return QVariant();
            return QVariant::fromValue(op->result() == VeskSessionOperation::SESS_OP_RESULT_FAILED ? Qt::red
                                                                                                   : Qt::gray);
        default:
            return QVariant();
    }
    int percent = 0;
    switch (index.column()) {
        case COL_NAME:
            // Raised on every display read of the name, so a slot that reads this cell's text
            // directly would call itself without end.
            if (role == Qt::DisplayRole) emit rowHeightUpdateRequested(index);
            return op->name();
        case COL_PROGRESS: {
            // The bar is painted by the view's delegate; its text and value
            // are there for the callers that read them.
            const QString text = op->progressDesc(percent);
            // progressDesc fills percent as it builds the text, so it has to run for PercentRole
            // as well.
            return role == PercentRole ? QVariant(percent) : QVariant(text);
        }
        case COL_SPEED:
            return op->speedDesc();
        case COL_ELAPSED:
            return op->elapsedTimeDesc();
        case COL_TRANSFERRED:
            return op->transferedBytesDesc();
        case COL_SOURCE:
            return op->sourcePath();
        case COL_DESTINATION:
            return op->destinationPath();
        default:
            return QVariant();
    }
}

QVariant VeskSessionOperationQueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) return section >= 0 && section < 7 ? queueAlignmentOf(section) : QVariant();
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    // The order must follow the Column enum. The names are only marked here and translated by tr
    // at each call, as a static table is built just once.
    static const char* const names[] = {QT_TR_NOOP("Operation"),  QT_TR_NOOP("Progress"),    QT_TR_NOOP("Speed"),
                                        QT_TR_NOOP("Time"),       QT_TR_NOOP("Transferred"), QT_TR_NOOP("Source"),
                                        QT_TR_NOOP("Destination")};
    return section >= 0 && section < 7 ? tr(names[section]) : QVariant();
}

void VeskSessionOperationQueueModel::registerOperation(VeskSessionOperation* operation) {
    if (operation == nullptr) return;
    // Taken before the append, so operationEntered is emitted for the first operation of an empty
    // list and not for a second one that joins it.
    const bool wasIdle = _operations.isEmpty();
    const int row = static_cast<int>(_operations.size());
    beginInsertRows(QModelIndex(), row, row);
    // Ownership passes to the list; a former parent destroyed earlier would otherwise delete the
    // operation and leave a dangling pointer here.
    operation->setParent(nullptr);
    _operations.append(operation);
    operation->setIndex(this, row);
    if (!_removalTimer.isActive()) _removalTimer.start();
    endInsertRows();
    // Emitted after endInsertRows, so a slot sees the row complete.
    if (wasIdle) emit operationEntered(operation);
}

int VeskSessionOperationQueueModel::countWorkingOperations(
    VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const {
    int n = 0;
    for (const VeskSessionOperation* op : _operations) {
        if (op->isWorking() && op->localDiskIoType() == kind) ++n;
    }
    return n;
}

void VeskSessionOperationQueueModel::onReconnected(fs::KobZyrFileSystem* fileSystem) {
    for (VeskSessionOperation* op : _operations) {
        if (op->isWorking()) op->onReconnected(fileSystem);
    }
}

void VeskSessionOperationQueueModel::emitDataChanged(VeskSessionOperation* operation) {
    // An operation already taken out gives -1, and its late notice is dropped.
    const int row = static_cast<int>(_operations.indexOf(operation));
    if (row < 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void VeskSessionOperationQueueModel::removeReadyOperations() {
    bool removed = false;
    // Goes from the end so that a removal does not shift rows still to be looked at: with rows 1
    // and 3 of four ready, 3 goes first, then 1, and old row 2 becomes row 1.
    for (int row = static_cast<int>(_operations.size()) - 1; row >= 0; --row) {
        VeskSessionOperation* op = _operations.at(row);
        if (!op->readyToRemove()) continue;
        beginRemoveRows(QModelIndex(), row, row);
        _operations.removeAt(row);
        endRemoveRows();
        // The operation has left the list by now, so a change it reports from here on finds no
        // row. deleteLater leaves the object alive until control returns to the event loop.
        op->cleanUp();
        op->deleteLater();
        removed = true;
    }
    // Closes the gaps in the stored row numbers; done at every tick, removal or not.
    for (int row = 0; row < _operations.size(); ++row) _operations.at(row)->updateIndex(row);
    if (_operations.isEmpty() && _removalTimer.isActive()) {
        // Stopped before the signal: a slot that registers a new operation then finds the timer
        // inactive and starts it again, whereas stopping afterwards would leave that operation
        // without removal checks.
        _removalTimer.stop();
        if (removed) emit allOperationsExited();
    }
}
