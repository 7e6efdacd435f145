#pragma once
// One session window, a tab of the commander window: the local pane beside
// the remote pane, connected through its session. It starts the connect
// when set up, lists both panes when the session is open, moves into a
// folder on a double-click, to the parent folder with the parent button
// and lists again with refresh; closing it ends the session.
#include <QHash>
#include <QIcon>
#include <QModelIndex>
#include <QProxyStyle>
#include <QString>
#include <QElapsedTimer>
#include <QIcon>
#include <QWidget>
#include <list>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskUnreportedRunsThroughput.h"
#include "client/session/VeskStatisticsPass.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/VeskOnlineBookmark.h"
#include "client/sync/VeskSyncRunSettings.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class VeskSessionSequentialOperation;
class VeskSessionSequentialOperationQueue;
class VeskEPServerConfiguration;
class VeskFilePane;
class VeskSession;
class VeskSessionThemeFilter;
class VeskSessionOperationQueueWidget;
class QFileItem;

namespace zyrtpc {
class ZyrConnectListener;
}
namespace fs {
class KobZyrFileSystem;
class KobZyrRemoteFile;
class KobZyrModificationOptions;
class KobZyrTransferOptions;
}  // namespace fs

// Command menus: the style of both file views, which draws no focus frame
// around the current item.
class _NoDottedLineProxyStyle : public QProxyStyle {
public:
    _NoDottedLineProxyStyle() = default;
    ~_NoDottedLineProxyStyle() override = default;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

class VeskSessionWidget : public QWidget {
    Q_OBJECT
public:
    // The widget takes the site and the listener (null: the message box
    // questions of VeskSessionConnectListener); dark gives the session the
    // dark look.
    VeskSessionWidget(std::unique_ptr<VeskEPServerConfiguration> site, QString& password,
                      std::unique_ptr<zyrtpc::ZyrConnectListener> listener, bool dark, QWidget* parent = nullptr);
    ~VeskSessionWidget() override;

    VeskSession* session() const { return _session.get(); }
    VeskFilePane* localPane() const { return _localPane; }
    VeskFilePane* remotePane() const { return _remotePane; }
    VeskSessionThemeFilter* themeFilter() const { return _themeFilter; }
    // The site's user name and host joined by "@", or the host alone.
    QString title() const;
    // The title the main window made unique among its sessions ("alpha (1)").
    QString titleSuffixed() const { return _titleSuffixed; }
    void setupOnPost(const QString& titleSuffixed) { _titleSuffixed = titleSuffixed; }
    bool isConnected() const;
    // Milliseconds since the session last connected.
    qint64 elapsedTime() const;

    // Starts the connect; the local pane starts listing its folder at once.
    void setup(const QString& localFolder = QString());
    void navigateLocal(const QString& path);
    void navigateRemote(const QString& path);
    void refreshLocal();
    void refreshRemote();
    // Ends the connection; the panes stay as they were. The transfers are
    // suspended and the file system goes once their runs have ended, off
    // the GUI thread.
    void disconnectSession();
    // Closes the session for good without waiting: the transfers are
    // suspended, the foreground queue stopped, and once both have ended the
    // session closes on its worker; sessionClosed() follows, after which
    // the widget may be deleted, not before.
    void beginClose();
    bool isClosing() const { return _closing; }
    // Runs the event loop until every session window whose close has begun
    // is deleted as its session closes, at most ms; the engines of those
    // left are then ended and their closes waited for a little more (the
    // program's end, a test's tear-down).
    static void finishClosingSessions(int ms = 60000);

