#pragma once
// The commander window: one tab per session window, each with its close
// button and a title unique among them, and a last tab, "New Session", that
// opens the site manager. The menus File, Settings and Help and two tool
// bars open the application's dialogs; the status bar shows the current
// session's time, connection, transport, security and throughput, kept up
// by a one-second timer that also keeps the session alive. The login window
// and the site manager hand it the site to connect to through doConnect.
// Closing the last session hands back to the login window; Exit, the tray's
// Exit and the window's close button end the application, after asking
// when sessions are open.
#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <QPointer>
#include <functional>
#include <memory>

#include "client/files/VeskOnlineBookmark.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"

class QAction;
class QLabel;
class VeskClickableLabel;
class VeskBookmark;
class VeskEPServerConfiguration;
class VeskSessionOperation;
class VeskSessionWidget;
class VeskSynchronizationRunConfigurationOnlineBookmark;
class VeskTabWidget;
class QToolButton;

namespace zyrtpc {
class ZyrConnectListener;
}

class VeskCommanderWindow : public QMainWindow {
    Q_OBJECT
public:
    // Makes the listener that answers a new session's questions; given the
    // window that asked for the connect (the login window, or null). When
    // none is set, or it gives none, the session asks in message boxes.
    using ListenerFactory = std::function<std::unique_ptr<zyrtpc::ZyrConnectListener>(QWidget* loginWindow)>;
    // Set up each new session window before its connect starts (tests: the
    // engine path, the server's certificate authority).
    using SessionSetup = std::function<void(VeskSessionWidget*)>;

    explicit VeskCommanderWindow(QWidget* parent = nullptr);
    ~VeskCommanderWindow() override;

    void setListenerFactory(ListenerFactory factory) { _listenerFactory = std::move(factory); }
    void setSessionSetup(SessionSetup setup) { _sessionSetup = std::move(setup); }

    // Opens a session tab for the site (the window takes it over). The
    // password comes from the login window's "password" property when it
    // has one (the property is cleared), else from the site.
    Q_INVOKABLE void doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow);

    VeskTabWidget* tabWidget() const { return _tabs; }
    QList<VeskSessionWidget*> sessionWidgets() const;
    // Ends the session of the tab and removes it.
    void closeSession(VeskSessionWidget* widget);
    // The exit flow: after the question when sessions are open, every
    // session ends and so does the application (the tray's Exit).
    Q_INVOKABLE void requestExit() { _sessOnCloseRequested(nullptr, true); }
    // The width of a number of characters in the widget's font.
    static int pixelsForCharacters(int count, const QWidget* widget);
    // The elapsed-time label's text for a session connected ms long:
    // "hh:mm" below a day, "Over some days" from then on.
    static QString elapsedTimeText(qint64 ms);
    // The synchronisation dialog for the current connected session; a run
    // accepted there is recorded in the site's run histories and queued in
    // the session.
    void showSyncDialog();

    // Online bookmarks
    // The folder bookmark held under the key, or null.
    VeskOnlineBookmark* findOnlineBookmark(const VeskOnlineBookmarkKey& key) const { return _findBookmark(key); }
    // The run bookmark of a connected site, or null.
    VeskSynchronizationRunConfigurationOnlineBookmark* findSyncRunConfBookmark(
        const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key) const {
        return _findSyncRunConfBookmark(key);
    }
    VeskSynchronizationRunConfigurationOnlineBookmark* findSyncRunConfBookmark(VeskSessionWidget* session) const;

