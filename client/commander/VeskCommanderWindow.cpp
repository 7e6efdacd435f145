/*
 * Keeps the sessions as tabs of one window, with a placeholder as the last tab, and handles what
 * they ask of it. A connect builds a session widget, wires its signals to this window, puts its
 * tab before the placeholder and then starts the session. The tab widget is the list of open
 * sessions, so titles, bookmarks and closing are worked out from it. Close requests wait for the
 * next turn of the event loop, then end in hiding the window and going back to the login window or
 * leaving the program. Online bookmarks are loaded as a session opens, given up as it disconnects
 * or closes, and saved for the local side when the last session goes.
 */
#include "client/commander/VeskCommanderWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTabBar>
#include <QToolButton>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVariant>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/session/widgets/dialogs/VeskAboutDialog.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationAdmission.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "client/sync-dialog/VeskSyncDialog.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"

VeskCommanderWindow::VeskCommanderWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("CommanderWindow"));
    setWindowTitle(tr("Morvex Selune dialog"));
    setWindowIcon(
        QIcon::fromTheme(QStringLiteral("system-file-manager"), QIcon(QStringLiteral(":icons/Application.svg"))));
    setMinimumSize(800, 600);
    _createMenuBar();
    _createStatusBar();
    _createCentral();
    // 1280x720 rather than 800x600 to start with: room for every column of
    // both panes within a 1366x768 screen, where at 800 wide each pane cuts
    // off its permissions and owner columns. The minimum stays 800x600.
    resize(1280, 720);
    _setupOnlineBookmarks();
    connect(&_timer, &QTimer::timeout, this, &VeskCommanderWindow::_onTimeout);
    // The interval is in milliseconds, so _onTimeout runs about once a second while the event loop
    // turns.
    _timer.start(1000);
    // No session exists yet, so the status bar starts without one.
    _updateStatusBar(nullptr);
}

VeskCommanderWindow::~VeskCommanderWindow() {
    _timer.stop();
    // Sessions still open close on their own, as a closed tab's does: the
    // window goes at once, and each session window is deleted once its
    // session has ended (VeskSessionWidget::finishClosingSessions at the
    // program's end). The last one's close saves the local bookmark.
    const QList<VeskSessionWidget*> open = sessionWidgets();
    // The list is a copy taken beforehand, because closeSession removes tabs while this loop runs.
    for (VeskSessionWidget* widget : open) {
        closeSession(widget);
    }
    // With sessions open, the last closeSession above has already saved this bookmark. This covers
    // a window that goes with none open.
    if (open.isEmpty() && _onlineBookmarksWorking && _sysLocalBookmark) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
}

// Gives the sessions in tab order. The placeholder is not a VeskSessionWidget, so the cast leaves
// it out. The result is a list of its own, so a caller may close sessions while going through it.
QList<VeskSessionWidget*> VeskCommanderWindow::sessionWidgets() const {
    QList<VeskSessionWidget*> widgets;
    for (int i = 0; i < _tabs->count(); ++i) {
        if (auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->widget(i))) {
            widgets.append(widget);
        }
    }
    return widgets;
}