    // Reconnect
    // Connects again after the connection ended, with the user name and
    // passphrase of the first connect; the Reconnect button and a resume
    // of the queue while disconnected end here. A failed reconnect leaves
    // the widget disconnected, to be tried again.
    void reconnect();
    bool isReconnecting() const { return _reconnecting; }
    QToolBar* reconnectToolBar() const { return _reconnectToolBar; }
    // Makes the listener of each reconnect (the main window's); without
    // one, or when it gives none, the message-box questions.
    using ListenerFactory = std::function<std::unique_ptr<zyrtpc::ZyrConnectListener>()>;
    void setReconnectListenerFactory(ListenerFactory factory) { _reconnectListenerFactory = std::move(factory); }
    // The session information: site, server, cipher, key, counts.
    QString informationText() const;
    void showInformation();

    // Online bookmarks
    // Asks the commander window for a pane's folder bookmark on behalf of
    // one of the ten bookmark action names ("sess::local::to_favorite",
    // "sess::remote::new_favorite", ...); the answer is carried out before
    // this returns. The menus' bookmark actions end here.
    void requestOnlineBookmark(const QString& action);
    // "local" or "remote" for the ten bookmark action names, else empty.
    static QString onlineBookmarkPlace(const QString& action);
    QString confId() const;
    QString localHome() const { return _localHomePath; }
    QString remoteHome() const { return _remoteHomePath; }
    // Records a folder of a side in the bookmark's histories, as a visit
    // there would (never the side's home folder); nothing when either the
    // session or the bookmark is null.
    static void historyOnUsed(const QString& path, bool isLocal, const VeskSessionWidget* sessWidget,
                              VeskOnlineBookmark* bookmark);
    // Asks for both panes' bookmarks once the commander window answers.
    void setupOnConnectedToCommander();

    // Command menus and context menus
    static const QString S_ACTION_L_UPLOAD_, S_ACTION_L_TO_PARENT_, S_ACTION_L_HOME_, S_ACTION_L_TO_DESKTOP_,
        S_ACTION_L_TO_ANY_, S_ACTION_L_TO_FAVORITE_, S_ACTION_L_REFRESH_, S_ACTION_L_PROPS_, S_ACTION_L_NEW_,
        S_ACTION_L_NEW_FAVORITE_, S_ACTION_L_EDIT_FAVORITE_, S_ACTION_L_CLOSE_FAVORITE_SELECTOR_, S_ACTION_L_DEL_,
        S_ACTION_L_RENAME_;
    static const QString S_ACTION_R_DOWNLOAD_, S_ACTION_R_TO_PARENT_, S_ACTION_R_HOME_, S_ACTION_R_TO_ANY_,
        S_ACTION_R_TO_FAVORITE_, S_ACTION_R_REFRESH_, S_ACTION_R_RESOLVE_SYMLINKS_, S_ACTION_R_PROPS_, S_ACTION_R_NEW_,
        S_ACTION_R_NEW_FAVORITE_, S_ACTION_R_EDIT_FAVORITE_, S_ACTION_R_CLOSE_FAVORITE_SELECTOR_, S_ACTION_R_DUP_,
        S_ACTION_R_MOVE_, S_ACTION_R_DEL_, S_ACTION_R_RENAME_, S_ACTION_R_CREATE_LINK_, S_ACTION_R_RESOLVE_SYMLINK_,
        S_ACTION_R_RE_CONNECT_;
    QToolBar* localToolBar() const { return _localToolBar; }
    QToolBar* remoteToolBar() const { return _remoteToolBar; }
    // The toolbar action of an id, or null.
    QAction* action(const QString& id) const { return _actions.value(id); }

    // Remote file commands
    // Runs on the session's queue thread; one command at a time.
    void pushTouchOperation();

