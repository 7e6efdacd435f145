#include "client/session/widgets/VeskSessionWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QDir>
#include <QMessageBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session-operations/VeskSessionSequentialOperation.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionConnectListener.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

VeskSessionWidget::VeskSessionWidget(std::unique_ptr<VeskEPServerConfiguration> site, QString& password,
                                     std::unique_ptr<zyrtpc::ZyrConnectListener> listener, bool dark, QWidget* parent)
    : QWidget(parent), _listener(std::move(listener)) {
    if (!_listener) {
        _listener = std::make_unique<VeskSessionConnectListener>(this, site->username().toStdString());
    }
    _session = std::make_unique<VeskSession>(std::move(site), password, _listener.get());
    _themeFilter = new VeskSessionThemeFilter(dark, this);
    _localModel = new VeskFileListModel(false, false, false, false, false, false, this);
    _remoteModel =
        new VeskFileListModel(true, _session->site()->remoteCacheVisited(), false, false, false, false, this);
    _session->setFolderCache(_remoteModel);
    _localPane = new VeskFilePane(_localModel, QString(), this);
    _remotePane = new VeskFilePane(_remoteModel, tr("Not Connected"), this);
    _localPane->setObjectName(QStringLiteral("localPane"));
    _remotePane->setObjectName(QStringLiteral("remotePane"));
    _themeFilter->perform(_localPane->view());
    _themeFilter->perform(_remotePane->view());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _splitter = new QSplitter(Qt::Horizontal, this);
    _splitter->addWidget(_localPane);
    _splitter->addWidget(_remotePane);
    _splitter->setChildrenCollapsible(false);
    // The panes share the width equally. The splitter shares it in the
    // proportion of the panes' sizes, which are their size hints until set:
    // the remote pane, with its wider toolbar, took more and left the local
    // pane's columns cut off. Equal sizes above either pane's minimum make
    // the proportion one to one.
    _splitter->setStretchFactor(0, 1);
    _splitter->setStretchFactor(1, 1);
    constexpr int kEqualShare = 1 << 20;
    _splitter->setSizes({kEqualShare, kEqualShare});
    layout->addWidget(_splitter, 1);
    _setupTransfers();
    _setupLocalCommands();
    layout->addWidget(_operationQueueWidget);

    connect(_session.get(), &VeskSession::connectFinished, this, &VeskSessionWidget::_onConnectFinished);
    connect(_session.get(), &VeskSession::remoteListed, this,
            [this](const QString& folder, const QList<QFileItem*>& items,
                   const VeskFileListModel::RemoteListing& listing, const QString& error, bool lost) {
                _remoteListingsOut = std::max(0, _remoteListingsOut - 1);
                _onRemoteListed(folder, items, listing, error, lost);
            });
    connect(_session.get(), &VeskSession::engineLost, this, &VeskSessionWidget::_onEngineLost);
    connect(_localModel, &VeskFileListModel::localListed, this, &VeskSessionWidget::_onLocalListed);
    connect(_localPane->view(), &VeskFileListView::itemActivated, this, &VeskSessionWidget::_onLocalActivated);
    connect(_remotePane->view(), &VeskFileListView::itemActivated, this, &VeskSessionWidget::_onRemoteActivated);
    // A typed path is gone to, and the editor goes away; a double click on
    // the location shows the favorites.
    for (bool isLocal : {true, false}) {
        VeskFilePane* pane = isLocal ? _localPane : _remotePane;
        connect(pane, &VeskFilePane::pathEntered, this, [this, isLocal](const QString& typed) {
            const QString path = VeskUtility::cutEndingUnixPathSeparator(typed);
            // An empty entry leaves the editor open.
            if (path.isEmpty()) return;
            _hideBookmark(isLocal);
            if (isLocal) {
                navigateLocal(path);
            } else {
                navigateRemote(path);
            }
        });
        connect(pane->view(), &QAbstractItemView::pressed, this, [this, isLocal] {
            _localPane->setActive(isLocal);
            _remotePane->setActive(!isLocal);
        });
        connect(pane, &VeskFilePane::locationDoubleClicked, this, [this, isLocal, pane] {
            // Only while the location itself is shown: neither the path
            // editor nor the favorites selector open.
            if (pane->pathEdit()->isVisible() || pane->favoritesComboBox()->isVisible() ||
                (!isLocal && !_session->isConnected())) {
                return;
            }
            emit onlineBookmarkRequested(this, isLocal ? S_ACTION_L_TO_FAVORITE_ : S_ACTION_R_TO_FAVORITE_);
        });
    }
    // Online bookmarks: the commander's answer is carried out inside its
    // request's emit.
    _localHomePath = QDir::homePath();
    connect(this, &VeskSessionWidget::onlineBookmarkResponded, this, &VeskSessionWidget::_onOnlineBookmarkResponded,
            Qt::DirectConnection);
    for (bool isLocal : {true, false}) {
        QToolButton* close = (isLocal ? _localPane : _remotePane)->closeFavoriteSelectorButton();
        auto* action = new QAction(close->icon(), close->toolTip(), close);
        action->setData(isLocal ? S_ACTION_L_CLOSE_FAVORITE_SELECTOR_ : S_ACTION_R_CLOSE_FAVORITE_SELECTOR_);
        close->setDefaultAction(action);
        connect(action, &QAction::triggered, this, [this, isLocal] { _hideBookmark(isLocal); });
    }

    // Command menus and remote file commands
    _sequentialOperationQueue = std::make_unique<VeskSessionSequentialOperationQueue>();
    _setupCommandMenus();
    _setupReconnect();
    connect(_remoteModel, &QAbstractItemModel::dataChanged, this, &VeskSessionWidget::_remoteModelOnDataChanged);
    connect(_remotePane->view(), &VeskFileListView::deleteRequested, this, &VeskSessionWidget::_remoteDelete);
    connect(this, &VeskSessionWidget::synchronizationRequested, this, &VeskSessionWidget::_onSynchronizationRequested);
}

