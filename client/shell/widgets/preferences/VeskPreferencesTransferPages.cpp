// The Transfer Control and File Copy pages of the preferences dialog.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/preferences/VeskPreferencesPageRows.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/preferences/VeskPreferencesSpeedLimitModel.h"
#include "client/shell/widgets/VeskTableView.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

using vesk_prefs::named;
using vesk_prefs::rowOf;

// Builds all widgets first, then fills them from the record, and sizes the table last because its
// measurements depend on the loaded rows. The preferences pointer is used unchecked here and again
// on save, so it must be non-null and stay alive as long as the page is in use.
VeskPreferencesTransferWidget::VeskPreferencesTransferWidget(VeskPreferences* preferences, QWidget* parent,
                                                             Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);

    auto* runGroup = new QGroupBox(tr("Run limit"), this);
    auto* runGrid = new QGridLayout(runGroup);
    runGrid->addWidget(new QLabel(tr("Maximum transfers at the same time:"), runGroup), 0, 0);
    _concurrentLimit = named(new QSpinBox(runGroup), "concurrentLimit");
    _concurrentLimit->setSingleStep(1);
    // The spin box clamps whatever it is given to this range. A stored value of 150 would show as
    // 99, and the next save would write 99 back; 0 stays allowed because it stands for no limit.
    _concurrentLimit->setRange(0, 99);
    runGrid->addLayout(rowOf({_concurrentLimit, new QLabel(tr("(0 for unlimited)"), runGroup)}), 0, 1);
    page->addWidget(runGroup);

    auto* speedGroup = new QGroupBox(tr("Speed limit"), this);
    auto* speedGrid = new QGridLayout(speedGroup);
    speedGrid->addWidget(new QLabel(tr("Initial limit:"), speedGroup), 0, 0);
    _initialLimit = named(new VeskLineEdit(speedGroup), "initialLimit");
    _initialLimit->setMaximumWidth(VeskWidgetUtility::pixelsForCharacters(10, this));
    // An empty field means no limit, and the placeholder says so without putting any text in the
    // field that a save would read.
    _initialLimit->setPlaceholderText(tr("Unlimited"));
    speedGrid->addLayout(rowOf({_initialLimit, new QLabel(QStringLiteral("B/s"), speedGroup)}), 0, 1);
    speedGrid->addWidget(new QLabel(tr("Limits displayed:"), speedGroup), 1, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* presets = new QVBoxLayout();
    _adderLimit = named(new VeskLineEdit(speedGroup), "adderLimit");
    _adderLimit->setMaximumWidth(VeskWidgetUtility::pixelsForCharacters(20, this));
    _adderLimit->setPlaceholderText(QStringLiteral("e.g. 1G, 200M"));
    auto* adder = named(new QPushButton(tr("Add"), speedGroup), "adderButton");
    presets->addLayout(rowOf({_adderLimit, new QLabel(QStringLiteral("B/s"), speedGroup), adder}));
    _presetTable = named(new VeskTableView(speedGroup), "presetTable");
    // The model receives the table as well as being set on it, because it places its delete
    // buttons in the table's cells itself.
    _presetModel = new VeskPreferencesSpeedLimitModel(_presetTable, this);
    // The model has to be attached before load runs: a view ignores setIndexWidget for an index of
    // a model it does not show, so the delete buttons would not appear.
    _presetTable->setModel(_presetModel);
    _presetTable->setShowGrid(false);
    _presetTable->verticalHeader()->hide();
    _presetTable->horizontalHeader()->hide();
    _presetTable->setSelectionMode(QAbstractItemView::SingleSelection);
    _presetTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* tableRow = new QHBoxLayout();
    tableRow->addWidget(_presetTable);
    // The stretch takes the spare width, so the table stays at the left.
    tableRow->addStretch();
    presets->addLayout(tableRow);
    speedGrid->addLayout(presets, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    page->addWidget(speedGroup);
    page->addStretch();

    _concurrentLimit->setValue(_preferences->transferControlConcurrentLimit());
    // When nothing is stored the field is left untouched and keeps showing its placeholder.
    if (!_preferences->transferControlSpeedLimit().isEmpty()) {
        _initialLimit->setText(_preferences->transferControlSpeedLimit());
    }
    _presetModel->load(_preferences);
    // Column 0 gets a fixed width of 16 characters, while column 1 and the row heights are
    // measured from their contents, which exist only after the load above.
    _presetTable->setColumnWidth(0, VeskWidgetUtility::pixelsForCharacters(16, _presetTable));
    _presetTable->resizeColumnToContents(1);
    _presetTable->resizeRowsToContents();
    // The table may grow no wider than its two columns plus 20 pixels. With columns of 130 and 30
    // pixels the maximum is 180.
    _presetTable->setMaximumWidth(_presetTable->columnWidth(0) + _presetTable->columnWidth(1) + 20);
    // A longer preset list scrolls inside the table instead of stretching the page.
    _presetTable->setMaximumHeight(120);
    // The pressed signal fires when the mouse button goes down, so the preset is added before the
    // button is released.
    connect(adder, &QPushButton::pressed, this, &VeskPreferencesTransferWidget::_adderButtonOnPressed);
}

// Writes the page to the record and returns true in every case; an unusable initial limit is
// replaced by an empty one instead of stopping the save.
bool VeskPreferencesTransferWidget::saveButtonOnPressed() {
    _preferences->setTransferControlConcurrentLimit(_concurrentLimit->value());
    const QString limit = _initialLimit->text();
    // The text is stored as typed, not as the parsed number, and only if it parses to more than 0.
    // So 200M is kept as 200M, while a text that yields 0 is stored as an empty string, which the
    // constructor shows as Unlimited.
    if (!limit.isEmpty() && VeskUtility::fromFormattedDataSize(limit, true) > 0) {
        _preferences->setTransferControlSpeedLimit(limit);
    } else {
        _preferences->setTransferControlSpeedLimit(QString());
    }
    // Presets added or deleted on the page reach the record only here, so leaving without saving
    // drops them.
    _presetModel->save(_preferences);
    return true;
}

// An empty field is ignored before the model is asked. The result of add is not used, and the
// typed text stays in the field whether or not a row was added.
void VeskPreferencesTransferWidget::_adderButtonOnPressed() {
    const QString text = _adderLimit->text();
    if (text.isEmpty()) return;
    _presetModel->add(text);
}

// Creates the controls, connects the temporary-file check box, and only then loads the stored
// values, so that loading a ticked box also updates the fields that depend on it.
VeskPreferencesFileCopyWidget::VeskPreferencesFileCopyWidget(VeskPreferences* preferences, QWidget* parent,
                                                             Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);

    auto* options = new QGroupBox(tr("Options"), this);
    auto* grid = new QGridLayout(options);
    _overwrite = named(new QCheckBox(tr("Overwriting files without confirmation"), options), "overwrite");
    _copySymlink = named(new QCheckBox(tr("Copy symbolic links to files as referent"), options), "copySymlink");
    _copySymlink->setToolTip(tr("Also follow symbolic links to directories."));
    _useTemporaryFile =
        named(new QCheckBox(tr("Use a temporary file each file transfer"), options), "useTemporaryFile");
    _partialDirLabel = new QLabel(tr("Keep partial files on sub-directory:"), options);
    _partialDir = named(new VeskLineEdit(options), "partialDir");
    // The field and its note start disabled to match a check box that starts unticked. If the
    // stored setting is off, setChecked changes nothing, no signal comes, and this initial state
    // is what remains.
    _partialDir->setEnabled(false);
    _partialDir->setPlaceholderText(tr("e.g. .partial"));
    _partialDir->setToolTip(
        tr("This should be a relative path that maybe transfer files and directories do not include."));
    _partialDirNote =
        named(new QLabel(tr("The empty value disables resume of partial files on using temp files."), options),
              "partialDirNote");
    _partialDirNote->setEnabled(false);
    grid->addLayout(rowOf({_overwrite}), 0, 0, 1, 2);
    grid->addLayout(rowOf({_copySymlink}), 1, 0, 1, 2);
    grid->addLayout(rowOf({_useTemporaryFile}), 2, 0, 1, 2);
    grid->addLayout(rowOf({_partialDirLabel, _partialDir}, 16), 3, 0, 1, 2);
    grid->addLayout(rowOf({_partialDirNote}, 16), 4, 0, 1, 2);
    page->addWidget(options);

    auto* filters = new QGroupBox(tr("File filters"), this);
    auto* fgrid = new QGridLayout(filters);
    const Qt::Alignment cell = Qt::AlignLeft | Qt::AlignTop;
    // Makes one filter editor. All four share the same parent, width and height, so a change here
    // alters them together.
    auto field = [filters](const char* name, const QString& placeholder) {
        auto* edit = named(new VeskTextEdit(filters), name);
        // Pasted text loses its formatting, in line with the save, which reads the editors as
        // plain text.
        edit->setAcceptRichText(false);
        edit->setPlaceholderText(placeholder);
        edit->setMaximumWidth(VeskWidgetUtility::pixelsForCharacters(32, edit));
        edit->setMaximumHeight(64);
        return edit;
    };
    _includeFiles = field("includeFiles", QStringLiteral("e.g.\n*.txt\n*.jpg"));
    _excludeFiles = field("excludeFiles", QStringLiteral("e.g.\n*.zip\n*.tar.gz"));
    _includeDirs = field("includeDirs", QStringLiteral("e.g.\n.backup"));
    _excludeDirs = field("excludeDirs", QStringLiteral("e.g.\n.ssh\n.zyr"));
    fgrid->addWidget(new QLabel(tr("Include files:"), filters), 0, 0, cell);
    fgrid->addWidget(new QLabel(tr("Exclude files:"), filters), 0, 1, cell);
    fgrid->addWidget(_includeFiles, 1, 0, cell);
    fgrid->addWidget(_excludeFiles, 1, 1, cell);
    fgrid->addWidget(new QLabel(tr("Include directories:"), filters), 2, 0, cell);
    fgrid->addWidget(new QLabel(tr("Exclude directories:"), filters), 2, 1, cell);
    fgrid->addWidget(_includeDirs, 3, 0, cell);
    fgrid->addWidget(_excludeDirs, 3, 1, cell);
    // The box is worded as the opposite of the stored setting, so it is negated on load and again
    // on save. A stored skip of true shows an unticked box, and ticking it stores false. Both
    // negations must stay in step.
    _dontSkipZyrFile =
        named(new QCheckBox(tr("Don't skip files such as .zyr.out or _zyr.out"), filters), "dontSkipZyrFile");
    fgrid->addWidget(_dontSkipZyrFile, 4, 0, 1, 2, Qt::AlignLeft);
    page->addWidget(filters);
    page->addStretch();

    // Connected before the values are set: a stored true then runs the slot through setChecked and
    // enables the sub-directory field.
    connect(_useTemporaryFile, &QCheckBox::stateChanged, this,
            &VeskPreferencesFileCopyWidget::_copyControlUseTemporaryFileOnStateChanged);
    _includeFiles->setPlainText(_preferences->transferControlFilterIncludeFiles());
    _excludeFiles->setPlainText(_preferences->transferControlFilterExcludeFiles());
    _includeDirs->setPlainText(_preferences->transferControlFilterIncludeDirs());
    _excludeDirs->setPlainText(_preferences->transferControlFilterExcludeDirs());
    _dontSkipZyrFile->setChecked(!_preferences->transferControlSkipZyrFile());
    _overwrite->setChecked(_preferences->transferControlOverwriteFileWithoutConfirmation());
    _copySymlink->setChecked(_preferences->transferControlCopySymlink());
    _useTemporaryFile->setChecked(_preferences->transferControlUseTemporaryFile());
    // The directory is filled in even when the field is disabled, so the stored name stays visible
    // and survives a save.
    _partialDir->setText(_preferences->transferControlPartialFileDir());
}

