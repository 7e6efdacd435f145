/*
 * Builds three groups of check boxes and text fields and carries values between them and a run
 * configuration. The constructor creates the controls; setup() then wires them and applies the
 * defaults, so the page is ready for use only after setup(). When the bookmark page asks for a
 * load, the page first falls back to its defaults, then takes over the configuration's values and
 * answers with runConfigurationLoaded(). The widgets themselves hold the settings: the getters
 * read them afresh at each call.
 */
#include "client/sync-dialog/VeskSyncOptionsWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"

namespace {

QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent, QVBoxLayout* layout) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}

// An indented row: its label, its field, then a stretch.
VeskLineEdit* subRow(const QString& label, const char* name, const QString& placeholder, const QString& toolTip,
                     QWidget* parent, QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addSpacing(16);
    row->addWidget(new QLabel(label, parent));
    auto* edit = new VeskLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setToolTip(toolTip);
    // Starts disabled because its check box starts unchecked. toggled() fires only on a change, so
    // resetting a box that is already unchecked would not disable the field.
    edit->setEnabled(false);
    row->addWidget(edit);
    row->addStretch();
    layout->addLayout(row);
    return edit;
}

// Hands back two things: the box as the result, for the outer layout, and through the reference
// the box's own new layout, into which the caller puts its rows.
QGroupBox* group(const QString& title, QWidget* parent, QVBoxLayout*& layout) {
    auto* box = new QGroupBox(title, parent);
    box->setMinimumWidth(400);
    layout = new QVBoxLayout(box);
    return box;
}

}  // namespace

VeskSyncOptionsWidget::VeskSyncOptionsWidget(VeskSessionWidget* sessionWidget, QWidget* parent)
    : VeskWidget(parent), _sessionWidget(sessionWidget) {
    auto* layout = new QVBoxLayout(this);
    QVBoxLayout* inner = nullptr;

    layout->addWidget(group(tr("File Transfer Control"), this, inner));
    // inner was set by the group() call above. The layout is installed on its box, so
    // parentWidget() gives that box, which becomes the parent of the controls inside it.
    QWidget* box = inner->parentWidget();
    _partialResuming = checkBox(tr("Resume partially transferred files"), "partialResuming", box, inner);
    _partialDir = subRow(tr("Keep partial files on sub-directory:"), "partialDir", QStringLiteral("e.g. .partial "),
                         tr("In-place resuming will be performed without this option."), box, inner);
    _useChecksum = checkBox(tr("Use checksum instead of checking identification of modification time and size"),
                            "useChecksum", box, inner);
    _deleteFiles =
        checkBox(tr("Delete files at destination which do not exist at source"), "hasDeleteFiles", box, inner);
    inner->addStretch();

    layout->addWidget(group(tr("File Timestamp Preservation"), this, inner));
    box = inner->parentWidget();
    _preserveTimes = checkBox(tr("Preserve modification time"), "preserveTimes", box, inner);
    _omitDirTimes = checkBox(tr("Omit preservation of modification time for directories"), "omitDirTimes", box, inner);
    _omitLinkTimes =
        checkBox(tr("Omit preservation of modification time for symbolic links"), "omitLinkTimes", box, inner);

    layout->addWidget(group(tr("Backup"), this, inner));
    box = inner->parentWidget();
    _useBackup = checkBox(tr("Make backups"), "useBackup", box, inner);
    _backupDir =
        subRow(tr("To directory :"), "backupDir", QStringLiteral("e.g. .backup, .backup_20230320"),
               tr("If you do not specify any suffix, files will be backed up in their original names."), box, inner);
    _backupSuffix = subRow(tr("Suffix of filenames :"), "backupSuffix", QStringLiteral("e.g. ._bk_, ._bk_20230320"),
                           tr("Default is '~' without specifying any suffix."), box, inner);
    layout->addStretch();
}

VeskSyncOptionsWidget::~VeskSyncOptionsWidget() = default;

