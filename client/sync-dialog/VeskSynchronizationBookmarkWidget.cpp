/*
 * Shows two models over one bookmark as tables, puts tool buttons into their cells and runs the
 * loading of an entry into the settings pages. A button carries its cell's index in its action;
 * the slots turn that back into an index and then into the configuration behind it. Loading is a
 * small handshake: _load() closes a gate and emits the request, each of the three pages reports
 * back, and the last report shows a message and opens the gate again. setup() must have connected
 * the pages for this to finish. Whenever rows are added or deleted, the buttons of that table are
 * placed anew.
 */
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"
#include "client/sync/VeskSynchronizationRunConfigurationModels.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncExtensionWidget.h"
#include "client/sync-dialog/VeskSyncOptionsWidget.h"
#include "client/sync-dialog/VeskSynchronizationRunConfigurationDetailDialog.h"

namespace {

// One button column of a table: where it goes, how it looks and which slot of the page it calls.
// The slots are private, so their addresses are taken inside the page's own methods and passed in
// here.
struct Button {
    int column;
    const char* icon;
    QString toolTip;
    void (VeskSynchronizationBookmarkWidget::*slot)(QAction*);
};

// Puts one button per entry of the list into each row, so three favorites with two buttons make
// six. It may be repeated after a change of rows: setIndexWidget() replaces the widget a cell
// already has. The view must have its model by then.
void placeButtons(QTableView* view, QWidget* receiver, const QList<Button>& buttons,
                  VeskSynchronizationBookmarkWidget* page) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (const Button& b : buttons) {
            const QModelIndex index = model->index(row, b.column);
            auto* button = new QToolButton(receiver);
            // The button is the parent of its action, so the action and the index stored in it go
            // when the button is replaced.
            auto* action = new QAction(QIcon(QLatin1String(b.icon)), QString(), button);
            action->setToolTip(b.toolTip);
            // A persistent index is kept up to date by Qt when rows are inserted or removed above
            // it; a plain one would keep the old row number and could point at another entry.
            action->setData(QVariant::fromValue(QPersistentModelIndex(index)));
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            view->setIndexWidget(index, button);
            // QToolButton::triggered passes the action along, and that is how the slot learns
            // which row was meant.
            QObject::connect(button, &QToolButton::triggered, page, b.slot);
        }
    }
}

// Gives an invalid index for a missing action, for an action without a stored index and for an
// index whose row is gone. Callers test the result, directly or through configurationOf().
QModelIndex indexOf(const QAction* action) {
    if (action == nullptr) return {};
    const QPersistentModelIndex index = action->data().value<QPersistentModelIndex>();
    if (index.row() < 0 || index.column() < 0 || index.model() == nullptr) return {};
    return index;
}

// Relies on both models storing a pointer to the configuration in their indexes. The pointer is
// borrowed, and null stands for an invalid index.
VeskSynchronizationRunConfiguration* configurationOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<VeskSynchronizationRunConfiguration*>(index.internalPointer()) : nullptr;
}

void prepare(QTableView* view) {
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

}  // namespace

