#pragma once
// The site manager panel: the site list, the selected site's description,
// and the actions that create, copy, edit, delete, import and export sites
// and ask for a connection. The login window hosts it, and so does the site
// manager dialog.
#include <QItemSelection>
#include <QModelIndex>

#include "client/shell/widgets/VeskWidget.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"

class QGroupBox;
class QGridLayout;
class QPushButton;
class VeskLabel;
class VeskEPServerConfiguration;
class VeskEPServerConfigurationTableView;

class VeskEPServerConfigurationsWidget : public VeskWidget {
    Q_OBJECT

public:
    // The login window, when given, may ask for a reload through its signal
    // reloadServerConfigurationsRequested(). A close-button mode below 1
    // makes the bottom button "Exit", otherwise "Close".
    VeskEPServerConfigurationsWidget(QWidget* parent, QWidget* loginWindow, int closeButtonMode);

    // Builds the panel; the owner calls it once, before putting the panel
    // into its layout. The close button closes the parent the panel has now.
    void setup();

    void newButtonOnPressed(QWidget* parent);
    void importButtonOnPressed(QWidget* parent);
    void exportButtonOnPressed(QWidget* parent);

    // Asked when an imported site file weakens its connections; the default
    // asks the user with a message box. Tests replace it.
    static void setWeakSettingsConfirmer(VeskEPServerConfigurationTableModel::WeakSettingsConfirmer confirmer);
    static VeskEPServerConfigurationTableModel::WeakSettingsAnswer askAboutWeakSettings(QWidget* parent,
                                                                                        const QStringList& findings);

    VeskEPServerConfigurationTableView* view() const { return view_; }
    VeskEPServerConfigurationTableModel* model() const { return model_; }

    static QString placeholderText();

signals:
    void loginRequested(QModelIndex index);

public slots:
    void _viewOnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private slots:
    void _onSitesReloadRequested();
    void _siteOnPressed(const QModelIndex& index);
    void _siteOnKeyReturnPressed(const QModelIndex& index);
    void _siteOnDoubleClicked(const QModelIndex& index);
    void _newButtonOnPressed();
    void _cloneButtonOnPressed();
    void _editButtonOnPressed();
    void _deleteButtonOnPressed();
    void _importButtonOnPressed();
    void _exportButtonOnPressed();
    void _loginButtonOnPressed();
    void _viewOnAllSelectionRequested();

private:
    // setup's parts: the site list with its information box, the list's
    // buttons beside it, Connect and Close below, and what each reacts to.
    void _setupList(QGridLayout& grid);
    void _setupListButtons(QGridLayout& grid);
    void _setupBottomButtons(QGridLayout& grid);
    void _connectParts();
    void _doNewButtonOnPressed(QWidget* parent, const QModelIndex& index);
    void _doImportButtonOnPressed(QWidget* parent);
    void _doExportButtonOnPressed(QWidget* parent);
    void _editSite(const QModelIndex& index);
    void _updateOnSitesSelected(bool& oneSelected);
    void _updateOnSitesSelected();
    void _updateOutline(const VeskEPServerConfiguration* site);
    void _showInformation(const QString& text);
    void _showNewSiteIfEmptyIndexPressed(const QModelIndex& index);

    QWidget* loginWindow_;
    int closeButtonMode_;
    VeskEPServerConfigurationTableView* view_ = nullptr;
    VeskEPServerConfigurationTableModel* model_ = nullptr;
    QGroupBox* infoGroup_ = nullptr;
    VeskLabel* infoLabel_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cloneButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};
