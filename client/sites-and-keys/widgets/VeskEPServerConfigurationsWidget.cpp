#include "client/sites-and-keys/widgets/VeskEPServerConfigurationsWidget.h"

#include <QDebug>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/VeskLabel.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationTableView.h"

namespace {

VeskEPServerConfigurationTableModel::WeakSettingsConfirmer& weakSettingsConfirmer() {
    static VeskEPServerConfigurationTableModel::WeakSettingsConfirmer confirmer;
    return confirmer;
}

QPushButton* makeListButton(const QString& text, const QString& icon, bool enabled) {
    auto* button = new QPushButton(QIcon(icon), text);
    button->setStyleSheet(QStringLiteral("text-align:left;"));
    button->setEnabled(enabled);
    // Return in the site list edits the selected site; it must not also
    // press a button of the dialog that hosts the panel.
    button->setAutoDefault(false);
    return button;
}

constexpr int kInformationLines = 8;

}  // namespace

VeskEPServerConfigurationsWidget::VeskEPServerConfigurationsWidget(QWidget* parent, QWidget* loginWindow,
                                                                   int closeButtonMode)
    : VeskWidget(parent), loginWindow_(loginWindow), closeButtonMode_(closeButtonMode) {}

QString VeskEPServerConfigurationsWidget::placeholderText() {
    return tr("- (Selected site information will be displayed)");
}

void VeskEPServerConfigurationsWidget::setWeakSettingsConfirmer(
    VeskEPServerConfigurationTableModel::WeakSettingsConfirmer confirmer) {
    weakSettingsConfirmer() = std::move(confirmer);
}

