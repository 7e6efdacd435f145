// The session window's commands as the user gives them: the local and the
// remote command toolbars, the context menus of both file views, the
// dispatch of their actions by id and the rules that enable them.
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "client/engine-client/KobFileSystemException.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"

// Ties each command to a string id that a QAction carries in its data, and turns a triggered
// action back into a call on the session window by comparing that id. _setupCommandMenus comes
// first: it creates the toolbars, gives the views their popup builders and connects the signals.
// Toolbar actions are kept in _actions, keyed by id, and the two update methods switch them as
// selection or listing changes. Popup actions take their state when the menu is filled and are not
// kept. Toolbar and popup choices reach separate dispatchers, where remote file operations run
// inside _runHandlingFailure.
const QString VeskSessionWidget::S_ACTION_L_UPLOAD_ = QStringLiteral("sess::local::upload");
const QString VeskSessionWidget::S_ACTION_L_TO_PARENT_ = QStringLiteral("sess::local::to_parent");
const QString VeskSessionWidget::S_ACTION_L_HOME_ = QStringLiteral("sess::local::home");
const QString VeskSessionWidget::S_ACTION_L_TO_DESKTOP_ = QStringLiteral("sess::local::to_desktop");
const QString VeskSessionWidget::S_ACTION_L_TO_ANY_ = QStringLiteral("sess::local::to_any");
const QString VeskSessionWidget::S_ACTION_L_TO_FAVORITE_ = QStringLiteral("sess::local::to_favorite");
const QString VeskSessionWidget::S_ACTION_L_REFRESH_ = QStringLiteral("sess::local::refresh");
const QString VeskSessionWidget::S_ACTION_L_PROPS_ = QStringLiteral("sess::local::props");
const QString VeskSessionWidget::S_ACTION_L_NEW_ = QStringLiteral("sess::local::new");
const QString VeskSessionWidget::S_ACTION_L_NEW_FAVORITE_ = QStringLiteral("sess::local::new_favorite");
const QString VeskSessionWidget::S_ACTION_L_EDIT_FAVORITE_ = QStringLiteral("sess::local::edit_favorite");
const QString VeskSessionWidget::S_ACTION_L_CLOSE_FAVORITE_SELECTOR_ =
    QStringLiteral("sess::local::close_favorite_selector");
const QString VeskSessionWidget::S_ACTION_L_DEL_ = QStringLiteral("sess::local::delete");
const QString VeskSessionWidget::S_ACTION_L_RENAME_ = QStringLiteral("sess::local::rename");
// Both panes share the one _actions table and the one toolbar slot, so a command that exists on
// both sides needs a separate id for each. With a common id, the second insert would replace the
// first entry and the dispatcher could not tell the panes apart.
const QString VeskSessionWidget::S_ACTION_R_DOWNLOAD_ = QStringLiteral("sess::remote::download");
const QString VeskSessionWidget::S_ACTION_R_TO_PARENT_ = QStringLiteral("sess::remote::to_parent");
const QString VeskSessionWidget::S_ACTION_R_HOME_ = QStringLiteral("sess::remote::home");
const QString VeskSessionWidget::S_ACTION_R_TO_ANY_ = QStringLiteral("sess::remote::to_any");
const QString VeskSessionWidget::S_ACTION_R_TO_FAVORITE_ = QStringLiteral("sess::remote::to_favorite");
const QString VeskSessionWidget::S_ACTION_R_REFRESH_ = QStringLiteral("sess::remote::refresh");
const QString VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINKS_ = QStringLiteral("sess::remote::resolve_symlinks");
const QString VeskSessionWidget::S_ACTION_R_PROPS_ = QStringLiteral("sess::remote::props");
const QString VeskSessionWidget::S_ACTION_R_NEW_ = QStringLiteral("sess::remote::new");
const QString VeskSessionWidget::S_ACTION_R_NEW_FAVORITE_ = QStringLiteral("sess::remote::new_favorite");
const QString VeskSessionWidget::S_ACTION_R_EDIT_FAVORITE_ = QStringLiteral("sess::remote::edit_favorite");
const QString VeskSessionWidget::S_ACTION_R_CLOSE_FAVORITE_SELECTOR_ =
    QStringLiteral("sess::remote::close_favorite_selector");
const QString VeskSessionWidget::S_ACTION_R_DUP_ = QStringLiteral("sess::remote::duplicate");
const QString VeskSessionWidget::S_ACTION_R_MOVE_ = QStringLiteral("sess::remote::move");
const QString VeskSessionWidget::S_ACTION_R_DEL_ = QStringLiteral("sess::remote::delete");
const QString VeskSessionWidget::S_ACTION_R_RENAME_ = QStringLiteral("sess::remote::rename");
const QString VeskSessionWidget::S_ACTION_R_CREATE_LINK_ = QStringLiteral("sess::remote::create_link");
// Differs by a single letter from S_ACTION_R_RESOLVE_SYMLINKS_. This one belongs to the popup menu
// and acts on the clicked row; the plural one belongs to the toolbar button, which is dispatched
// without a row.
const QString VeskSessionWidget::S_ACTION_R_RESOLVE_SYMLINK_ = QStringLiteral("sess::remote::resolve_symlink");
const QString VeskSessionWidget::S_ACTION_R_RE_CONNECT_ = QStringLiteral("sess::remote::re_connect");

