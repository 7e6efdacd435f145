#include "client/sites-and-keys/widgets/VeskServerConfigurationDirectoriesWidget.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

VeskServerConfigurationDirectoriesWidget::VeskServerConfigurationDirectoriesWidget(VeskEPServerConfiguration* site,
                                                                                   bool existing, QWidget* parent)
    : VeskWidget(parent), site_(site), existing_(existing) {
    auto* page = new QVBoxLayout(this);
    const QString absoluteHint = tr("Please enter an absolute path.");

    auto* localGroup = new QGroupBox(tr("Local directories"), this);
    auto* localLayout = new QVBoxLayout(localGroup);
    localRememberCheck_ = new QCheckBox(tr("Remember the last used directory"), localGroup);
    localRememberCheck_->setObjectName(QStringLiteral("localRemember"));
    localInitialEdit_ = new VeskLineEdit(localGroup);
    localInitialEdit_->setObjectName(QStringLiteral("localInitial"));
    localInitialEdit_->setToolTip(absoluteHint);
    browseButton_ = new QPushButton(tr("Browse"), localGroup);
    browseButton_->setObjectName(QStringLiteral("browse"));
    auto* localRow = new QHBoxLayout();
    localRow->addWidget(localInitialEdit_, 8);
    localRow->addWidget(browseButton_, 1);
    localRow->addStretch();
    localLayout->addWidget(localRememberCheck_);
    localLayout->addWidget(new QLabel(tr("Initial directory :"), localGroup));
    localLayout->addLayout(localRow);
    page->addWidget(localGroup);

    auto* remoteGroup = new QGroupBox(tr("Remote directories"), this);
    auto* remoteLayout = new QVBoxLayout(remoteGroup);
    remoteCacheCheck_ = new QCheckBox(tr("Cache visited directories"), remoteGroup);
    remoteCacheCheck_->setObjectName(QStringLiteral("remoteCache"));
    remoteRememberCheck_ = new QCheckBox(tr("Remember the last used directory"), remoteGroup);
    remoteRememberCheck_->setObjectName(QStringLiteral("remoteRemember"));
    remoteInitialEdit_ = new VeskLineEdit(remoteGroup);
    remoteInitialEdit_->setObjectName(QStringLiteral("remoteInitial"));
    remoteInitialEdit_->setToolTip(absoluteHint);
    remoteLayout->addWidget(remoteCacheCheck_);
    remoteLayout->addWidget(remoteRememberCheck_);
    remoteLayout->addWidget(new QLabel(tr("Initial directory :"), remoteGroup));
    remoteLayout->addWidget(remoteInitialEdit_);
    page->addWidget(remoteGroup);
    page->addStretch();
}

void VeskServerConfigurationDirectoriesWidget::setup() {
    using Self = VeskServerConfigurationDirectoriesWidget;
    connect(localInitialEdit_, &QLineEdit::textChanged, this, &Self::_localInitialDirEditOnChanged);
    connect(browseButton_, &QPushButton::pressed, this, &Self::_onBrowsePushButtonPressed);
    connect(remoteInitialEdit_, &QLineEdit::textChanged, this, &Self::_remoteInitialDirEditOnChanged);
    localRememberCheck_->setChecked(site_->localRememberLastUsed());
    localInitialEdit_->setText(site_->localInitialDirectory());
    remoteCacheCheck_->setChecked(site_->remoteCacheVisited());
    remoteRememberCheck_->setChecked(site_->remoteRememberLastUsed());
    remoteInitialEdit_->setText(site_->remoteInitialDirectory());
}

bool VeskServerConfigurationDirectoriesWidget::canSave() const {
    const QString local = localInitialEdit_->text();
    const QString remote = remoteInitialEdit_->text();
    const bool localOk = local.isEmpty() || !QFileInfo(local).isRelative();
    const bool remoteOk = remote.isEmpty() || VeskUtility::testAbsolutePathAsInterplatform(QFileInfo(remote));
    return localOk && remoteOk;
}

bool VeskServerConfigurationDirectoriesWidget::saveButtonOnPressed() {
    site_->setLocalRememberLastUsed(localRememberCheck_->isChecked());
    site_->setLocalInitialDirectory(localInitialEdit_->text());
    site_->setRemoteCacheVisited(remoteCacheCheck_->isChecked());
    site_->setRemoteRememberLastUsed(remoteRememberCheck_->isChecked());
    site_->setRemoteInitialDirectory(remoteInitialEdit_->text());
    if (!localRememberCheck_->isChecked()) site_->setLocalLastUsedDirectory(QString());
    if (!remoteRememberCheck_->isChecked()) site_->setRemoteLastUsedDirectory(QString());
    return true;
}

void VeskServerConfigurationDirectoriesWidget::restoreDefaultsButtonOnPressed() {
    localRememberCheck_->setChecked(false);
    localInitialEdit_->clear();
    remoteCacheCheck_->setChecked(true);
    remoteRememberCheck_->setChecked(false);
    remoteInitialEdit_->clear();
}

void VeskServerConfigurationDirectoriesWidget::_localInitialDirEditOnChanged(const QString& text) {
    emit localInitialDirChanged(text);
}

void VeskServerConfigurationDirectoriesWidget::_remoteInitialDirEditOnChanged(const QString& text) {
    emit remoteInitialDirChanged(text);
}

void VeskServerConfigurationDirectoriesWidget::_onBrowsePushButtonPressed() {
    qDebug() << "kob::login::site_conf_memo_wdgt::on_browse_requested ...";
    qDebug() << "_onBrowsePushButtonPressed ...";
    const QString path =
        QFileDialog::getExistingDirectory(this, VeskUtility::formatSyncDialogChooseLocalFolder(),
                                          VeskPersistentUtility::homeLocation(), QFileDialog::ShowDirsOnly);
    qInfo().nospace() << "kob::login::site_conf_memo_wdgt::on_browse_requested file_dlg " << path << ".";
    localInitialEdit_->setText(path);
    qDebug() << "kob::login::site_conf_memo_wdgt::on_browse_requested done.";
}