// Takes ownership of the site, which is freed here if the connect does not get as far as the
// session widget. A null site does nothing and leaves the remembered login window as it was.
void VeskCommanderWindow::doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow) {
    std::unique_ptr<VeskEPServerConfiguration> owned(site);
    if (!owned) {
        return;
    }
    // A connect made without a login window keeps the one remembered earlier, which
    // _sessOnCloseRequested needs to decide between going back to it and exiting.
    if (loginWindow != nullptr) _loginWindow = loginWindow;
    qDebug("kob::cmdr::cmdr_win::connect %s@%s ...", qUtf8Printable(owned->username()), qUtf8Printable(owned->host()));
    QString password = owned->password();
    if (loginWindow != nullptr) {
        // A password set as a property on the login window wins over the site's own, even when it
        // is an empty string, since that is still a valid QVariant. Setting an invalid QVariant
        // removes a dynamic property, so the next connect does not pick up the same password.
        const QVariant given = loginWindow->property("password");
        if (given.isValid()) {
            password = given.toString();
            loginWindow->setProperty("password", QVariant());
        }
    }
    std::unique_ptr<zyrtpc::ZyrConnectListener> listener;
    if (_listenerFactory) {
        listener = _listenerFactory(loginWindow);
    }
    // With the striped session view, every second session has the dark look.
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    // The counter stands first in the condition so that it advances whatever the preference says.
    // Counting from 0, sessions 0 and 2 are light and 1 and 3 dark; without loaded preferences all
    // are light.
    const bool dark = (_sessionsOpened++ % 2) == 1 && prefs && prefs->advancedFileViewStriptedSessionView();
    // The site moves into the widget here and owned is empty afterwards, so the lines below reach
    // it through widget->session()->site().
    auto* widget = new VeskSessionWidget(std::move(owned), password, std::move(listener), dark);
    password.fill(QChar(0));
    _followSession(widget);
    qDebug("kob::cmdr::cmdr_win::connect session_signals_setup.");
    // The title is made unique before the tab is inserted: the new widget is not yet among the
    // tabs, so it cannot clash with itself.
    widget->setupOnPost(_generateSessionTitleSuffixed(widget->title()));
    // The index is that of the placeholder, which moves one to the right. With two sessions the
    // count is 3, so the new tab goes in at 2 and the placeholder ends at 3.
    const int index = _tabs->insertTab(_tabs->count() - 1, widget, widget->icon(), widget->titleSuffixed());
    // Needs the tab to be in place, since the button is attached by the tab's index.
    _addCloseButton(widget);
    _tabs->setCurrentIndex(index);
    qDebug("kob::cmdr::cmdr_win::connect session_setup.");
    if (_sessionSetup) {
        _sessionSetup(widget);
    }
    _loadOnlineBookmarkOnConnected(widget->session()->site());
    _loadSyncRunConfOnlineBookmarkOnConnected(widget->session()->site());
    // Notes that this session's bookmarks are loaded, so that _sessOnReconnected does not load
    // them a second time.
    _sessionsHoldingBookmarks.insert(widget);
    // Whoever follows the session hears of it before its connect starts,
    // so that no outcome can come before their handlers are connected.
    emit sessionOpened(widget);
    widget->setup();
    widget->setupOnConnectedToCommander();
    qDebug("kob::cmdr::cmdr_win::connect done.");
}

// Every connection made to this window here is cut again by the one disconnect in closeSession. A
// new connection that has this window as its receiver is covered by it too.
void VeskCommanderWindow::_followSession(VeskSessionWidget* widget) {
    connect(widget, &VeskSessionWidget::closeRequested, this, [this](VeskSessionWidget* w, bool exit) {
        // The zero timer lets the widget finish its own signal before its tab is taken away. The
        // session may have been closed by then, so _sessOnCloseRequested looks the pointer up
        // among the tabs before using it.
        QTimer::singleShot(0, this, [this, w, exit] { _sessOnCloseRequested(w, exit); });
    });
    connect(widget, &VeskSessionWidget::statusBarMessageRequested, this,
            &VeskCommanderWindow::_sessOnStatusBarMessageRequested);
    connect(widget, &VeskSessionWidget::throughputIndicatorRequested, this,
            &VeskCommanderWindow::_sessOnThroughputIndicatorRequested);
    connect(widget, &VeskSessionWidget::connectFinished, this, &VeskCommanderWindow::_sessOnConnectFinished);
    connect(widget, &VeskSessionWidget::disconnectRequested, this, &VeskCommanderWindow::_sessOnDisconnectRequested);
    connect(widget, &VeskSessionWidget::disconnected, this, &VeskCommanderWindow::_sessOnDisconnected);
    connect(widget, &VeskSessionWidget::reconnected, this, &VeskCommanderWindow::_sessOnReconnected);
    // Each reconnect of the session is answered as a new connect would be.
    QPointer<VeskCommanderWindow> self(this);
    // A closing session can outlive this window, so the factory holds a guarded pointer and gives
    // no listener once the window has gone. A reconnect has no login window behind it, hence the
    // null argument.
    widget->setReconnectListenerFactory([self]() -> std::unique_ptr<zyrtpc::ZyrConnectListener> {
        if (self.isNull() || !self->_listenerFactory) return nullptr;
        return self->_listenerFactory(nullptr);
    });
    connect(widget, &VeskSessionWidget::onlineBookmarkRequested, this,
            &VeskCommanderWindow::_sessOnOnlineBookmarkRequested);
    connect(widget, &VeskSessionWidget::savingOnlineBookmarkRequested, this,
            &VeskCommanderWindow::_sessOnSavingOnlineBookmarkRequested);
    connect(widget, &VeskSessionWidget::operationRequested, this, &VeskCommanderWindow::_sessOnOperationRequested);
}

