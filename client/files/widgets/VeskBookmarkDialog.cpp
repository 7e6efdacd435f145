/*
 * Builds and runs the modal editor for the favorites and histories of a bookmark. Both models work
 * directly on the bookmark, so s_exec brackets the run with a backup that it either clears or
 * restores. Each row button carries its row in its action: the slot reads the index back through
 * indexOf, changes a model and then sets that table's buttons anew. The constructor measures
 * columns only after the buttons are in place, and the order of its width steps matters.
 */
#include "client/files/widgets/VeskBookmarkDialog.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "client/files/VeskBookmarkModels.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// Both tables derive the width of their path column from this, and through it the dialog its
// minimum width.
constexpr int kPathCharacters = 48;

// Gives an invalid index for a null action and for one whose row has since been removed, which is
// why the slots test isValid before they touch a model.
QModelIndex indexOf(const QAction* action) {
    return action ? action->data().toModelIndex() : QModelIndex();
}

}  // namespace

int VeskBookmarkDialog::s_exec(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark, QWidget* parent) {
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences || !bookmark) {
        return 0;
    }
    // Taken before the dialog exists, because its models edit this same bookmark.
    bookmark->backup();
    // The constructor only reads the preferences and keeps no pointer to them, so a dialog waiting
    // for deleteLater may outlive them.
    auto* dialog = new VeskBookmarkDialog(key, bookmark, preferences.get(), parent);
    dialog->setWindowTitle(tr("Favorites & Histories"));
    const int result = dialog->exec();
    // Any result but Accepted restores, so closing the window from its title bar counts as Cancel.
    if (result == QDialog::Accepted) {
        bookmark->clearBackup();
    } else {
        bookmark->restore();
    }
    if (parent) {
        dialog->deleteLater();
    } else {
        delete dialog;
    }
    return result == QDialog::Accepted ? 1 : 0;
}