namespace {

// The session windows whose close has begun and that are not deleted yet.
QSet<VeskSessionWidget*>& closingSessions() {
    static QSet<VeskSessionWidget*> widgets;
    return widgets;
}

}  // namespace

VeskSessionWidget::~VeskSessionWidget() {
    // Deleted after sessionClosed (or never started): the transfer runs and
    // the queue's last command have ended, so nothing here waits.
    closingSessions().remove(this);
    _sequentialOperationQueue.reset();
    _session.reset();
}

void VeskSessionWidget::_cancelQuestions() {
    // A question still open is refused, so that a connect waiting on it
    // ends.
    auto cancel = [](zyrtpc::ZyrConnectListener* listener) {
        if (auto* questions = dynamic_cast<VeskSessionConnectListener*>(listener)) {
            questions->cancel();
        }
    };
    cancel(_listener.get());
    for (const auto& listener : _reconnectListeners) {
        cancel(listener.get());
    }
}

void VeskSessionWidget::beginClose() {
    if (_closing) {
        return;
    }
    _closing = true;
    closingSessions().insert(this);
    qDebug("kob::cmdr::sess_wdgt::begin_close ...");
    _cancelQuestions();
    _stopTransfers();
    connect(_session.get(), &VeskSession::closed, this, [this] {
        qDebug("kob::cmdr::sess_wdgt::begin_close done.");
        emit sessionClosed(this);
    });
    _pushAndExecCloseOperation([this] {
        qDebug("kob::cmdr::sess_wdgt::perf_close_op ...");
        if (_session->fileSystem() == nullptr) {
            // No file system to close; the session itself ends all the same.
            qDebug("kob::cmdr::sess_wdgt::perf_close_op skipped [disconnected].");
        }
        if (_session->isClosed()) {
            QMetaObject::invokeMethod(
                this, [this] { emit sessionClosed(this); }, Qt::QueuedConnection);
            return;
        }
        // The transfer runs and the queue's last command end on their own
        // threads; the session closes once neither calls its file system.
        _session->close([this] { return _transferRunsEnded() && _sequentialOperationQueue->isFinished(); });
        qDebug("kob::cmdr::sess_wdgt::perf_close_op done.");
    });
    _sequentialOperationQueue->stop();
    _saveLastUsedDirectories();
}

