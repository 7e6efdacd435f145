#include "client/session/widgets/VeskSessionOperationQueueWidget.h"

#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionOperationDetailDialog.h"
#include "client/session/widgets/VeskSessionOperationQueueView.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSpeedLimit.h"
#include "client/shell/VeskSpeedLimitRegistry.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLabel.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

VeskSessionOperationQueueWidget::VeskSessionOperationQueueWidget(const QString& initialSpeedLimit, QWidget* parent)
    : QWidget(parent), _view(new VeskSessionOperationQueueView(this)) {
    setObjectName(QStringLiteral("operationQueue"));
    setContentsMargins(0, 0, 0, 0);
    int64_t ignored = 0;
    _currentLimit = VeskUtility::speedLimitNormalized(initialSpeedLimit, ignored);
    _model = new VeskSessionOperationQueueModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    auto* queueIcon = new QLabel(this);
    const QSize iconSize = VeskWidgetUtility::pixmapSize(VeskWidgetUtility::pixelsForCharacters(1, queueIcon));
    queueIcon->setPixmap(QIcon(QStringLiteral(":icons/TransferQueue.svg")).pixmap(iconSize));
    queueIcon->setToolTip(tr("Queue of transfers"));
    header->addWidget(queueIcon);

    auto* toolBar = new QToolBar(this);
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setIconSize(QSize(16, 16));
    connect(toolBar, &QToolBar::actionTriggered, this, &VeskSessionOperationQueueWidget::_actionOnTriggered);
    toolBar->addSeparator();
    const struct {
        const char* id;
        const char* text;
        const char* icon;
        const char* tip;
    } commands[] = {
        {"sess::op::suspend", QT_TR_NOOP("Suspend"), ":icons/SuspendTransfer.svg",
         QT_TR_NOOP("Suspend selected operations")},
        {"sess::op::resume", QT_TR_NOOP("Resume"), ":icons/ResumeTransfer.svg",
         QT_TR_NOOP("Resume selected operations")},
        {"sess::op::delete", QT_TR_NOOP("Delete"), ":icons/Delete.svg",
         QT_TR_NOOP("Delete finished operations and cancel working operations")},
    };
    for (const auto& command : commands) {
        auto* action = new QAction(QIcon(QString::fromLatin1(command.icon)), tr(command.text), this);
        action->setData(QString::fromLatin1(command.id));
        action->setToolTip(tr(command.tip));
        action->setEnabled(false);
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QString::fromLatin1(command.id));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setDefaultAction(action);
        connect(button, &QToolButton::triggered, this, &VeskSessionOperationQueueWidget::_actionOnTriggered);
        toolBar->addWidget(button);
        _actions.append(action);
    }
    header->addWidget(toolBar);

    auto* speedRow = new QHBoxLayout();
    speedRow->setSpacing(4);
    speedRow->setContentsMargins(0, 0, 4, 0);
    speedRow->addStretch();
    _speedLimitPrefixLabel = new VeskLabel(this);
    _speedLimitPrefixLabel->setObjectName(QStringLiteral("speedLimitPrefixLabel"));
    const QSize meterSize =
        VeskWidgetUtility::pixmapSize(VeskWidgetUtility::pixelsForCharacters(1, _speedLimitPrefixLabel));
    _speedLimitPrefixLabel->setPixmap(QIcon(QStringLiteral(":icons/SpeedMeter.svg")).pixmap(meterSize));
    _speedLimitPrefixLabel->setToolTip(tr("Read/Write Speed"));
    _speedLimitPrefixLabel->setCursor(Qt::PointingHandCursor);
    connect(_speedLimitPrefixLabel, &VeskLabel::clicked, this,
            &VeskSessionOperationQueueWidget::_speedLimitPrefixLabelOnClicked);
    speedRow->addWidget(_speedLimitPrefixLabel);
    _speedLimitComboBox = new QComboBox(this);
    _speedLimitComboBox->setObjectName(QStringLiteral("speedLimitComboBox"));
    _speedLimitComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    speedRow->addWidget(_speedLimitComboBox);
    _speedLimitUnitLabel = new QLabel(QStringLiteral("B/s"), this);
    speedRow->addWidget(_speedLimitUnitLabel);
    header->addLayout(speedRow, 1);
    layout->addLayout(header);
    _resetSpeedLimitComboBox();

    _view->setModel(_model);
    _view->setItemDelegate(new VeskSessionOperationQueueItemDelegate(_view));
    _view->setContentsMargins(0, 0, 0, 0);
    _view->setShowGrid(false);
    _view->setSortingEnabled(false);
    _view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _view->setWordWrap(false);
    _view->verticalHeader()->hide();
    // Widths in characters, but never narrower than the longest text a
    // column shows (an icon and a kind name, a speed, an amount). Source
    // and Destination start at 40 characters each; the view then fits them
    // to the paths they hold, as 40 characters cut a long path beside a
    // short one.
    static const int widths[] = {12, 12, 12, 12, 16, 40, 40};
    const QFontMetrics metrics(_view->font());
    const int iconEdge = metrics.height();
    // The progress cell shows a state or a percentage, in the user's
    // language: the widest of them sets its width.
    int progressWidest = metrics.horizontalAdvance(QStringLiteral("100%"));
    for (const char* state : {"Listing ...", "Suspended", "Canceled", "Failed", "Done", "Completed"}) {
        progressWidest = std::max(
            progressWidest, metrics.horizontalAdvance(QCoreApplication::translate("VeskSessionOperation", state)));
    }
    const int widest[] = {iconEdge + metrics.horizontalAdvance(QStringLiteral("Sync to Remote")),
                          progressWidest,
                          metrics.horizontalAdvance(QStringLiteral("9999.99 KiB/s")),
                          metrics.horizontalAdvance(QStringLiteral("00:00:00")),
                          metrics.horizontalAdvance(QStringLiteral("9999.99 MiB")),
                          0,
                          0};
    for (int column = 0; column < _model->columnCount(); ++column) {
        _view->setColumnWidth(column, std::max(VeskWidgetUtility::pixelsForCharacters(widths[column], _view),
                                               widest[column] + 3 * metrics.averageCharWidth()));
    }
    layout->addWidget(_view);
    setFixedHeight(144);
    connect(_model, &VeskSessionOperationQueueModel::operationEntered, this,
            &VeskSessionOperationQueueWidget::_onOperationEntered);
    connect(_model, &VeskSessionOperationQueueModel::allOperationsExited, this,
            &VeskSessionOperationQueueWidget::_onAllOperationsExited);
    connect(_view, &QAbstractItemView::pressed, this, &VeskSessionOperationQueueWidget::_viewOnPressed);
    // A row that leaves the queue takes its selection along, and no state
    // change or press tells it: Delete would stay enabled over nothing
    // selected.
    connect(_model, &QAbstractItemModel::rowsRemoved, this, &VeskSessionOperationQueueWidget::_updateActionButtons);
    connect(_view, &QAbstractItemView::doubleClicked, this, &VeskSessionOperationQueueWidget::_viewOnDoubleClicked);
    connect(_view, &QAbstractItemView::clicked, this, &VeskSessionOperationQueueWidget::_viewOnClicked);
    hide();
}