// Swallows the focus frame, so the current item gets no dotted rectangle, and passes every other
// primitive to the base style unchanged.
void _NoDottedLineProxyStyle::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option,
                                            QPainter* painter, const QWidget* widget) const {
    if (element == QStyle::PE_FrameFocusRect) {
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

// The id stored as the action's data is all the dispatchers look at; text and icon play no part,
// so translated labels cannot affect which command runs. The action belongs to the menu and goes
// away with it. An empty icon name gives a plain text entry.
QAction* newMenuAction(QMenu* menu, const QString& icon, const QString& text, const QString& id, bool enabled) {
    QAction* action =
        icon.isEmpty() ? menu->addAction(text) : menu->addAction(VeskWidgetUtility::iconOn(icon, menu), text);
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

// Whether the preferences ask for links to stay unresolved in a listing;
// false when they cannot be loaded.
bool linksLeftUnresolved() {
    // The returned object is owned here and freed on return. Preferences are loaded again on each
    // call, so a changed setting takes effect at once, but callers do well to test cheaper
    // conditions first, as both of them do through short-circuit evaluation.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    return preferences && preferences->advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote();
}

}  // namespace

// Needs both panes, their views and both models to exist, with the models already set on the
// views: the connections below are made to the selection models the views hold now, and a view
// given another model later gets a new selection model that nothing here listens to.
void VeskSessionWidget::_setupCommandMenus() {
    for (VeskFileListView* view : {_localPane->view(), _remotePane->view()}) {
        // QWidget::setStyle does not take ownership, so the style is made a child of its view to
        // be destroyed with it. Each view gets its own instance for that reason; one shared style
        // would die with the first view.
        auto* style = new _NoDottedLineProxyStyle;
        style->setParent(view);
        view->setStyle(style);
    }
    // Has to be settled before _localSetupCommandMenu runs, because the desktop button is created
    // only when _desktopPath is not empty. A location that is reported but does not exist counts
    // as none.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists()) {
        _desktopPath = desktop;
    }
    _localToolBar = new QToolBar(_localPane);
    _localToolBar->setObjectName(QStringLiteral("localToolBar"));
    _remoteToolBar = new QToolBar(_remotePane);
    _remoteToolBar->setObjectName(QStringLiteral("remoteToolBar"));
    _localPane->setToolBar(_localToolBar);
    // The remote commands and, while disconnected, the Reconnect button.
    auto* remoteBars = new QWidget(_remotePane);
    auto* row = new QHBoxLayout(remoteBars);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_remoteToolBar);
    // Kept as a bar of its own so that the clear() of a remote toolbar rebuild does not touch it.
    _reconnectToolBar = new QToolBar(remoteBars);
    _reconnectToolBar->setObjectName(QStringLiteral("reconnectToolBar"));
    row->addWidget(_reconnectToolBar);
    // Takes up the spare width, which keeps both bars together at the leading edge.
    row->addStretch(1);
    _remotePane->setToolBar(remoteBars);
    // Fixed bars of small icons; the local one puts a button's text beside
    // its icon where it has one.
    for (QToolBar* bar : {_localToolBar, _remoteToolBar, _reconnectToolBar}) {
        bar->setMovable(false);
        bar->setIconSize(QSize(16, 16));
    }
    _localToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _localSetupCommandMenu();
    // The first build finds no earlier actions to copy a state from, so all remote actions start
    // disabled.
    _remoteSetupCommandMenu(true);

    VeskFileListView* localView = _localPane->view();
    VeskFileListView* remoteView = _remotePane->view();
    // The builder only fills the menu. The choice comes back through popupMenuActionRequested
    // together with the index, and popup actions are never connected to _menuActionOnTriggered, so
    // a choice is not dispatched twice.
    localView->setPopupMenuBuilder(
        [this](QMenu* menu, const QModelIndex& index) { _localBuildPopupMenu(menu, index); });
    remoteView->setPopupMenuBuilder(
        [this](QMenu* menu, const QModelIndex& index) { _remoteBuildPopupMenu(menu, index); });
    connect(localView, &VeskFileListView::popupMenuActionRequested, this,
            &VeskSessionWidget::_localViewOnPopupMenuActionRequested);
    connect(remoteView, &VeskFileListView::popupMenuActionRequested, this,
            &VeskSessionWidget::_remoteViewOnPopupMenuActionRequested);
    connect(localView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { _localUpdateCommandMenuState(); });
    connect(remoteView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { _remoteUpdateCommandMenuState(); });
    // A model reset drops the selection without a selectionChanged signal, so the states that
    // depend on the selection must be worked out again here as well. Without this, Upload could
    // stay enabled after a refresh with nothing selected.
    connect(_localModel, &QAbstractItemModel::modelReset, this, [this] { _localUpdateCommandMenuState(); });
    connect(_remoteModel, &QAbstractItemModel::modelReset, this, [this] {
        // The rebuild goes first: a resolve-links button it adds starts disabled, and the state
        // update that follows is what enables it. In the other order the new button would stay
        // disabled until the next selection change or reset.
        _remoteSetupCommandMenu(false);
        _remoteUpdateCommandMenuState();
    });
    // Only the local side is brought up to date now. The remote actions were just created disabled
    // and wait for a selection change or a reset of the remote model.
    _localUpdateCommandMenuState();
}

