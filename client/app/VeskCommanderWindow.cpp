/*
 * Connects one engine session to a site and shows it in its own window. doConnect() loads the
 * configuration, starts an engine client whose listener is a connect dialog, and calls _connect();
 * on success the login window is hidden and this window shown. The dialog stays alive behind the
 * session because the client keeps reporting to it, so _endSession() takes the client down first
 * and the dialog after it. Closing the window ends the session and then either returns to the
 * login window or quits the application.
 */
#include "client/app/VeskCommanderWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "client/app/VeskConnectDialog.h"
#include "client/app/VeskSystemTrayIcon.h"
#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {
// Shared by all commander windows and read when doConnect() creates its client, so a new path
// takes effect from the next connect on.
QString enginePath;
}

void VeskCommanderWindow::setEnginePath(const QString& path) {
    enginePath = path;
}

VeskCommanderWindow::VeskCommanderWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("CommanderWindow"));
    setWindowIcon(
        QIcon::fromTheme(QStringLiteral("system-file-manager"), QIcon(QStringLiteral(":icons/Application.svg"))));
    // closeEvent() schedules the deletion itself, and only on the way back to the login window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    status_ = new QLabel(central);
    status_->setWordWrap(true);
    // Host and user names come from outside the code, so markup in them is shown as typed and not
    // rendered.
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    layout->addStretch();
    setCentralWidget(central);
    resize(800, 560);
    VeskSystemTrayIcon::bindCommanderWindow(this);
}

VeskCommanderWindow::~VeskCommanderWindow() {
    _endSession();
}

bool VeskCommanderWindow::doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow) {
    // Taken over before the null check, so the site is owned on each return path and stays valid
    // for the rest of the method.
    site_.reset(site);
    loginWindow_ = loginWindow;
    if (site == nullptr) return false;
    QWidget* parent = loginWindow != nullptr ? loginWindow : this;
    preferences_.reset(VeskPersistentUtility::loadPreferences(nullptr));
    // The configuration below needs a preferences object to load from, so empty ones stand in when
    // none could be loaded.
    if (!preferences_) preferences_.reset(VeskPreferences::asEmpty(nullptr));
    configuration_ = std::make_unique<fs::KobZyrSessionConfiguration>();
    QString password = site->password();
    QFile keyFile;
    const bool loaded = configuration_->load(*preferences_, *site, site->host(), site->username(), password, keyFile);
    password.fill(QLatin1Char('\0'));
    password.clear();
    if (!loaded) return false;

    auto* dialog = new VeskConnectDialog(parent);
    dialog->setWindowTitle(site->host());
    try {
        client_.reset(
            zyrtpc::ZyrTerminalProxyClient::createInstance(configuration_.get(), dialog, enginePath.toStdString()));
    } catch (const fs::KobFileSystemException& e) {
        qWarning() << "kob::cmd_wnd::do_connect engine_not_started" << e.what();
        VeskMessageBox::warning(
            parent, tr("Connect failed"),
            tr("The transfer engine could not be started:") + QLatin1Char('\n') + QString::fromUtf8(e.what()),
            QMessageBox::Ok, QMessageBox::Ok);
        delete dialog;
        return false;
    }
    dialog->setTerminalProxy(client_.get());
    dialog->open();
    bool connected = false;
    try {
        connected = client_->_connect();
    } catch (const fs::KobFileSystemException& e) {
        qWarning() << "kob::cmd_wnd::do_connect failed" << e.what();
    }
    // Failed only when neither the dialog nor the call reports a connection.
    if (!dialog->isConnected() && !connected) {
        // The dialog has told the outcome.
        dialog->setTerminalProxy(nullptr);
        // The client goes before its listener, the dialog.
        client_.reset();
        dialog->deleteLater();
        return false;
    }
    const QString user = dialog->usernameInput().isEmpty() ? site->username() : dialog->usernameInput();
    dialog->setTerminalProxy(nullptr);
    dialog->refuseQuestions();
    dialog->accept();
    dialog_ = dialog;
    setWindowTitle(QStringLiteral("%1 - %2").arg(site->name().isEmpty() ? site->host() : site->name(),
                                                 QStringLiteral("Morvex Selune dialog")));
    status_->setText(tr("Connected to %1 as %2.").arg(site->host(), user));
    if (loginWindow != nullptr) loginWindow->hide();
    show();
    return true;
}

void VeskCommanderWindow::requestExit() {
    exiting_ = true;
    close();
}

// Runs from closeEvent() and again from the destructor; the second run finds client_ empty and
// dialog_ null and does nothing. The QPointer also covers a dialog that its parent window has
// already deleted.
void VeskCommanderWindow::_endSession() {
    if (client_) {
        client_->_close();
        client_.reset();
    }
    delete dialog_.data();
}

void VeskCommanderWindow::showEvent(QShowEvent* event) {
    emit shown();
    QMainWindow::showEvent(event);
}

void VeskCommanderWindow::hideEvent(QHideEvent* event) {
    emit hidden();
    QMainWindow::hideEvent(event);
}

void VeskCommanderWindow::closeEvent(QCloseEvent* event) {
    _endSession();
    event->accept();
    // exiting_ is set by requestExit() before it closes the window. Without a login window there
    // is nothing to return to, so that close quits too.
    if (exiting_ || loginWindow_ == nullptr) {
        QApplication::quit();
        return;
    }
    QMetaObject::invokeMethod(loginWindow_, "reloadServerConfigurationsRequested");
    // Shown while this window is still closing, so that Qt does not see its last window go and end
    // the application.
    loginWindow_->show();
    deleteLater();
}