void VeskSessionOperationQueueWidget::registerOperation(VeskSessionOperation* operation, QObject* session) {
    qDebug("kob::cmdr::sess_op_q_wdgt::reg_op (op=%p, sess=%p) ...", static_cast<void*>(operation),
           static_cast<void*>(session));
    if (operation == nullptr) {
        qDebug("kob::cmdr::sess_op_q_wdgt::reg_op skipped [op_null].");
        return;
    }
    connect(operation, &VeskSessionOperation::stateIntoFinished, this,
            &VeskSessionOperationQueueWidget::_operationOnFinished);
    connect(operation, &VeskSessionOperation::stateChanged, this,
            &VeskSessionOperationQueueWidget::_operationOnStateChanged);
    if (operation->type() == VeskSessionOperation::SESS_OP_TYPE_UPLOAD ||
        operation->type() == VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD) {
        connect(operation, &VeskSessionOperation::overwriteConfirmationRequested, this,
                &VeskSessionOperationQueueWidget::_onOverwriteConfirmationRequested);
        connect(operation, &VeskSessionOperation::overwriteConfirmationEnded, this,
                &VeskSessionOperationQueueWidget::_onOverwriteConfirmationEnded);
        qDebug("kob::cmdr::sess_op_q_wdgt::reg_op sig[ow_confirm_requested] connected");
    }
    _model->registerOperation(operation);
    operation->start();
    qDebug("kob::cmdr::sess_op_q_wdgt::reg_op done.");
}

