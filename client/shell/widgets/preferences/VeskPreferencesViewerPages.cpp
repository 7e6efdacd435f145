// The File Viewer, Sync Folder and Advanced pages of the preferences dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/preferences/VeskPreferencesPageRows.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

using vesk_prefs::named;
using vesk_prefs::rowOf;

namespace {

// A list size: 0 to 99, at least six characters wide.
QSpinBox* countBox(QWidget* page, QWidget* parent, const char* name) {
    // The box belongs to parent, while page serves only to measure the character width.
    auto* box = named(new QSpinBox(parent), name);
    box->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(6, page));
    box->setSingleStep(1);
    // Values outside the range are clamped when set, so a stored 120 shows as 99 and is saved as
    // 99.
    box->setRange(0, 99);
    return box;
}

// Puts the stretch in front of the widget, which pushes it to the right edge. The row has no
// parent yet; the caller must hand it to a layout, which then owns it.
QHBoxLayout* stretchThen(QWidget* widget) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(widget);
    return row;
}

}  // namespace

// Lays out the options in a two-column grid and then fills them from the record. The preferences
// pointer is used unchecked here and on save, so it must be non-null and stay valid while the page
// is in use.
VeskPreferencesFileViewerWidget::VeskPreferencesFileViewerWidget(VeskPreferences* preferences, QWidget* parent,
                                                                 Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Options"), this);
    auto* grid = new QGridLayout(group);
    _maxFavorites = countBox(this, group, "maxFolderFavorites");
    _maxHistories = countBox(this, group, "maxFolderHistories");
    grid->addWidget(new QLabel(VeskUtility::formatPreferencesMaxFolderFavorites(), group), 0, 0);
    grid->addLayout(stretchThen(_maxFavorites), 0, 1);
    grid->addWidget(new QLabel(VeskUtility::formatPreferencesMaxFolderHistories(), group), 1, 0);
    grid->addLayout(stretchThen(_maxHistories), 1, 1);
    grid->addWidget(new QLabel(VeskUtility::formatPreferencesLocalFolderFavoritesAndHistoriesAre(), group), 2, 0);
    _cacheManner = named(new QComboBox(group), "cacheManner");
    // Each entry shows a translated text but carries the record's constant as its data. Loading
    // and saving go by that data, so neither the language nor the order of the entries affects
    // what is stored.
    _cacheManner->addItem(tr("shared among sessions"), VeskPreferences::FAV_HIS_CACHE_MANNER_SHARE_);
    _cacheManner->addItem(tr("created for each session"), VeskPreferences::FAV_HIS_CACHE_MANNER_INDIV_);
    grid->addWidget(_cacheManner, 2, 1);
    _loadSystemInformation =
        named(new QCheckBox(tr("Load system information for file types on local pane"), group), "loadSystemInfo");
    _loadSystemInformation->setToolTip(tr("This option affects the search order on the local pane."));
    _useTrash = named(new QCheckBox(tr("Delete files to the trash (recycle bin) on local pane"), group), "useTrash");
    _showHiddenSystem = named(new QCheckBox(tr("Show hidden files and system files"), group), "showHidden");
    // The check boxes span both columns, so their long texts do not widen the label column.
    grid->addLayout(rowOf({_loadSystemInformation}), 3, 0, 1, 2);
    grid->addLayout(rowOf({_useTrash}), 4, 0, 1, 2);
    grid->addLayout(rowOf({_showHiddenSystem}), 5, 0, 1, 2);
    page->addWidget(group);
    page->addStretch();

    _maxFavorites->setValue(_preferences->fileViewerMaximumFolderFavorites());
    _maxHistories->setValue(_preferences->fileViewerMaximumFolderHistories());
    // findData gives -1 for a stored value that matches neither entry. Index 0, the shared manner,
    // is then selected, and a save writes that choice to the record.
    const int manner = _cacheManner->findData(_preferences->fileViewerLocalFolderFavoritesAndHistoriesCacheManner());
    _cacheManner->setCurrentIndex(manner < 0 ? 0 : manner);
    _loadSystemInformation->setChecked(_preferences->fileViewerLoadSystemInformationForFileTypeOnLocal());
    _useTrash->setChecked(_preferences->fileViewerUseTrashOnLocal());
    _showHiddenSystem->setChecked(_preferences->fileViewerShowHiddenSystemFiles());
}

