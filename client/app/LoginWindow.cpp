#include "client/app/LoginWindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <QIcon>
#include <QMenuBar>
#include <QVBoxLayout>

#include "client/app/VeskConnectDialog.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/app/VeskSystemTrayIcon.h"
#include "client/commander/VeskCommanderWindow.h"
#include "client/session/widgets/dialogs/VeskAboutDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/widgets/diagnostic/VeskDiagnosticDialog.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationsWidget.h"

int LoginWindow::S_NUM_COMMANDERS = 0;

LoginWindow::LoginWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowTitle(QStringLiteral("%1 - Login Panel").arg(QStringLiteral("Morvex Selune dialog")));
    setWindowIcon(
        QIcon::fromTheme(QStringLiteral("system-file-manager"), QIcon(QStringLiteral(":icons/Application.svg"))));
    resize(400, 500);
    setMaximumHeight(500);
    setMaximumWidth(400);
    _setupMenuBar();
    setStatusBar(nullptr);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    sites_ = new VeskEPServerConfigurationsWidget(this, this, S_NUM_COMMANDERS);
    sites_->setup();
    connect(sites_, &VeskEPServerConfigurationsWidget::loginRequested, this, &LoginWindow::_login);
    layout->addWidget(sites_);
    setCentralWidget(central);

    VeskSystemTrayIcon::bindLoginWindow(this);
    connect(&timer_, &QTimer::timeout, this, &LoginWindow::_onTimeout);
    timer_.start(1000);
}

LoginWindow::~LoginWindow() = default;

int LoginWindow::pixelsForCharacters(int count, const QWidget* widget) {
    return VeskWidgetUtility::pixelsForCharacters(count, widget);
}

void LoginWindow::_setupMenuBar() {
    auto* bar = new QMenuBar(this);
    auto add = [this](QMenu* menu, const QString& text, const char* icon) {
        auto* action = new QAction(text, this);
        if (icon != nullptr) action->setIcon(QIcon(QString::fromLatin1(icon)));
        menu->addAction(action);
        return action;
    };
    QMenu* sites = bar->addMenu(tr("Sites"));
    add(sites, tr("New..."), ":icons/Add.svg");
    add(sites, tr("Import..."), ":icons/Import.svg");
    add(sites, tr("Export..."), ":icons/Export.svg");
    QMenu* settings = bar->addMenu(tr("Settings"));
    add(settings, tr("Private Key Manager..."), ":icons/Keys.svg");
    settings->addSeparator();
    add(settings, tr("Preferences..."), ":icons/Configuration.svg");
    QMenu* help = bar->addMenu(tr("Help"));
    add(help, tr("Application Diagnostic"), nullptr);
    help->addSeparator();
    add(help, tr("About..."), ":icons/Information.svg");
    for (QMenu* menu : {sites, settings, help}) {
        connect(menu, &QMenu::triggered, this, &LoginWindow::_menuActionOnTriggered);
    }
    setMenuBar(bar);
}

void LoginWindow::_menuActionOnTriggered(QAction* action) {
    const QString text = action->text();
    if (text == tr("New...")) {
        sites_->newButtonOnPressed(this);
    } else if (text == tr("Import...")) {
        sites_->importButtonOnPressed(this);
    } else if (text == tr("Export...")) {
        sites_->exportButtonOnPressed(this);
    } else if (text == tr("Preferences...")) {
        VeskPreferencesDialog::s_exec(this);
    } else if (text == tr("Application Diagnostic")) {
        VeskDiagnosticDialog::s_exec(this);
    } else if (text == tr("About...")) {
        VeskAboutDialog::s_exec(this);
    } else if (text == tr("Private Key Manager...")) {
        VeskEPKeyStoreDialog::s_exec(this);
    }
}