namespace {

// The end texts put "ing" and "ed" after the operation's name, which reads
// for Upload and Download but not for "Sync to Remote" ("Sync to
// Remoteing files"): a synchronisation gives the stem of its verb, so that
// they read "Synchronizing files to" and "successfully synchronized to".
QString endTextNameOf(const VeskSessionOperation* operation) {
    switch (operation->type()) {
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE:
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_LOCAL:
            return VeskSessionOperationQueueWidget::tr("Synchroniz", "the stem of Synchronizing and synchronized");
        default:
            return operation->name();
    }
}

}  // namespace

namespace {

// The width of the box's lines: 80 characters, within the window.
int failureLinesWidth(const QWidget& box) {
    const QFontMetrics metrics(box.font());
    const QWidget* window = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
    const int room = (window != nullptr ? window->width() : 1024) - 20 * metrics.averageCharWidth();
    return std::max(30 * metrics.averageCharWidth(), std::min(80 * metrics.averageCharWidth(), room));
}

// A path no blank breaks is never wrapped: one longer than the box can
// show ran past its edge. Each is cut in its middle to the box's lines
// (the folder it starts in and its name stay); the detail lists them whole.
QList<QPair<QString, QString>> elidedPaths(QList<QPair<QString, QString>> files, const QWidget& box) {
    const QFontMetrics metrics(box.font());
    // The ": " that follows a path goes on its line too.
    const int room = failureLinesWidth(box) - metrics.horizontalAdvance(QStringLiteral(": "));
    for (auto& file : files) file.first = metrics.elidedText(file.first, Qt::ElideMiddle, room);
    return files;
}

}  // namespace

void VeskSessionOperationQueueWidget::_operationOnFinished(VeskSessionOperation* operation, int result) {
    qDebug("kob::cmdr::sess_op_q_wdgt::op_on_finished (op=%p, result=%d) ...", static_cast<void*>(operation), result);
    if (operation == nullptr) return;
    const QString name = endTextNameOf(operation), destination = operation->destinationPath();
    QString status, message;
    switch (result) {
        case VeskSessionOperation::SESS_OP_RESULT_CANCELED:
            status = tr("File transfer is canceled.");
            message = VeskUtility::formatTransferCanceled(name, destination);
            break;
        case VeskSessionOperation::SESS_OP_RESULT_FAILED:
            status = tr("File transfer is failed.");
            // The count is of files: the folders that failed are named
            // below with the files, not counted as files.
            message = VeskUtility::formatTransferFailed(name, destination,
                                                        operation->fileFailedCount() - operation->folderFailedCount());
            break;
        case VeskSessionOperation::SESS_OP_RESULT_DONE:
            status = tr("File transfer is done.");
            message = VeskUtility::formatTransferDone(name, destination);
            break;
        case VeskSessionOperation::SESS_OP_RESULT_COMPLETED:
            status = tr("File transfer is completed.");
            message = VeskUtility::formatTransferCompleted(name, destination);
            break;
        default:
            return;
    }
    // Entries the run passed over are said, with the preference that brings
    // them, and so are files that grew while they were sent: the run did
    // what it was asked, but not what the user may think. The status bar
    // has one line beside its indicators, where the whole notes (the grown
    // files' paths among them) would be cut: it says them in brief, and the
    // tray message and the row's progress tooltip say them whole.
    const QString notes = operation->endNotes();
    if (!notes.isEmpty()) {
        status += QLatin1Char(' ') + operation->endNotes(true);
        message += QLatin1Char('\n') + notes;
    }
    emit statusBarMessageRequested(status, 5000);
    VeskWidgetUtility::showTrayMessage(tr("File transfer finished."), message);
    if (result == VeskSessionOperation::SESS_OP_RESULT_FAILED) {
        const QString title = tr("Transfer error");
        qInfo().noquote().nospace() << "kob::cmdr::sess_op_q_wdgt::op_on_finished msg_box title " << title << " text "
                                    << message;
        // Modal to the session's window, without holding up the queue that
        // goes on reporting the others.
        auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("transferErrorBox"));
        // The destination and the names are shown as they are, markup or not.
        box->setTextFormat(Qt::PlainText);
        // Beyond the count, which files failed and why, as the engine said:
        // the count alone leaves the user guessing.
        // A run that failed as a whole names the engine client's text.
        box->setInformativeText(operation->fileFailedCount() > 0 ? VeskUtility::formatTransferFailedFiles(
                                                                       elidedPaths(operation->failedFileCauses(), *box),
                                                                       operation->fileFailedCount())
                                                                 : operation->failureText());
        // The box's own format reaches only its main text.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            if (operation->fileFailedCount() > 0) label->setMinimumWidth(failureLinesWidth(*box));
        }
        box->setDefaultButton(QMessageBox::NoButton);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    emit operationFinished(operation, result);
    qDebug("kob::cmdr::sess_op_q_wdgt::op_on_finished done.");
}