void VeskSyncOptionsWidget::setup(VeskSynchronizationBookmarkWidget* bookmarkWidget) {
    // Null is accepted: the page then works without loading stored configurations.
    if (bookmarkWidget != nullptr) {
        connect(bookmarkWidget, &VeskSynchronizationBookmarkWidget::loadRunConfigurationRequested, this,
                &VeskSyncOptionsWidget::_onLoadRunConfigurationRequested);
    }
    connect(_partialResuming, &QCheckBox::toggled, this,
            &VeskSyncOptionsWidget::_usePartialFileResumingCheckBoxOnToggled);
    connect(_useBackup, &QCheckBox::toggled, this, &VeskSyncOptionsWidget::_useBackupCheckBoxOnToggled);
    // Runs after the connections, so that a box changed here also switches the fields that depend
    // on it.
    _resetRunConfiguration();
}

bool VeskSyncOptionsWidget::partialResuming() const {
    return _partialResuming->isChecked();
}
QString VeskSyncOptionsWidget::partialDir() const {
    // Returns the text even when the box is off: unchecking disables the field but does not clear
    // it. Whether the text counts is told by partialResuming().
    return _partialDir->text();
}
bool VeskSyncOptionsWidget::useChecksum() const {
    return _useChecksum->isChecked();
}
bool VeskSyncOptionsWidget::hasDeleteFiles() const {
    return _deleteFiles->isChecked();
}
bool VeskSyncOptionsWidget::preserveModificationTimestamp() const {
    return _preserveTimes->isChecked();
}
bool VeskSyncOptionsWidget::omitDirModificationTimesampPreservation() const {
    return _omitDirTimes->isChecked();
}
bool VeskSyncOptionsWidget::omitLinkModificationTimesampPreservation() const {
    return _omitLinkTimes->isChecked();
}
bool VeskSyncOptionsWidget::useBackup() const {
    return _useBackup->isChecked();
}
QString VeskSyncOptionsWidget::backupDir() const {
    // As with partialDir(), text typed before the box was unchecked is still returned, here and in
    // backupSuffix().
    return _backupDir->text();
}
QString VeskSyncOptionsWidget::backupSuffix() const {
    return _backupSuffix->text();
}

void VeskSyncOptionsWidget::_usePartialFileResumingCheckBoxOnToggled(bool checked) {
    // Reached from setChecked() in a reset or a load as well as from a click, so the field follows
    // the box there too.
    _partialDir->setEnabled(checked);
}

void VeskSyncOptionsWidget::_useBackupCheckBoxOnToggled(bool checked) {
    _backupDir->setEnabled(checked);
    _backupSuffix->setEnabled(checked);
}

void VeskSyncOptionsWidget::_onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration) {
    // The reset has to come first: loading leaves the text fields alone when their box is off, so
    // without it the texts of the configuration loaded before would stay in them.
    _resetRunConfiguration();
    _loadRunConfiguration(configuration);
}

void VeskSyncOptionsWidget::_resetRunConfiguration() {
    _partialResuming->setChecked(false);
    _partialDir->clear();
    _useChecksum->setChecked(false);
    _deleteFiles->setChecked(false);
    // The one box that is on by default.
    _preserveTimes->setChecked(true);
    _omitDirTimes->setChecked(false);
    _omitLinkTimes->setChecked(false);
    _useBackup->setChecked(false);
    _backupDir->clear();
    _backupSuffix->clear();
}

void VeskSyncOptionsWidget::_loadRunConfiguration(const VeskSynchronizationRunConfiguration& c) {
    _partialResuming->setChecked(c.partialResuming());
    // A directory stored in a configuration with resuming off is not shown; the field stays empty
    // from the reset.
    if (c.partialResuming()) _partialDir->setText(c.partialDir());
    _useChecksum->setChecked(c.useChecksum());
    _deleteFiles->setChecked(c.hasDeleteFiles());
    _preserveTimes->setChecked(c.preserveModificationTimestamp());
    _omitDirTimes->setChecked(c.omitDirModificationTimesampPreservation());
    _omitLinkTimes->setChecked(c.omitLinkModificationTimesampPreservation());
    _useBackup->setChecked(c.useBackup());
    if (c.useBackup()) {
        _backupDir->setText(c.backupDir());
        _backupSuffix->setText(c.backupSuffix());
    }
    // The bookmark page waits for this signal from each of the three settings pages. Without it
    // the load would stay open there, and further loads would be refused.
    emit runConfigurationLoaded();
}