    // Session information: the facts the protocol information dialog shows,
    // empty while the session has not told them.
    QString securityProtocol() const;
    bool isSecure() const { return !securityProtocol().isEmpty(); }
    // The session tab's icon: a secured site or a plain one.
    QIcon icon() const;
    QString transportProtocol() const;
    QString serverKeyAlgorithm() const;
    QString serverKeyFingerPrint() const;
    QString encryptionCipher() const;
    // The engine's cipher text as the session shows it.
    static QString describeCipher(const QString& engineCipher);
    QString authenticationScheme() const;
    void setStatRecordingPath(const QString& path) { _statRecordingPath = path; }
    QString statRecordingPath() const { return _statRecordingPath; }
    // The engine's transport statistics of one interval (a second), as the
    // connect dialog relays them: each becomes the throughput indicator.
    void onTcpStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx);
    void onKelvStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx);
    void onWsStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx);
    void onMixedStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx);

protected:
    // Online bookmarks: Escape closes a pane's favorites selector.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    void onlineBookmarkRequested(VeskSessionWidget* sessWidget, const QString& action);
    void onlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* onlineBookmark,
                                 const QString& action);
    void savingOnlineBookmarkRequested(const VeskOnlineBookmarkKey& key);
    // The connection ended or was lost.
    void disconnected(VeskSessionWidget* sessWidget);
    // A reconnect succeeded.
    void reconnected(VeskSessionWidget* sessWidget);
    // A reconnect began with the listener just made, and ended.
    void reconnectStarted(VeskSessionWidget* sessWidget);
    void reconnectFinished(VeskSessionWidget* sessWidget, bool connected, const QString& message);

    void connectFinished(VeskSessionWidget* widget, bool connected, const QString& message);
    void remoteListed(VeskSessionWidget* widget, bool ok);
    void closeRequested(VeskSessionWidget* widget, bool force);
    // The close begun by beginClose has ended: the engine is gone.
    void sessionClosed(VeskSessionWidget* widget);
    void disconnectRequested(VeskSessionWidget* widget);
    // The throughput of the last statistics interval, in bits a second, and
    // its text.
    void throughputIndicatorRequested(VeskSessionWidget* widget, double throughputBps,
                                      const QString& throughputDisplay);

    // Synchronisation
public:
    QString localWorkingDirectory() const;
    QString remoteWorkingDirectory() const;
    // Whether the server lists names beginning with "." as ordinary files
    // (false while not connected).
    bool remoteHasDotStartFileNotAsHidden() const;
    // A new synchronise operation of the settings, not started and owned by
    // the caller; a listing-only one while the settings are not accepted.
    // Null when the preferences cannot be loaded.
    VeskSessionOperation* createSynchronizeOperation(const VeskSyncRunSettings* settings);
    // A listing-only operation that names what a run of the settings with
    // deletion would delete: the other way round, from the run's
    // destination to its source, sending nothing the source has. Null
    // without deletion or preferences, or with a rule the validator refuses.
    VeskSessionOperation* createDeletionListingOperation(const VeskSyncRunSettings* settings);
    // Asks whether a run with deletion whose source (local or remote) is
    // missing or empty may go on (it would delete everything under the
    // other side's folder); tests answer it in place of the question box.
    using DeleteEverythingQuestion = std::function<bool(VeskSessionWidget*, const QString& sourceFolder)>;
    void setDeleteEverythingQuestion(DeleteEverythingQuestion question) { _deleteEverythingQuestion = question; }
    // Runs asked for whose remote source is still being looked at before
    // they are queued (GUI thread).
    int synchronizationChecksPending() const { return _syncChecksPending; }
signals:
    void synchronizationRequested(const VeskSyncRunSettings* settings);

private:
    void _onSynchronizationRequested(const VeskSyncRunSettings* settings);
    VeskSessionOperation* _createSynchronizeOperation(const VeskSyncRunSettings* settings);
    // A synchronise operation from the source folder to the destination
    // folder, each of its own side.
    VeskSessionOperation* _newSynchronizeOperation(bool toLocal, const QString& source, const QString& destination,
                                                   const fs::KobZyrTransferOptions& options);
    bool _mayDeleteEverything(const VeskSyncRunSettings& settings);
    // The question itself: the source folder is missing or empty.
    bool _confirmDeletingEverything(bool remoteSource, bool sourceExists, const QString& source,
                                    const QString& destination);
    // Queues a run with deletion from a remote folder once the folder has
    // been listed on the queue thread and, when it is missing or empty,
    // the user has allowed it; the operation is freed otherwise.
    void _requestAfterRemoteSourceCheck(VeskSessionOperation* operation, const QString& source,
                                        const QString& destination);
    DeleteEverythingQuestion _deleteEverythingQuestion;
    int _syncChecksPending = 0;