int VeskSessionOperationQueueWidget::countWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const {
    return _model->countWorkingOperations(kind);
}

void VeskSessionOperationQueueWidget::onReconnected(fs::KobZyrFileSystem* fileSystem) {
    // The new connection starts at the limit the last one ran at (the
    // user's pick is kept over a reconnect); a limit that only came from
    // the preferences follows them as a new batch's does, before the
    // suspended transfers resume. A session opened at the preferences'
    // limit before another one was saved came back at the old one
    // ("Unlimited" shown with 1M saved) until its next batch.
    _changeSpeedLimitOnOperationEntered();
    _model->onReconnected(fileSystem);
}

void VeskSessionOperationQueueWidget::resumeSelectedOperations() {
    QList<VeskSessionOperation*> selected;
    _view->querySelectedOperations(selected, true);
    if (selected.isEmpty()) {
        return;
    }
    auto* session = qobject_cast<VeskSessionWidget*>(selected.first()->sessionWidget());
    if (session != nullptr && !session->session()->isConnected()) {
        qDebug("kob::cmdr::sess_op_q_wdgt::resume_selected reconnect_before_resume ...");
        QList<QPointer<VeskSessionOperation>> chosen;
        for (VeskSessionOperation* op : selected) chosen << op;
        connect(
            session, &VeskSessionWidget::reconnected, this,
            [chosen] {
                for (const QPointer<VeskSessionOperation>& op : chosen) {
                    if (op) op->resume();
                }
            },
            Qt::SingleShotConnection);
        session->reconnect();
        return;
    }
    for (VeskSessionOperation* op : selected) {
        if (op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED) op->resume();
    }
    _updateActionButtons();
}

void VeskSessionOperationQueueWidget::_onOperationEntered(VeskSessionOperation* operation) {
    qDebug("kob::cmdr::sess_op_q_wdgt::on_op_entered ...");
    if (isHidden()) _changeSpeedLimitOnOperationEntered();
    show();
    emit operationEntered(operation);
    qDebug("kob::cmdr::sess_op_q_wdgt::on_op_entered done.");
}

// ---- Suspend, resume, delete ----

QAction* VeskSessionOperationQueueWidget::action(const QString& id) const {
    for (QAction* a : _actions) {
        if (a->data().toString() == id) return a;
    }
    return nullptr;
}

// Suspend, Resume and Delete only ask the operations to stop or start
// their runs, which do the engine's work on threads of their own: nothing
// here talks to the engine, so no "Session error" box is raised here. A
// run that fails ends its operation with its own box, and a reconnect
// before Resume that fails shows the session's "Connect error" box.
void VeskSessionOperationQueueWidget::_actionOnTriggered(QAction* action) {
    const QVariant data = action != nullptr ? action->data() : QVariant();
    if (!data.isValid()) return;
    const QString id = data.toString();
    if (id == QLatin1String("sess::op::suspend")) {
        _suspendSelectedOperations();
    } else if (id == QLatin1String("sess::op::resume")) {
        resumeSelectedOperations();
    } else if (id == QLatin1String("sess::op::delete")) {
        _deleteSelectedOperations();
    }
}

void VeskSessionOperationQueueWidget::_operationOnStateChanged(VeskSessionOperation*, int, int) {
    _updateActionButtons();
}

void VeskSessionOperationQueueWidget::_viewOnPressed(const QModelIndex&) {
    _updateActionButtons();
}

