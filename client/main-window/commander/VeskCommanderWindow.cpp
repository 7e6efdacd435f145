/*
 * Each session is a page of the tab widget, which doubles as the list of open sessions:
 * sessionWidgets reads it, and most session handlers look a widget up there before acting.
 * doConnect builds the widget, routes its signals to handlers here, loads the site's bookmarks and
 * only then starts the session. A requested disconnect keeps the tab so that the session can come
 * back, while closeSession detaches the widget and lets it finish alone. Transfer requests are
 * checked against the queues of the open sessions before one takes them.
 */
#include "client/main-window/commander/VeskCommanderWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVariant>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/main-window/dialogs/VeskAboutDialog.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationAdmission.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "client/sync/widgets/VeskSyncDialog.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"

VeskCommanderWindow::VeskCommanderWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Morvex Selune dialog"));
    setObjectName(QStringLiteral("commanderWindow"));
    _tabs = new VeskTabWidget(this);
    _tabs->setTabsClosable(false);
    _tabs->setDocumentMode(true);
    // A plain QWidget, so every qobject_cast to VeskSessionWidget skips this page. It has to stay
    // the last tab, since insertion and click handling both work from count() - 1.
    _newSessionTab = new QWidget(_tabs);
    _tabs->addTab(_newSessionTab, QStringLiteral("+"));
    _tabs->setTabToolTip(0, tr("New session"));
    setCentralWidget(_tabs);
    // The status bar tells of a session's disconnect.
    statusBar();
    QMenu* sessionMenu = menuBar()->addMenu(tr("&Session"));
    QAction* sites = sessionMenu->addAction(tr("&Sites..."));
    connect(sites, &QAction::triggered, this, &VeskCommanderWindow::_openSiteManager);
    QAction* close = sessionMenu->addAction(tr("&Close Session"));
    connect(close, &QAction::triggered, this, [this] {
        if (auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->currentWidget())) {
            closeSession(widget);
        }
    });
    QAction* sync = sessionMenu->addAction(tr("S&ynchronize Folders..."));
    connect(sync, &QAction::triggered, this, &VeskCommanderWindow::showSyncDialog);
    sessionMenu->addSeparator();
    QAction* quit = sessionMenu->addAction(tr("&Quit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // Help
    QMenu* helpMenu = menuBar()->addMenu(tr("Help"));
    QAction* about = helpMenu->addAction(QIcon(QStringLiteral(":icons/Information.svg")), tr("About"));
    connect(about, &QAction::triggered, this, [this] { VeskAboutDialog::s_exec(this); });
    // tabBarClicked also fires for the tab that is already current, where currentChanged stays
    // silent. That lets the plus tab open the site manager when it is the only tab.
    connect(_tabs, &QTabWidget::tabBarClicked, this, &VeskCommanderWindow::_onTabBarClicked);
    connect(_tabs, &QTabWidget::currentChanged, this, &VeskCommanderWindow::_onCurrentChanged);
    // Room for both panes' columns, within a 1366x768 screen.
    resize(1280, 720);
    _setupOnlineBookmarks();
}

VeskCommanderWindow::~VeskCommanderWindow() {
    // Sessions still open close on their own, as a closed tab's does: the
    // window goes at once, and each session window is deleted once its
    // session has ended (VeskSessionWidget::finishClosingSessions at the
    // program's end). The last one's close saves the local bookmark.
    const QList<VeskSessionWidget*> open = sessionWidgets();
    // The list is a copy, so closeSession can remove tabs during the loop without upsetting it.
    for (VeskSessionWidget* widget : open) {
        closeSession(widget);
    }
    // With no session open, no closeSession ran above to save the local bookmark, so it is saved
    // here.
    if (open.isEmpty() && _onlineBookmarksWorking && _sysLocalBookmark) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
}

// Gives the sessions in tab order, as a fresh list that stays intact while its caller closes tabs.
QList<VeskSessionWidget*> VeskCommanderWindow::sessionWidgets() const {
    QList<VeskSessionWidget*> widgets;
    for (int i = 0; i < _tabs->count(); ++i) {
        if (auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->widget(i))) {
            widgets.append(widget);
        }
    }
    return widgets;
}