signals:
    // A session tab was opened; told before the session's connect starts.
    void sessionOpened(VeskSessionWidget* widget);
    void hidden();
    void shown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Menus, tool bars and the status bar (VeskCommanderWindowMenus.cpp,
    // VeskCommanderWindowStatusBar.cpp).
    void _createMenuBar();
    void _createCentral();
    QToolButton* _toolButton(const QString& icon, const QString& text, const QString& data, const QString& toolTip);
    void _createStatusBar();
    void _onMainMenuActionTriggered(QAction* action);
    void _onProtocolInfoClicked();
    void _onTimeout();
    void _updateWindowTitle(VeskSessionWidget* session);
    void _updateStatusBar(VeskSessionWidget* session);
    void _updateThroughputIndicator(double rate, const QString& text);
    void _sessOnStatusBarMessageRequested(VeskSessionWidget* session, const QString& message, int timeout);
    void _sessOnThroughputIndicatorRequested(VeskSessionWidget* session, double rate, const QString& text);
    bool _isCurrentSession(VeskSessionWidget* session, const char* step) const;
    void _sessOnCloseRequested(VeskSessionWidget* session, bool exit);
    void _addCloseButton(VeskSessionWidget* session);
    QString _generateSessionTitleSuffixed(const QString& title) const;
    VeskSessionWidget* _findSessionByTitleSuffixed(const QString& title) const;
    VeskSessionWidget* _currentSession() const;

    void _onTabBarClicked(int index);
    void _onCurrentChanged(int index);
    void _openSiteManager();
    // Transfers: the concurrency limit over every session tab.
    void _sessOnOperationRequested(VeskSessionOperation* op, VeskSessionWidget* atSessWidget);
    void _sessOnDisconnectRequested(VeskSessionWidget* session);
    void _sessOnDisconnected(VeskSessionWidget* session);
    void _sessOnReconnected(VeskSessionWidget* session);
    // What the window hears of a session it opened: its requests, its
    // connect's outcome (the tab's icon and title), its disconnects and
    // reconnects, its bookmarks and transfers.
    void _followSession(VeskSessionWidget* widget);
    void _sessOnConnectFinished(VeskSessionWidget* session, bool connected);

    // Online bookmarks
    void _setupOnlineBookmarks();
    void _loadOnlineBookmarkOnConnected(const VeskEPServerConfiguration* site);
    void _loadOnlineBookmark(const VeskOnlineBookmarkKey& key, const VeskBookmark* stored, const char* side);
    void _unloadOnlineBookmarkOnDisconnected(VeskSessionWidget* session);
    void _unloadOnlineBookmark(const VeskOnlineBookmarkKey& key);
    void _saveOnlineBookmark(const VeskOnlineBookmarkKey& key, const VeskOnlineBookmark& bookmark);
    VeskOnlineBookmark* _findBookmark(const VeskOnlineBookmarkKey& key) const;
    void _sessOnOnlineBookmarkRequested(VeskSessionWidget* session, const QString& action);
    void _sessOnSavingOnlineBookmarkRequested(const VeskOnlineBookmarkKey& key);
    // Run bookmarks: one per connected site, shared by its sessions.
    void _loadSyncRunConfOnlineBookmarkOnConnected(const VeskEPServerConfiguration* site);
    void _unloadSyncRunConfOnlineBookmark(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key);
    void _saveSyncRunConfOnlineBookmark(const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key,
                                        const VeskSynchronizationRunConfigurationOnlineBookmark& bookmark);
    VeskSynchronizationRunConfigurationOnlineBookmark* _findSyncRunConfBookmark(
        const VeskSynchronizationRunConfigurationOnlineBookmarkKey& key) const;
    bool _syncRunConfBookmarksWorking = true;
    QMap<VeskSynchronizationRunConfigurationOnlineBookmarkKey, VeskSynchronizationRunConfigurationOnlineBookmark*>
        _syncRunConfBookmarks;
    VeskOnlineBookmark* _sysLocalBookmark = nullptr;
    bool _onlineBookmarksWorking = false;
    QMap<VeskOnlineBookmarkKey, VeskOnlineBookmark*> _onlineBookmarks;
    // The sessions whose bookmarks are loaded: each is loaded and unloaded
    // once, however often a session disconnects, reconnects and closes.
    QSet<const VeskSessionWidget*> _sessionsHoldingBookmarks;

    VeskTabWidget* _tabs = nullptr;
    QWidget* _newSessionTab = nullptr;
    // The login window that asked for the first connect, or none.
    QPointer<QWidget> _loginWindow;
    QTimer _timer;
    QLabel* _elapsedTimeLabel = nullptr;
    VeskClickableLabel* _connectionLabel = nullptr;
    VeskClickableLabel* _transportLabel = nullptr;
    VeskClickableLabel* _securityLabel = nullptr;
    QLabel* _throughputIconLabel = nullptr;
    QLabel* _throughputTextLabel = nullptr;
    ListenerFactory _listenerFactory;
    SessionSetup _sessionSetup;
    int _sessionsOpened = 0;
};