// Copies every control to the record without checking any text, and returns true in every case.
// The sub-directory is written even when temporary files are off, so switching the option off does
// not lose the name.
bool VeskPreferencesFileCopyWidget::saveButtonOnPressed() {
    _preferences->setTransferControlOverwriteFileWithoutConfirmation(_overwrite->isChecked());
    _preferences->setTransferControlCopySymlink(_copySymlink->isChecked());
    _preferences->setTransferControlUseTemporaryFile(_useTemporaryFile->isChecked());
    _preferences->setTransferControlPartialFileDir(_partialDir->text());
    // Each filter is stored as one string with its line breaks kept, just as it was typed.
    _preferences->setTransferControlFilterIncludeFiles(_includeFiles->toPlainText());
    _preferences->setTransferControlFilterExcludeFiles(_excludeFiles->toPlainText());
    _preferences->setTransferControlFilterIncludeDirs(_includeDirs->toPlainText());
    _preferences->setTransferControlFilterExcludeDirs(_excludeDirs->toPlainText());
    _preferences->setTransferControlSkipZyrFile(!_dontSkipZyrFile->isChecked());
    return true;
}

// The state argument is ignored and the check box is read instead. Only the enabled state changes;
// the directory text is kept, so ticking the box again brings it back into use.
void VeskPreferencesFileCopyWidget::_copyControlUseTemporaryFileOnStateChanged(int) {
    const bool on = _useTemporaryFile->isChecked();
    _partialDir->setEnabled(on);
    _partialDirNote->setEnabled(on);
}