namespace {

// Cancel in a connect dialog aborts its session's connect.
std::function<void()> aborter(VeskSessionWidget* widget) {
    return [session = QPointer<VeskSession>(widget->session())] {
        if (session) session->abortConnect();
    };
}

// A session's failed connect, told in its connect dialog: a stored key that
// could not be provided in a box of its own, anything else as it failed.
void tellFailure(VeskConnectDialog* dialog, VeskSessionWidget* widget, const QString& message) {
    if (widget != nullptr && widget->session() != nullptr && widget->session()->keyLoadingFailed()) {
        dialog->failWithKeyLoading();
    } else {
        dialog->failWith(message);
    }
}

// The engine's transport statistics, as the dialog of the session's
// connect hears them, become the session window's throughput indicator.
void followStatistics(VeskConnectDialog* dialog, VeskSessionWidget* widget) {
    QObject::connect(dialog, &VeskConnectDialog::tcpStatNotified, widget, &VeskSessionWidget::onTcpStatNotified);
    QObject::connect(dialog, &VeskConnectDialog::kelvStatNotified, widget, &VeskSessionWidget::onKelvStatNotified);
    QObject::connect(dialog, &VeskConnectDialog::wsStatNotified, widget, &VeskSessionWidget::onWsStatNotified);
    QObject::connect(dialog, &VeskConnectDialog::mixedStatNotified, widget, &VeskSessionWidget::onMixedStatNotified);
}

// Opens a connect's dialog over parent for the session of widget: titled by
// the host it connects to, Cancel aborting the connect, and the statistics
// of the session's new engine passed on to the session window.
void openFor(VeskConnectDialog* dialog, VeskSessionWidget* widget, QWidget* parent) {
    const VeskEPServerConfiguration* site = widget->session()->site();
    dialog->setConnectAborter(aborter(widget));
    dialog->setWindowTitle(site->host());
    dialog->setServer(site->host(), site->portNumber());
    dialog->setProxyCredentialsId(VeskSitePasswordKeyring::proxyCredentialsId(site->id()));
    dialog->openOver(parent);
    followStatistics(dialog, widget);
}

// A connect's outcome, told in its dialog: it asks nothing more, and is
// accepted with the session recording its statistics where the dialog says,
// or shows the failure.
void tellOutcome(VeskConnectDialog* dialog, VeskSessionWidget* widget, bool connected, const QString& message) {
    dialog->refuseQuestions();
    if (connected) {
        widget->setStatRecordingPath(dialog->statRecordingPath());
        dialog->accept();
    } else {
        tellFailure(dialog, widget, message);
    }
}

// A session whose connect failed ends once its dialog has told the outcome
// (its box may still be open), and from the event loop, never from inside
// one of the dialog's own calls: the session owns the dialog. The commander
// window goes with its last session while it is not shown.
void endOnceTold(VeskCommanderWindow* commander, const QPointer<VeskConnectDialog>& dialog,
                 VeskSessionWidget* session) {
    QPointer<VeskSessionWidget> ended(session);
    QPointer<VeskCommanderWindow> window(commander);
    auto end = [ended, window] {
        QTimer::singleShot(0, [ended, window] {
            if (window.isNull()) return;
            if (!ended.isNull()) window->closeSession(ended.data());
            if (!window->isVisible() && window->sessionWidgets().isEmpty()) window->deleteLater();
        });
    };
    if (dialog && !dialog->isOutcomeDone()) {
        QObject::connect(dialog.data(), &VeskConnectDialog::outcomeDone, commander, end);
    } else {
        end();
    }
}

}  // namespace

