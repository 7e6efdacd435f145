#include "client/app/VeskSystemTrayIcon.h"

#include <QDebug>
#include <QMenu>
#include <QMetaObject>

#include "client/shell/widgets/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"

VeskSystemTrayIcon* VeskSystemTrayIcon::SYS_TRAY_ICON_ = nullptr;
QDateTime VeskSystemTrayIcon::STARTED_;

VeskSystemTrayIcon::VeskSystemTrayIcon(const QIcon& icon) : QSystemTrayIcon(icon) {}

VeskSystemTrayIcon::~VeskSystemTrayIcon() {
    delete menu_;
}

void VeskSystemTrayIcon::setup() {
    qDebug("kob::tray::sys_try_icn::setup ...");
    STARTED_ = QDateTime::currentDateTime();
    if (SYS_TRAY_ICON_ != nullptr) return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // A quiet fact, not a fault: the menu's entries are in the windows.
        qDebug("kob::tray::sys_try_icn::setup done [no_system_tray].");
        return;
    }
    SYS_TRAY_ICON_ = new VeskSystemTrayIcon(QIcon(QStringLiteral(":icons/Application.svg")));
    SYS_TRAY_ICON_->_setup();
}

void VeskSystemTrayIcon::_setup() {
    setToolTip(QStringLiteral("Morvex Selune dialog"));
    menu_ = new QMenu();
    const struct {
        const char* text;
        const QString& id;
    } entries[] = {
        {QT_TR_NOOP("Site Manager..."), VeskWidgetUtility::S_ACTION_SITE_MAN_},
        {QT_TR_NOOP("Private Key Manager..."), VeskWidgetUtility::S_ACTION_KEY_MAN_},
        {QT_TR_NOOP("Preferences..."), VeskWidgetUtility::S_ACTION_PREFS_},
        {QT_TR_NOOP("Exit"), VeskWidgetUtility::S_ACTION_EXIT_},
    };
    for (const auto& entry : entries) {
        if (entry.id == VeskWidgetUtility::S_ACTION_EXIT_) menu_->addSeparator();
        QAction* action = menu_->addAction(tr(entry.text));
        action->setData(entry.id);
        action->setToolTip(QString());
        actions_.insert(entry.id, action);
    }
    setContextMenu(menu_);
    connect(menu_, &QMenu::triggered, this, &VeskSystemTrayIcon::_menuActionOnTriggered);
    setVisible(true);
    qDebug("kob::tray::sys_try_icn::setup done (support_msg=%d).", supportsMessages() ? 1 : 0);
}

void VeskSystemTrayIcon::teardown() {
    delete SYS_TRAY_ICON_;
    SYS_TRAY_ICON_ = nullptr;
}

void VeskSystemTrayIcon::bindLoginWindow(QWidget* loginWindow) {
    if (SYS_TRAY_ICON_ == nullptr || loginWindow == nullptr) return;
    SYS_TRAY_ICON_->loginWindow_ = loginWindow;
    connect(loginWindow, SIGNAL(shown()), SYS_TRAY_ICON_, SLOT(_loginWindowOnShown()));
    connect(loginWindow, SIGNAL(hidden()), SYS_TRAY_ICON_, SLOT(_loginWindowOnHidden()));
}

void VeskSystemTrayIcon::bindCommanderWindow(QWidget* commanderWindow) {
    if (SYS_TRAY_ICON_ == nullptr || commanderWindow == nullptr) return;
    SYS_TRAY_ICON_->commanderWindow_ = commanderWindow;
    connect(commanderWindow, SIGNAL(shown()), SYS_TRAY_ICON_, SLOT(_commanderWindowOnShown()));
    connect(commanderWindow, SIGNAL(hidden()), SYS_TRAY_ICON_, SLOT(_commanderWindowOnHidden()));
}

QDateTime VeskSystemTrayIcon::applicationStarted() {
    return SYS_TRAY_ICON_ != nullptr ? STARTED_ : QDateTime();
}

void VeskSystemTrayIcon::doShowMessage(const QString& title, const QString& message) {
    if (SYS_TRAY_ICON_ == nullptr) return;
    qDebug("kob::tray::sys_try_icn::do_show_message ...");
    SYS_TRAY_ICON_->showMessage(title, message, QSystemTrayIcon::Information, 10000);
    qDebug("kob::tray::sys_try_icn::do_show_message done.");
}

void VeskSystemTrayIcon::_menuActionOnTriggered(QAction* action) {
    const QString id = action->data().toString();
    if (id == VeskWidgetUtility::S_ACTION_EXIT_) {
        if (loginWindow_ != nullptr && loginWindowVisible_) {
            loginWindow_->close();
        } else if (commanderWindow_ != nullptr && commanderWindowVisible_) {
            QMetaObject::invokeMethod(commanderWindow_, "requestExit");
        }
        return;
    }
    openWindowOf(id);
}

void VeskSystemTrayIcon::openWindowOf(const QString& id) {
    if (id == VeskWidgetUtility::S_ACTION_SITE_MAN_) {
        VeskServerConfigurationStoreDialog::s_exec(nullptr, 0, nullptr);
    } else if (id == VeskWidgetUtility::S_ACTION_PREFS_) {
        VeskPreferencesDialog::s_exec(nullptr);
    } else if (id == VeskWidgetUtility::S_ACTION_KEY_MAN_) {
        VeskEPKeyStoreDialog::s_exec(nullptr);
    }
}

void VeskSystemTrayIcon::_loginWindowOnShown() {
    loginWindowVisible_ = true;
}
void VeskSystemTrayIcon::_loginWindowOnHidden() {
    loginWindowVisible_ = false;
}
void VeskSystemTrayIcon::_commanderWindowOnShown() {
    commanderWindowVisible_ = true;
}
void VeskSystemTrayIcon::_commanderWindowOnHidden() {
    commanderWindowVisible_ = false;
}