VeskBookmarkDialog::VeskBookmarkDialog(const VeskOnlineBookmarkKey&, VeskOnlineBookmark* bookmark,
                                       const VeskPreferences* preferences, QWidget* parent, Qt::WindowFlags flags)
    : VeskDialog(parent,
                 flags | Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      _bookmark(bookmark) {
    setObjectName(QStringLiteral("bookmarkDialog"));
    setWindowIcon(QIcon(QStringLiteral(":icons/EditFavorites.svg")));
    auto* layout = new QVBoxLayout(this);
    const QMargins margins = layout->contentsMargins();

    // This number is only for the label; the limit is read again whenever a history is added.
    const int maxFavorites = preferences ? preferences->fileViewerMaximumFolderFavorites() : 0;
    _favoritesLabel = new QLabel(tr("Favorites (up to %1)").arg(maxFavorites), this);
    layout->addWidget(_favoritesLabel);
    _favoritesView = new VeskTableView(this);
    _favoritesView->setObjectName(QStringLiteral("favoritesView"));
    _favoritesModel = new VeskFavoriteModel(bookmark, this);
    _favoritesView->setModel(_favoritesModel);
    _favoritesView->verticalHeader()->hide();
    _favoritesView->setSelectionMode(QAbstractItemView::SingleSelection);
    _favoritesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    const int pathWidth = VeskWidgetUtility::pixelsForCharacters(kPathCharacters, _favoritesView);
    _favoritesView->setColumnWidth(0, pathWidth);
    for (int c = 1; c < 4; ++c) {
        _favoritesView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    _favoritesView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(_favoritesView);
    // The buttons go in before any width is read: a column resized to its contents takes its width
    // from the widgets set in it.
    _resetFavoritesViewButtons();

    _historiesLabel = new QLabel(tr("Histories"), this);
    layout->addWidget(_historiesLabel);
    _historiesView = new VeskTableView(this);
    _historiesView->setObjectName(QStringLiteral("historiesView"));
    _historiesModel = new VeskHistoryModel(bookmark, this);
    _historiesView->setModel(_historiesModel);
    _historiesView->verticalHeader()->hide();
    _historiesView->setSelectionMode(QAbstractItemView::SingleSelection);
    _historiesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The first two columns fit their text and the last two their buttons; 2 holds the path and 3
    // is the empty one, both sized by hand below.
    for (int c : {0, 1, 4, 5}) {
        _historiesView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    // A path as wide as it is, but no wider than the path column of the
    // favorites, so that a long path never makes the dialog wider than the
    // screen: it is shown shortened in its middle.
    _historiesView->setTextElideMode(Qt::ElideMiddle);
    _historiesView->resizeColumnToContents(2);
    // With a path column of 400 pixels, contents of 900 are cut to 400 while contents of 250 keep
    // 250.
    _historiesView->setColumnWidth(2, std::min(_historiesView->columnWidth(2), pathWidth));
    _historiesView->setColumnWidth(3, pathWidth);
    _historiesView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(_historiesView);
    _resetHistoriesViewButtons();

    // Both tables as wide as the histories' columns, the dialog at least so
    // wide.
    int columns = 0;
    // Summed while column 3 is still visible, since a hidden section reports a size of 0.
    for (int c = 0; c < 6; ++c) {
        columns += _historiesView->horizontalHeader()->sectionSize(c);
    }
    const int width = margins.left() + margins.right() + columns + 2;
    qDebug() << "HistoriesView width=" << _historiesView->width() << "(_width=" << width << ")";
    qDebug() << "HistoriesView scrollbar width=" << _historiesView->verticalScrollBar()->width();
    setMinimumWidth(width);
    int others = 0;
    for (int c = 1; c < 4; ++c) {
        others += _favoritesView->horizontalHeader()->sectionSize(c);
    }
    // The path takes what the button columns leave: with 900 in all and 90 for the buttons it gets
    // 810, and both tables come out equally wide.
    _favoritesView->setColumnWidth(0, columns - others);
    // The width of the histories' empty column goes to their paths, so that
    // no blank column stands between a path and its buttons; and a dialog
    // made wider widens the paths rather than leaving a blank strip after
    // the buttons.
    _historiesView->setColumnWidth(2, _historiesView->columnWidth(2) + _historiesView->columnWidth(3));
    _historiesView->setColumnHidden(3, true);
    _historiesView->setStretchColumnWhenShown(2);
    _favoritesView->setStretchColumnWhenShown(0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    _saveButton = new QPushButton(tr("OK"), this);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(_saveButton);
    buttons->addWidget(_cancelButton);
    layout->addLayout(buttons);
    // pressed fires as the button goes down, so the dialog closes without waiting for the release.
    connect(_saveButton, &QPushButton::pressed, this, &VeskBookmarkDialog::_saveButtonOnPressed);
    connect(_cancelButton, &QPushButton::pressed, this, &VeskBookmarkDialog::_cancelButtonOnPressed);
}

// The view takes ownership of the button and deletes the one it replaces, and the button owns its
// action, so calling this again for the same cell leaves nothing behind.
void VeskBookmarkDialog::_addRowButton(VeskTableView* view, const QModelIndex& index, const QString& icon,
                                       const QString& toolTip, bool enabled,
                                       void (VeskBookmarkDialog::*slot)(QAction*)) {
    auto* button = new QToolButton(view);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* action = new QAction(QIcon(icon), toolTip, button);
    action->setToolTip(toolTip);
    // A persistent index follows its row when the model inserts, removes or moves others; a plain
    // one could point to the wrong row by the time of the click.
    action->setData(QVariant::fromValue(QPersistentModelIndex(index)));
    action->setEnabled(enabled);
    button->setDefaultAction(action);
    view->setIndexWidget(index, button);
    connect(button, &QToolButton::triggered, this, slot);
}

// Which buttons are enabled depends on the position, so every change of the list needs this call.
// Of three rows, row 0 cannot move up and row 2 cannot move down; a single row can do neither.
void VeskBookmarkDialog::_resetFavoritesViewButtons() {
    const int n = _favoritesModel->rowCount();
    for (int i = 0; i < n; ++i) {
        _addRowButton(_favoritesView, _favoritesModel->index(i, 1), QStringLiteral(":icons/MoveUp.svg"),
                      tr("Move up this favorite."), i != 0, &VeskBookmarkDialog::_favoritesViewMoveUpButtonOnTriggered);
        _addRowButton(_favoritesView, _favoritesModel->index(i, 2), QStringLiteral(":icons/MoveDown.svg"),
                      tr("Move down this favorite."), i != n - 1,
                      &VeskBookmarkDialog::_favoritesViewMoveDownButtonOnTriggered);
        _addRowButton(_favoritesView, _favoritesModel->index(i, 3), QStringLiteral(":icons/Delete.svg"),
                      tr("Delete this favorite."), true, &VeskBookmarkDialog::_favoritesViewDeleteButtonOnTriggered);
    }
}

void VeskBookmarkDialog::_resetHistoriesViewButtons() {
    const int n = _historiesModel->rowCount();
    for (int i = 0; i < n; ++i) {
        _addRowButton(_historiesView, _historiesModel->index(i, 4), QStringLiteral(":icons/NewFavoriteFolder.svg"),
                      tr("Add this history to favorites."), true,
                      &VeskBookmarkDialog::_historiesViewAddToFavoritesButtonOnTriggered);
        _addRowButton(_historiesView, _historiesModel->index(i, 5), QStringLiteral(":icons/Delete.svg"),
                      tr("Delete this history."), true, &VeskBookmarkDialog::_historiesViewDeleteButtonOnTriggered);
    }
}

void VeskBookmarkDialog::_favoritesViewDeleteButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) {
        return;
    }
    _favoritesModel->deleteItem(QModelIndex(), index);
    // If the last row went, the one before it is now last and must lose its move down.
    _resetFavoritesViewButtons();
}

void VeskBookmarkDialog::_favoritesViewMoveUpButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) {
        return;
    }
    _favoritesModel->moveUpItem(QModelIndex(), index);
    _resetFavoritesViewButtons();
}

