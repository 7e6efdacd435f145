// The session window's transfers: drops and the Upload and Download
// commands become queued uploads and downloads, which the main window
// admits under its concurrency limit and hands back to the queue.
#include <QDebug>
#include <QDir>
#include <QHeaderView>
#include <algorithm>
#include <memory>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/session-operations/VeskTransferPreferences.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionSequentialOperation.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"

namespace {

// The operation's own copies of the items, freed with it.
QList<QFileItem*> clonesFor(const QList<QFileItem*>& items, QObject* owner) {
    QList<QFileItem*> clones;
    clones.reserve(items.size());
    for (const QFileItem* item : items) clones << item->createClone(owner);
    return clones;
}

// The path of a pane's entry: its listed folder and its name.
QString pathOf(const QFileItem* item) {
    return QDir(item->directory()).filePath(item->filename());
}

}  // namespace

void VeskSessionWidget::_setupTransfers() {
    const fs::KobZyrFileSystem* fileSystem = _session ? _session->fileSystem() : nullptr;
    const QString initialSpeedLimit =
        fileSystem != nullptr ? QString::fromStdString(fileSystem->getSpeedLimitAsFormatted()) : QString();
    _operationQueueWidget = new VeskSessionOperationQueueWidget(initialSpeedLimit, this);
    connect(_operationQueueWidget, &VeskSessionOperationQueueWidget::speedLimitRequested, this,
            &VeskSessionWidget::_operationQueueOnSpeedLimitRequested);
    connect(_operationQueueWidget, &VeskSessionOperationQueueWidget::operationFinished, this,
            &VeskSessionWidget::_operationQueueOnOperationFinished);
    connect(_operationQueueWidget, &VeskSessionOperationQueueWidget::statusBarMessageRequested, this,
            &VeskSessionWidget::_operationQueueOnStatusBarMessageRequested);
    connect(_operationQueueWidget->model(), &QAbstractItemModel::dataChanged, this,
            &VeskSessionWidget::_showUnreportedRunsThroughput);
    connect(_localPane->view(), &VeskFileListView::fileDropped, this, &VeskSessionWidget::_onFileDroppedOnLocal);
    connect(_remotePane->view(), &VeskFileListView::fileDropped, this, &VeskSessionWidget::_onFileDroppedOnRemote);
}

void VeskSessionWidget::registerOperation(VeskSessionOperation* op, VeskSessionWidget* atSessWidget) {
    if (_operationQueueWidget == nullptr || op == nullptr) {
        delete op;
        return;
    }
    // A run that lost its connection ends suspended and reports the
    // session disconnected (once, from the first such run).
    connect(op, &VeskSessionOperation::disconnected, this, [this](VeskSessionOperation* lost) {
        const QString why = lost->failureText();
        _onConnectionLost(why.isEmpty() ? tr("The connection of this session was lost during a transfer.") : why);
    });
    connect(op, &VeskSessionOperation::stateChanged, this, &VeskSessionWidget::_onOperationStateChanged);
    _operationQueueWidget->registerOperation(op, atSessWidget);
}

int VeskSessionWidget::operationQueueCountWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const {
    return _operationQueueWidget != nullptr ? _operationQueueWidget->countWorking(kind) : 0;
}

void VeskSessionWidget::_stopTransfers() {
    if (_operationQueueWidget == nullptr) {
        return;
    }
    const QList<VeskSessionOperation*> operations = _operationQueueWidget->model()->operations();
    for (VeskSessionOperation* op : operations) {
        if (op->state() == VeskSessionOperation::SESS_OP_STATE_WAITING ||
            op->state() == VeskSessionOperation::SESS_OP_STATE_TRANSFERRING) {
            op->suspend(false);
        }
    }
}

bool VeskSessionWidget::_transferRunsEnded() const {
    if (_operationQueueWidget == nullptr) {
        return true;
    }
    const QList<VeskSessionOperation*> operations = _operationQueueWidget->model()->operations();
    return std::all_of(operations.begin(), operations.end(),
                       [](const VeskSessionOperation* op) { return op->runsEnded(); });
}

void VeskSessionWidget::_localUpload(const QModelIndex&) {
    const QList<QFileItem*> items = _localPane->view()->querySelectedPaths();
    if (!items.isEmpty()) {
        _copyToRemote(items);
    }
}

void VeskSessionWidget::_remoteDownload(const QModelIndex&) {
    const QList<QFileItem*> items = _remotePane->view()->querySelectedPaths();
    if (!items.isEmpty()) {
        _copyToLocal(items);
    }
}

void VeskSessionWidget::_onFileDroppedOnLocal(const QList<QFileItem*>& sourceItems, const QFileItem* folder) {
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_local (files=%lld) ...",
           static_cast<long long>(sourceItems.size()));
    _copyToLocal(sourceItems, folder != nullptr ? pathOf(folder) : _localModel->getWorkingDirectory());
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_local dwld_schduled.");
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_local done.");
}

void VeskSessionWidget::_onFileDroppedOnRemote(const QList<QFileItem*>& sourceItems, const QFileItem* folder) {
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_remote (files=%lld) ...",
           static_cast<long long>(sourceItems.size()));
    if (folder != nullptr) {
        _copyToRemote(sourceItems, pathOf(folder));
    } else {
        _copyToRemote(sourceItems);
    }
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_remote upld_schduled.");
    qDebug("kob::cmdr::sess_wdgt::on_file_dropped_on_remote done.");
}

