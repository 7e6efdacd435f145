// The commander window's menus, its two tool bars above the session tabs,
// and the one dispatcher of their actions to the application's dialogs.
#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/commander/VeskCommanderWindow.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "client/session/widgets/dialogs/VeskAboutDialog.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/diagnostic/VeskDiagnosticDialog.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"

namespace {

// Data of the synchronise tool button, matched by _onMainMenuActionTriggered. The File menu's
// entry for the same dialog carries no data and is matched by its text.
const QString kSync = QStringLiteral("sess::synchronize");

// Adds one entry to the menu and answers its action, so that the caller can adjust it further. The
// owner, not the menu, is the action's parent: QMenu::addAction(QAction*) takes no ownership. No
// data is set, so the dispatcher can tell these entries apart by their text alone.
QAction* entry(QMenu* menu, QObject* owner, const QString& text, const char* icon = nullptr) {
    auto* action = new QAction(text, owner);
    if (icon != nullptr) action->setIcon(QIcon(QString::fromLatin1(icon)));
    menu->addAction(action);
    return action;
}

}  // namespace

// The texts given here are also the entries' identities: _onMainMenuActionTriggered compares
// against the same tr() strings, dots included. "Preferences..." changed here but not there would
// leave an entry that does nothing when chosen.
void VeskCommanderWindow::_createMenuBar() {
    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("File"));
    entry(file, this, tr("Start..."), ":icons/Login.svg");
    file->addSeparator();
    entry(file, this, VeskUtility::formatSyncFolder(true), ":icons/Synchronize.svg");
    file->addSeparator();
    entry(file, this, tr("Exit"), ":icons/Exit.svg");
    QMenu* settings = bar->addMenu(tr("Settings"));
    entry(settings, this, tr("Site Manager..."), ":icons/SiteManager.svg");
    entry(settings, this, tr("Private Key Manager..."), ":icons/Keys.svg");
    settings->addSeparator();
    entry(settings, this, tr("Preferences..."), ":icons/Configuration.svg");
    QMenu* help = bar->addMenu(tr("Help"));
    entry(help, this, tr("Application Diagnostic"));
    help->addSeparator();
    entry(help, this, tr("Documentation"), ":icons/Documentation.svg");
    entry(help, this, tr("Support"), ":icons/Help.svg");
    help->addSeparator();
    // Disabled, so it cannot be triggered; the dispatcher has no branch for its text.
    entry(help, this, tr("Check for Updates"), ":icons/CheckForUpdate.svg")->setEnabled(false);
    help->addSeparator();
    entry(help, this, tr("About"), ":icons/Information.svg");
    // One connection for each menu reaches all its entries. The menu bar's own triggered signal
    // must not be connected as well, or each choice would run the dispatcher twice.
    for (QMenu* menu : {file, settings, help}) {
        connect(menu, &QMenu::triggered, this, &VeskCommanderWindow::_onMainMenuActionTriggered);
    }
}

// Makes a button whose default action carries the icon, text, tool tip and data. The action is a
// child of the button and goes with it. The dispatcher receives this action, so both its text and
// its data can select the dialog.
QToolButton* VeskCommanderWindow::_toolButton(const QString& icon, const QString& text, const QString& data,
                                              const QString& toolTip) {
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* action = new QAction(QIcon(icon), text, button);
    action->setData(data);
    action->setToolTip(toolTip);
    button->setDefaultAction(action);
    // The button passes on its default action when clicked. Connecting the action's own signal too
    // would open the dialog a second time.
    connect(button, &QToolButton::triggered, this, &VeskCommanderWindow::_onMainMenuActionTriggered);
    return button;
}

