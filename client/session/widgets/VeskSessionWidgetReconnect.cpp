// The session window after its connection ended: the remote pane disabled
// and "Not Connected", the Reconnect button shown, the file system let go
// off the GUI thread; a reconnect connects anew with the user name and
// passphrase the session kept, lists the folder shown before and hands the
// new file system to the suspended transfers.
#include <QAction>
#include <QDebug>
#include <QLabel>
#include <QToolBar>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionConnectListener.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

void VeskSessionWidget::_setupReconnect() {
    _addToolBarAction(_reconnectToolBar, QStringLiteral(":icons/Login.svg"), S_ACTION_R_RE_CONNECT_, tr("Reconnect"),
                      tr("Re-connect to the server"), true, true);
    _reconnectToolBar->hide();
    connect(this, &VeskSessionWidget::disconnected, this, &VeskSessionWidget::_onDisconnected);
    connect(this, &VeskSessionWidget::reconnected, this, &VeskSessionWidget::_onReconnected);
}

void VeskSessionWidget::_onDisconnected() {
    qDebug("kob::cmdr::sess_wdgt::on_disconnected ...");
    if (_closing) {
        qDebug("kob::cmdr::sess_wdgt::on_disconnected skipped [closing].");
        return;
    }
    VeskFileListView* view = _remotePane->view();
    view->clearSelection();
    view->setEnabled(false);
    _remotePane->setBusy(false);
    // The header says it; the footer has nothing to count.
    _remotePane->setLocationText(tr("Not Connected"));
    _remotePane->clearStatus();
    _reconnectToolBar->show();
    // The file system goes on the session's worker once no transfer run
    // calls it any more (a lost connection ends them; the others are
    // suspended, to be resumed on the next connection).
    _stopTransfers();
    _session->closeFileSystem([this] { return _transferRunsEnded(); });
    _localUpdateCommandMenuState();
    _remoteUpdateCommandMenuState();
    for (const QString& id : {S_ACTION_L_UPLOAD_, S_ACTION_R_NEW_FAVORITE_, S_ACTION_R_EDIT_FAVORITE_}) {
        if (QAction* action = _actions.value(id)) {
            action->setEnabled(false);
        }
    }
    qDebug("kob::cmdr::sess_wdgt::on_disconnected done.");
}

void VeskSessionWidget::reconnect() {
    qDebug("kob::cmdr::sess_wdgt::reconnect ...");
    if (_closing || _reconnecting) {
        qDebug("kob::cmdr::sess_wdgt::reconnect skipped [busy].");
        return;
    }
    if (_session->isFileSystemClosing()) {
        // The last connection's file system is still going: the reconnect
        // follows it.
        connect(_session.get(), &VeskSession::fileSystemClosed, this, &VeskSessionWidget::reconnect,
                Qt::SingleShotConnection);
        qDebug("kob::cmdr::sess_wdgt::reconnect deferred [fs_closing].");
        return;
    }
    std::unique_ptr<zyrtpc::ZyrConnectListener> listener;
    if (_reconnectListenerFactory) {
        listener = _reconnectListenerFactory();
    }
    if (!listener) {
        listener = std::make_unique<VeskSessionConnectListener>(this, _session->site()->username().toStdString());
    }
    if (!_session->reconnect(listener.get())) {
        qDebug("kob::cmdr::sess_wdgt::reconnect skipped [not_disconnected].");
        return;
    }
    _reconnectListeners.push_back(std::move(listener));
    _reconnecting = true;
    if (QAction* action = _actions.value(S_ACTION_R_RE_CONNECT_)) {
        action->setEnabled(false);
    }
    _remotePane->setBusy(true);
    _remotePane->updateStatus(tr("Connecting to %1 ...").arg(_session->site()->host()));
    emit reconnectStarted(this);
}

void VeskSessionWidget::_onReconnectFinished(bool connected, const QString& message) {
    _reconnecting = false;
    if (QAction* action = _actions.value(S_ACTION_R_RE_CONNECT_)) {
        action->setEnabled(true);
    }
    _remotePane->setBusy(false);
    emit reconnectFinished(this, connected, message);
    if (!connected) {
        // Still disconnected: the Reconnect button stays for another try.
        qDebug("kob::cmdr::sess_wdgt::reconnect skipped [fs_cannot_created].");
        _remotePane->setLocationText(tr("Not Connected"));
        _remotePane->clearStatus();
        return;
    }
    qDebug("kob::cmdr::sess_wdgt::reconnect done.");
    _startTime.start();
    emit reconnected(this);
}

void VeskSessionWidget::_onReconnected() {
    qDebug("kob::cmdr::sess_wdgt::on_reconnected ...");
    _reconnectToolBar->hide();
    _remotePane->view()->setEnabled(true);
    if (fs::KobZyrFileSystem* fileSystem = _session->fileSystem()) {
        _operationQueueWidget->setSessionSpeedLimit(QString::fromStdString(fileSystem->getSpeedLimitAsFormatted()));
        // The suspended transfers resume on the new connection.
        _operationQueueWidget->onReconnected(fileSystem);
    }
    // Back to the folder shown before.
    _listingAfterReconnect = true;
    navigateRemote(_remoteModel->getWorkingDirectory());
    _localUpdateCommandMenuState();
    _remoteUpdateCommandMenuState();
    qDebug("kob::cmdr::sess_wdgt::on_reconnected done.");
}