void VeskSessionOperationQueueWidget::_updateActionButtons() {
    QList<VeskSessionOperation*> selected;
    _view->querySelectedOperations(selected, false);
    const bool suspendable = std::any_of(selected.begin(), selected.end(), [](const VeskSessionOperation* op) {
        return op->isWorking() && op->isSuspendable() && op->state() != VeskSessionOperation::SESS_OP_STATE_SUSPENDED;
    });
    const bool suspended = std::any_of(selected.begin(), selected.end(), [](const VeskSessionOperation* op) {
        return op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED;
    });
    action(QStringLiteral("sess::op::suspend"))->setEnabled(suspendable);
    action(QStringLiteral("sess::op::resume"))->setEnabled(suspended);
    action(QStringLiteral("sess::op::delete"))->setEnabled(!selected.isEmpty());
}

void VeskSessionOperationQueueWidget::_suspendSelectedOperations() {
    qDebug("kob::cmdr::sess_op_q_wdgt::suspend_selected ...");
    QList<VeskSessionOperation*> selected;
    _view->querySelectedOperations(selected, true);
    qDebug("kob::cmdr::sess_op_q_wdgt::suspend_selected %zu selected", static_cast<size_t>(selected.size()));
    for (VeskSessionOperation* op : selected) {
        if (op->isSuspendable()) op->suspend(false);
    }
    _updateActionButtons();
    qDebug("kob::cmdr::sess_op_q_wdgt::suspend_selected done.");
}

void VeskSessionOperationQueueWidget::_deleteSelectedOperations() {
    QList<VeskSessionOperation*> selected;
    _view->querySelectedOperations(selected, false);
    for (VeskSessionOperation* op : selected) {
        if (op->isWorking()) {
            op->cancel();
        } else {
            op->requestDeletingFinished();
        }
    }
    _updateActionButtons();
}

void VeskSessionOperationQueueWidget::_viewOnDoubleClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        qDebug("kob::cmdr::sess_op_q_wdgt::view_on_dbl_clicked skipped [index_invalid].");
        return;
    }
    _showDetailDialog(static_cast<VeskSessionOperation*>(index.internalPointer()));
}

void VeskSessionOperationQueueWidget::_viewOnClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        qDebug("kob::cmdr::sess_op_q_wdgt::view_on_clicked skipped [index_invalid].");
        return;
    }
    if (index.column() != VeskSessionOperationQueueModel::COL_SOURCE) {
        qDebug("kob::cmdr::sess_op_q_wdgt::view_on_clicked skipped [column_out_of_src_path].");
        return;
    }
    _showDetailDialog(static_cast<VeskSessionOperation*>(index.internalPointer()));
}

void VeskSessionOperationQueueWidget::_showDetailDialog(VeskSessionOperation* operation) {
    if (operation == nullptr) {
        qDebug("kob::cmdr::sess_op_q_wdgt::show_detail_dlg skipped [op_null].");
        return;
    }
    if (!operation->canShowDetail()) {
        qDebug("kob::cmdr::sess_op_q_wdgt::show_detail_dlg skipped [op_no_multi_sources].");
        return;
    }
    VeskSessionOperationDetailDialog::s_exec(operation, this);
}

// ---- Speed limit ----

void VeskSessionOperationQueueWidget::setSessionSpeedLimit(const QString& formatted) {
    int64_t ignored = 0;
    _currentLimit = VeskUtility::speedLimitNormalized(formatted, ignored);
    _resetSpeedLimitComboBox();
}

