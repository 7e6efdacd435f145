#include "client/sites-and-keys/widgets/VeskServerConfigurationMiscellaneousWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationBaseWidget.h"

VeskServerConfigurationMiscellaneousWidget::VeskServerConfigurationMiscellaneousWidget(
    VeskEPServerConfiguration* site, bool existing, VeskServerConfigurationBaseWidget* base, QWidget* parent)
    : VeskWidget(parent), site_(site), existing_(existing) {
    auto* page = new QVBoxLayout(this);

    auto* memoGroup = new QGroupBox(tr("Memo"), this);
    auto* memoGrid = new QGridLayout(memoGroup);
    labelEdit_ = new VeskLineEdit(memoGroup);
    labelEdit_->setObjectName(QStringLiteral("label"));
    labelEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(40, this));
    noteEdit_ = new VeskTextEdit(memoGroup);
    noteEdit_->setObjectName(QStringLiteral("note"));
    noteEdit_->setAcceptRichText(false);
    noteEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(40, this));
    noteEdit_->setMaximumHeight(VeskWidgetUtility::pixelsForCharacters(18, this));
    memoGrid->addWidget(new QLabel(tr("Label"), memoGroup), 0, 0);
    memoGrid->addWidget(labelEdit_, 0, 1);
    memoGrid->addWidget(new QLabel(tr("Note"), memoGroup), 1, 0, Qt::AlignTop);
    memoGrid->addWidget(noteEdit_, 1, 1);
    page->addWidget(memoGroup);

    auto* multiGroup = new QGroupBox(tr("Multiple connections"), this);
    auto* multiLayout = new QVBoxLayout(multiGroup);
    multiConnDisableCheck_ = new QCheckBox(tr("Disable multiple connections each session"), multiGroup);
    multiConnDisableCheck_->setObjectName(QStringLiteral("multiConnDisable"));
    multiConnSpin_ = new QSpinBox(multiGroup);
    multiConnSpin_->setObjectName(QStringLiteral("multiConnCount"));
    multiConnSpin_->setRange(0, 64);
    multiConnSpin_->setSingleStep(1);
    auto* countRow = new QHBoxLayout();
    countRow->addWidget(new QLabel(tr("Number of connections:"), multiGroup));
    countRow->addWidget(multiConnSpin_);
    countRow->addWidget(new QLabel(tr("(0 means not to specify)"), multiGroup));
    countRow->addStretch();
    multiLayout->addWidget(multiConnDisableCheck_);
    multiLayout->addLayout(countRow);
    page->addWidget(multiGroup);

    auto* compatGroup = new QGroupBox(tr("Compatibility"), this);
    auto* compatLayout = new QVBoxLayout(compatGroup);
    oldServerCheck_ = new QCheckBox(tr("Connect to an old server (zyrd 1.2.9 or later on 1.2)"), compatGroup);
    oldServerCheck_->setObjectName(QStringLiteral("connectToOldServer"));
    compatLayout->addWidget(oldServerCheck_);
    compatLayout->addWidget(new QLabel(tr("* This option disables multiple connections on sessions."), compatGroup));
    compatLayout->addWidget(new QLabel(tr("* This option cannot work with WS/WSS protocol."), compatGroup));
    page->addWidget(compatGroup);
    page->addStretch();

    using Self = VeskServerConfigurationMiscellaneousWidget;
    connect(base, &VeskServerConfigurationBaseWidget::wssSelectionToggled, this, &Self::_onWssSelectionToggled);
    connect(base, &VeskServerConfigurationBaseWidget::wsSelectionToggled, this, &Self::_onWsSelectionToggled);
    connect(multiConnDisableCheck_, &QCheckBox::toggled, this, &Self::_multConnDisableCheckBoxOnToggled);
    connect(oldServerCheck_, &QCheckBox::toggled, this, &Self::_connectToOldServer1_2CheckBoxOnToggled);
}

void VeskServerConfigurationMiscellaneousWidget::setup() {
    if (!existing_) {
        return;
    }
    labelEdit_->setText(site_->name());
    noteEdit_->setPlainText(site_->note());
    oldServerCheck_->setChecked(site_->connectToOldServer1_2());
    multiConnDisableCheck_->setChecked(site_->matchesMultiConnConf(VeskEPServerConfiguration::MULTI_CONN_CONF_OFF_));
    multiConnSpin_->setValue(site_->multiConnMcd());
    multiConnDisableCheck_->setEnabled(!oldServerCheck_->isChecked());
    multiConnSpin_->setEnabled(!oldServerCheck_->isChecked() && !multiConnDisableCheck_->isChecked());
}

bool VeskServerConfigurationMiscellaneousWidget::saveButtonOnPressed() {
    site_->setName(labelEdit_->text());
    site_->setNote(noteEdit_->toPlainText());
    site_->setMultiConnConf(multiConnDisableCheck_->isChecked() ? VeskEPServerConfiguration::MULTI_CONN_CONF_OFF_
                                                                : QString());
    site_->setMultiConnMcd(multiConnSpin_->value());
    site_->setConnectToOldServer1_2(oldServerCheck_->isChecked());
    return true;
}

void VeskServerConfigurationMiscellaneousWidget::restoreDefaultsButtonOnPressed() {
    oldServerCheck_->setChecked(false);
}

void VeskServerConfigurationMiscellaneousWidget::_onWssSelectionToggled(bool checked) {
    onWebSocketSelectionToggled(checked);
}

void VeskServerConfigurationMiscellaneousWidget::_onWsSelectionToggled(bool checked) {
    onWebSocketSelectionToggled(checked);
}

void VeskServerConfigurationMiscellaneousWidget::onWebSocketSelectionToggled(bool checked) {
    oldServerCheck_->setEnabled(!checked);
    if (checked) oldServerCheck_->setChecked(false);
}

void VeskServerConfigurationMiscellaneousWidget::_multConnDisableCheckBoxOnToggled(bool checked) {
    multiConnSpin_->setEnabled(!checked);
}

void VeskServerConfigurationMiscellaneousWidget::_connectToOldServer1_2CheckBoxOnToggled(bool checked) {
    emit connectToOldServer1_2Toggled(checked);
    multiConnDisableCheck_->setEnabled(!checked);
    multiConnSpin_->setEnabled(!checked && !multiConnDisableCheck_->isChecked());
}
