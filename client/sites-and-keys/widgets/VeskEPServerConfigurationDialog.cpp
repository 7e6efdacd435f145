/*
 * Edits one site record through four tab pages that all hold the same pointer to it. The
 * constructor picks the record, builds the pages, wires their signals and the buttons, and only
 * then lets the pages set themselves up. Host and directory changes lead to one check that asks
 * all four pages whether Save may be enabled. Save hands control to each page in turn and closes
 * the dialog with accept or reject; what becomes of the record afterwards is up to the caller.
 */
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QUuid>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationBaseWidget.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationDirectoriesWidget.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationMiscellaneousWidget.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationProtocolOptionsWidget.h"

VeskEPServerConfigurationDialog::VeskEPServerConfigurationDialog(const QModelIndex& index, bool editInPlace,
                                                                 QWidget* parent, Qt::WindowFlags flags)
    : VeskDialog(parent, flags) {
    // The cast is unchecked, so a valid index must come from a model that keeps site records in
    // its internal pointers. A valid index with a null pointer is treated like an invalid one and
    // starts a new site.
    auto* source = index.isValid() ? static_cast<VeskEPServerConfiguration*>(index.internalPointer()) : nullptr;
    if (source == nullptr) {
        owned_.reset(VeskEPServerConfiguration::asEmpty(nullptr));
        owned_->setId(QUuid::createUuid().toString(QUuid::WithBraces));
        site_ = owned_.get();
    } else if (editInPlace) {
        site_ = source;
        existing_ = true;
    } else {
        // A copy gets its own id, since the id is what tells sites apart and names their keyring
        // items. It still counts as existing for the pages, unlike a new site.
        owned_.reset(source->createClone());
        owned_->setId(QUuid::createUuid().toString(QUuid::WithBraces));
        site_ = owned_.get();
        existing_ = true;
    }

    // This replaces the flags handed to the base class above. CustomizeWindowHint drops the
    // default decorations, leaving the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":icons/Site.svg")));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // The base page comes first because the protocol and miscellaneous pages take a pointer to it.
    base_ = new VeskServerConfigurationBaseWidget(site_, existing_, tabs_);
    protocol_ = new VeskServerConfigurationProtocolOptionsWidget(site_, existing_, base_, tabs_);
    directories_ = new VeskServerConfigurationDirectoriesWidget(site_, existing_, tabs_);
    misc_ = new VeskServerConfigurationMiscellaneousWidget(site_, existing_, base_, tabs_);
    tabs_->addTab(base_, tr("Fundamental"));
    tabs_->addTab(protocol_, tr("Protocol options"));
    tabs_->addTab(directories_, tr("Directories"));
    tabs_->addTab(misc_, tr("Misc."));
    using Self = VeskEPServerConfigurationDialog;
    connect(base_, &VeskServerConfigurationBaseWidget::hostChanged, this, &Self::_onHostChanged);
    connect(directories_, &VeskServerConfigurationDirectoriesWidget::localInitialDirChanged, this,
            &Self::_onLocalInitialDirChanged);
    connect(directories_, &VeskServerConfigurationDirectoriesWidget::remoteInitialDirChanged, this,
            &Self::_onRemoteInitialDirChanged);

    auto* buttons = new QHBoxLayout();
    restoreButton_ = new QPushButton(tr("Restore Defaults"), this);
    saveButton_ = new QPushButton(tr("Save"), this);
    // Save stays disabled until a host or directory signal triggers the check and every page
    // agrees.
    saveButton_->setEnabled(false);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(restoreButton_);
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(restoreButton_, &QPushButton::pressed, this, &Self::_restoreDefaultsButtonOnPressed);
    connect(saveButton_, &QPushButton::pressed, this, &Self::_saveButtonOnPressed);
    connect(cancelButton_, &QPushButton::pressed, this, &Self::_cancelButtonOnPressed);

    // Setup comes last: a signal a page emits from here on can run the Save check, which uses all
    // four pages and the Save button.
    base_->setupSignalHandlings(misc_);
    base_->setup();
    protocol_->setup();
    directories_->setup();
    misc_->setup();
}

VeskEPServerConfigurationDialog::~VeskEPServerConfigurationDialog() = default;

VeskEPServerConfiguration* VeskEPServerConfigurationDialog::takeConfiguration() {
    // For a record edited in place owned_ is already null and this does nothing; the result is
    // then the model's own record. For a new or copied one it stops the dialog from deleting it.
    // site_ keeps pointing at the record either way, so the caller must not delete it while the
    // dialog is still in use.
    owned_.release();
    return site_;
}

void VeskEPServerConfigurationDialog::_onHostChanged(const QString&) {
    _updateSaveButtonToBeEnabled();
}

void VeskEPServerConfigurationDialog::_onLocalInitialDirChanged(const QString&) {
    _updateSaveButtonToBeEnabled();
}

void VeskEPServerConfigurationDialog::_onRemoteInitialDirChanged(const QString&) {
    _updateSaveButtonToBeEnabled();
}

void VeskEPServerConfigurationDialog::_updateSaveButtonToBeEnabled() {
    const bool can = base_->canSave() && protocol_->canSave() && directories_->canSave() && misc_->canSave();
    saveButton_->setEnabled(can);
    // As the default button, Save also answers the Enter key, but only while it can be used.
    saveButton_->setDefault(can);
}

void VeskEPServerConfigurationDialog::_restoreDefaultsButtonOnPressed() {
    base_->restoreDefaultsButtonOnPressed();
    protocol_->restoreDefaultsButtonOnPressed();
    directories_->restoreDefaultsButtonOnPressed();
    misc_->restoreDefaultsButtonOnPressed();
    VeskWidgetUtility::informationEx(this, tr("Confirmation"), tr("The default configuration was restored."), QString(),
                                     QMessageBox::Ok, QMessageBox::NoButton);
}

void VeskEPServerConfigurationDialog::_saveButtonOnPressed() {
    // The pages run in tab order, and the dialog is accepted only when all four return true.
    if (base_->saveButtonOnPressed() && protocol_->saveButtonOnPressed() && directories_->saveButtonOnPressed() &&
        misc_->saveButtonOnPressed()) {
        accept();
    } else {
        reject();
    }
}

void VeskEPServerConfigurationDialog::_cancelButtonOnPressed() {
    reject();
}