// Creates one button with its action, adds it to the bar and records the action in _actions under
// its id. An empty text falls back to the tool tip, so that an icon-only action still has a name.
QAction* VeskSessionWidget::_addToolBarAction(QToolBar* bar, const QString& icon, const QString& id,
                                              const QString& text, const QString& toolTip, bool textBesideIcon,
                                              bool enabled) {
    // The button carries the action as its default one and is added as a
    // widget, so that the toolbar's own signal does not fire for it: one
    // click reaches the dispatch once.
    auto* button = new QToolButton(bar);
    button->setToolButtonStyle(textBesideIcon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // The action is a child of its button and is destroyed with it, while _actions holds a plain
    // pointer. Whoever removes a button must therefore take its entry out of _actions as well, as
    // _remoteSetupCommandMenu does.
    auto* action = new QAction(QIcon(icon), text.isEmpty() ? toolTip : text, button);
    action->setData(id);
    action->setToolTip(toolTip);
    action->setEnabled(enabled);
    button->setDefaultAction(action);
    button->setObjectName(id);
    bar->addWidget(button);
    connect(button, &QToolButton::triggered, this, &VeskSessionWidget::_menuActionOnTriggered);
    _actions.insert(id, action);
    return action;
}

// Runs once, so the flags given here are starting states. _localUpdateCommandMenuState takes over
// for the commands it lists; it leaves the two favorite-editing actions, which start disabled,
// alone.
void VeskSessionWidget::_localSetupCommandMenu() {
    QToolBar* bar = _localToolBar;
    _addToolBarAction(bar, QStringLiteral(":icons/Upload.svg"), S_ACTION_L_UPLOAD_, tr("Upload"),
                      tr("Upload selected local files"), true, false);
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/ToParentFolder.svg"), S_ACTION_L_TO_PARENT_, QString(),
                      VeskUtility::formatGoToParent(), false, true);
    _addToolBarAction(bar, QStringLiteral(":icons/Home.svg"), S_ACTION_L_HOME_, QString(),
                      VeskUtility::formatGoToHome(), false, true);
    // Without a desktop folder the id never enters _actions. The state update allows for that by
    // checking the looked-up pointer, and the dispatcher tests _desktopPath again before it
    // navigates.
    if (!_desktopPath.isEmpty()) {
        QAction* desktop = _addToolBarAction(bar, QStringLiteral(":icons/ToDesktop.svg"), S_ACTION_L_TO_DESKTOP_,
                                             QString(), VeskUtility::formatGoToDesktop(), false, true);
        // The desktop folder's own icon where the system has one.
        const QIcon own = VeskUtility::iconLocalFile(QFileInfo(_desktopPath));
        if (!own.isNull()) {
            // The button follows its default action, so changing the action's icon after the
            // button was set up is enough.
            desktop->setIcon(own);
        }
    }
    _addToolBarAction(bar, QStringLiteral(":icons/ToAnyFolder.svg"), S_ACTION_L_TO_ANY_, QString(),
                      VeskUtility::formatGoToAnyFolder(), false, true);
    _addToolBarAction(bar, QStringLiteral(":icons/ToFavorites.svg"), S_ACTION_L_TO_FAVORITE_, QString(),
                      VeskUtility::formatGoToFavoriteFolders(), false, true);
    _addToolBarAction(bar, QStringLiteral(":icons/Refresh.svg"), S_ACTION_L_REFRESH_, QString(),
                      VeskUtility::formatRefreshFolderView(), false, true);
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/Properties.svg"), S_ACTION_L_PROPS_, QString(),
                      VeskUtility::formatShowPropsFileOrFolder(), false, false);
    _addToolBarAction(bar, QStringLiteral(":icons/NewFolder.svg"), S_ACTION_L_NEW_, QString(),
                      VeskUtility::formatCreateFolder(), false, true);
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/NewFavoriteFolder.svg"), S_ACTION_L_NEW_FAVORITE_, QString(),
                      VeskUtility::formatSaveFolderAsFavorite(), false, false);
    _addToolBarAction(bar, QStringLiteral(":icons/EditFavorites.svg"), S_ACTION_L_EDIT_FAVORITE_, QString(),
                      tr("Edit favorites (and histories)"), false, false);
}