private:
    void _onConnectFinished(bool connected, const QString& message);
    void _onRemoteListed(const QString& folder, const QList<QFileItem*>& items,
                         const VeskFileListModel::RemoteListing& listing, const QString& error, bool lost = false);
    void _onLocalActivated(QFileItem* item);
    void _onRemoteActivated(QFileItem* item);

    // Online bookmarks
    void _onOnlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark,
                                    const QString& action);
    void _showLocalOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _showRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _showOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark);
    void _hideLocalBookmark();
    void _hideRemoteBookmark();
    void _hideBookmark(bool isLocal);
    void _addLocalToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _addRemoteToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _editLocalOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _editRemoteOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _detectLocalOnlineBookmark(VeskOnlineBookmark* bookmark);
    void _detectRemoteOnlineBookmark(VeskOnlineBookmark* bookmark);
    void _enableLocalOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _enableRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _enableOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark);
    void _historyOnUsed(const QString& path, bool isLocal, const QString& home, VeskOnlineBookmark* bookmark) const;
    void _localFavoritesComboBoxOnCurrentIndexChanged(int index);
    void _remoteFavoritesComboBoxOnCurrentIndexChanged(int index);
    QString _localHomePath;

    // Command menus and context menus
    void _setupCommandMenus();
    void _localSetupCommandMenu();
    void _remoteSetupCommandMenu(bool firstBuild);
    QAction* _addToolBarAction(QToolBar* bar, const QString& icon, const QString& id, const QString& text,
                               const QString& toolTip, bool textBesideIcon, bool enabled);
    void _localBuildPopupMenu(QMenu* menu, const QModelIndex& index);
    void _remoteBuildPopupMenu(QMenu* menu, const QModelIndex& index);
    void _menuActionOnTriggered(QAction* action);
    void _localViewOnPopupMenuActionRequested(QAction* action, const QModelIndex& index);
    void _remoteViewOnPopupMenuActionRequested(QAction* action, const QModelIndex& index);
    void _localUpdateCommandMenuState(const QModelIndex& index = QModelIndex());
    void _remoteUpdateCommandMenuState(const QModelIndex& index = QModelIndex());
    // Runs a handler, telling its failure as the dispatch named by tag.
    void _runHandlingFailure(const char* tag, const QString& title, const std::function<void()>& handler);
    bool _remoteHasUnresolvedLinks() const;

    // Remote file commands
    void _remoteModelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void _remoteRename(const QModelIndex& index);
    void _remoteMove(const QModelIndex& index);
    void _remoteDuplicate(const QModelIndex& index);
    void _remoteDelete();
    void _remoteCreateLink(const QModelIndex& index);
    void _remoteNew();
    void _remoteProps(const QModelIndex& index);
    // Looks up the link of the row (every link of the pane for an invalid
    // index); openAfter: the row's link is gone into once it turns out to
    // lead to a folder.
    void _remoteResolveSymlinks(const QModelIndex& index, bool openAfter = false);
    // askedIn: the folder whose row the properties were read of.
    void _onChangeFilePropertiesRequested(const QString& filename, const fs::KobZyrRemoteFile* remoteFile,
                                          const fs::KobZyrModificationOptions& remoteModOpts, const QModelIndex& index,
                                          const QString& askedIn);
    // Registers a command with the queue: onPerformed runs on the GUI
    // thread once the queue thread has carried it out. A refused command is
    // explained and deleted; false then.
    bool _registerRemoteCommand(VeskSessionSequentialOperation* operation, std::function<void()> onPerformed);
    bool _showDialogSeqOperationRejected(VeskSessionSequentialOperation* op);
    void _onFileSystemExceptionThrown(const QString& title, const QString& text, bool disconnected);
    // The connection was lost while nothing the user asked for ran (the
    // engine gone, the keep-alive failed, a transfer cut off): the session
    // is disconnected at once and a box says why, with Reconnect shown.
    void _onConnectionLost(const QString& text, const QString& detail = QString());
    void _onEngineLost(const QString& text);
    // Boxes now telling of a lost connection (_onFileSystemExceptionThrown).
    int _lossesBeingTold = 0;
    // The single entry of a command on one item: the index's item when it
    // is the one selected, else null.
    QFileItem* _remoteSingleItem(const QModelIndex& index) const;
    // Shows a folder read after a command in the remote pane.
    void _remoteShowListing(const char* tag, const QString& folder, QList<QFileItem*>& items,
                            const VeskFileListModel::RemoteListing& listing);

    // The folders a session opens at (the site's initial one, else the
    // one it remembers, else the home), and the folders the user went to,
    // written into the stored site when the session closes for good and
    // the site remembers them.
    QString _initialLocalFolder() const;
    QString _initialRemoteFolder() const;
    void _saveLastUsedDirectories() const;
    // The first listing failed: lists the home instead and says why; false
    // when it was not the first or the home failed already.
    bool _openAtHomeInstead(const QString& error);
    QString _localLastUsed, _remoteLastUsed;
    // The local pane lists on a worker; the folder last gone to, until its
    // listing shows.
    void _listLocal(const QString& folder);
    void _onLocalListed();
    QString _localFolderAsked;
    bool _openedAtHomeInstead = false;

    std::unique_ptr<zyrtpc::ZyrConnectListener> _listener;
    // The listeners of the reconnects, kept while the session may call them.
    std::vector<std::unique_ptr<zyrtpc::ZyrConnectListener>> _reconnectListeners;
    std::unique_ptr<VeskSession> _session;
    bool _closing = false;
    void _cancelQuestions();
    // The end of the connection as the foreground queue's terminate-session
    // operation: registered beside whatever runs, then run here at once
    // (the call itself never waits on the GUI thread).
    void _pushAndExecCloseOperation(const std::function<void()>& perform);
    // Reconnect
    void _setupReconnect();
    void _onDisconnected();
    void _onReconnected();
    // The end of a reconnect's connect (from _onConnectFinished).
    void _onReconnectFinished(bool connected, const QString& message);
    QToolBar* _reconnectToolBar = nullptr;
    bool _reconnecting = false;
    // The next remote listing is the folder shown before a reconnect: it
    // makes the remote pane the active one.
    bool _listingAfterReconnect = false;
    // The remote listing asked last reads the folder again (a refresh),
    // not another one: its log line says so.
    bool _remoteRefreshing = false;
    // The remote listings asked for whose results have not come yet: the
    // pane's folder may be about to change.
    int _remoteListingsOut = 0;
    ListenerFactory _reconnectListenerFactory;
    VeskFileListModel* _localModel;
    VeskFileListModel* _remoteModel;
    VeskFilePane* _localPane;
    VeskFilePane* _remotePane;
    QSplitter* _splitter;
    VeskSessionThemeFilter* _themeFilter;
    // Session information
    QString _statRecordingPath;
    QString _titleSuffixed;
    // When the session last connected (monotonic).
    QElapsedTimer _startTime;
    void _onStatNotified(const char* word, const QString& dateAndTime, qulonglong tx, qulonglong rx);
    VeskStatisticsPass _statisticsPass;
    // Until the engine's statistics tell a run, the runs' own speeds are
    // the session's throughput (on a change of a run's state or row).
    VeskUnreportedRunsThroughput _unreportedRunsThroughput;
    void _onOperationStateChanged(VeskSessionOperation* operation, int beforeState, int afterState);
    void _showUnreportedRunsThroughput();
    // Asks the window to show the figure, unless the connection is gone.
    void _requestThroughputIndicator(double bitsPerSecond, const QString& text);

    // Command menus and context menus
    QToolBar* _localToolBar = nullptr;
    QToolBar* _remoteToolBar = nullptr;
    QHash<QString, QAction*> _actions;
    QString _desktopPath;
    QString _remoteHomePath;

    // Remote file commands
    std::unique_ptr<VeskSessionSequentialOperationQueue> _sequentialOperationQueue;

    // Transfers