// Writes each control back to the record and returns true in every case, as there is no input here
// that could be refused.
bool VeskPreferencesFileViewerWidget::saveButtonOnPressed() {
    _preferences->setFileViewerLoadSystemInformationForFileTypeOnLocal(_loadSystemInformation->isChecked());
    // The data of the selected entry is stored, not its visible text.
    _preferences->setFileViewerLocalFolderFavoritesAndHistoriesCacheManner(_cacheManner->currentData().toString());
    _preferences->setFileViewerUseTrashOnLocal(_useTrash->isChecked());
    // One check box drives two settings, so hidden and system files are both switched to the same
    // value by a save. Loading reads them back through a single combined getter.
    _preferences->setFileViewerShowHiddenFiles(_showHiddenSystem->isChecked());
    _preferences->setFileViewerShowSystemFiles(_showHiddenSystem->isChecked());
    _preferences->setFileViewerMaximumFolderFavorites(_maxFavorites->value());
    _preferences->setFileViewerMaximumFolderHistories(_maxHistories->value());
    return true;
}

// Both count boxes come from countBox, so these lists share the 0 to 99 range of the folder lists
// on the File Viewer page.
VeskPreferencesSyncFolderWidget::VeskPreferencesSyncFolderWidget(VeskPreferences* preferences, QWidget* parent,
                                                                 Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Run Histories"), this);
    auto* grid = new QGridLayout(group);
    _maxFavorites = countBox(this, group, "maxRunConfFavorites");
    _maxHistories = countBox(this, group, "maxRunConfHistories");
    // Builds a line with the label at the left and the box at the right. The label needs the group
    // as its parent, and the returned layout is owned by the grid once it has been added.
    auto row = [group](const QString& text, QSpinBox* box) {
        auto* line = new QHBoxLayout();
        line->addWidget(new QLabel(text, group));
        line->addStretch();
        line->addWidget(box);
        return line;
    };
    grid->addLayout(row(tr("Maximum favorites:"), _maxFavorites), 1, 0);
    grid->addLayout(row(tr("Maximum histories:"), _maxHistories), 2, 0);
    page->addWidget(group);
    page->addStretch();
    _maxFavorites->setValue(_preferences->syncFolderMaximumRunConfFavorites());
    _maxHistories->setValue(_preferences->syncFolderMaximumRunConfHistories());
}

// The spin boxes already keep both numbers in range, so they are stored without a further check.
bool VeskPreferencesSyncFolderWidget::saveButtonOnPressed() {
    _preferences->setSyncFolderMaximumRunConfFavorites(_maxFavorites->value());
    _preferences->setSyncFolderMaximumRunConfHistories(_maxHistories->value());
    return true;
}