// Builds the remote toolbar, and afterwards rebuilds it only when the resolve-links button has to
// appear or vanish. For example, a first listing with an unresolved link gives wanted = true and
// present = false, so the bar is rebuilt; a second such listing gives true and true, and the call
// returns with the existing buttons untouched. A first build skips the test and never has that
// button.
void VeskSessionWidget::_remoteSetupCommandMenu(bool firstBuild) {
    bool wanted = false;
    if (!firstBuild) {
        // The session is asked about links only while connected. A reset that happens while
        // disconnected leaves wanted false and so removes the button. The listing is scanned
        // before the preferences are loaded, and one unresolved link makes the load unnecessary.
        if (isConnected() && _session->hasSymbolicLinkFeature()) {
            wanted = _remoteHasUnresolvedLinks() || linksLeftUnresolved();
        }
        const bool present = _actions.contains(S_ACTION_R_RESOLVE_SYMLINKS_);
        if (wanted == present) {
            return;
        }
        qDebug("kob::cmdr::sess_wdgt::remote_setup_cmd_menu rebuild (resolve_symlinks=%d).", wanted ? 1 : 0);
    }
    // Must name every action this method adds. An id left out would come back disabled after each
    // rebuild, since the lookup in the saved states yields false for an unknown key. The
    // resolve-links id is listed so that its entry leaves _actions; otherwise the presence test
    // above would go on finding a button that is gone. Being local to the function, the list is
    // filled on the first call, when the id constants already hold their values.
    static const QStringList ids = {S_ACTION_R_DOWNLOAD_,         S_ACTION_R_TO_PARENT_,    S_ACTION_R_HOME_,
                                    S_ACTION_R_TO_ANY_,           S_ACTION_R_TO_FAVORITE_,  S_ACTION_R_REFRESH_,
                                    S_ACTION_R_RESOLVE_SYMLINKS_, S_ACTION_R_PROPS_,        S_ACTION_R_NEW_,
                                    S_ACTION_R_NEW_FAVORITE_,     S_ACTION_R_EDIT_FAVORITE_};
    // The enabled state of every action survives the rebuild; a new
    // resolve-links action starts disabled.
    QHash<QString, bool> enabled;
    for (const QString& id : ids) {
        // take() returns null for an id without an entry, which counts as disabled. The states
        // must be read here, while the old buttons and the actions they own still exist.
        QAction* old = _actions.take(id);
        enabled.insert(id, old != nullptr && old->isEnabled());
    }
    // The widgets have to be collected before clear(), after which the bar has no actions left to
    // find them by. deleteLater() puts the destruction off until control is back in the event
    // loop, so a rebuild that happens underneath a button's own signal does not destroy the sender
    // in the middle of its call.
    for (QAction* old : _remoteToolBar->actions()) {
        if (QWidget* button = _remoteToolBar->widgetForAction(old)) {
            button->deleteLater();
        }
    }
    _remoteToolBar->clear();
    QToolBar* bar = _remoteToolBar;
    _addToolBarAction(bar, QStringLiteral(":icons/Download.svg"), S_ACTION_R_DOWNLOAD_, tr("Download"),
                      tr("Download selected remote files"), true, enabled.value(S_ACTION_R_DOWNLOAD_));
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/ToParentFolder.svg"), S_ACTION_R_TO_PARENT_, QString(),
                      VeskUtility::formatGoToParent(), false, enabled.value(S_ACTION_R_TO_PARENT_));
    _addToolBarAction(bar, QStringLiteral(":icons/Home.svg"), S_ACTION_R_HOME_, QString(),
                      VeskUtility::formatGoToHome(), false, enabled.value(S_ACTION_R_HOME_));
    _addToolBarAction(bar, QStringLiteral(":icons/ToAnyFolder.svg"), S_ACTION_R_TO_ANY_, QString(),
                      VeskUtility::formatGoToAnyFolder(), false, enabled.value(S_ACTION_R_TO_ANY_));
    _addToolBarAction(bar, QStringLiteral(":icons/ToFavorites.svg"), S_ACTION_R_TO_FAVORITE_, QString(),
                      VeskUtility::formatGoToFavoriteFolders(), false, enabled.value(S_ACTION_R_TO_FAVORITE_));
    _addToolBarAction(bar, QStringLiteral(":icons/Refresh.svg"), S_ACTION_R_REFRESH_, QString(),
                      VeskUtility::formatRefreshFolderView(), false, enabled.value(S_ACTION_R_REFRESH_));
    // Starts disabled in spite of being wanted, because the preference alone can call for the
    // button while the listing has no unresolved link. _remoteUpdateCommandMenuState decides
    // whether it can be clicked.
    if (wanted) {
        _addToolBarAction(bar, QStringLiteral(":icons/ResolveLinks.svg"), S_ACTION_R_RESOLVE_SYMLINKS_, QString(),
                          VeskUtility::formatResolveSymlinks(), false, false);
    }
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/Properties.svg"), S_ACTION_R_PROPS_, QString(),
                      VeskUtility::formatShowPropsFileOrFolder(), false, enabled.value(S_ACTION_R_PROPS_));
    _addToolBarAction(bar, QStringLiteral(":icons/NewFolder.svg"), S_ACTION_R_NEW_, QString(),
                      VeskUtility::formatCreateFolder(), false, enabled.value(S_ACTION_R_NEW_));
    bar->addSeparator();
    _addToolBarAction(bar, QStringLiteral(":icons/NewFavoriteFolder.svg"), S_ACTION_R_NEW_FAVORITE_, QString(),
                      VeskUtility::formatSaveFolderAsFavorite(), false, enabled.value(S_ACTION_R_NEW_FAVORITE_));
    _addToolBarAction(bar, QStringLiteral(":icons/EditFavorites.svg"), S_ACTION_R_EDIT_FAVORITE_, QString(),
                      tr("Edit favorites (and histories)"), false, enabled.value(S_ACTION_R_EDIT_FAVORITE_));
}