void LoginWindow::followConnects(VeskCommanderWindow* commander) {
    // Each connect of the window, also one started later from its site
    // manager, is followed in a connect dialog, which answers the engine's
    // questions and lives as long as its session.
    auto pending = std::make_shared<QPointer<VeskConnectDialog>>();
    // The window a first connect started in: this one, or the commander
    // window when its site manager started it.
    auto startedIn = std::make_shared<QPointer<QWidget>>();
    commander->setListenerFactory([pending, startedIn](QWidget* loginWindow) {
        auto dialog = std::make_unique<VeskConnectDialog>(nullptr);
        *pending = dialog.get();
        *startedIn = loginWindow;
        return std::unique_ptr<zyrtpc::ZyrConnectListener>(std::move(dialog));
    });
    connect(commander, &VeskCommanderWindow::sessionOpened, this,
            [this, commander, pending, startedIn](VeskSessionWidget* widget) {
                QPointer<VeskConnectDialog> dialog = *pending;
                pending->clear();
                if (dialog) {
                    openFor(dialog.data(), widget,
                            startedIn->isNull() ? static_cast<QWidget*>(commander) : startedIn->data());
                }
                // A reconnect is followed in a connect dialog of its own,
                // made by the same factory, as the first connect is, over
                // the session window that reconnects.
                connect(widget, &VeskSessionWidget::reconnectStarted, this, [pending](VeskSessionWidget* session) {
                    QPointer<VeskConnectDialog> again = *pending;
                    pending->clear();
                    if (!again) return;
                    openFor(again.data(), session, session);
                    connect(
                        session, &VeskSessionWidget::reconnectFinished, again,
                        [again](VeskSessionWidget* reconnected, bool connected, const QString& message) {
                            tellOutcome(again.data(), reconnected, connected, message);
                        },
                        Qt::SingleShotConnection);
                });
                connect(widget, &VeskSessionWidget::connectFinished, this,
                        [this, commander, dialog](VeskSessionWidget* session, bool connected, const QString& message) {
                            // A connect the user cancelled does not open, even
                            // when the engine got through meanwhile.
                            if (dialog && dialog->wasCanceled()) connected = false;
                            if (dialog) tellOutcome(dialog.data(), session, connected, message);
                            if (!connected) {
                                endOnceTold(commander, dialog, session);
                                return;
                            }
                            commander->show();
                            commander->setMinimumSize(840, 600);
                            hide();
                        });
            });
}

void LoginWindow::_login(QModelIndex index) {
    const auto* site = static_cast<const VeskEPServerConfiguration*>(index.internalPointer());
    auto* commander = new VeskCommanderWindow(nullptr);
    // The tray's Exit ends the application from the shown commander window.
    VeskSystemTrayIcon::bindCommanderWindow(commander);
    ++S_NUM_COMMANDERS;
    if (site == nullptr) {
        delete commander;
        return;
    }
    followConnects(commander);
    // Closing the window ends its sessions and brings this window back.
    commander->installEventFilter(this);
    // The commander window owns the site it is given, as the site manager
    // dialog hands it over: a copy of the list's record.
    commander->doConnect(VeskEPServerConfigurationTableModel::copyWithBookmarks(*site), this);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    // The commander window closes itself once its last session has ended;
    // a close from the window system is its exit flow.
    if (event->type() == QEvent::Close && !event->spontaneous()) {
        if (auto* commander = qobject_cast<VeskCommanderWindow*>(watched)) {
            // The commander window goes at once, before its sessions end,
            // and this window comes back on top of where it was: mapping a
            // window does not raise it, and input meant for this window
            // must not land in the closing one while it still covers it.
            // Shown within the close, so that the application does not end
            // with its last window.
            commander->hide();
            emit reloadServerConfigurationsRequested();
            show();
            raise();
            activateWindow();
            commander->deleteLater();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void LoginWindow::showEvent(QShowEvent* event) {
    emit shown();
    QMainWindow::showEvent(event);
}

void LoginWindow::hideEvent(QHideEvent* event) {
    emit hidden();
    QMainWindow::hideEvent(event);
}

void LoginWindow::_appStatusOnClicked() {
    VeskDiagnosticDialog::s_exec(this);
}

void LoginWindow::_onTimeout() {
    VeskWidgetUtility::checkInstallation(this);
}