void VeskSessionOperationQueueWidget::_resetSpeedLimitComboBox() {
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) return;
    std::unique_ptr<VeskSpeedLimitRegistry> registry(preferences->createSpeedLimitRegistry(true, nullptr));
    if (!registry) return;
    QObject owner;
    QList<VeskSpeedLimit*> presets;
    if (!_currentLimit.isEmpty() && !registry->find(_currentLimit)) {
        // Shown, never saved.
        registry->add(_currentLimit);
    }
    registry->query(presets, true, &owner);
    // Largest first as the registry sorts them, but no limit at the end,
    // below the smallest.
    std::stable_partition(presets.begin(), presets.end(),
                          [](const VeskSpeedLimit* preset) { return preset->valueAsInt64() > 0; });
    // Only the strip's own connection: the box's internal ones stay.
    disconnect(_speedLimitComboBox, nullptr, this, nullptr);
    _speedLimitComboBox->clear();
    for (const VeskSpeedLimit* preset : presets) {
        _speedLimitComboBox->addItem(preset->valueAsString(), QVariant::fromValue<qint64>(preset->valueAsInt64()));
    }
    int64_t current = 0;
    VeskUtility::speedLimitNormalized(_currentLimit, current);
    _speedLimitComboBox->setCurrentIndex(_speedLimitComboBox->findData(QVariant::fromValue<qint64>(current)));
    _speedLimitComboBox->setEditable(false);
    // Connected after the selection: rebuilding never applies a limit.
    connect(_speedLimitComboBox, &QComboBox::currentIndexChanged, this,
            &VeskSessionOperationQueueWidget::_speedLimitComboBoxOnCurrentIndexChanged);
}

void VeskSessionOperationQueueWidget::_speedLimitComboBoxOnCurrentIndexChanged(int index) {
    int64_t limit = 0;
    const QString text = VeskUtility::speedLimitNormalized(_speedLimitComboBox->itemText(index), limit);
    _changeSpeedLimit(limit, text, true);
}

void VeskSessionOperationQueueWidget::_changeSpeedLimit(int64_t limit, const QString& limitAsFormatted,
                                                        bool changedByUser) {
    qDebug().noquote() << "kob::cmdr::sess_op_q_wdgt::change_speed_limit" << limit << limitAsFormatted
                       << " B/s change_by_user=" << (changedByUser ? "true" : "false") << " ...";
    std::unique_ptr<VeskPreferences> preferences;
    if (changedByUser && !_changedByUser) {
        preferences.reset(VeskPersistentUtility::loadPreferences(nullptr));
        if (!preferences) return;
    }
    emit speedLimitRequested(limit, limitAsFormatted);
    _currentLimit = limitAsFormatted;
    if (changedByUser) {
        if (!_changedByUser) {
            int64_t ignored = 0;
            _initialLimitAtChangedByUser =
                VeskUtility::speedLimitNormalized(preferences->transferControlSpeedLimit(), ignored);
            qDebug().noquote() << "kob::cmdr::sess_op_q_wdgt::change_speed_limit initial_at_changed_by_user"
                               << _initialLimitAtChangedByUser << " B/s";
        }
        _changedByUser = true;
    }
    _resetSpeedLimitComboBox();
    qDebug("kob::cmdr::sess_op_q_wdgt::change_speed_limit done.");
}

void VeskSessionOperationQueueWidget::_changeSpeedLimitOnOperationEntered() {
    qDebug().noquote() << "kob::cmdr::sess_op_q_wdgt::change_speed_limit_on_op_entered current_limit" << _currentLimit
                       << " changed_by_user " << (_changedByUser ? "true" : "false")
                       << " initial_limit_at_changed_by_user " << _initialLimitAtChangedByUser << " ...";
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) {
        qDebug("kob::cmdr::sess_op_q_wdgt::change_speed_limit_on_op_entered skipped [prefs_null].");
        return;
    }
    int64_t confBytes = 0;
    const QString confText = VeskUtility::speedLimitNormalized(preferences->transferControlSpeedLimit(), confBytes);
    if (_changedByUser && !_initialLimitAtChangedByUser.isEmpty() && confText == _initialLimitAtChangedByUser) {
        qDebug().noquote() << "kob::cmdr::sess_op_q_wdgt::change_speed_limit_on_op_entered skipped "
                              "[changed_by_user_and_init_limit_not_changed, conf_init"
                           << confText << "].";
        return;
    }
    _changedByUser = false;
    _initialLimitAtChangedByUser.clear();
    if (confText == _currentLimit) {
        qDebug().noquote()
            << "kob::cmdr::sess_op_q_wdgt::change_speed_limit_on_op_entered skipped [ident_current_and_init, conf_init"
            << confText << "].";
        return;
    }
    _changeSpeedLimit(confBytes, confText, false);
    qDebug("kob::cmdr::sess_op_q_wdgt::change_speed_limit_on_op_entered done.");
}