// Stops at the first match, so the whole listing is walked only when it holds no unresolved link.
// An empty listing gives false.
bool VeskSessionWidget::_remoteHasUnresolvedLinks() const {
    for (const QFileItem* item : _remoteModel->items()) {
        if (item->isSymLink() && !item->isSymLinkResolved()) {
            return true;
        }
    }
    return false;
}

// The index is ignored; every state is derived afresh from the view and the connection, so the
// method can be called at any time and repeatedly. With three paths selected while connected,
// Upload is on and Properties off; with one, both are on; with none, both are off.
void VeskSessionWidget::_localUpdateCommandMenuState(const QModelIndex&) {
    const qsizetype selected = _localPane->view()->querySelectedPaths().size();
    auto set = [this](const QString& id, bool on) {
        // value() gives null for an id that has no button, such as the desktop one when there is
        // no desktop folder.
        if (QAction* action = _actions.value(id)) {
            action->setEnabled(on);
        }
    };
    set(S_ACTION_L_UPLOAD_, selected > 0 && isConnected());
    // These need neither a selection nor a session, so they stay available while disconnected.
    for (const QString& id : {S_ACTION_L_TO_PARENT_, S_ACTION_L_HOME_, S_ACTION_L_TO_DESKTOP_, S_ACTION_L_TO_ANY_,
                              S_ACTION_L_TO_FAVORITE_, S_ACTION_L_REFRESH_, S_ACTION_L_NEW_}) {
        set(id, true);
    }
    set(S_ACTION_L_PROPS_, selected == 1);
}

// Unlike the local side, every command handled here also requires a connection: with one path
// selected but no connection, all of them end up disabled, Properties included. The
// favorite-editing actions are not touched, and a rebuild carries their state over.
void VeskSessionWidget::_remoteUpdateCommandMenuState(const QModelIndex&) {
    const qsizetype selected = _remotePane->view()->querySelectedPaths().size();
    const bool connected = isConnected();
    // The order of the tests matters: the session is consulted only when connected, and the
    // listing is scanned only when the session supports links.
    const bool unresolved = connected && _session->hasSymbolicLinkFeature() && _remoteHasUnresolvedLinks();
    auto set = [this](const QString& id, bool on) {
        // The resolve-links action exists only in some builds of the bar, so a missing entry is an
        // ordinary case here.
        if (QAction* action = _actions.value(id)) {
            action->setEnabled(on);
        }
    };
    set(S_ACTION_R_DOWNLOAD_, connected && selected > 0);
    for (const QString& id : {S_ACTION_R_TO_PARENT_, S_ACTION_R_HOME_, S_ACTION_R_TO_ANY_, S_ACTION_R_TO_FAVORITE_,
                              S_ACTION_R_REFRESH_, S_ACTION_R_NEW_}) {
        set(id, connected);
    }
    set(S_ACTION_R_RESOLVE_SYMLINKS_, connected && unresolved);
    set(S_ACTION_R_PROPS_, connected && selected == 1);
}