void VeskCommanderWindow::doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow) {
    // Owned from the first line, so an early exit or an exception frees the site.
    std::unique_ptr<VeskEPServerConfiguration> owned(site);
    if (!owned) {
        return;
    }
    QString password = owned->password();
    if (loginWindow != nullptr) {
        const QVariant given = loginWindow->property("password");
        // An empty string still counts as a given password; only an unset property, read as an
        // invalid variant, falls back to the site's own.
        if (given.isValid()) {
            password = given.toString();
            loginWindow->setProperty("password", QVariant());
        }
    }
    std::unique_ptr<zyrtpc::ZyrConnectListener> listener;
    if (_listenerFactory) {
        listener = _listenerFactory(loginWindow);
    }
    // Alternates by sessions opened, not by sessions still open: the first gets false, the second
    // true, the third false. Closing a tab does not shift the pattern.
    const bool dark = (_sessionsOpened++ % 2) == 1;
    auto* widget = new VeskSessionWidget(std::move(owned), password, std::move(listener), dark);
    password.fill(QChar(0));
    // The close waits for the event loop, because closeSession reparents the very widget that is
    // emitting and starts its end. If two requests are queued, the second finds no tab and does
    // nothing.
    connect(widget, &VeskSessionWidget::closeRequested, this,
            [this](VeskSessionWidget* w, bool) { QTimer::singleShot(0, this, [this, w] { closeSession(w); }); });
    connect(widget, &VeskSessionWidget::disconnectRequested, this, &VeskCommanderWindow::_sessOnDisconnectRequested);
    connect(widget, &VeskSessionWidget::disconnected, this, &VeskCommanderWindow::_sessOnDisconnected);
    connect(widget, &VeskSessionWidget::reconnected, this, &VeskCommanderWindow::_sessOnReconnected);
    // Each reconnect of the session is answered as a new connect would be.
    QPointer<VeskCommanderWindow> self(this);
    // The widget keeps this function and may outlive the window, and dropping the signal
    // connections in closeSession does not remove it. The QPointer turns null when the window is
    // destroyed, so a late call gets no listener instead of a dangling window. A reconnect has no
    // login window to pass on.
    widget->setReconnectListenerFactory([self]() -> std::unique_ptr<zyrtpc::ZyrConnectListener> {
        if (self.isNull() || !self->_listenerFactory) return nullptr;
        return self->_listenerFactory(nullptr);
    });
    connect(widget, &VeskSessionWidget::onlineBookmarkRequested, this,
            &VeskCommanderWindow::_sessOnOnlineBookmarkRequested);
    connect(widget, &VeskSessionWidget::savingOnlineBookmarkRequested, this,
            &VeskCommanderWindow::_sessOnSavingOnlineBookmarkRequested);
    connect(widget, &VeskSessionWidget::operationRequested, this, &VeskCommanderWindow::_sessOnOperationRequested);
    // Inserts before the plus tab: with that tab alone the index is 0, with two sessions open it
    // is 2.
    const int index = _tabs->insertTab(_tabs->count() - 1, widget, widget->title());
    _tabs->setCurrentIndex(index);
    if (_sessionSetup) {
        _sessionSetup(widget);
    }
    // Both loads must come before setupOnConnectedToCommander below, in which the session asks for
    // its panes' bookmarks.
    _loadOnlineBookmarkOnConnected(widget->session()->site());
    _loadSyncRunConfOnlineBookmarkOnConnected(widget->session()->site());
    _sessionsHoldingBookmarks.insert(widget);
    // Whoever follows the session hears of it before its connect starts,
    // so that no outcome can come before their handlers are connected.
    emit sessionOpened(widget);
    widget->setup();
    widget->setupOnConnectedToCommander();
}

// Does nothing for a widget that has no tab here, so closing the same session twice is harmless.
void VeskCommanderWindow::closeSession(VeskSessionWidget* widget) {
    const int index = _tabs->indexOf(widget);
    if (index < 0) {
        return;
    }
    _unloadOnlineBookmarkOnDisconnected(widget);
    _tabs->removeTab(index);
    // The tab goes at once; the widget, on its own now (its close may
    // outlast this window), is deleted once its session has closed.
    QObject::disconnect(widget, nullptr, this, nullptr);
    widget->hide();
    // removeTab leaves the page a child of the tab widget's stack, so without this the window's
    // destruction would delete a session that is still closing.
    widget->setParent(nullptr);
    // Connected after the blanket disconnect and before beginClose, so that a session which closes
    // at once is still deleted.
    connect(widget, &VeskSessionWidget::sessionClosed, widget, &QObject::deleteLater);
    widget->beginClose();
    // The tab is already gone at this point, so an empty list means this was the last session.
    if (sessionWidgets().isEmpty() && _onlineBookmarksWorking && _sysLocalBookmark) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
}

// Starts the close of each session but does not wait for any to end; the detached widgets finish
// by themselves.
void VeskCommanderWindow::closeEvent(QCloseEvent* event) {
    for (VeskSessionWidget* widget : sessionWidgets()) {
        closeSession(widget);
    }
    QMainWindow::closeEvent(event);
}

void VeskCommanderWindow::_onTabBarClicked(int index) {
    // A click beside the tabs arrives as -1, which never matches because the plus tab keeps
    // count() at 1 or more.
    if (index == _tabs->count() - 1) {
        // Deferred so that the dialog opens after the tab bar has finished handling the click.
        QTimer::singleShot(0, this, &VeskCommanderWindow::_openSiteManager);
    }
}

void VeskCommanderWindow::_onCurrentChanged(int index) {
    if (auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->widget(index))) {
        setWindowTitle(widget->title() + QStringLiteral(" - ") + tr("Morvex Selune dialog"));
    }
}

void VeskCommanderWindow::_sessOnDisconnectRequested(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested (sess=%p) ...", static_cast<void*>(session));
    if (session == nullptr || _tabs->indexOf(session) < 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested skipped [sess_null_or_dummy].");
        return;
    }
    _unloadOnlineBookmarkOnDisconnected(session);
    session->disconnectSession();
    // Emitted on the session's behalf: it reaches _sessOnDisconnected through the connection made
    // in doConnect, and whoever else listens to the widget hears it too.
    emit session->disconnected(session);
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested done.");
}