void VeskBookmarkDialog::_favoritesViewMoveDownButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) {
        return;
    }
    _favoritesModel->moveDownItem(QModelIndex(), index);
    _resetFavoritesViewButtons();
}

void VeskBookmarkDialog::_historiesViewAddToFavoritesButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences || !index.isValid()) {
        return;
    }
    // Loaded at each click, so the stored limit applies even if it differs from the label's.
    const int max = preferences->fileViewerMaximumFolderFavorites();
    const int have = _favoritesModel->rowCount();
    // A negative limit means none. With a limit of 10, the tenth favorite is still added and the
    // eleventh refused; with 0 each one is refused.
    if (max < 0 || have < max) {
        // The cast relies on VeskHistoryModel keeping a VeskHistory in the internal pointer of its
        // indexes. Only the path is carried over, and the history stays in its list.
        _favoritesModel->addItem(QModelIndex(), static_cast<VeskHistory*>(index.internalPointer())->path());
        _resetFavoritesViewButtons();
        return;
    }
    QStringList lines;
    if (max == 0) {
        lines << tr("You cannot add any favorite since the limit is up to %1.").arg(max);
    } else {
        lines << tr("You already have %1 favorites.").arg(have) << tr("You can have favorites up to %1.").arg(max);
    }
    lines << tr("Please change the preferences if you need.");
    VeskWidgetUtility::informationEx(this, tr("Confirmation"), tr("You could not add the history to favorites."),
                                     lines.join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::NoButton);
}

void VeskBookmarkDialog::_historiesViewDeleteButtonOnTriggered(QAction* action) {
    const QModelIndex index = indexOf(action);
    if (!index.isValid()) {
        return;
    }
    _historiesModel->deleteItem(QModelIndex(), index);
    _resetHistoriesViewButtons();
}

// Ends exec in s_exec with Accepted; the edits are in the bookmark already, so nothing is copied
// here.
void VeskBookmarkDialog::_saveButtonOnPressed() {
    accept();
}

void VeskBookmarkDialog::_cancelButtonOnPressed() {
    reject();
}
