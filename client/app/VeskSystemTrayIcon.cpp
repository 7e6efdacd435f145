#include "client/app/VeskSystemTrayIcon.h"

#include <QDebug>

#include "client/app/VeskSystemTrayMenu.h"

VeskSystemTrayIcon* VeskSystemTrayIcon::SYS_TRAY_ICON_ = nullptr;
QDateTime VeskSystemTrayIcon::STARTED_;

VeskSystemTrayIcon::VeskSystemTrayIcon(const QIcon& icon) : QSystemTrayIcon(icon) {}

VeskSystemTrayIcon::~VeskSystemTrayIcon() {
    delete menu_;
}

void VeskSystemTrayIcon::setup() {
    if (SYS_TRAY_ICON_ != nullptr) return;
    SYS_TRAY_ICON_ = new VeskSystemTrayIcon(QIcon(QStringLiteral(":icons/Application.svg")));
    SYS_TRAY_ICON_->_setup();
}

void VeskSystemTrayIcon::_setup() {
    qDebug("kob::tray::sys_try_icn::setup ...");
    STARTED_ = QDateTime::currentDateTime();
    setToolTip(QStringLiteral("Morvex Selune dialog"));
    menu_ = new VeskSystemTrayMenu();
    setContextMenu(menu_->menu());
    // Without a system tray (a bare X server) the icon is made all the
    // same, so that the start time and the menu's window following work,
    // but it is not shown: nothing is said about the missing tray.
    if (QSystemTrayIcon::isSystemTrayAvailable()) setVisible(true);
    qDebug("kob::tray::sys_try_icn::setup done (support_msg=%d).", supportsMessages() ? 1 : 0);
}

void VeskSystemTrayIcon::teardown() {
    delete SYS_TRAY_ICON_;
    SYS_TRAY_ICON_ = nullptr;
}

void VeskSystemTrayIcon::bindLoginWindow(QWidget* loginWindow) {
    if (SYS_TRAY_ICON_ != nullptr) SYS_TRAY_ICON_->menu_->bindLoginWindow(loginWindow);
}

void VeskSystemTrayIcon::bindCommanderWindow(QWidget* commanderWindow) {
    if (SYS_TRAY_ICON_ != nullptr) SYS_TRAY_ICON_->menu_->bindCommanderWindow(commanderWindow);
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
