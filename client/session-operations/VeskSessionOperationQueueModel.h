#pragma once
// The ordered list of a session's registered transfers as a table: name,
// progress, speed, elapsed time, transferred amount, source and
// destination. It counts the working ones per kind of local disk use for
// the concurrency limit, hands a new connection to each, and takes a
// finished one out by itself: 5 s after it finished, at once after Delete,
// never on its own after a failure and never while its detail is shown.
#include <QAbstractTableModel>
#include <QList>
#include <QTimer>

#include "client/session-operations/VeskSessionOperation.h"

class VeskSessionOperationQueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_NAME, COL_PROGRESS, COL_SPEED, COL_ELAPSED, COL_TRANSFERRED, COL_SOURCE, COL_DESTINATION };
    // Without widgets here: the decoration is given as the icon's resource
    // path and the foreground as a Qt::GlobalColor, which the view's
    // delegate turns into an icon and a brush.
    // The progress percentage of a row, beside its text.
    static constexpr int PercentRole = Qt::UserRole + 1;

    explicit VeskSessionOperationQueueModel(QObject* parent = nullptr);
    ~VeskSessionOperationQueueModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the operation (owned from here on) to the end of the list; it
    // is started by the caller.
    void registerOperation(VeskSessionOperation* operation);
    int countWorkingOperations(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const;
    void onReconnected(fs::KobZyrFileSystem* fileSystem);
    VeskSessionOperation* operationAt(int row) const { return _operations.value(row); }
    const QList<VeskSessionOperation*>& operations() const { return _operations; }
    // The row of the operation changed (GUI thread).
    void emitDataChanged(VeskSessionOperation* operation);
    // One look of the removal timer, which runs every 250 ms while the list
    // is not empty.
    void removeReadyOperations();
    bool removalTimerActive() const { return _removalTimer.isActive(); }

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;
    void operationEntered(VeskSessionOperation* operation);
    void allOperationsExited();

private:
    QList<VeskSessionOperation*> _operations;
    QTimer _removalTimer;
};