VeskSynchronizationBookmarkWidget::VeskSynchronizationBookmarkWidget(
    VeskSessionWidget* sessionWidget, VeskSynchronizationRunConfigurationOnlineBookmark* bookmark, QWidget* parent)
    : VeskWidget(parent), _sessionWidget(sessionWidget), _bookmark(bookmark) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Favorites (up to %1)").arg(10), this));
    auto* favoritesView = new VeskTableView(this);
    _favoritesView = favoritesView;
    _favoritesView->setObjectName(QStringLiteral("favorites"));
    _favoritesModel = new VeskSynchronizationRunConfigurationFavoriteModel(_bookmark, this);
    _favoritesView->setModel(_favoritesModel);
    prepare(_favoritesView);
    layout->addWidget(_favoritesView);
    layout->addWidget(new QLabel(tr("Histories"), this));
    auto* historiesView = new VeskTableView(this);
    _historiesView = historiesView;
    _historiesView->setObjectName(QStringLiteral("histories"));
    _historiesModel = new VeskSynchronizationRunConfigurationHistoryModel(_bookmark, this);
    _historiesView->setModel(_historiesModel);
    prepare(_historiesView);
    layout->addWidget(_historiesView);

    // Both tables as wide as the six history columns.
    QHeaderView* histories = _historiesView->horizontalHeader();
    const int description = VeskWidgetUtility::pixelsForCharacters(36, this);
    for (int c = 0; c < _historiesModel->columnCount(); ++c) {
        // The description column gets a fixed width of 36 characters, so that long texts do not
        // widen the table; the other columns fit their contents.
        if (c == 2) {
            if (description > 0) histories->resizeSection(c, description);
        } else {
            histories->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
    QHeaderView* favorites = _favoritesView->horizontalHeader();
    favorites->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    favorites->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    int historiesWidth = 0;
    for (int c = 0; c < histories->count(); ++c) historiesWidth += histories->sectionSize(c);
    // The first column takes what the two button columns leave of the histories' width, but at
    // least 80 pixels. With histories 700 wide and buttons of 30 each it gets 640; with histories
    // only 120 wide, 60 would be left and 80 is used.
    favorites->resizeSection(0, std::max(80, historiesWidth - favorites->sectionSize(1) - favorites->sectionSize(2)));
    const QMargins margins = layout->contentsMargins();
    // Keeps the page from becoming narrower than the history columns: with margins of 9 on each
    // side and 700 of columns the minimum is 720.
    setMinimumWidth(margins.left() + margins.right() + historiesWidth + 2);
    // The descriptions take what the page has to spare, so that neither
    // table ends in a blank strip.
    favoritesView->setStretchColumnWhenShown(0);
    historiesView->setStretchColumnWhenShown(2);

    // Needs the models set above, since the rows are counted through the view's model.
    _resetFavoritesViewButtons();
    _resetHistoriesViewButtons();
}

VeskSynchronizationBookmarkWidget::~VeskSynchronizationBookmarkWidget() = default;

void VeskSynchronizationBookmarkWidget::setup(VeskSyncBaseWidget* baseWidget, VeskSyncOptionsWidget* optionsWidget,
                                              VeskSyncExtensionWidget* extensionWidget) {
    connect(_favoritesView, &QTableView::doubleClicked, this,
            &VeskSynchronizationBookmarkWidget::_favoritesViewOnDoubleClicked);
    connect(_historiesView, &QTableView::doubleClicked, this,
            &VeskSynchronizationBookmarkWidget::_historiesViewOnDoubleClicked);
    // Only the way back is connected here. The request itself is connected by the receiving page,
    // as in VeskSyncOptionsWidget::setup(), so both setups are needed for a load to complete.
    connect(baseWidget, &VeskSyncBaseWidget::runConfigurationLoaded, this,
            &VeskSynchronizationBookmarkWidget::_baseWidgetOnRunConfigurationLoaded);
    connect(optionsWidget, &VeskSyncOptionsWidget::runConfigurationLoaded, this,
            &VeskSynchronizationBookmarkWidget::_optWidgetOnRunConfigurationLoaded);
    connect(extensionWidget, &VeskSyncExtensionWidget::runConfigurationLoaded, this,
            &VeskSynchronizationBookmarkWidget::_extWidgetOnRunConfigurationLoaded);
}

void VeskSynchronizationBookmarkWidget::_resetFavoritesViewButtons() {
    placeButtons(_favoritesView, _favoritesView->viewport(),
                 {{1, ":icons/Load.png", tr("Load this favorite as a run configuration for sync"),
                   &VeskSynchronizationBookmarkWidget::_favoritesViewLoadButtonOnTriggered},
                  {2, ":icons/Delete.svg", tr("Delete this favorite."),
                   &VeskSynchronizationBookmarkWidget::_favoritesViewDeleteButtonOnTriggered}},
                 this);
}

void VeskSynchronizationBookmarkWidget::_resetHistoriesViewButtons() {
    placeButtons(_historiesView, _historiesView->viewport(),
                 {{3, ":icons/Load.png", tr("Load this history as a run configuration for sync"),
                   &VeskSynchronizationBookmarkWidget::_historiesViewLoadButtonOnTriggered},
                  {4, ":icons/NewFavoriteFolder.svg", tr("Add this history to favorites."),
                   &VeskSynchronizationBookmarkWidget::_historiesViewAddToFavoritesButtonOnTriggered},
                  {5, ":icons/Delete.svg", tr("Delete this history."),
                   &VeskSynchronizationBookmarkWidget::_historiesViewDeleteButtonOnTriggered}},
                 this);
}

// The gate of a load: the first caller closes it and gets true, later ones get false until
// _updateRunConfLoaded() opens it.
bool VeskSynchronizationBookmarkWidget::_initLoadingRunConf() {
    if (_loading) return false;
    _loading = true;
    return true;
}

void VeskSynchronizationBookmarkWidget::_load(QAction* action) {
    const VeskSynchronizationRunConfiguration* configuration = configurationOf(indexOf(action));
    // The order of the tests matters: an entry that is gone must not close the gate, because no
    // page would then report back to open it.
    if (configuration == nullptr || !_initLoadingRunConf()) return;
    // A copy: the pages' loading may not outlive the entry it reads.
    VeskSynchronizationRunConfiguration copy;
    copy._m_dup(*configuration);
    emit loadRunConfigurationRequested(copy);
}

void VeskSynchronizationBookmarkWidget::_favoritesViewLoadButtonOnTriggered(QAction* action) {
    _load(action);
}

void VeskSynchronizationBookmarkWidget::_historiesViewLoadButtonOnTriggered(QAction* action) {
    _load(action);
}

void VeskSynchronizationBookmarkWidget::_favoritesViewDeleteButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) return;
    _favoritesModel->deleteItem(QModelIndex(), index);
    // Rows have moved up, so the buttons are placed again for those that remain.
    _resetFavoritesViewButtons();
}