void VeskCommanderWindow::_sessOnConnectFinished(VeskSessionWidget* w, bool connected) {
    const int index = _tabs->indexOf(w);
    if (connected && index >= 0) {
        // The tab shows whether the connection is encrypted once it is
        // up, and the user name typed for the connect in its title.
        _tabs->setTabIcon(index, w->icon());
        // A suffixed title that still begins with the plain one is up to date: "host (1)" fits the
        // title "host". If the title has since become "bob@host", it no longer fits and a new
        // unique one is made.
        if (!w->titleSuffixed().startsWith(w->title())) {
            w->setupOnPost(QString());
            w->setupOnPost(_generateSessionTitleSuffixed(w->title()));
            _tabs->setTabText(index, w->titleSuffixed());
            if (index == _tabs->currentIndex()) _updateWindowTitle(w);
        }
    }
    if (!connected) {
        qDebug("kob::cmdr::cmdr_win::connect skipped [connect_fail].");
    } else {
        // Only whether each was typed; never the values.
        qDebug(
            "kob::cmdr::cmdr_win::connect username & passphrase determined (username_input=%d, "
            "passphrase_input=%d).",
            w->session()->usernameTyped() ? 1 : 0, w->session()->passphraseTyped() ? 1 : 0);
    }
    // The status bar belongs to the current tab, so a session that finishes connecting in the
    // background leaves it alone.
    if (w == _currentSession()) _updateStatusBar(w);
}

// Takes a session out of the window and lets it end on its own. A widget that has no tab is
// ignored, so closing the same session twice does nothing the second time.
void VeskCommanderWindow::closeSession(VeskSessionWidget* widget) {
    const int index = _tabs->indexOf(widget);
    if (index < 0) {
        return;
    }
    qDebug("kob::cmdr::cmdr_win::sess_on_close_requested remove_tab (index=%d) ...", index);
    // removeTab does not delete the page, so the widget can still be used below. It must come
    // before the check for remaining sessions further down, which would otherwise still count this
    // one.
    _tabs->removeTab(index);
    qDebug("kob::cmdr::cmdr_win::sess_on_close_requested unload_ol_bmrk ...");
    _unloadOnlineBookmarkOnDisconnected(widget);
    // The placeholder never stays current while a session is left.
    if (_tabs->currentIndex() == _tabs->count() - 1 && _tabs->count() > 1) _tabs->setCurrentIndex(_tabs->count() - 2);
    // The tab goes at once; the widget, on its own now (its close may
    // outlast this window), is deleted once its session has closed.
    QObject::disconnect(widget, nullptr, this, nullptr);
    widget->hide();
    // Without a parent nothing else deletes the widget; the sessionClosed connection below is what
    // frees it.
    widget->setParent(nullptr);
    // Connected before beginClose, so that a session which ends at once is still deleted. The
    // widget is its own receiver, which keeps the connection working after this window has gone.
    connect(widget, &VeskSessionWidget::sessionClosed, widget, &QObject::deleteLater);
    widget->beginClose();
    if (sessionWidgets().isEmpty() && _onlineBookmarksWorking && _sysLocalBookmark) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
}

void VeskCommanderWindow::closeEvent(QCloseEvent* event) {
    // The window system's close button is the exit flow, which closes the
    // window itself when it ends; a close from the program goes through.
    if (event->spontaneous()) {
        // Ignoring the event keeps the window open while the exit flow asks its question; on
        // Cancel the window simply stays.
        event->ignore();
        // The null session means that no single tab is to be closed first, and true asks for the
        // exit of the whole program.
        QTimer::singleShot(0, this, [this] { _sessOnCloseRequested(nullptr, true); });
        return;
    }
    for (VeskSessionWidget* widget : sessionWidgets()) {
        closeSession(widget);
    }
    QMainWindow::closeEvent(event);
}

// Followers of the window, such as the tray menu, live on shown and hidden. Qt can also send these
// events when a window is minimised and restored, so the signals may come without a call to show()
// or hide().
void VeskCommanderWindow::showEvent(QShowEvent* event) {
    emit shown();
    QMainWindow::showEvent(event);
}

void VeskCommanderWindow::hideEvent(QHideEvent* event) {
    emit hidden();
    QMainWindow::hideEvent(event);
}