void VeskSessionWidget::_pushAndExecCloseOperation(const std::function<void()>& perform) {
    qDebug("kob::cmdr::sess_wdgt::push_and_exec_close_op ...");
    auto* op = new VeskSessionCloseOperation(perform, this);
    if (!_sequentialOperationQueue->registerOperation(op)) {
        // Only a close already queued refuses it, and each close leaves the
        // queue before this returns; the connection ends all the same.
        qDebug("kob::cmdr::sess_wdgt::push_and_exec_close_op skipped [cannot_reg].");
        delete op;
        perform();
        return;
    }
    while (!_sequentialOperationQueue->canPerformOperationAsForeground(op)) {
        QCoreApplication::processEvents();
    }
    op->exec();
    _sequentialOperationQueue->unregisterForegroundOperation(op);
    op->deleteLater();
    qDebug("kob::cmdr::sess_wdgt::push_and_exec_close_op done.");
}

void VeskSessionWidget::finishClosingSessions(int ms) {
    // Windows whose close ended already go first; the rest go as their
    // sessionClosed arrives (whoever began a close deletes the window on
    // it, later in this loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto waitForCloses = [](int limit) {
        if (closingSessions().isEmpty()) return;
        QEventLoop loop;
        for (VeskSessionWidget* widget : closingSessions()) {
            connect(widget, &QObject::destroyed, &loop, [&loop] {
                if (closingSessions().isEmpty()) loop.quit();
            });
        }
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitForCloses(ms);
    if (closingSessions().isEmpty()) return;
    // An engine that stopped answering holds its close up: it is ended, and
    // its session's close follows without it.
    for (VeskSessionWidget* widget : closingSessions()) {
        widget->_session->killEngine();
    }
    waitForCloses(10000);
    for (VeskSessionWidget* widget : closingSessions()) {
        // Its threads still run: the window is left to the process's end.
        qWarning("kob::cmdr::sess_wdgt::finish_closing: a session did not close: %s", qPrintable(widget->title()));
    }
}

void VeskSessionWidget::setup(const QString& localFolder) {
    const VeskEPServerConfiguration* site = _session->site();
    QString folder = localFolder;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = _initialLocalFolder();
    }
    _localModel->setWorkingDirectory(QDir(folder).absolutePath());
    refreshLocal();
    _remotePane->setBusy(true);
    _remotePane->updateStatus(tr("Connecting to %1 ...").arg(site->host()));
    _session->start();
}

void VeskSessionWidget::refreshLocal() {
    _listLocal(_localModel->localFolder());
}