public:
    // The main window hands back an operation it admitted.
    void registerOperation(VeskSessionOperation* op, VeskSessionWidget* atSessWidget);
    int operationQueueCountWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const;
    VeskSessionOperationQueueWidget* operationQueueWidget() const { return _operationQueueWidget; }
    // The Upload and Download commands: the pane's selection, the index
    // not used.
    void _localUpload(const QModelIndex& index = QModelIndex());
    void _remoteDownload(const QModelIndex& index = QModelIndex());
signals:
    // A new transfer, for the main window's concurrency limit; the
    // receiver owns it.
    void operationRequested(VeskSessionOperation* op, VeskSessionWidget* atSessWidget);
    void statusBarMessageRequested(VeskSessionWidget* widget, const QString& message, int timeout);

private:
    void _setupTransfers();
    // A drop onto a folder's row goes into that folder, anywhere else into
    // the pane's working folder.
    void _onFileDroppedOnLocal(const QList<QFileItem*>& sourceItems, const QFileItem* folder);
    void _onFileDroppedOnRemote(const QList<QFileItem*>& sourceItems, const QFileItem* folder);
    void _copyToRemote(const QList<QFileItem*>& items);
    void _copyToRemote(const QList<QFileItem*>& items, const QString& destination);
    void _copyToLocal(const QList<QFileItem*>& items);
    void _copyToLocal(const QList<QFileItem*>& items, const QString& destination);
    bool _buildTransferOptions(fs::KobZyrTransferOptions& options) const;
    // Before the session closes: every working transfer suspended (so that
    // a new connection resumes it); its run ends on its own thread.
    void _stopTransfers();
    // Whether no transfer run still calls the file system.
    bool _transferRunsEnded() const;
    void _operationQueueOnOperationFinished(VeskSessionOperation* operation, int result);
    void _operationQueueOnStatusBarMessageRequested(const QString& message, int timeout);
    void _operationQueueOnSpeedLimitRequested(int64_t limit, const QString& limitAsFormatted);
    VeskSessionOperationQueueWidget* _operationQueueWidget = nullptr;

    // Local commands
public:
    // Asks for a name and creates the folder.
    void _localNew();
    // Creates the folder in the local working directory; a failure is told
    // with its reason.
    bool _localCreateFolder(const QString& name);
    void _localProps(const QModelIndex& index);
    // Changes the permissions on disk; the pane shows the bits applied.
    void _localUpdateProps(const QModelIndex& index, quint16 setModes, quint16 unsetModes, bool recursive);
    void _localRename(const QModelIndex& index);
    void _localDelete();
    void _localOpen(const QModelIndex&) {}
    void _localEdit(const QModelIndex&) {}

private:
    void _setupLocalCommands();
    void _localModelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles = QList<int>());
    void _localViewOnDeleteRequested();
    QString _localPathOf(const QFileItem* item) const;
    // A failure's box, with the warning icon (a deletion's failures too).
    void _localShowFailure(const char* tag, const QString& text, const QString& reason);
    // Empty when removed; else the failure's text and its reason.
    static QString _localRemoveEntry(const QString& path, bool toTrash, QString& reason);
};
