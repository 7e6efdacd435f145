#include "client/app/VeskSystemTrayMenu.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QMetaObject>
#include <QWidget>

#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"

VeskSystemTrayMenu::VeskSystemTrayMenu() : _menu(new QMenu()) {
    const struct {
        const char* text;
        const QString& id;
    } entries[] = {
        {QT_TRANSLATE_NOOP("VeskSystemTrayIcon", "Site Manager..."), VeskWidgetUtility::S_ACTION_SITE_MAN_},
        {QT_TRANSLATE_NOOP("VeskSystemTrayIcon", "Private Key Manager..."), VeskWidgetUtility::S_ACTION_KEY_MAN_},
        {QT_TRANSLATE_NOOP("VeskSystemTrayIcon", "Preferences..."), VeskWidgetUtility::S_ACTION_PREFS_},
        {QT_TRANSLATE_NOOP("VeskSystemTrayIcon", "Exit"), VeskWidgetUtility::S_ACTION_EXIT_},
    };
    for (const auto& entry : entries) {
        if (entry.id == VeskWidgetUtility::S_ACTION_EXIT_) _menu->addSeparator();
        QAction* action = _menu->addAction(QCoreApplication::translate("VeskSystemTrayIcon", entry.text));
        action->setData(entry.id);
        action->setToolTip(QString());
        _actions.insert(entry.id, action);
    }
    connect(_menu, &QMenu::triggered, this, &VeskSystemTrayMenu::_menuActionOnTriggered);
}

VeskSystemTrayMenu::~VeskSystemTrayMenu() {
    // An action taken out of the menu is still the menu's child.
    delete _menu;
}

void VeskSystemTrayMenu::bindLoginWindow(QWidget* loginWindow) {
    if (loginWindow == nullptr) return;
    _loginWindow = loginWindow;
    connect(loginWindow, SIGNAL(hidden()), this, SLOT(_loginWindowOnHidden()));
    connect(loginWindow, SIGNAL(shown()), this, SLOT(_loginWindowOnShown()));
}

void VeskSystemTrayMenu::bindCommanderWindow(QWidget* commanderWindow) {
    if (commanderWindow == nullptr) return;
    _commanderWindow = commanderWindow;
    connect(commanderWindow, SIGNAL(hidden()), this, SLOT(_commanderWindowOnHidden()));
    connect(commanderWindow, SIGNAL(shown()), this, SLOT(_commanderWindowOnShown()));
}

void VeskSystemTrayMenu::_menuActionOnTriggered(QAction* action) {
    const QVariant data = action->data();
    if (!data.isValid()) return;
    const QString id = data.toString();
    if (id == VeskWidgetUtility::S_ACTION_EXIT_) {
        if (_loginWindow != nullptr && _loginWindow->isVisible()) _loginWindow->close();
        if (_commanderWindow != nullptr && _commanderWindow->isVisible()) {
            QMetaObject::invokeMethod(_commanderWindow, "requestExit");
        }
    } else if (id == VeskWidgetUtility::S_ACTION_SITE_MAN_) {
        VeskServerConfigurationStoreDialog::s_exec(nullptr, 0, nullptr);
    } else if (id == VeskWidgetUtility::S_ACTION_KEY_MAN_) {
        VeskEPKeyStoreDialog::s_exec(nullptr);
    } else if (id == VeskWidgetUtility::S_ACTION_PREFS_) {
        VeskPreferencesDialog::s_exec(nullptr);
    }
}

void VeskSystemTrayMenu::_loginWindowOnShown() {
    qDebug("kob::tray::sys_try_icn::login_win_on_shown ...");
    if (QAction* siteManager = _actions.value(VeskWidgetUtility::S_ACTION_SITE_MAN_)) {
        _menu->removeAction(siteManager);
    }
    qDebug("kob::tray::sys_try_icn::login_win_on_shown done.");
}

void VeskSystemTrayMenu::_loginWindowOnHidden() {
    qDebug("kob::tray::sys_try_icn::login_win_on_hidden ...");
    qDebug("kob::tray::sys_try_icn::login_win_on_hidden done.");
}

void VeskSystemTrayMenu::_commanderWindowOnShown() {
    qDebug("kob::tray::sys_try_icn::cmdr_win_on_shown ...");
    QAction* keyManager = _actions.value(VeskWidgetUtility::S_ACTION_KEY_MAN_);
    QAction* siteManager = _actions.value(VeskWidgetUtility::S_ACTION_SITE_MAN_);
    if (keyManager != nullptr && siteManager != nullptr) _menu->insertAction(keyManager, siteManager);
    qDebug("kob::tray::sys_try_icn::cmdr_win_on_shown done.");
}

void VeskSystemTrayMenu::_commanderWindowOnHidden() {
    qDebug("kob::tray::sys_try_icn::cmdr_win_on_hidden ...");
    qDebug("kob::tray::sys_try_icn::cmdr_win_on_hidden done.");
}
