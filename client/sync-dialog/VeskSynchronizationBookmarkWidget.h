/*
 * Declares the page that starts a load and tracks its end. loadRunConfigurationRequested() goes
 * out to the settings pages, and their three answers come back through the slots ending in
 * OnRunConfigurationLoaded; the flags at the end of the class hold the progress in between.
 * setup() connects those answers and the double clicks, so it has to run before the page is used.
 */
#pragma once
// The "Run Histories" page of the synchronisation dialog: the site's run
// favorites and run histories as two tables with a row of buttons per
// entry: load an entry into the three settings pages, add a history to the
// favorites, delete an entry.
#include <QModelIndex>

#include "client/shell/widgets/VeskWidget.h"

class QAction;
class QTableView;
class VeskSessionWidget;
class VeskSyncBaseWidget;
class VeskSyncExtensionWidget;
class VeskSyncOptionsWidget;
class VeskSynchronizationRunConfiguration;
class VeskSynchronizationRunConfigurationFavoriteModel;
class VeskSynchronizationRunConfigurationHistoryModel;
class VeskSynchronizationRunConfigurationOnlineBookmark;

class VeskSynchronizationBookmarkWidget : public VeskWidget {
    Q_OBJECT
public:
    VeskSynchronizationBookmarkWidget(VeskSessionWidget* sessionWidget,
                                      VeskSynchronizationRunConfigurationOnlineBookmark* bookmark, QWidget* parent);
    ~VeskSynchronizationBookmarkWidget() override;

    void setup(VeskSyncBaseWidget* baseWidget, VeskSyncOptionsWidget* optionsWidget,
               VeskSyncExtensionWidget* extensionWidget);
    bool canRun() const { return true; }

    // The views remain the property of this page.
    QTableView* favoritesView() const { return _favoritesView; }
    QTableView* historiesView() const { return _historiesView; }

signals:
    // The reference is to a local copy in _load() that ends when the emission returns, so a
    // receiver has to take over its values within the slot.
    void loadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration);

private slots:
    void _favoritesViewLoadButtonOnTriggered(QAction* action);
    void _favoritesViewDeleteButtonOnTriggered(QAction* action);
    void _favoritesViewOnDoubleClicked(const QModelIndex& index);
    void _historiesViewLoadButtonOnTriggered(QAction* action);
    void _historiesViewAddToFavoritesButtonOnTriggered(QAction* action);
    void _historiesViewDeleteButtonOnTriggered(QAction* action);
    void _historiesViewOnDoubleClicked(const QModelIndex& index);
    void _baseWidgetOnRunConfigurationLoaded();
    void _optWidgetOnRunConfigurationLoaded();
    void _extWidgetOnRunConfigurationLoaded();

private:
    void _resetFavoritesViewButtons();
    void _resetHistoriesViewButtons();
    // Returns false while an earlier load is still waiting for its answers.
    bool _initLoadingRunConf();
    void _updateRunConfLoaded();
    void _load(QAction* action);

    VeskSessionWidget* _sessionWidget;
    // Shared by both models and not deleted by this class.
    VeskSynchronizationRunConfigurationOnlineBookmark* _bookmark;
    QTableView* _favoritesView;
    VeskSynchronizationRunConfigurationFavoriteModel* _favoritesModel;
    QTableView* _historiesView;
    VeskSynchronizationRunConfigurationHistoryModel* _historiesModel;
    // _loading is true from the request until all three pages have answered and the message has
    // been shown; the others record which page has answered.
    bool _loading = false, _baseLoaded = false, _optionsLoaded = false, _extensionLoaded = false;
};