// Values are loaded in two ways. The note's visibility and the log controls are set while they are
// built, before any slot is connected; the remaining boxes are set at the end, after the
// connections. A new control that depends on another must therefore either set its own starting
// state or be filled after its connection is made.
VeskPreferencesAdvancedWidget::VeskPreferencesAdvancedWidget(VeskPreferences* preferences, QWidget* parent,
                                                             Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);

    auto* kelv = new QGroupBox(tr("Kelv options"), this);
    auto* kelvBox = new QVBoxLayout(kelv);
    _mss = named(new QCheckBox(tr("Enable specifying MSS bytes"), kelv), "mss");
    _buffer = named(new QCheckBox(tr("Enable specifying sending/receiving buffer size"), kelv), "buffer");
    kelvBox->addLayout(rowOf({_mss}));
    kelvBox->addLayout(rowOf({_buffer}));
    page->addWidget(kelv);

    auto* view = new QGroupBox(tr("File view"), this);
    auto* viewBox = new QVBoxLayout(view);
    _striped = named(new QCheckBox(tr("Striped session view (experimental)"), view), "striped");
    _win32Owners = named(new QCheckBox(tr("Show Windows owner names of files on remote pane"), view), "win32Owners");
    _noResolve = named(
        new QCheckBox(tr("Don't resolve Linux symbolic links during listing files on remote pane"), view), "noResolve");
    _noResolve->setToolTip(tr("Please use this option if you have slow listing due to many symbolic links."));
    _noResolveNote =
        named(new QLabel(tr("All links to directories will be displayed as links to files at first."), view),
              "noResolveNote");
    // Set directly because the check box starts unticked: with a stored false, setChecked would
    // emit no toggled signal and the note would stay visible.
    _noResolveNote->setVisible(_preferences->advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote());
    viewBox->addLayout(rowOf({_striped}));
    viewBox->addLayout(rowOf({_win32Owners}));
    viewBox->addLayout(rowOf({_noResolve}));
    viewBox->addLayout(rowOf({_noResolveNote}, VeskWidgetUtility::pixelsForCharacters(2, this)));
    page->addWidget(view);

    auto* cooperation = new QGroupBox(tr("Cooperation log with external program"), this);
    auto* grid = new QGridLayout(cooperation);
    // Spare width is shared 1 to 4 to 3, so of 800 spare pixels the columns get about 100, 400 and
    // 300. Column 0 is empty in the second row, which indents the days setting below its check
    // box.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 3);
    _cooperationLog = named(new QCheckBox(tr("Enable logging about cooperation with external programs"), cooperation),
                            "cooperationLog");
    // This runs before the toggled signal is connected, so the slot does not see it. That is why
    // the enabled state of the days box is set by hand further down.
    _cooperationLog->setChecked(_preferences->externalCooperationLog());
    grid->addWidget(_cooperationLog, 0, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Keep logs up to"), cooperation), 1, 1);
    _keepDays = named(new QSpinBox(cooperation), "keepDays");
    _keepDays->setSingleStep(1);
    // At least one day is required and 30 is the most. A stored 0 would show as 1 and a stored 45
    // as 30, and a save would write the clamped number.
    _keepDays->setRange(1, 30);
    _keepDays->setValue(_preferences->externalCooperationLogKeepDays());
    // The days can be edited only while logging is on; the slot keeps this rule once the user
    // toggles the box.
    _keepDays->setEnabled(_preferences->externalCooperationLog());
    grid->addLayout(rowOf({_keepDays, new QLabel(tr("days"), cooperation)}), 1, 2);
    page->addWidget(cooperation);

    auto* statistics = new QGroupBox(tr("Transport statistics"), this);
    auto* statisticsBox = new QVBoxLayout(statistics);
    _transportStat = named(new QCheckBox(tr("Record transport statistics"), statistics), "transportStat");
    statisticsBox->addLayout(rowOf({_transportStat}));
    statisticsBox->addLayout(rowOf({new QLabel(
        tr("Please see the protocol info. after connected about where the statistics will be saved."), statistics)}));
    page->addWidget(statistics);
    page->addStretch();

    // Connected before setChecked below, so a stored true also passes through the slot, which sets
    // the note to the visibility it already has.
    connect(_noResolve, &QCheckBox::toggled, this,
            &VeskPreferencesAdvancedWidget::_fileViewNoResolveLinuxSymlinksDuringListFilesOnRemoteCheckBoxOnToggled);
    connect(_cooperationLog, &QCheckBox::toggled, this,
            &VeskPreferencesAdvancedWidget::_externalCooperationLogEnableCheckBoxOnToggled);
    _mss->setChecked(_preferences->advancedKelvOptionsEnableMssConf());
    _buffer->setChecked(_preferences->advancedKelvOptionsEnableBufferConf());
    _striped->setChecked(_preferences->advancedFileViewStriptedSessionView());
    _win32Owners->setChecked(_preferences->advancedFileViewShowWin32FileOwnerNamesOnRemote());
    _noResolve->setChecked(_preferences->advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote());
    _transportStat->setChecked(_preferences->advancedRecordTransportStat());
}

// Stores every control of the page and returns true in every case. The values go to the record
// only here; toggling a box before that changes nothing but the page itself.
bool VeskPreferencesAdvancedWidget::saveButtonOnPressed() {
    _preferences->setAdvancedKelvOptionsEnableMssConf(_mss->isChecked());
    _preferences->setAdvancedKelvOptionsEnableBufferConf(_buffer->isChecked());
    _preferences->setAdvancedFileViewStriptedSessionView(_striped->isChecked());
    _preferences->setAdvancedFileViewShowWin32FileOwnerNamesOnRemote(_win32Owners->isChecked());
    _preferences->setAdvancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote(_noResolve->isChecked());
    _preferences->setAdvancedRecordTransportStat(_transportStat->isChecked());
    _preferences->setExternalCooperationLog(_cooperationLog->isChecked());
    // The number of days is stored even when logging is off, so the earlier choice is still there
    // when logging is enabled again.
    _preferences->setExternalCooperationLogKeepDays(_keepDays->value());
    return true;
}

// Runs for clicks and for changes made by setChecked alike, so the note follows the box however it
// was changed.
void VeskPreferencesAdvancedWidget::_fileViewNoResolveLinuxSymlinksDuringListFilesOnRemoteCheckBoxOnToggled(
    bool checked) {
    _noResolveNote->setVisible(checked);
}

// Only the enabled state follows the check box. The number stays in the disabled box and is still
// read by a save.
void VeskPreferencesAdvancedWidget::_externalCooperationLogEnableCheckBoxOnToggled(bool checked) {
    _keepDays->setEnabled(checked);
}
