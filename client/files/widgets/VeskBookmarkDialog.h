#pragma once
// The "Favorites & Histories" dialog of one online bookmark: favorites are
// moved up and down and deleted, histories deleted or made favorites within
// the preferences' maximum. The lists change at once; s_exec keeps them when
// the dialog is accepted and puts them back otherwise.
#include "client/files/VeskOnlineBookmark.h"
#include "client/shell/widgets/VeskDialog.h"

class QAction;
class QLabel;
class QPushButton;
class VeskFavoriteModel;
class VeskHistoryModel;
class VeskPreferences;
class VeskTableView;

class VeskBookmarkDialog : public VeskDialog {
    Q_OBJECT
public:
    // 1 when accepted, 0 otherwise (also when no preferences can be loaded,
    // and then nothing is shown). The key is not used.
    static int s_exec(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark, QWidget* parent);

    VeskBookmarkDialog(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark,
                       const VeskPreferences* preferences, QWidget* parent = nullptr,
                       Qt::WindowFlags flags = Qt::WindowFlags());

    VeskTableView* favoritesView() const { return _favoritesView; }
    VeskTableView* historiesView() const { return _historiesView; }
    QPushButton* saveButton() const { return _saveButton; }
    QPushButton* cancelButton() const { return _cancelButton; }

private slots:
    void _favoritesViewDeleteButtonOnTriggered(QAction* action);
    void _favoritesViewMoveUpButtonOnTriggered(QAction* action);
    void _favoritesViewMoveDownButtonOnTriggered(QAction* action);
    void _historiesViewAddToFavoritesButtonOnTriggered(QAction* action);
    void _historiesViewDeleteButtonOnTriggered(QAction* action);
    void _saveButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    void _resetFavoritesViewButtons();
    void _resetHistoriesViewButtons();
    void _addRowButton(VeskTableView* view, const QModelIndex& index, const QString& icon, const QString& toolTip,
                       bool enabled, void (VeskBookmarkDialog::*slot)(QAction*));

    VeskOnlineBookmark* _bookmark;
    QLabel* _favoritesLabel;
    VeskTableView* _favoritesView;
    VeskFavoriteModel* _favoritesModel;
    QLabel* _historiesLabel;
    VeskTableView* _historiesView;
    VeskHistoryModel* _historiesModel;
    QPushButton* _saveButton;
    QPushButton* _cancelButton;
};
