#pragma once
// The transfer queue of a session window, below its panes: one row per
// registered transfer with its progress bar, speed, elapsed time, amount,
// source and destination. It shows itself when the first transfer enters
// and hides when the last one has left; it puts a running transfer's
// overwrite questions to the user, one at a time, without blocking.
#include <QPointer>
#include <QWidget>

#include "client/session-operations/VeskSessionOperation.h"

class QMessageBox;
class QTableView;
class VeskSessionOperationQueueModel;

class VeskSessionOperationQueueWidget : public QWidget {
    Q_OBJECT
public:
    explicit VeskSessionOperationQueueWidget(QWidget* parent = nullptr);

    VeskSessionOperationQueueModel* model() const { return _model; }
    QTableView* view() const { return _view; }
    // Takes the operation over, connects its signals and starts it; null
    // is ignored.
    void registerOperation(VeskSessionOperation* operation, QObject* atSessWidget);
    int countWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const;
    void onReconnected(fs::KobZyrFileSystem* fileSystem);

signals:
    void operationEntered(VeskSessionOperation* operation);
    void operationFinished(VeskSessionOperation* operation, int result);
    void allOperationsExited();
    void statusBarMessageRequested(const QString& message, int timeout);

private:
    void _onOverwriteConfirmationRequested(VeskSessionOperation* operation);
    void _onAllOperationsExited();

    VeskSessionOperationQueueModel* _model;
    QTableView* _view;
    QPointer<QMessageBox> _question;
};