void VeskSessionOperationQueueWidget::_speedLimitPrefixLabelOnClicked() {
    // A new preference limit takes effect with the next batch.
    // The dialog finds its page by the category's translated text.
    VeskPreferencesDialog::s_exec(VeskPreferencesDialog::tr("Transfer Control"), nullptr);
    _resetSpeedLimitComboBox();
}

void VeskSessionOperationQueueWidget::_onAllOperationsExited() {
    qDebug("kob::cmdr::sess_op_q_wdgt::on_all_op_exited ...");
    hide();
    emit allOperationsExited();
    qDebug("kob::cmdr::sess_op_q_wdgt::on_all_op_exited done.");
}

void VeskSessionOperationQueueWidget::_onOverwriteConfirmationRequested(VeskSessionOperation* operation) {
    if (_question) {
        // One question at a time: the next asks when this one is answered.
        QPointer<VeskSessionOperation> later(operation);
        connect(
            _question, &QObject::destroyed, this,
            [this, later] {
                if (later && later->overwriteConfirmationWaiting()) _onOverwriteConfirmationRequested(later);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!operation->overwriteConfirmationWaiting()) {
        return;
    }
    // The question names the file with its folder on both sides: the
    // engine names an upload's existing file relative to the destination.
    QString target = operation->overwriteConfirmationTargetPath();
    const QString folder = operation->overwriteConfirmationDestinationPath();
    if (!target.startsWith(QLatin1Char('/')) && !folder.isEmpty()) {
        target = VeskUtility::ensureEndingUnixPathSeparator(folder) + target;
    }
    const QString text = operation->type() == VeskSessionOperation::SESS_OP_TYPE_UPLOAD
                             ? tr("Overwrite remote file '%1'?").arg(target)
                             : tr("Overwrite local file '%1'?").arg(target);
    const QString format = QStringLiteral("yyyy/MM/dd hh:mm:ss");
    const QString details =
        VeskUtility::formatOperationQueueDestFolderAlreadyHasFile(target) + QLatin1Char('\n') +
        tr("Choose a way for this transfer from overwriting or skipping.") + QLatin1Char('\n') +
        tr("'YesToAll' and 'NoToAll' indicates overwriting and skipping all succeeding files respectively.") +
        QStringLiteral("\n\n") +
        QStringLiteral("New       : %1, %2\n")
            .arg(operation->overwriteConfirmationSourceDateTime().toString(format),
                 VeskUtility::formattedDataSize(operation->overwriteConfirmationSourceSize())) +
        QStringLiteral("Existing  : %1, %2")
            .arg(operation->overwriteConfirmationTargetDateTime().toString(format),
                 VeskUtility::formattedDataSize(operation->overwriteConfirmationTargetSize()));
    qInfo().noquote().nospace() << "kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_requested msg_box title "
                                << tr("Confirmation") << " text " << text << " informativeText " << details;
    // The information box of the client, the text in bold beside the
    // details, with no default button.
    _question = VeskWidgetUtility::informationEx2(
        this, tr("Confirmation"), text, details,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::Cancel,
        QMessageBox::NoButton);
    _question->setObjectName(QStringLiteral("overwriteQuestion"));
    _question->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VeskSessionOperation> asking(operation);
    _questionFor = operation;
    connect(_question, &QMessageBox::finished, this, [this, asking](int result) {
        qDebug("kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished (result=%d) ...", result);
        QAbstractButton* button = _question ? _question->clickedButton() : nullptr;
        const int answer = button != nullptr ? static_cast<int>(_question->standardButton(button))
                                             : static_cast<int>(QMessageBox::Cancel);
        qInfo().noquote().nospace() << "kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished msg_box responded "
                                    << QMessageBox::StandardButtons(answer);
        if (asking) {
            asking->setOverwriteConfirmationResponse(answer);
        } else {
            qDebug("kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished skipped [op_null].");
            return;
        }
        qDebug("kob::cmdr::sess_op_q_wdgt::op_on_ow_confirm_finished done.");
    });
    _question->open();
}

void VeskSessionOperationQueueWidget::_onOverwriteConfirmationEnded(VeskSessionOperation* operation) {
    // Answered without the user (a cancel, a suspension): the box goes
    // unanswered. The operation is compared, never used: it may be gone.
    if (!_question || _questionFor != operation) return;
    disconnect(_question, &QMessageBox::finished, this, nullptr);
    _question->close();
}
