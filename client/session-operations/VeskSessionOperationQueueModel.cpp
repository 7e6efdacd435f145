#include "client/session-operations/VeskSessionOperationQueueModel.h"

#include <QDebug>

VeskSessionOperationQueueModel::VeskSessionOperationQueueModel(QObject* parent) : QAbstractTableModel(parent) {
    _removalTimer.setInterval(1000);
    connect(&_removalTimer, &QTimer::timeout, this, &VeskSessionOperationQueueModel::removeReadyOperations);
    _removalTimer.start();
}

VeskSessionOperationQueueModel::~VeskSessionOperationQueueModel() {
    // Each operation stops its run and waits for its thread as it goes.
    qDeleteAll(_operations);
}

int VeskSessionOperationQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_operations.size());
}

int VeskSessionOperationQueueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 7;
}

QVariant VeskSessionOperationQueueModel::data(const QModelIndex& index, int role) const {
    VeskSessionOperation* op = operationAt(index.row());
    if (op == nullptr || (role != Qt::DisplayRole && role != PercentRole)) return QVariant();
    int percent = 0;
    switch (index.column()) {
        case COL_NAME:
            return op->name();
        case COL_PROGRESS: {
            const QString text = op->progressDesc(percent);
            return role == PercentRole ? QVariant(percent) : QVariant(text);
        }
        case COL_SPEED:
            return op->speedDesc();
        case COL_ELAPSED:
            return op->elapsedTimeDesc();
        case COL_TRANSFERRED:
            return op->transferedBytesDesc();
        case COL_SOURCE:
            return op->sourcePath().isEmpty() ? op->sourcePrefix() : op->sourcePath();
        case COL_DESTINATION:
            return op->destinationPath();
        default:
            return QVariant();
    }
}

QVariant VeskSessionOperationQueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    static const char* const names[] = {QT_TR_NOOP("Operation"),  QT_TR_NOOP("Progress"),    QT_TR_NOOP("Speed"),
                                        QT_TR_NOOP("Elapsed"),    QT_TR_NOOP("Transferred"), QT_TR_NOOP("Source"),
                                        QT_TR_NOOP("Destination")};
    return section >= 0 && section < 7 ? tr(names[section]) : QVariant();
}

void VeskSessionOperationQueueModel::registerOperation(VeskSessionOperation* operation) {
    if (operation == nullptr) return;
    const bool wasIdle = _operations.isEmpty();
    const int row = static_cast<int>(_operations.size());
    beginInsertRows(QModelIndex(), row, row);
    operation->setParent(nullptr);
    _operations.append(operation);
    operation->setIndex(this, row);
    endInsertRows();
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
    const int row = static_cast<int>(_operations.indexOf(operation));
    if (row < 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void VeskSessionOperationQueueModel::removeReadyOperations() {
    bool removed = false;
    for (int row = static_cast<int>(_operations.size()) - 1; row >= 0; --row) {
        VeskSessionOperation* op = _operations.at(row);
        if (!op->readyToRemove()) continue;
        beginRemoveRows(QModelIndex(), row, row);
        _operations.removeAt(row);
        endRemoveRows();
        op->cleanUp();
        op->deleteLater();
        removed = true;
    }
    for (int row = 0; row < _operations.size(); ++row) _operations.at(row)->updateIndex(row);
    if (removed && _operations.isEmpty()) emit allOperationsExited();
}