void VeskSessionWidget::_listLocal(const QString& folder) {
    const QHeaderView* header = _localPane->view()->horizontalHeader();
    _localModel->updateAsLocal(folder, header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void VeskSessionWidget::_onLocalListed() {
    _localPane->updateStatus();
    // A folder gone to is marked as a favorite, and kept in the histories,
    // once it shows.
    if (!_localFolderAsked.isEmpty() && _localModel->getWorkingDirectory() == _localFolderAsked) {
        _localFolderAsked.clear();
        requestOnlineBookmark(QStringLiteral("sess::local::detect_favorite"));
    }
}

void VeskSessionWidget::navigateLocal(const QString& path) {
    const QDir target(QDir(_localModel->getWorkingDirectory()).absoluteFilePath(path));
    const QFileInfo info(target.path());
    if (!info.exists() || !info.isDir()) {
        // The pane keeps its folder; the box says why. Differs from the
        // documented information box: it shows the warning icon, as every
        // other local failure does, since an information icon on a failure
        // reads as a notice.
        const QString text = info.exists() ? VeskUtility::formatLocalCwdIsNotDir(target.path())
                                           : VeskUtility::formatLocalCwdDirNotFound(target.path());
        qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::local_chdir msg_box title "
                                    << VeskUtility::formatLocalCwdFailed() << " text " << text;
        auto* box =
            new QMessageBox(QMessageBox::Warning, VeskUtility::formatLocalCwdFailed(), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("localChangeFolderFailed"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    const QString canonical = target.canonicalPath();
    if (canonical.isEmpty() || !target.isReadable()) {
        _localPane->updateStatus(tr("The folder cannot be opened: %1").arg(target.path()));
        return;
    }
    _localLastUsed = canonical;
    _localFolderAsked = canonical;
    _listLocal(canonical);
    _hideLocalBookmark();
}

void VeskSessionWidget::refreshRemote() {
    navigateRemote(QString());
}

// A change of folder and a refresh are not operations of the foreground
// queue: they run on the session's worker, as the first listing and the
// listing after a reconnect do, one call after the other with the queue's
// commands under the file system's lock. So a folder asked for while a
// command runs is listed after it, instead of being refused with a box,
// and the listing reaches the pane as items already on the GUI thread.
void VeskSessionWidget::navigateRemote(const QString& path) {
    if (!_session->isConnected()) {
        return;
    }
    _remoteRefreshing = path.isEmpty();
    _remotePane->setBusy(true);
    ++_remoteListingsOut;
    QString target = path;
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) {
        target = VeskUtility::ensureEndingUnixPathSeparator(_remoteModel->getWorkingDirectory()) + path;
    }
    _session->listRemote(target);
}

void VeskSessionWidget::_onLocalActivated(QFileItem* item) {
    // A link that leads nowhere is tried too: the box tells that its
    // folder is not found.
    if (item->isDirectory() || item->isSymLinkToDirectory() || item->isToParent() ||
        (item->isSymLink() && (QFileInfo(QDir(item->directory()).filePath(item->filename())).isDir() ||
                               !QFileInfo::exists(QDir(item->directory()).filePath(item->filename()))))) {
        navigateLocal(item->filename());
    }
}

void VeskSessionWidget::_onRemoteActivated(QFileItem* item) {
    // A link not looked up yet is looked up first, and gone into when it
    // leads to a folder; a link to a file opens nothing.
    if (item->isSymLink() && !item->isSymLinkResolved() && !item->isSymLinkDead() &&
        _session->hasSymbolicLinkFeature()) {
        for (int row = 0; row < _remoteModel->rowCount(); ++row) {
            if (_remoteModel->item(row) == item) {
                _remoteResolveSymlinks(_remoteModel->index(row, 0), true);
                return;
            }
        }
        return;
    }
    if (item->isDirectory() || item->isToParent() || (item->isSymLink() && item->isSymLinkToDirectory())) {
        navigateRemote(item->filename());
    }
}

void VeskSessionWidget::_onConnectFinished(bool connected, const QString& message) {
    if (_reconnecting) {
        _onReconnectFinished(connected, message);
        return;
    }
    if (connected) {
        _startTime.start();
        // The home, not the folder the session opens at when the site
        // names one or remembers one.
        if (_remoteHomePath.isEmpty()) {
            _remoteHomePath = _session->remoteWorkingDirectory();
        }
        // The new connection starts with its own speed limit.
        if (const fs::KobZyrFileSystem* fileSystem = _session->fileSystem();
            fileSystem != nullptr && _operationQueueWidget != nullptr) {
            _operationQueueWidget->setSessionSpeedLimit(QString::fromStdString(fileSystem->getSpeedLimitAsFormatted()));
        }
        navigateRemote(_initialRemoteFolder());
    } else {
        _remotePane->setBusy(false);
        // The footer says why.
        _remotePane->updateStatus(message.isEmpty() ? tr("The connection could not be made.") : message);
    }
    emit connectFinished(this, connected, message);
}

void VeskSessionWidget::_onRemoteListed(const QString& folder, const QList<QFileItem*>& items,
                                        const VeskFileListModel::RemoteListing& listing, const QString& error,
                                        bool lost) {
    _remotePane->setBusy(false);
    if (!error.isEmpty()) {
        _listingAfterReconnect = false;
        qDeleteAll(items);
        if (!lost && _openAtHomeInstead(error)) {
            return;
        }
        if (lost) {
            // A lost connection is told once, as every other loss is: the
            // pane says "Not Connected" and the box why, with Reconnect. The
            // engine's own loss notice may have told it already (an engine
            // killed under the listing): then nothing more is said.
            _onConnectionLost(error);
        } else {
            // The pane keeps its folder and list; the box says why the
            // change failed, without holding up the window.
            _remotePane->updateStatus();
            _hideRemoteBookmark();
            qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::on_fs_except_thrown msg_box title "
                                        << tr("Session error") << " text " << error;
            auto* box = new QMessageBox(QMessageBox::Critical, tr("Session error"), error, QMessageBox::Ok, this);
            box->setObjectName(QStringLiteral("remoteListingFailed"));
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        emit remoteListed(this, false);
        return;
    }
    const char* tag =
        _remoteRefreshing ? "kob::cmdr::sess_wdgt::on_refresh_performed" : "kob::cmdr::sess_wdgt::on_chdir_performed";
    qDebug("%s ...", tag);
    if (_remoteRefreshing) {
        qDebug("%s files=%ld.", tag, static_cast<long>(items.size()));
    } else {
        qDebug("%s files=%ld, cache=%d.", tag, static_cast<long>(items.size()), listing.fromCache ? 1 : 0);
    }
    const QHeaderView* header = _remotePane->view()->horizontalHeader();
    const bool changed = folder != _remoteModel->getWorkingDirectory();
    // The first listing is the initial folder, not the user's choice.
    if (changed && !_remoteModel->getWorkingDirectory().isEmpty()) {
        _remoteLastUsed = folder;
    }
    if (_remoteHomePath.isEmpty()) {
        _remoteHomePath = folder;
    }
    _remoteModel->setWorkingDirectory(folder);
    _remoteModel->setRemoteItems(items, listing, header->sortIndicatorSection(), header->sortIndicatorOrder());
    _remotePane->updateStatus();
    if (changed) {
        _hideRemoteBookmark();
        requestOnlineBookmark(QStringLiteral("sess::remote::detect_favorite"));
    }
    if (std::exchange(_listingAfterReconnect, false)) {
        // Back on the server: the remote pane is the one the user works in.
        _localPane->setActive(false);
        _remotePane->setActive(true);
    }
    qDebug("%s done.", tag);
    emit remoteListed(this, true);
}

void VeskSessionWidget::disconnectSession() {
    _stopTransfers();
    _pushAndExecCloseOperation([this] {
        qDebug("kob::cmdr::sess_wdgt::perf_close_op ...");
        if (_session->fileSystem() == nullptr) {
            qDebug("kob::cmdr::sess_wdgt::perf_close_op skipped [disconnected].");
        }
        _session->closeFileSystem([this] { return _transferRunsEnded(); });
        qDebug("kob::cmdr::sess_wdgt::perf_close_op done.");
    });
    _remoteUpdateCommandMenuState();
    _remotePane->updateStatus(tr("Disconnected"));
}

QString VeskSessionWidget::informationText() const {
    const VeskSession::Information info = _session->information();
    QStringList lines;
    lines << tr("Site: %1").arg(info.siteName) << tr("Server: %1").arg(info.hostname)
          << tr("User: %1").arg(info.username);
    if (info.connectedAt.isValid()) {
        lines << tr("Connected since: %1").arg(info.connectedAt.toString(Qt::ISODate));
    }
    if (!info.cipher.empty()) {
        lines << tr("Cipher: %1").arg(QString::fromStdString(info.cipher));
    }
    if (!info.fingerprint.empty()) {
        lines << tr("Server key: %1 %2")
                     .arg(QString::fromStdString(info.algorithm), QString::fromStdString(info.fingerprint));
    }
    lines << tr("Sent: %1, received: %2")
                 .arg(VeskUtility::formattedDataSize(static_cast<int64_t>(info.bytesSent)),
                      VeskUtility::formattedDataSize(static_cast<int64_t>(info.bytesReceived)));
    return lines.join(QLatin1Char('\n'));
}

void VeskSessionWidget::showInformation() {
    VeskMessageBox::information(this, tr("Session information"), informationText(), QMessageBox::Ok, QMessageBox::Ok);
}
