#pragma once
// The transfer queue of a session window, below its panes: one row per
// registered transfer with its progress bar, speed, elapsed time, amount,
// source and destination. It shows itself when the first transfer enters
// and hides when the last one has left; it puts a running transfer's
// overwrite questions to the user, one at a time, without blocking. A
// click on the Source cell of a transfer of several files (or of a size not
// known yet), or a double click anywhere in its row, opens its detail.
//
// Its header row's tool bar suspends and resumes the selected transfers,
// and deletes the selected ones: a finished one leaves the list, a working
// one is cancelled.
//
// The right end of its header row is the session's speed limit: a preset
// chosen there is applied at once (speedLimitRequested); at the start of
// each new batch of transfers the preferences' limit is applied again,
// unless the user picked one in this session and the preference has not
// changed since.
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "client/session-operations/VeskSessionOperation.h"

class QAction;
class QComboBox;
class QLabel;
class QMessageBox;
class VeskLabel;
class VeskSessionOperationQueueModel;
class VeskSessionOperationQueueView;

class VeskSessionOperationQueueWidget : public QWidget {
    Q_OBJECT
public:
    // The initial speed limit is the session's, as formatted text.
    explicit VeskSessionOperationQueueWidget(const QString& initialSpeedLimit = QString(), QWidget* parent = nullptr);

    VeskSessionOperationQueueModel* model() const { return _model; }
    VeskSessionOperationQueueView* view() const { return _view; }
    QComboBox* speedLimitComboBox() const { return _speedLimitComboBox; }
    // The tool bar's actions by id ("sess::op::suspend", "sess::op::resume",
    // "sess::op::delete"); null for another id.
    QAction* action(const QString& id) const;
    VeskLabel* speedLimitPrefixLabel() const { return _speedLimitPrefixLabel; }
    QString currentLimit() const { return _currentLimit; }
    // The engine session's limit as formatted text, once a connection has
    // it: shown in the box, nothing applied.
    void setSessionSpeedLimit(const QString& formatted);
    // Takes the operation over, connects its signals and starts it; null
    // is ignored.
    void registerOperation(VeskSessionOperation* operation, QObject* atSessWidget);
    int countWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const;
    // A new connection of the session: its limit is decided as a new
    // batch's is (the user's pick, or the preferences' limit), then the
    // suspended transfers resume on it.
    void onReconnected(fs::KobZyrFileSystem* fileSystem);
    // The resume command: the selected suspended transfers run again; while
    // their session is not connected, it is reconnected first and they run
    // once it is.
    void resumeSelectedOperations();

signals:
    void operationEntered(VeskSessionOperation* operation);
    void operationFinished(VeskSessionOperation* operation, int result);
    void allOperationsExited();
    void statusBarMessageRequested(const QString& message, int timeout);
    // The session's limit is to be set to limit bytes a second (0: none).
    void speedLimitRequested(int64_t limit, const QString& limitAsFormatted);

private slots:
    void _actionOnTriggered(QAction* action);
    void _operationOnStateChanged(VeskSessionOperation* operation, int beforeState, int afterState);
    // The end of an operation, told on the status bar and in the tray, a
    // failure also in a "Transfer error" box.
    void _operationOnFinished(VeskSessionOperation* operation, int result);
    void _viewOnPressed(const QModelIndex& index);
    void _viewOnDoubleClicked(const QModelIndex& index);
    void _viewOnClicked(const QModelIndex& index);
    void _speedLimitPrefixLabelOnClicked();
    void _speedLimitComboBoxOnCurrentIndexChanged(int index);

private:
    void _suspendSelectedOperations();
    void _deleteSelectedOperations();
    void _updateActionButtons();
    void _onOperationEntered(VeskSessionOperation* operation);
    void _showDetailDialog(VeskSessionOperation* operation);
    void _resetSpeedLimitComboBox();
    void _changeSpeedLimit(int64_t limit, const QString& limitAsFormatted, bool changedByUser);
    void _changeSpeedLimitOnOperationEntered();

    void _onOverwriteConfirmationRequested(VeskSessionOperation* operation);
    void _onOverwriteConfirmationEnded(VeskSessionOperation* operation);
    void _onAllOperationsExited();

    VeskSessionOperationQueueModel* _model;
    VeskSessionOperationQueueView* _view;
    QList<QAction*> _actions;
    QPointer<QMessageBox> _question;
    // The operation whose question _question shows.
    const VeskSessionOperation* _questionFor = nullptr;

    QString _currentLimit;
    bool _changedByUser = false;
    QString _initialLimitAtChangedByUser;
    VeskLabel* _speedLimitPrefixLabel;
    QComboBox* _speedLimitComboBox;
    QLabel* _speedLimitUnitLabel;
};