VeskEPServerConfigurationTableModel::WeakSettingsAnswer VeskEPServerConfigurationsWidget::askAboutWeakSettings(
    QWidget* parent, const QStringList& findings) {
    using Answer = VeskEPServerConfigurationTableModel::WeakSettingsAnswer;
    VeskMessageBox box(QMessageBox::Warning, tr("Weak site settings"),
                       tr("The site file turns off protections of the connection:"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setInformativeText(findings.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           tr("Yes keeps these settings, No imports the sites with validated certificates and "
                              "encrypted sessions, Cancel imports nothing."));
    box.setDefaultButton(QMessageBox::No);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return Answer::TakeAsInFile;
    if (answer == QMessageBox::No) return Answer::MakeSafe;
    return Answer::Cancel;
}

void VeskEPServerConfigurationsWidget::setup() {
    auto* grid = new QGridLayout(this);
    _setupList(*grid);
    _setupListButtons(*grid);
    _setupBottomButtons(*grid);
    _connectParts();
}

void VeskEPServerConfigurationsWidget::_setupList(QGridLayout& grid) {
    auto* listBox = new QVBoxLayout();
    view_ = new VeskEPServerConfigurationTableView(this);
    view_->setAutoScroll(true);
    model_ = new VeskEPServerConfigurationTableModel(this);
    view_->setModel(model_);
    model_->load();
    view_->verticalHeader()->hide();
    view_->setColumnWidth(0, 600);
    // The one column is wider than the site manager dialog: the view scrolls
    // by pixels, as scrolling by items cannot move within the only column,
    // so that the end of a long outline can be brought into view.
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listBox->addWidget(view_, 1);
    infoGroup_ = new QGroupBox(tr("Site information"), this);
    auto* infoLayout = new QVBoxLayout(infoGroup_);
    infoLabel_ = new VeskLabel(placeholderText(), infoGroup_);
    infoLabel_->setWordWrap(true);
    infoLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a description of eight lines (outline, authentication,
    // network, a blank line and four lines of WebSocket options), so that
    // the list above never squeezes it; a longer one takes more (see
    // _showInformation).
    infoLabel_->setMinimumHeight(kInformationLines * infoLabel_->fontMetrics().lineSpacing());
    infoLayout->addWidget(infoLabel_);
    listBox->addWidget(infoGroup_);
    grid.addLayout(listBox, 0, 0);
}

void VeskEPServerConfigurationsWidget::_setupListButtons(QGridLayout& grid) {
    auto* buttons = new QVBoxLayout();
    newButton_ = makeListButton(tr("New..."), QStringLiteral(":icons/Add.svg"), true);
    importButton_ = makeListButton(tr("Import..."), QStringLiteral(":icons/Import.svg"), true);
    cloneButton_ = makeListButton(tr("Clone..."), QStringLiteral(":icons/CloneSite.svg"), false);
    editButton_ = makeListButton(tr("Edit..."), QStringLiteral(":icons/Edit.svg"), false);
    deleteButton_ = makeListButton(tr("Delete"), QStringLiteral(":icons/Delete.svg"), false);
    exportButton_ = makeListButton(tr("Export..."), QStringLiteral(":icons/Export.svg"), false);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    buttons->addWidget(newButton_);
    buttons->addWidget(importButton_);
    buttons->addWidget(line);
    buttons->addWidget(cloneButton_);
    buttons->addWidget(editButton_);
    buttons->addWidget(deleteButton_);
    buttons->addWidget(exportButton_);
    buttons->addStretch();
    grid.addLayout(buttons, 0, 1);
}

void VeskEPServerConfigurationsWidget::_setupBottomButtons(QGridLayout& grid) {
    auto* bottom = new QHBoxLayout();
    int left = 0, right = 0;
    bottom->getContentsMargins(&left, nullptr, &right, nullptr);
    bottom->setContentsMargins(left, 22, right, 12);
    loginButton_ = new QPushButton(QIcon(QStringLiteral(":icons/Login.svg")), tr("Connect"), this);
    loginButton_->setEnabled(false);
    if (closeButtonMode_ < 1) {
        closeButton_ = new QPushButton(QIcon(QStringLiteral(":icons/Exit.svg")), tr("Exit"), this);
    } else {
        closeButton_ = new QPushButton(QIcon(QStringLiteral(":icons/Close.svg")), tr("Close"), this);
    }
    loginButton_->setAutoDefault(false);
    closeButton_->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(loginButton_);
    bottom->addStretch();
    bottom->addWidget(closeButton_);
    bottom->addStretch();
    grid.addLayout(bottom, 1, 0, 1, 2);
}

void VeskEPServerConfigurationsWidget::_connectParts() {
    using Self = VeskEPServerConfigurationsWidget;
    using View = VeskEPServerConfigurationTableView;
    connect(view_, &View::pressedByMouse, this, &Self::_siteOnPressed);
    connect(view_, &View::pressedByKeyReturn, this, &Self::_siteOnKeyReturnPressed);
    connect(view_, &View::doubleClicked, this, &Self::_siteOnDoubleClicked);
    connect(view_, &View::allSelectionRequested, this, &Self::_viewOnAllSelectionRequested);
    connect(view_, &View::deleteRequested, this, &Self::_deleteButtonOnPressed);
    view_->setupSelectionModelHandling(this);
    connect(newButton_, &QPushButton::pressed, this, &Self::_newButtonOnPressed);
    connect(importButton_, &QPushButton::pressed, this, &Self::_importButtonOnPressed);
    connect(cloneButton_, &QPushButton::pressed, this, &Self::_cloneButtonOnPressed);
    connect(editButton_, &QPushButton::pressed, this, &Self::_editButtonOnPressed);
    connect(deleteButton_, &QPushButton::pressed, this, &Self::_deleteButtonOnPressed);
    connect(exportButton_, &QPushButton::pressed, this, &Self::_exportButtonOnPressed);
    connect(loginButton_, &QPushButton::pressed, this, &Self::_loginButtonOnPressed);
    if (QWidget* host = parentWidget()) {
        connect(closeButton_, &QPushButton::pressed, host, &QWidget::close);
    }
    if (loginWindow_ && loginWindow_->metaObject()->indexOfSignal("reloadServerConfigurationsRequested()") >= 0) {
        connect(loginWindow_, SIGNAL(reloadServerConfigurationsRequested()), this, SLOT(_onSitesReloadRequested()));
    }
}

void VeskEPServerConfigurationsWidget::_updateOnSitesSelected() {
    bool one = false;
    _updateOnSitesSelected(one);
}

void VeskEPServerConfigurationsWidget::_updateOnSitesSelected(bool& oneSelected) {
    QModelIndex empty;
    const QModelIndexList indexes = view_->selectedIndexesEx(empty);
    const bool single = indexes.size() == 1;
    const bool singleReal = single && VeskEPServerConfigurationTableModel::isRealSite(
                                          VeskEPServerConfigurationTableModel::siteAt(indexes.first()));
    cloneButton_->setEnabled(singleReal);
    editButton_->setEnabled(singleReal);
    deleteButton_->setEnabled(singleReal || (indexes.size() > 1 && !empty.isValid()));
    exportButton_->setEnabled(deleteButton_->isEnabled());
    loginButton_->setEnabled(singleReal);
    _updateOutline(singleReal ? VeskEPServerConfigurationTableModel::siteAt(indexes.first()) : nullptr);
    oneSelected = single;
}

void VeskEPServerConfigurationsWidget::_updateOutline(const VeskEPServerConfiguration* site) {
    if (!VeskEPServerConfigurationTableModel::isRealSite(site)) {
        _showInformation(placeholderText());
        return;
    }
    std::unique_ptr<VeskEPKey> key(VeskPersistentUtility::findKey(site->keyId(), nullptr));
    const QString keyName = key ? key->name() : QString();
    QString text = site->toOutline();
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += site->toAuthentication(keyName);
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += site->toNetworkAndSecurity();
    if (!text.isEmpty()) text += QStringLiteral("\n\n");
    text += site->toProtocolOptions();
    _showInformation(text);
}

void VeskEPServerConfigurationsWidget::_showInformation(const QString& text) {
    infoLabel_->setText(text);
    // A window of bounded height does not grow for a wrapped label: a
    // description that wraps beyond the room kept for it takes the height
    // it needs from the list above, so that none of its lines is cut off.
    const int lines = kInformationLines * infoLabel_->fontMetrics().lineSpacing();
    infoLabel_->setMinimumHeight(std::max(lines, infoLabel_->heightForWidth(infoLabel_->width())));
}

void VeskEPServerConfigurationsWidget::newButtonOnPressed(QWidget* parent) {
    _doNewButtonOnPressed(parent, QModelIndex());
}

void VeskEPServerConfigurationsWidget::importButtonOnPressed(QWidget* parent) {
    _doImportButtonOnPressed(parent);
}

void VeskEPServerConfigurationsWidget::exportButtonOnPressed(QWidget* parent) {
    _doExportButtonOnPressed(parent);
}

void VeskEPServerConfigurationsWidget::_doNewButtonOnPressed(QWidget* parent, const QModelIndex& index) {
    auto* dialog = new VeskEPServerConfigurationDialog(index, false, parent, Qt::WindowFlags());
    dialog->setWindowTitle(tr("Site Configuration"));
    const int result = dialog->exec();
    dialog->deleteLater();
    if (result == QDialog::Accepted) {
        VeskEPServerConfiguration* site = dialog->takeConfiguration();
        site->setParent(model_);
        model_->addItem(QModelIndex(), site);
        model_->save();
    }
}

void VeskEPServerConfigurationsWidget::_editSite(const QModelIndex& index) {
    if (!index.isValid()) return;
    auto* dialog = new VeskEPServerConfigurationDialog(index, true, this, Qt::WindowFlags());
    dialog->setWindowTitle(tr("Site Configuration"));
    const int result = dialog->exec();
    dialog->deleteLater();
    if (result == QDialog::Accepted) {
        model_->updateItem(index);
        model_->save();
        _updateOutline(VeskEPServerConfigurationTableModel::siteAt(index));
    }
}

void VeskEPServerConfigurationsWidget::_showNewSiteIfEmptyIndexPressed(const QModelIndex& index) {
    const VeskEPServerConfiguration* site = VeskEPServerConfigurationTableModel::siteAt(index);
    if (site && site->isEmpty()) _doNewButtonOnPressed(this, QModelIndex());
}

void VeskEPServerConfigurationsWidget::_siteOnPressed(const QModelIndex& index) {
    const VeskEPServerConfiguration* site = VeskEPServerConfigurationTableModel::siteAt(index);
    if (view_->selectedIndexesEx().isEmpty() && site && site->isEmpty()) {
        _doNewButtonOnPressed(this, QModelIndex());
    }
}

void VeskEPServerConfigurationsWidget::_siteOnKeyReturnPressed(const QModelIndex& index) {
    if (!index.isValid()) return;
    if (VeskEPServerConfigurationTableModel::isRealSite(VeskEPServerConfigurationTableModel::siteAt(index))) {
        _editSite(index);
    } else {
        _doNewButtonOnPressed(this, QModelIndex());
    }
}

void VeskEPServerConfigurationsWidget::_siteOnDoubleClicked(const QModelIndex& index) {
    // A double click on the new-site row has opened the editor already.
    if (VeskEPServerConfigurationTableModel::isRealSite(VeskEPServerConfigurationTableModel::siteAt(index)))
        _editSite(index);
}

void VeskEPServerConfigurationsWidget::_newButtonOnPressed() {
    _doNewButtonOnPressed(this, QModelIndex());
}

void VeskEPServerConfigurationsWidget::_cloneButtonOnPressed() {
    const QModelIndex index = view_->selectedIndex();
    if (index.isValid()) _doNewButtonOnPressed(this, index);
}

void VeskEPServerConfigurationsWidget::_editButtonOnPressed() {
    _editSite(view_->selectedIndex());
}

void VeskEPServerConfigurationsWidget::_deleteButtonOnPressed() {
    const QModelIndexList indexes = view_->selectedIndexesEx();
    if (indexes.isEmpty()) {
        qInfo() << "kob::login::site_conf_wdgt::del_sites skipped [no_selected_sites].";
        return;
    }
    const QString title = tr("Confirmation");
    const QString text = tr("Do you want to delete the selected %1 sites ?").arg(indexes.size());
    const auto answer =
        VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    qInfo().nospace() << "kob::login::site_conf_wdgt::del_sites " << title << " " << text << " (answer=" << answer
                      << ").";
    if (answer != QMessageBox::Ok) {
        qInfo() << "kob::login::site_conf_wdgt::del_sites canceled.";
        return;
    }
    model_->deleteItems(QModelIndex(), indexes);
    model_->save();
    _updateOnSitesSelected();
}

void VeskEPServerConfigurationsWidget::_importButtonOnPressed() {
    _doImportButtonOnPressed(this);
}

void VeskEPServerConfigurationsWidget::_exportButtonOnPressed() {
    _doExportButtonOnPressed(this);
}

void VeskEPServerConfigurationsWidget::_doImportButtonOnPressed(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, tr("Choose file to import"), VeskPersistentUtility::homeLocation());
    qInfo().nospace() << "kob::login::site_conf_wdgt::import_sites file_dlg " << path << ".";
    if (path.isEmpty()) {
        qInfo() << "kob::login::site_conf_wdgt::import_sites skipped [empty_filename].";
        return;
    }
    auto confirm = weakSettingsConfirmer();
    if (!confirm) {
        confirm = [parent](const QStringList& findings) { return askAboutWeakSettings(parent, findings); };
    }
    using Result = VeskEPServerConfigurationTableModel::ImportResult;
    const Result result = model_->_import(path, confirm);
    if (result == Result::Canceled) {
        return;
    }
    if (result == Result::Imported) {
        VeskMessageBox::information(nullptr, tr("Imported"), tr("Importing site configurations is successful."),
                                    QMessageBox::Ok, QMessageBox::NoButton);
    } else {
        VeskMessageBox::information(nullptr, tr("Import failed."), tr("Importing site configurations was failed."),
                                    QMessageBox::Ok, QMessageBox::NoButton);
    }
}

void VeskEPServerConfigurationsWidget::_doExportButtonOnPressed(QWidget* parent) {
    const QString path =
        QFileDialog::getSaveFileName(parent, tr("Choose file to export"), VeskPersistentUtility::homeLocation());
    qInfo().nospace() << "kob::login::site_conf_wdgt::export_sites file_dlg " << path << ".";
    if (path.isEmpty()) {
        qInfo() << "kob::login::site_conf_wdgt::export_sites skipped [empty_filename].";
        return;
    }
    QModelIndex empty;
    const QModelIndexList indexes = view_->selectedIndexesEx(empty);
    if (indexes.isEmpty() || (indexes.size() == 1 && empty.isValid())) {
        return;
    }
    if (model_->_export(indexes, path)) {
        VeskMessageBox::information(nullptr, tr("Exported"), tr("Exporting site configurations is successful."),
                                    QMessageBox::Ok, QMessageBox::NoButton);
    } else {
        VeskMessageBox::information(nullptr, tr("Export failed"), tr("Exporting site configurations was failed."),
                                    QMessageBox::Ok, QMessageBox::NoButton);
    }
}

void VeskEPServerConfigurationsWidget::_loginButtonOnPressed() {
    const QModelIndex index = view_->selectedIndex();
    if (index.isValid()) emit loginRequested(index);
}

void VeskEPServerConfigurationsWidget::_viewOnAllSelectionRequested() {
    if (model_->rowCount() <= 1 || view_->selectionModel() == nullptr) return;
    const QModelIndex first = model_->index(1, 0);
    const QModelIndex last = model_->index(model_->rowCount() - 1, 0);
    if (!first.isValid() || !last.isValid()) return;
    view_->selectionModel()->clearSelection();
    view_->selectionModel()->select(QItemSelection(first, last),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void VeskEPServerConfigurationsWidget::_viewOnSelectionChanged(const QItemSelection& selected,
                                                               const QItemSelection& deselected) {
    view_->onSelectionChanged(selected, deselected);
    _updateOnSitesSelected();
}

void VeskEPServerConfigurationsWidget::_onSitesReloadRequested() {
    model_->reload();
    _updateOnSitesSelected();
}
