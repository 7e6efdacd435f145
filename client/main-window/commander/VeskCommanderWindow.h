#pragma once
// The commander window: one tab per session window, and a last tab that
// opens the site manager to start a new session. The login window and the
// site manager hand it the site to connect to through doConnect; closing
// the window ends every session.
#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

class QAction;
class VeskEPServerConfiguration;
class VeskSessionOperation;
class VeskSessionWidget;
class VeskSynchronizationRunConfigurationOnlineBookmark;
class VeskTabWidget;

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
    // The synchronisation dialog for the current connected session; a run
    // accepted there is recorded in the site's run histories and queued in
    // the session.
    void showSyncDialog();

signals:
    void sessionOpened(VeskSessionWidget* widget);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _onTabBarClicked(int index);
    void _onCurrentChanged(int index);
    void _openSiteManager();
    void _sessOnOperationRequested(VeskSessionOperation* operation, VeskSessionWidget* widget);
    VeskSynchronizationRunConfigurationOnlineBookmark* _syncRunBookmarkOf(VeskSessionWidget* widget);

    VeskTabWidget* _tabs;
    QWidget* _newSessionTab;
    ListenerFactory _listenerFactory;
    SessionSetup _sessionSetup;
    int _sessionsOpened = 0;
    // Each site's run favorites and histories, by site id, while the
    // window lives.
    QMap<QString, VeskSynchronizationRunConfigurationOnlineBookmark*> _syncRunBookmarks;
};