// Closes the given session, if any, and then decides what becomes of the window. With tabs left
// and exit false it stops there; with tabs left and exit true it asks first; with no session left
// it hides the window and goes on to the login window or the program's end.
void VeskCommanderWindow::_sessOnCloseRequested(VeskSessionWidget* session, bool exit) {
    qDebug("kob::cmdr::cmdr_win::sess_on_close_requested (sess=%p, exit=%d) ...", static_cast<void*>(session),
           exit ? 1 : 0);
    // Finds out whether the session still has its tab, as the request was put off by a timer and
    // another close may have come first.
    if (session != nullptr && _tabs->indexOf(session) >= 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested sess_found. closing ...");
        closeSession(session);
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested close_ok (tabs=%d).", int(_tabs->count()) - 1);
    }
    // A count of 1 is the placeholder alone. Closing one of two sessions leaves a count of 2, so
    // the window stays up.
    if (_tabs->count() <= 1) {
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested hiding ...");
        hide();
    } else if (!exit) {
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested done.");
        return;
    } else {
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested confirm_app_exit ...");
        const QString title = tr("Confirmation"), text = tr("Terminate all sessions and exit application?");
        qInfo().noquote().nospace() << "kob::cmdr::cmdr_win::sess_on_close_requested msg_box title " << title
                                    << " text " << text << " informativeText ";
        const int answer = VeskWidgetUtility::informationEx(
            this, title, text, QString(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        qInfo().noquote().nospace() << "kob::cmdr::cmdr_win::sess_on_close_requested msg_box responded "
                                    << QMessageBox::StandardButtons(answer);
        // Anything other than Ok leaves all sessions and the window as they are.
        if (answer != QMessageBox::Ok) {
            qDebug("kob::cmdr::cmdr_win::sess_on_close_requested confirm_app_exit canceled.");
            return;
        }
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested confirm_app_exit ok.");
        // The sessions are listed only now, after the question, so the list holds those open at
        // the time of the answer.
        for (VeskSessionWidget* widget : sessionWidgets()) closeSession(widget);
        hide();
    }
    // Reached only when no session is left. It also covers an exit asked for with no session open,
    // where closeSession did not run.
    if (_onlineBookmarksWorking && _sysLocalBookmark) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
    // _loginWindow becomes null when that window is deleted; with nothing to go back to, closing
    // the last session ends the program as an exit does.
    if (!exit && !_loginWindow.isNull()) {
        // The login window takes over again, with its site list read anew.
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested show_login_win ...");
        // A close from the program is not spontaneous, so closeEvent lets it through instead of
        // starting this flow again.
        close();
    } else {
        qDebug("kob::cmdr::cmdr_win::sess_on_close_requested close_app ...");
        // This only tells the event loop to end. The call returns, and the rest of the method
        // still runs.
        QCoreApplication::exit(0);
    }
    qDebug("kob::cmdr::cmdr_win::sess_on_close_requested done.");
}

// The placeholder works as the button for a new session. With two sessions the count is 3, so a
// click on index 2 opens the site manager; a click beside the tabs comes as -1 and is skipped.
void VeskCommanderWindow::_onTabBarClicked(int index) {
    qDebug("kob::cmdr::cmdr_win::on_tab_clicked (index=%d) ...", index);
    if (index != _tabs->count() - 1) {
        qDebug("kob::cmdr::cmdr_win::on_tab_clicked skipped [no_new_sess].");
        return;
    }
    // Put off so that the tab bar is done with the click before the dialog opens.
    QTimer::singleShot(0, this, &VeskCommanderWindow::_openSiteManager);
    qDebug("kob::cmdr::cmdr_win::on_tab_clicked done.");
}

void VeskCommanderWindow::_onCurrentChanged(int index) {
    qDebug("kob::cmdr::cmdr_win::on_tab_cur_changed (index=%d) ...", index);
    // The placeholder leaves the title and the status bar as they were.
    if (auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->widget(index))) {
        _updateWindowTitle(widget);
        _updateStatusBar(widget);
        // A message tells of the session whose tab was current: shown on for
        // its seconds beside another session, "File transfer is completed."
        // stood under that session's running row.
        statusBar()->clearMessage();
    }
    qDebug("kob::cmdr::cmdr_win::on_tab_cur_changed done.");
}

// A null session or an empty title leaves the window title as it was.
void VeskCommanderWindow::_updateWindowTitle(VeskSessionWidget* session) {
    if (session != nullptr && !session->titleSuffixed().isEmpty()) {
        setWindowTitle(tr("Morvex Selune dialog") + QStringLiteral(" - ") + session->titleSuffixed());
    }
}

// Null while the placeholder is the current tab, so callers must allow for that.
VeskSessionWidget* VeskCommanderWindow::_currentSession() const {
    return qobject_cast<VeskSessionWidget*>(_tabs->currentWidget());
}

// Tries the plain title first and then counts up until none of the open sessions has it: with
// "host" and "host (1)" open the result is "host (2)". A number is free again once its session is
// closed, so gaps are filled first.
QString VeskCommanderWindow::_generateSessionTitleSuffixed(const QString& title) const {
    QString result = title;
    for (int n = 1; _findSessionByTitleSuffixed(result) != nullptr; ++n) {
        result = title + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    }
    return result;
}

VeskSessionWidget* VeskCommanderWindow::_findSessionByTitleSuffixed(const QString& title) const {
    for (VeskSessionWidget* widget : sessionWidgets()) {
        if (widget->titleSuffixed() == title) return widget;
    }
    return nullptr;
}

void VeskCommanderWindow::_addCloseButton(VeskSessionWidget* session) {
    auto* button = new QToolButton(_tabs);
    button->setObjectName(QStringLiteral("closeSessionButton"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const int edge = VeskWidgetUtility::pixelsForCharacters(1, button);
    button->setIconSize(QSize(edge, edge));
    auto* action = new QAction(QIcon(QStringLiteral(":icons/CloseSessTab.svg")), tr("Close session"), button);
    action->setToolTip(tr("Close session"));
    // The button carries the session itself and not its tab index, because indexes shift when a
    // tab further left is closed.
    action->setData(QVariant::fromValue(session));
    button->setDefaultAction(action);
    connect(button, &QToolButton::triggered, this, [this](QAction* triggered) {
        qDebug("kob::cmdr::cmdr_win::on_tab_close_triggered ...");
        auto* target = triggered->data().value<VeskSessionWidget*>();
        if (target == nullptr) {
            qDebug("kob::cmdr::cmdr_win::on_tab_close_triggered skipped [sess_null].");
            return;
        }
        qDebug("kob::cmdr::cmdr_win::on_tab_close_triggered close_requested.");
        // Closing the tab takes this button with it, so the close waits until the button's own
        // signal has been handled. With exit false, the other sessions go on.
        QTimer::singleShot(0, this, [this, target] { _sessOnCloseRequested(target, false); });
    });
    _tabs->tabBar()->setTabButton(_tabs->indexOf(session), QTabBar::RightSide, button);
}

// Ends the connection but keeps the tab, so the session can be reconnected later; closeSession is
// the way that removes it.
void VeskCommanderWindow::_sessOnDisconnectRequested(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested (sess=%p) ...", static_cast<void*>(session));
    if (session == nullptr || _tabs->indexOf(session) < 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested skipped [sess_null_or_dummy].");
        return;
    }
    _unloadOnlineBookmarkOnDisconnected(session);
    session->disconnectSession();
    // Emitted from here on the session's behalf. It reaches _sessOnDisconnected, which changes the
    // tab's icon and the status bar, and whoever else follows the session.
    emit session->disconnected(session);
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnect_requested done.");
}

void VeskCommanderWindow::_sessOnDisconnected(VeskSessionWidget* session) {
    qDebug("kob::cmdr::cmdr_win::sess_on_disconnected (sess=%p) ...", static_cast<void*>(session));
    // A null session and one whose tab has gone both give -1 and are skipped alike.
    const int index = session != nullptr ? _tabs->indexOf(session) : -1;
    if (index < 0) {
        qDebug("kob::cmdr::cmdr_win::sess_on_disconnected skipped [tab_index_invalid].");
        return;
    }
    _tabs->setTabIcon(index, QIcon(QStringLiteral(":icons/SiteSuspended.svg")));
    // The icon above changes for a background tab too, while the message and the status bar speak
    // only for the current one.
    if (index == _tabs->currentIndex()) {
        statusBar()->showMessage(tr("Session is disconnected."), 3000);
        _updateStatusBar(session);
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
    // Puts the session's own icon back in place of the suspended one set by _sessOnDisconnected.
    _tabs->setTabIcon(index, session->icon());
    if (index == _tabs->currentIndex()) {
        // A session still in this set kept its bookmarks through the break; loading them again
        // would count it twice.
        if (!_sessionsHoldingBookmarks.contains(session)) {
            _loadOnlineBookmarkOnConnected(session->session()->site());
            _loadSyncRunConfOnlineBookmarkOnConnected(session->session()->site());
            _sessionsHoldingBookmarks.insert(session);
        }
        // The session asks for its panes' bookmarks again.
        session->setupOnConnectedToCommander();
        statusBar()->showMessage(tr("Session is re-connected."), 3000);
        _updateStatusBar(session);
    }
    qDebug("kob::cmdr::cmdr_win::sess_on_reconnected done.");
}

void VeskCommanderWindow::_openSiteManager() {
    // The number passed is that of the open sessions, without the placeholder.
    VeskServerConfigurationStoreDialog::s_exec(this, _tabs->count() - 1, this);
}

void VeskCommanderWindow::showSyncDialog() {
    auto* widget = qobject_cast<VeskSessionWidget*>(_tabs->currentWidget());
    // Stops on the placeholder, which has no session, and on a session whose connection is down.
    if (widget == nullptr || !widget->session()->isConnected()) {
        qDebug("kob::cmdr::cmdr_win::show_sync_dlg skipped [not_connected].");
        return;
    }
    // The site's run favorites and histories, which its sessions share.
    // Without the site's run bookmark the dialog still runs; it records no
    // run.
    VeskSynchronizationRunConfigurationOnlineBookmark* runs = findSyncRunConfBookmark(widget);
    // The session's folder favorites and histories of both sides.
    VeskOnlineBookmark* localFolders = _findBookmark(VeskOnlineBookmarkKey(widget->confId(), QStringLiteral("local")));
    // Folder bookmarks are kept by site configuration and side, so the two lookups differ only in
    // "local" and "remote".
    VeskOnlineBookmark* remoteFolders =
        _findBookmark(VeskOnlineBookmarkKey(widget->confId(), QStringLiteral("remote")));
    VeskSyncDialog* dialog = VeskSyncDialog::s_exec(widget, localFolders, remoteFolders, runs, this);
    if (dialog == nullptr) return;
    // The session may have gone while the dialog was open.
    if (dialog->result() == QDialog::Accepted && sessionWidgets().contains(widget)) {
        // Saved only for an accepted dialog, so cancelling leaves the stored runs as they were.
        if (runs != nullptr) VeskSynchronizationRunConfigurationOnlineBookmark::save(runs->key(), *runs);
        emit widget->synchronizationRequested(dialog);
        const bool fromRemote = dialog->hasRemoteAsSource();
        // Each folder goes into the history of the side it lies on, and the flag is true for the
        // local one. When the remote side is the source, the destination is the local folder;
        // otherwise the source is.
        VeskSessionWidget::historyOnUsed(fromRemote ? dialog->destinationDirectory() : dialog->sourceDirectory(), true,
                                         widget, localFolders);
        VeskSessionWidget::historyOnUsed(fromRemote ? dialog->sourceDirectory() : dialog->destinationDirectory(), false,
                                         widget, remoteFolders);
    }
    // The dialog outlives its own run, because its result and folders are read above. deleteLater
    // frees it once control is back in the event loop.
    dialog->deleteLater();
}

// Transfers
void VeskCommanderWindow::_sessOnOperationRequested(VeskSessionOperation* op, VeskSessionWidget* atSessWidget) {
    // The window owns the operation until a queue takes it: a refused one is
    // freed here.
    std::unique_ptr<VeskSessionOperation> owned(op);
    // Read anew for each request, so a changed limit on concurrent transfers applies from the next
    // operation on.
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!owned || atSessWidget == nullptr || !prefs) {
        return;
    }
    VeskSessionOperationAdmission::Sessions sessions;
    // The admission check sees the queues of all open sessions, not just the asking one, each with
    // its title. A session without a queue widget is left out.
    for (VeskSessionWidget* widget : sessionWidgets()) {
        if (widget->operationQueueWidget() != nullptr) {
            sessions.append({widget->titleSuffixed(), widget->operationQueueWidget()->model()});
        }
    }
    QString text, informativeText;
    // On refusal the check fills in both texts, which the message box then shows; the operation is
    // freed on return.
    if (!VeskSessionOperationAdmission::canRegister(*owned, prefs->transferControlConcurrentLimit(), sessions, text,
                                                    informativeText)) {
        qInfo("kob::cmdr::cmdr_win::sess_on_operation_requested msg_box title Confirmation text %s",
              qUtf8Printable(text));
        VeskWidgetUtility::informationEx(this, tr("Confirmation"), text, informativeText, QMessageBox::Ok,
                                         QMessageBox::NoButton);
        return;
    }
    // release() hands the operation over, so it is not freed here once the session has taken it.
    atSessWidget->registerOperation(owned.release(), atSessWidget);
}