// A valid index means the menu was opened on an item and offers commands for the selection; an
// invalid one means the empty area and offers commands for the folder. Rename and Properties work
// on one item and are shown disabled when several are selected.
void VeskSessionWidget::_localBuildPopupMenu(QMenu* menu, const QModelIndex& index) {
    _themeFilter->perform(menu);
    const bool single = _localPane->view()->hasSingleSelection();
    if (index.isValid()) {
        newMenuAction(menu, QStringLiteral(":icons/Upload.svg"), tr("Upload..."), S_ACTION_L_UPLOAD_, true);
        newMenuAction(menu, QStringLiteral(":icons/Delete.svg"), VeskUtility::formatDeleteOpDisplayName(),
                      S_ACTION_L_DEL_, true);
        newMenuAction(menu, QStringLiteral(":icons/Rename.svg"), VeskUtility::formatRenameOpDisplayName(),
                      S_ACTION_L_RENAME_, single);
        menu->addSeparator();
        newMenuAction(menu, QStringLiteral(":icons/Properties.svg"), VeskUtility::formatShowPropertyOpDisplayName(),
                      S_ACTION_L_PROPS_, single);
        return;
    }
    newMenuAction(menu, QStringLiteral(":icons/Refresh.svg"), VeskUtility::formatRefreshOpDisplayName(),
                  S_ACTION_L_REFRESH_, true);
    menu->addSeparator();
    newMenuAction(menu, QStringLiteral(":icons/ToParentFolder.svg"), VeskUtility::formatToParentOpDisplayName(),
                  S_ACTION_L_TO_PARENT_, true);
    newMenuAction(menu, QStringLiteral(":icons/Home.svg"), VeskUtility::formatHomeOpDisplayName(), S_ACTION_L_HOME_,
                  true);
    menu->addSeparator();
    newMenuAction(menu, QStringLiteral(":icons/NewFolder.svg"), VeskUtility::formatCreateDirectoryOpDisplayName(true),
                  S_ACTION_L_NEW_, true);
}

void VeskSessionWidget::_remoteBuildPopupMenu(QMenu* menu, const QModelIndex& index) {
    _themeFilter->perform(menu);
    // While disconnected no entry is added, so the code below can use the session freely.
    if (!isConnected()) {
        return;
    }
    const bool single = _remotePane->view()->hasSingleSelection();
    if (index.isValid()) {
        // May be null; the link test below checks it before use, while the other entries do not
        // depend on it.
        const QFileItem* item = _remoteModel->item(index.row());
        newMenuAction(menu, QStringLiteral(":icons/Download.svg"), tr("Download..."), S_ACTION_R_DOWNLOAD_, true);
        newMenuAction(menu, QStringLiteral(":icons/Copy.svg"), VeskUtility::formatDuplicateOpDisplayName(true),
                      S_ACTION_R_DUP_, single);
        newMenuAction(menu, QString(), VeskUtility::formatMoveToOpDisplayName(true), S_ACTION_R_MOVE_, true);
        newMenuAction(menu, QStringLiteral(":icons/Delete.svg"), VeskUtility::formatDeleteOpDisplayName(),
                      S_ACTION_R_DEL_, true);
        newMenuAction(menu, QStringLiteral(":icons/Rename.svg"), VeskUtility::formatRenameOpDisplayName(),
                      S_ACTION_R_RENAME_, single);
        // What the session does not support is left out altogether, whereas an operation that
        // merely does not fit the current selection is shown disabled.
        if (_session->hasCreateLinkOperation()) {
            newMenuAction(menu, QStringLiteral(":icons/NewLink.svg"), VeskUtility::formatCreateLinkOpDisplayName(true),
                          S_ACTION_R_CREATE_LINK_, single);
        }
        if (item != nullptr && item->isSymLink() && _session->hasSymbolicLinkFeature() &&
            (!item->isSymLinkResolved() || linksLeftUnresolved())) {
            // The entry is shown for an unresolved link, and also for a resolved one when the
            // preferences leave links unresolved in listings. It is enabled only for a single,
            // live, still unresolved link. So a resolved link shows it disabled with that
            // preference on and not at all with it off, and a dead unresolved link shows it
            // disabled in both cases. The preferences are loaded only when the link is already
            // resolved.
            newMenuAction(menu, QStringLiteral(":icons/ResolveLinks.svg"),
                          VeskUtility::formatResolveSymlinkOpDisplayName(), S_ACTION_R_RESOLVE_SYMLINK_,
                          single && !item->isSymLinkDead() && !item->isSymLinkResolved());
        }
        menu->addSeparator();
        newMenuAction(menu, QStringLiteral(":icons/Properties.svg"), VeskUtility::formatShowPropertyOpDisplayName(),
                      S_ACTION_R_PROPS_, single);
        return;
    }
    newMenuAction(menu, QStringLiteral(":icons/Refresh.svg"), VeskUtility::formatRefreshOpDisplayName(),
                  S_ACTION_R_REFRESH_, true);
    menu->addSeparator();
    newMenuAction(menu, QStringLiteral(":icons/ToParentFolder.svg"), VeskUtility::formatToParentOpDisplayName(),
                  S_ACTION_R_TO_PARENT_, true);
    newMenuAction(menu, QStringLiteral(":icons/Home.svg"), VeskUtility::formatHomeOpDisplayName(), S_ACTION_R_HOME_,
                  true);
    menu->addSeparator();
    newMenuAction(menu, QStringLiteral(":icons/NewFolder.svg"), VeskUtility::formatCreateDirectoryOpDisplayName(true),
                  S_ACTION_R_NEW_, true);
}