void VeskSynchronizationBookmarkWidget::_historiesViewDeleteButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) return;
    _historiesModel->deleteItem(QModelIndex(), index);
    _resetHistoriesViewButtons();
}

void VeskSynchronizationBookmarkWidget::_historiesViewAddToFavoritesButtonOnTriggered(QAction* action) {
    // Loaded afresh at each click, so a limit changed meanwhile counts at once. Without
    // preferences nothing is added.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) return;
    const VeskSynchronizationRunConfiguration* configuration = configurationOf(indexOf(action));
    if (configuration == nullptr) return;
    const int limit = preferences->syncFolderMaximumRunConfFavorites();
    const int favorites = _favoritesModel->rowCount();
    // A negative limit means no limit, and 0 admits no favorite at all. With a limit of 10, the
    // tenth is added while nine exist; with ten, the message below appears instead.
    if (limit < 0 || favorites < limit) {
        _favoritesModel->addItem(QModelIndex(), *configuration);
        _resetFavoritesViewButtons();
        return;
    }
    // A limit of 0 has its own text, as telling the user that 0 favorites are already there would
    // explain nothing.
    const QString detail = limit == 0 ? tr("You cannot add any favorite since the limit is up to %1.").arg(limit) +
                                            QLatin1Char('\n') + tr("Please change the preferences if you need.")
                                      : tr("You already have %1 favorites.").arg(favorites) + QLatin1Char('\n') +
                                            tr("You can have favorites up to %1.").arg(limit) + QLatin1Char('\n') +
                                            tr("Please change the preferences if you need.");
    VeskWidgetUtility::informationEx(this, tr("Confirmation"), tr("You could not add the history to favorites."),
                                     detail, QMessageBox::Ok, QMessageBox::NoButton);
}

void VeskSynchronizationBookmarkWidget::_baseWidgetOnRunConfigurationLoaded() {
    // Each page has its own flag, so the reports may come in any order.
    _baseLoaded = true;
    _updateRunConfLoaded();
}

void VeskSynchronizationBookmarkWidget::_optWidgetOnRunConfigurationLoaded() {
    _optionsLoaded = true;
    _updateRunConfLoaded();
}

void VeskSynchronizationBookmarkWidget::_extWidgetOnRunConfigurationLoaded() {
    _extensionLoaded = true;
    _updateRunConfLoaded();
}

void VeskSynchronizationBookmarkWidget::_updateRunConfLoaded() {
    // The first two reports end here; only the third goes on to the message.
    if (!_baseLoaded || !_optionsLoaded || !_extensionLoaded) return;
    VeskWidgetUtility::informationEx(this, tr("Confirmation"), tr("Run configuration loaded."), QString(),
                                     QMessageBox::Ok, QMessageBox::NoButton);
    // Cleared after the message call has returned, so a load asked for before that is still
    // refused.
    _loading = _baseLoaded = _optionsLoaded = _extensionLoaded = false;
}

void VeskSynchronizationBookmarkWidget::_favoritesViewOnDoubleClicked(const QModelIndex& index) {
    // An invalid index gives null and opens no dialog.
    if (const VeskSynchronizationRunConfiguration* configuration = configurationOf(index)) {
        VeskSynchronizationRunConfigurationDetailDialog::s_exec(*configuration, this);
    }
}

void VeskSynchronizationBookmarkWidget::_historiesViewOnDoubleClicked(const QModelIndex& index) {
    if (const VeskSynchronizationRunConfiguration* configuration = configurationOf(index)) {
        VeskSynchronizationRunConfigurationDetailDialog::s_exec(*configuration, this);
    }
}