void VeskCommanderWindow::_sessOnDisconnected(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnected (sess=%p) ...", static_cast<void*>(session));
    // A null session becomes -1 as well, so the one test below covers both cases.
    const int index = session != nullptr ? _tabs->indexOf(session) : -1;
    if (index < 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_disconnected skipped [tab_index_invalid].");
        return;
    }
    _tabs->setTabIcon(index, QIcon(QStringLiteral(":icons/SiteSuspended.svg")));
    // The status bar is shared by all tabs, so only the session in front reports there, for three
    // seconds; the others show just the icon.
    if (index == _tabs->currentIndex()) {
        statusBar()->showMessage(tr("Session is disconnected."), 3000);
    }
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnected done.");
}

void VeskCommanderWindow::_sessOnReconnected(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::sess_on_reconnected (sess=%p) ...", static_cast<void*>(session));
    if (session == nullptr) {
        qDebug("kob::cmdr::cmdr_win::sess_on_reconnected skipped [sess_null].");
        return;
    }
    const int index = _tabs->indexOf(session);
    if (index < 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_reconnected skipped [tab_invalid].");
        return;
    }
    // An empty icon takes away the suspended mark set by _sessOnDisconnected.
    _tabs->setTabIcon(index, QIcon());
    if (index == _tabs->currentIndex()) {
        // A session still in the set keeps the bookmarks it holds, and nothing is loaded a second
        // time.
        if (!_sessionsHoldingBookmarks.contains(session)) {
            _loadOnlineBookmarkOnConnected(session->session()->site());
            _loadSyncRunConfOnlineBookmarkOnConnected(session->session()->site());
            _sessionsHoldingBookmarks.insert(session);
        }
        // The session asks for its panes' bookmarks again.
        session->setupOnConnectedToCommander();
        statusBar()->showMessage(tr("Session is re-connected."), 3000);
    }
    qDebug("kob::cmdr::cmdr_win::sess_on_reconnected done.");
}

void VeskCommanderWindow::_openSiteManager() {
    VeskServerConfigurationStoreDialog::s_exec(this, 0, this);
}

void VeskCommanderWindow::showSyncDialog() {
    auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->currentWidget());
    // The menu action is not disabled without a connection, so the refusal happens here; on the
    // plus tab the cast gives null.
    if (widget == nullptr || !widget->session()->isConnected()) {
        qDebug("kob::cmdr::cmdr_win::show_sync_dlg skipped [not_connected].");
        return;
    }
    // The site's run favorites and histories, which its sessions share.
    VeskSynchronizationRunConfigurationOnlineBookmark* runs = findSyncRunConfBookmark(widget);
    if (runs == nullptr) {
        qDebug("kob::cmdr::cmdr_win::show_sync_dlg skipped [no_run_bookmark].");
        return;
    }
    VeskSyncDialog* dialog = VeskSyncDialog::s_exec(widget, runs, this);
    if (dialog == nullptr) return;
    // The session may have gone while the dialog was open.
    if (dialog->result() == QDialog::Accepted && sessionWidgets().contains(widget)) {
        // The session is known to be open still, so widget can be used again. The run record is
        // saved before the session is asked to start the run.
        VeskSynchronizationRunConfigurationOnlineBookmark::save(runs->key(), *runs);
        emit widget->synchronizationRequested(dialog);
    }
    // Reached for a cancelled dialog too. Deletion waits for the event loop, so handlers called
    // directly by the signal above can still read the dialog.
    dialog->deleteLater();
}

// Transfers
void VeskCommanderWindow::_sessOnOperationRequested(VeskSessionOperation* op, VeskSessionWidget* atSessWidget) {
    // The window owns the operation until a queue takes it: a refused one is
    // freed here.
    std::unique_ptr<VeskSessionOperation> owned(op);
    // Loaded anew for each request, so a changed concurrent limit counts from the next operation
    // on.
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!owned || atSessWidget == nullptr || !prefs) {
        return;
    }
    // The check sees the queues of all open sessions, not just the asking one; a session without a
    // queue widget is left out.
    VeskSessionOperationAdmission::Sessions sessions;
    for (VeskSessionWidget* widget : sessionWidgets()) {
        if (widget->operationQueueWidget() != nullptr) {
            sessions.append({widget->title(), widget->operationQueueWidget()->model()});
        }
    }
    QString text, informativeText;
    if (!VeskSessionOperationAdmission::canRegister(*owned, prefs->transferControlConcurrentLimit(), sessions, text,
                                                    informativeText)) {
        qInfo("kob::cmdr::cmdr_win::sess_on_operation_requested msg_box title Confirmation text %s",
              qUtf8Printable(text));
        VeskWidgetUtility::informationEx(this, tr("Confirmation"), text, informativeText, QMessageBox::Ok,
                                         QMessageBox::Ok);
        return;
    }
    // Ownership is released only here, after the last return that could refuse the operation.
    atSessWidget->registerOperation(owned.release(), atSessWidget);
}