// Calls the handler at once, on the caller's stack, and keeps its exceptions from travelling up
// into Qt's signal delivery, which is not made to carry them. File system errors are shown to the
// user under the given title; anything else that is thrown ends the command with just a log line
// starting with the tag.
void VeskSessionWidget::_runHandlingFailure(const char* tag, const QString& title,
                                            const std::function<void()>& handler) {
    try {
        handler();
    } catch (const fs::KobFileSystemException& e) {
        // This handler has to stay ahead of the std::exception one. Handlers are tried in order,
        // and a more general type placed first would take a derived exception, losing both the
        // message box and the disconnect check.
        const QString text = QString::fromUtf8(e.what());
        qInfo().noquote().nospace() << tag << "msg_box title " << title << " text " << text;
        VeskMessageBox::_showNewMessageBox(this, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
        // The error must report a lost connection and the session must still count itself as
        // connected. Once the session knows that it is down, further failures show their message
        // but do not emit the signal again.
        if (e.disconnected() && _session->isConnected()) {
            emit disconnected(this);
        }
    } catch (const std::exception& e) {
        qInfo("%s aborted [std_exception, %s].", tag, e.what());
    } catch (...) {
        qInfo("%s aborted [thrown].", tag);
    }
}

// Receives the clicks of the toolbar buttons. An action without data is ignored, and an id that
// matches no branch does nothing. The branches are tried from top to bottom, and one pair below
// depends on that order. A new command that talks to the session belongs inside
// _runHandlingFailure, so that a dropped connection is announced.
void VeskSessionWidget::_menuActionOnTriggered(QAction* action) {
    if (action == nullptr || !action->data().isValid()) {
        return;
    }
    const QString id = action->data().toString();
    static const char* const tag = "kob::cmdr::sess_wdgt::menu_action_on_triggered";
    const QString sessionError = tr("Session error");
    if (id == S_ACTION_L_UPLOAD_) {
        _runHandlingFailure(tag, sessionError, [this] { _localUpload(); });
    } else if (id == S_ACTION_R_DOWNLOAD_) {
        _runHandlingFailure(tag, sessionError, [this] { _remoteDownload(); });
    } else if (id == S_ACTION_L_TO_PARENT_) {
        navigateLocal(QStringLiteral(".."));
    } else if (id == S_ACTION_L_HOME_) {
        navigateLocal(QDir::homePath());
    } else if (id == S_ACTION_L_PROPS_) {
        // A toolbar click carries no row, so the view's current index stands in for the one a
        // popup menu would deliver.
        _localProps(_localPane->view()->currentIndex());
    } else if (id == S_ACTION_L_NEW_) {
        _localNew();
    } else if (id == S_ACTION_L_TO_DESKTOP_) {
        if (!_desktopPath.isEmpty()) {
            navigateLocal(_desktopPath);
        }
    } else if ((id == S_ACTION_L_TO_ANY_ && _localPane->favoritesComboBox()->isVisible()) ||
               (id == S_ACTION_R_TO_ANY_ && _remotePane->favoritesComboBox()->isVisible()) ||
               (id == S_ACTION_L_TO_FAVORITE_ && _localPane->pathEdit()->isVisible()) ||
               (id == S_ACTION_R_TO_FAVORITE_ && _remotePane->pathEdit()->isVisible())) {
        // The selector open stays as it is.
    } else if (id == S_ACTION_L_TO_ANY_ || id == S_ACTION_L_TO_FAVORITE_ || id == S_ACTION_L_NEW_FAVORITE_ ||
               id == S_ACTION_L_EDIT_FAVORITE_ || id == S_ACTION_R_TO_ANY_ || id == S_ACTION_R_TO_FAVORITE_ ||
               id == S_ACTION_R_NEW_FAVORITE_ || id == S_ACTION_R_EDIT_FAVORITE_) {
        // The id travels with the signal so that the receiver can tell both the pane and the
        // command. The branch above must come first: it drops S_ACTION_L_TO_ANY_ while the local
        // favoritesComboBox is visible and S_ACTION_L_TO_FAVORITE_ while the local pathEdit is,
        // and likewise for the remote pane. After this one it would never be reached, since the
        // same ids match here. The new- and edit-favorite ids are not subject to that check.
        emit onlineBookmarkRequested(this, id);
    } else if (id == S_ACTION_L_REFRESH_) {
        refreshLocal();
    } else if (id == S_ACTION_R_TO_PARENT_) {
        _runHandlingFailure(tag, sessionError, [this] { navigateRemote(QStringLiteral("..")); });
    } else if (id == S_ACTION_R_HOME_) {
        _runHandlingFailure(tag, sessionError, [this] { navigateRemote(_remoteHomePath); });
    } else if (id == S_ACTION_R_RE_CONNECT_) {
        reconnect();
    } else if (id == S_ACTION_R_REFRESH_) {
        _runHandlingFailure(tag, sessionError, [this] { refreshRemote(); });
    } else if (id == S_ACTION_R_RESOLVE_SYMLINKS_) {
        _runHandlingFailure(tag, sessionError, [this] { _remoteResolveSymlinks(QModelIndex()); });
    } else if (id == S_ACTION_R_PROPS_) {
        _runHandlingFailure(tag, sessionError, [this] { _remoteProps(_remotePane->view()->currentIndex()); });
    } else if (id == S_ACTION_R_NEW_) {
        _runHandlingFailure(tag, sessionError, [this] { _remoteNew(); });
    }
}

// Handles what _localBuildPopupMenu offers. The index is the row the menu was opened on;
// Properties and Rename use it, while upload and delete are called without it.
void VeskSessionWidget::_localViewOnPopupMenuActionRequested(QAction* action, const QModelIndex& index) {
    if (action == nullptr || !action->data().isValid()) {
        return;
    }
    const QString id = action->data().toString();
    if (id == S_ACTION_L_UPLOAD_) {
        _runHandlingFailure("kob::cmdr::sess_wdgt::local_view_on_popup_menu_action_requested", tr("Session error"),
                            [this] { _localUpload(); });
    } else if (id == S_ACTION_L_DEL_) {
        _localDelete();
    } else if (id == S_ACTION_L_PROPS_) {
        _localProps(index);
    } else if (id == S_ACTION_L_NEW_) {
        _localNew();
    } else if (id == S_ACTION_L_RENAME_) {
        // The conditions of the menu entry are checked again, because they were evaluated when the
        // menu was built and the selection may have changed since.
        if (index.isValid() && _localPane->view()->hasSingleSelection()) {
            _localPane->view()->startEdit(index);
        }
    } else if (id == S_ACTION_L_REFRESH_) {
        refreshLocal();
    } else if (id == S_ACTION_L_TO_PARENT_) {
        navigateLocal(QStringLiteral(".."));
    } else if (id == S_ACTION_L_HOME_) {
        navigateLocal(QDir::homePath());
    }
}

// Counterpart of the local handler for what _remoteBuildPopupMenu offers. The lambdas capture the
// index by value; it is not a persistent index, which is sufficient because _runHandlingFailure
// calls them before it returns.
void VeskSessionWidget::_remoteViewOnPopupMenuActionRequested(QAction* action, const QModelIndex& index) {
    if (action == nullptr || !action->data().isValid()) {
        return;
    }
    const QString id = action->data().toString();
    static const char* const tag = "kob::cmdr::sess_wdgt::remote_view_on_popup_menu_action_requested";
    const QString title = tr("Session error");
    if (id == S_ACTION_R_DOWNLOAD_) {
        _runHandlingFailure(tag, title, [this] { _remoteDownload(); });
    } else if (id == S_ACTION_R_DUP_) {
        _runHandlingFailure(tag, title, [this, index] { _remoteDuplicate(index); });
    } else if (id == S_ACTION_R_MOVE_) {
        _runHandlingFailure(tag, title, [this, index] { _remoteMove(index); });
    } else if (id == S_ACTION_R_DEL_) {
        _runHandlingFailure(tag, title, [this] { _remoteDelete(); });
    } else if (id == S_ACTION_R_RENAME_) {
        _runHandlingFailure(tag, title, [this, index] {
            if (index.isValid() && _remotePane->view()->hasSingleSelection()) {
                _remotePane->view()->startEdit(index);
            }
        });
    } else if (id == S_ACTION_R_CREATE_LINK_) {
        _runHandlingFailure(tag, title, [this, index] { _remoteCreateLink(index); });
    } else if (id == S_ACTION_R_RESOLVE_SYMLINK_) {
        _runHandlingFailure(tag, title, [this, index] {
            // An invalid index is what the toolbar's S_ACTION_R_RESOLVE_SYMLINKS_ passes to the
            // same method. The check keeps this command, meant for one link, from turning into
            // that one.
            if (index.isValid()) {
                _remoteResolveSymlinks(index);
            }
        });
    } else if (id == S_ACTION_R_PROPS_) {
        // Uses the row the menu was opened on, where the toolbar version of the command falls back
        // on the view's current index.
        _runHandlingFailure(tag, title, [this, index] { _remoteProps(index); });
    } else if (id == S_ACTION_R_RE_CONNECT_) {
        reconnect();
    } else if (id == S_ACTION_R_REFRESH_) {
        _runHandlingFailure(tag, title, [this] { refreshRemote(); });
    } else if (id == S_ACTION_R_TO_PARENT_) {
        _runHandlingFailure(tag, title, [this] { navigateRemote(QStringLiteral("..")); });
    } else if (id == S_ACTION_R_HOME_) {
        _runHandlingFailure(tag, title, [this] { navigateRemote(_remoteHomePath); });
    } else if (id == S_ACTION_R_NEW_) {
        _runHandlingFailure(tag, title, [this] { _remoteNew(); });
    }
}