bool VeskSessionWidget::_buildTransferOptions(fs::KobZyrTransferOptions& options) const {
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!prefs) {
        return false;
    }
    options = transferOptionsFromPreferences(*prefs);
    return true;
}

void VeskSessionWidget::_copyToRemote(const QList<QFileItem*>& items) {
    if (_remoteListingsOut > 0) {
        // The pane goes to another folder (a double click, a typed path)
        // and still shows the one it leaves: the folder the upload takes is
        // the one the pane shows once its listing has come, so that what
        // the user sees and where the files go never differ.
        auto* held = new QObject(this);
        const QList<QFileItem*> clones = clonesFor(items, held);
        connect(this, &VeskSessionWidget::remoteListed, held, [this, held, clones](VeskSessionWidget*, bool) {
            if (_remoteListingsOut > 0) return;
            disconnect(this, &VeskSessionWidget::remoteListed, held, nullptr);
            if (_session->isConnected()) _copyToRemote(clones, _remoteModel->getWorkingDirectory());
            held->deleteLater();
        });
        qDebug("kob::cmdr::sess_wdgt::copy_to_remote deferred [listing_out].");
        return;
    }
    _copyToRemote(items, _remoteModel->getWorkingDirectory());
}

void VeskSessionWidget::_copyToRemote(const QList<QFileItem*>& items, const QString& destination) {
    fs::KobZyrTransferOptions options;
    if (!_buildTransferOptions(options)) {
        return;
    }
    if (_session->fileSystem() == nullptr) {
        _remotePane->updateStatus(tr("Not connected"));
        return;
    }
    auto* op = new VeskSessionUploadOperation(this);
    op->setParameters(_session->fileSystem(), _localModel->getWorkingDirectory(), clonesFor(items, op), destination,
                      options);
    emit operationRequested(op, this);
}

void VeskSessionWidget::_copyToLocal(const QList<QFileItem*>& items) {
    _copyToLocal(items, _localModel->getWorkingDirectory());
}

void VeskSessionWidget::_copyToLocal(const QList<QFileItem*>& items, const QString& destination) {
    fs::KobZyrTransferOptions options;
    if (!_buildTransferOptions(options)) {
        return;
    }
    if (_session->fileSystem() == nullptr) {
        _remotePane->updateStatus(tr("Not connected"));
        return;
    }
    // Each name from the server names one entry of the chosen local folder,
    // never a path beside or above it.
    QStringList refused;
    const QList<QFileItem*> taken = QFileItem::plainNamed(items, refused);
    if (!taken.isEmpty() || items.isEmpty()) {
        auto* op = new VeskSessionDownloadOperation(this);
        op->setParameters(_session->fileSystem(), _remoteModel->getWorkingDirectory(), clonesFor(taken, op),
                          destination, options);
        emit operationRequested(op, this);
    }
    if (!refused.isEmpty()) {
        qInfo("kob::cmdr::sess_wdgt::copy_to_local skipped [%lld names not plain].",
              static_cast<long long>(refused.size()));
        // Told once the drop has ended, outside its event.
        QMetaObject::invokeMethod(
            this,
            [this, refused] {
                _localShowFailure("copy_to_local",
                                  tr("Some names from the server are no plain file names; they were not downloaded."),
                                  refused.join(QLatin1Char('\n')));
            },
            Qt::QueuedConnection);
    }
}

void VeskSessionWidget::_operationQueueOnOperationFinished(VeskSessionOperation* operation, int) {
    if (operation == nullptr || operation->sessionWidget() != this) {
        return;
    }
    switch (operation->type()) {
        case VeskSessionOperation::SESS_OP_TYPE_UPLOAD:
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE: {
            // The refresh reads only the folder the pane shows now. The
            // listings cached of the destination and the folders below it
            // were read before or while the transfer wrote there (its
            // partial folder in them, the files it made not), and a visit
            // would show them as they stand: they are read again, whatever
            // the result, as a delete or a move has them read.
            const QString cachePath = VeskUtility::makeCachePath(operation->destinationPath());
            if (!cachePath.isEmpty()) _remoteModel->clearCache(cachePath, true);
            refreshRemote();
            break;
        }
        case VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD:
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_LOCAL:
            refreshLocal();
            break;
    }
}

void VeskSessionWidget::_operationQueueOnStatusBarMessageRequested(const QString& message, int timeout) {
    emit statusBarMessageRequested(this, message, timeout);
}

void VeskSessionWidget::_operationQueueOnSpeedLimitRequested(int64_t limit, const QString& limitAsFormatted) {
    auto* op = new VeskSessionModifySpeedLimitOperation(
        limit, limitAsFormatted,
        [this](int64_t value, const QString& text) {
            qDebug("kob::cmdr::sess_wdgt::perf_modspeedlimit_op %lld ...", static_cast<long long>(value));
            return _session->runCommand(
                [&](fs::KobZyrFileSystem& fsys) { fsys.notifySpeedLimit(value, text.toStdString()); });
        },
        this);
    _registerRemoteCommand(op, {});
}