// Builds the tool bar row above the tab widget and makes it the central widget. Until this has run
// _tabs is null, so whatever uses the tabs must come after it.
void VeskCommanderWindow::_createCentral() {
    auto* central = new QWidget(this);
    central->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto toolBar = [this](const QString& name) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        return bar;
    };
    QToolBar* left = toolBar(QStringLiteral("leftToolBar"));
    left->addWidget(_toolButton(QStringLiteral(":icons/Synchronize.svg"), VeskUtility::formatSyncFolder(true), kSync,
                                VeskUtility::formatSyncFolderDesc()));
    QToolBar* right = toolBar(QStringLiteral("rightToolBar"));
    right->addWidget(_toolButton(QStringLiteral(":icons/SiteManager.svg"), tr("Site Manager..."),
                                 VeskWidgetUtility::S_ACTION_SITE_MAN_, tr("Site Manager")));
    right->addWidget(_toolButton(QStringLiteral(":icons/Keys.svg"), tr("Private Key Manager..."),
                                 VeskWidgetUtility::S_ACTION_KEY_MAN_, tr("Private Key Manager")));
    right->addWidget(_toolButton(QStringLiteral(":icons/Configuration.svg"), tr("Preferences..."),
                                 VeskWidgetUtility::S_ACTION_PREFS_, tr("Preferences")));
    row->addWidget(left);
    row->addStretch();
    row->addWidget(right);
    layout->addLayout(row);
    auto* tabLayout = new QVBoxLayout();
    tabLayout->setSpacing(0);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    _tabs = new VeskTabWidget(central);
    // Qt's own close buttons would also appear on the "New Session" tab, which must stay. Session
    // tabs get theirs one by one through _addCloseButton.
    _tabs->setTabsClosable(false);
    _tabs->setStyleSheet(
        QStringLiteral("QTabWidget::pane { margin: 0px; border: 1px solid #D9D9D9; padding: 0px; "
                       "background-color: #F0F0F0; top: -1px; }"));
    // The last tab starts a new session from the site manager.
    _newSessionTab = new QWidget(_tabs);
    _newSessionTab->hide();
    _tabs->addTab(_newSessionTab, QIcon(QStringLiteral(":icons/NewSession.svg")), tr("New Session"));
    tabLayout->addWidget(_tabs);
    layout->addLayout(tabLayout);
    setCentralWidget(central);
    connect(_tabs, &QTabWidget::tabBarClicked, this, &VeskCommanderWindow::_onTabBarClicked);
    // Connected after the first addTab on purpose: adding a tab to an empty tab widget moves the
    // current index from -1 to 0 and emits currentChanged, which would call the slot while the
    // window is still being built.
    connect(_tabs, &QTabWidget::currentChanged, this, &VeskCommanderWindow::_onCurrentChanged);
    // The cast gives null for the "New Session" page, so a close request for it is ignored. The
    // false asks to close this one session and not the application.
    connect(_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (auto* session = qobject_cast<VeskSessionWidget*>(_tabs->widget(index)))
            _sessOnCloseRequested(session, false);
    });
}

// Serves the menus and the tool buttons alike. The first branch that matches by text or by data
// wins, and an action that matches none has no effect beyond the log lines.
void VeskCommanderWindow::_onMainMenuActionTriggered(QAction* action) {
    qDebug("kob::cmdr::cmdr_win::on_menu_triggered ...");
    if (action == nullptr) return;
    const QString text = action->text();
    // Menu entries have no data and leave this empty, so their text decides. Tool buttons bring
    // both.
    const QString data = action->data().isValid() ? action->data().toString() : QString();
    // By the entry's text first, then by its data.
    if (text == tr("Site Manager...") || text == tr("Start...") || data == VeskWidgetUtility::S_ACTION_SITE_MAN_) {
        // "Start..." in File, "Site Manager..." in Settings and the tool button all end here.
        _openSiteManager();
    } else if (text == tr("Private Key Manager...") || data == VeskWidgetUtility::S_ACTION_KEY_MAN_) {
        VeskEPKeyStoreDialog::s_exec(this);
    } else if (text == tr("Preferences...") || data == VeskWidgetUtility::S_ACTION_PREFS_) {
        VeskPreferencesDialog::s_exec(this);
    } else if (text == tr("Documentation")) {
        QDesktopServices::openUrl(VeskWidgetUtility::makeDocumentationUrl());
    } else if (text == tr("Support")) {
        QDesktopServices::openUrl(VeskWidgetUtility::makeSupportUrl());
    } else if (text == tr("About")) {
        VeskAboutDialog::s_exec(this);
    } else if (text == tr("Application Diagnostic")) {
        VeskDiagnosticDialog::s_exec(this);
    } else if (data == VeskWidgetUtility::S_ACTION_EXIT_ || text == tr("Exit")) {
        // A null session with true stands for the whole application, the same call as requestExit
        // makes, so the question about open sessions is asked here too.
        _sessOnCloseRequested(nullptr, true);
    } else if (data == kSync || text == VeskUtility::formatSyncFolder(true)) {
        showSyncDialog();
    }
    qDebug("kob::cmdr::cmdr_win::on_menu_triggered done.");
}
