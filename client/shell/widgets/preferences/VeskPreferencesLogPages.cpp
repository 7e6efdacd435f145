// The Logging and Languages pages of the preferences dialog: settings the
// client applies when it starts, which is what their notes say.
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "client/shell/VeskLocale.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/preferences/VeskPreferencesPageRows.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

using vesk_prefs::named;
using vesk_prefs::rowOf;

namespace {

// The record holds the rolling size in bytes and the spin box shows it in Mbytes. The 64-bit type
// matters: the largest spin box value times this factor is far beyond an int.
constexpr qint64 kMebibyte = 1048576;

// Gives only the text for a label; the page neither opens nor creates the file.
QString logFilePath(const char* name) {
    return VeskPersistentUtility::appLocalDataLocation() + QLatin1Char('/') + QString::fromLatin1(name);
}

}  // namespace

// Works in three steps whose order matters: build the controls in their "everything off" state,
// connect the slots, then load the record. Loading after connecting lets the slots enable the
// dependent controls. A value that equals the control's initial one emits no signal, which is why
// the controls must already start out right for that case.
VeskPreferencesLogWidget::VeskPreferencesLogWidget(VeskPreferences* preferences, QWidget* parent, Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    const QString applied = tr("This change will be applied on the next start.");
    auto* page = new QVBoxLayout(this);

    auto* message = new QGroupBox(tr("Message options"), this);
    auto* messageBox = new QVBoxLayout(message);
    _logLevel = named(new QComboBox(message), "logLevel");
    // The second argument is the value kept in the record; the first is only the translated text,
    // so the stored level does not depend on the language.
    _logLevel->addItem(tr("Normal"), QStringLiteral("normal"));
    _logLevel->addItem(tr("Debug"), QStringLiteral("debug"));
    auto* levelRow = new QHBoxLayout();
    levelRow->addWidget(new QLabel(tr("Log level:"), message));
    levelRow->addStretch();
    levelRow->addWidget(_logLevel);
    messageBox->addLayout(levelRow);
    _messageNote = named(new QLabel(applied, message), "messageNote");
    _messageNote->hide();
    messageBox->addWidget(_messageNote);
    page->addWidget(message);

    auto* output = new QGroupBox(tr("Output options"), this);
    auto* outputBox = new QVBoxLayout(output);
    _appLog = named(new QCheckBox(tr("Write application log messages to a file"), output), "appLog");
    _appLogPath = named(new QLabel(logFilePath("Morvex Selune dialog.log"), output), "appLogPath");
    _appLogPath->setEnabled(false);
    _sessLog = named(new QCheckBox(tr("Write session log messages to a file"), output), "sessLog");
    _sessLogPath = named(new QLabel(logFilePath("zyr.log"), output), "sessLogPath");
    _sessLogPath->setEnabled(false);
    _rotate = named(new QCheckBox(tr("Rotate logs in the following condition"), output), "rotate");
    _rotate->setEnabled(false);
    _rotateSize = named(new QSpinBox(output), "rotateSize");
    _rotateSize->setEnabled(false);
    _rotateSize->setSingleStep(10);
    // Raises the initial value from 0 to 1 as well; no slot is connected yet, so nothing reacts to
    // it.
    _rotateSize->setRange(1, std::numeric_limits<int>::max());
    _rotateBackups = named(new QSpinBox(output), "rotateBackups");
    _rotateBackups->setEnabled(false);
    _rotateBackups->setSingleStep(1);
    _rotateBackups->setRange(1, std::numeric_limits<int>::max());
    outputBox->addLayout(rowOf({_appLog}));
    outputBox->addLayout(rowOf({_appLogPath}, 16));
    outputBox->addLayout(rowOf({_sessLog}));
    outputBox->addLayout(rowOf({_sessLogPath}, 16));
    outputBox->addLayout(rowOf({_rotate}));
    outputBox->addLayout(
        rowOf({new QLabel(tr("log file's size reached "), output), _rotateSize, new QLabel(tr("Mbytes"), output)}, 16));
    outputBox->addLayout(
        rowOf({new QLabel(tr("keep backups up to "), output), _rotateBackups, new QLabel(tr("files"), output)}, 16));
    _outputNote = named(new QLabel(applied, output), "outputNote");
    _outputNote->hide();
    outputBox->addWidget(_outputNote);
    page->addWidget(output);
    page->addStretch();

    connect(_logLevel, &QComboBox::currentIndexChanged, this,
            &VeskPreferencesLogWidget::_messageOptionsLogLevelComboBoxOnCurrentIndexChanged);
    connect(_appLog, &QCheckBox::toggled, this, &VeskPreferencesLogWidget::_outputOptionsWriteAppLogCheckBoxOnToggled);
    connect(_sessLog, &QCheckBox::toggled, this,
            &VeskPreferencesLogWidget::_outputOptionsWriteSessLogCheckBoxOnToggled);
    connect(_rotate, &QCheckBox::toggled, this, &VeskPreferencesLogWidget::_outputOptionsRotateLogsCheckBoxOnToggled);
    connect(_rotateSize, &QSpinBox::valueChanged, this,
            &VeskPreferencesLogWidget::_outputOptionsRotateSizeSpinBoxOnValueChanged);
    connect(_rotateBackups, &QSpinBox::valueChanged, this,
            &VeskPreferencesLogWidget::_outputOptionsRotateBackupsSpinBoxOnValueChanged);

    // A stored level that is not in the list gives -1, which leaves the box without a selection.
    _logLevel->setCurrentIndex(_logLevel->findData(_preferences->logLevel()));
    // From here on, each call that changes a control runs its slot, which may show the note while
    // the page is only half loaded. The last change compares the finished page and hides the note
    // again if it matches the record.
    _appLog->setChecked(_preferences->applicationLog());
    _sessLog->setChecked(_preferences->sessionLog());
    _rotate->setChecked(_preferences->logRolling());
    // A size beyond the spin box's range shows as its largest value.
    _rotateSize->setValue(
        int(std::min<qint64>(_preferences->logRollingFileSize() / kMebibyte, std::numeric_limits<int>::max())));
    _rotateBackups->setValue(_preferences->logRollingBackups());
}

// Writes into the dialog's copy of the record; the file is written by the dialog once every page
// has agreed. This page has nothing to refuse, so the result is always true.
bool VeskPreferencesLogWidget::saveButtonOnPressed() {
    // Without a selection a null string is stored rather than a level.
    _preferences->setLogLevel(_logLevel->currentIndex() < 0 ? QString() : _logLevel->currentData().toString());
    _preferences->setApplicationLog(_appLog->isChecked());
    _preferences->setSessionLog(_sessLog->isChecked());
    _preferences->setLogRolling(_rotate->isChecked());
    // Widened before the multiplication: 2048 Mbytes is 2147483648 bytes, one more than a 32-bit
    // int can hold.
    _preferences->setLogRollingFileSize(qint64(_rotateSize->value()) * kMebibyte);
    _preferences->setLogRollingBackups(_rotateBackups->value());
    return true;
}

// The record stays untouched until the save, so this compares the controls with the settings the
// dialog was opened with. For a stored 10485760 bytes, 20 in the spin box gives 20971520 and
// counts as a change.
bool VeskPreferencesLogWidget::_outputOptionsChanged() const {
    return _appLog->isChecked() != _preferences->applicationLog() ||
           _sessLog->isChecked() != _preferences->sessionLog() || _rotate->isChecked() != _preferences->logRolling() ||
           qint64(_rotateSize->value()) * kMebibyte != _preferences->logRollingFileSize() ||
           _rotateBackups->value() != _preferences->logRollingBackups();
}

// The argument tells whether at least one of the two logs is written. The rotate box must be
// updated first, because its enabled state is read back on the next line to decide about the spin
// boxes.
void VeskPreferencesLogWidget::_updateRotation(bool logging) {
    _rotate->setEnabled(logging);
    const bool sizes = _rotate->isEnabled() && _rotate->isChecked();
    _rotateSize->setEnabled(sizes);
    _rotateBackups->setEnabled(sizes);
    _updateOutputNote();
}

// Evaluated afresh each time, so putting a control back to its stored value hides the note again.
void VeskPreferencesLogWidget::_updateOutputNote() {
    _outputNote->setVisible(_outputOptionsChanged());
}

void VeskPreferencesLogWidget::_messageOptionsLogLevelComboBoxOnCurrentIndexChanged(int index) {
    // With an unknown stored level and no selection both sides are -1, and the note stays hidden.
    _messageNote->setVisible(index != _logLevel->findData(_preferences->logLevel()));
}

void VeskPreferencesLogWidget::_outputOptionsWriteAppLogCheckBoxOnToggled(bool checked) {
    _appLogPath->setEnabled(checked);
    // Rotation stays available while either log is written: with the session log ticked, unticking
    // this one still passes true.
    _updateRotation(checked || _sessLog->isChecked());
}

void VeskPreferencesLogWidget::_outputOptionsWriteSessLogCheckBoxOnToggled(bool checked) {
    _sessLogPath->setEnabled(checked);
    _updateRotation(checked || _appLog->isChecked());
}

void VeskPreferencesLogWidget::_outputOptionsRotateLogsCheckBoxOnToggled(bool checked) {
    _rotateSize->setEnabled(checked);
    _rotateBackups->setEnabled(checked);
    _updateOutputNote();
}

// The new value is not needed, as the comparison reads all the output controls itself.
void VeskPreferencesLogWidget::_outputOptionsRotateSizeSpinBoxOnValueChanged(int) {
    _updateOutputNote();
}

void VeskPreferencesLogWidget::_outputOptionsRotateBackupsSpinBoxOnValueChanged(int) {
    _updateOutputNote();
}

VeskPreferencesLanguagesListModel::VeskPreferencesLanguagesListModel(QObject* parent) : QAbstractListModel(parent) {}

// The model owns the locales. Its indexes carry raw pointers to them, so no index may be used once
// the model is gone.
VeskPreferencesLanguagesListModel::~VeskPreferencesLanguagesListModel() {
    qDeleteAll(_locales);
}

// Appends without clearing the list, so a second call would show each language twice; the page
// calls it once.
void VeskPreferencesLanguagesListModel::load() {
    for (const QString& name : VeskLocale::programLanguages()) _locales.append(new VeskLocale(name));
}

// Compares names only and returns the first match. The invalid index for an unknown locale leaves
// the view without a current row, and saving is then refused until a language is chosen.
QModelIndex VeskPreferencesLanguagesListModel::indexByLocale(const VeskLocale& locale) const {
    for (int row = 0; row < _locales.size(); ++row) {
        if (_locales.at(row)->name().compare(locale.name(), Qt::CaseInsensitive) == 0) return index(row, 0);
    }
    return QModelIndex();
}

QModelIndex VeskPreferencesLanguagesListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= _locales.size() || column != 0) return QModelIndex();
    // Stores the locale's address in the index; the Languages page reads it back from there when
    // it saves.
    return createIndex(row, column, _locales.at(row));
}

QModelIndex VeskPreferencesLanguagesListModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskPreferencesLanguagesListModel::rowCount(const QModelIndex& parent) const {
    // The rows of a flat list have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : int(_locales.size());
}

int VeskPreferencesLanguagesListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant VeskPreferencesLanguagesListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the list here too, because an index is only a position and does
    // not follow the list's length.
    if (!index.isValid() || index.column() != 0 || index.row() >= _locales.size()) return QVariant();
    if (role == Qt::DisplayRole) return _locales.at(index.row())->toDescription();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

// Replaces the base class's default, which would supply section numbers as header texts.
QVariant VeskPreferencesLanguagesListModel::headerData(int, Qt::Orientation, int) const {
    return QVariant();
}

VeskPreferencesLanguagesListView::VeskPreferencesLanguagesListView(QWidget* parent) : VeskListView(parent) {}

// The same height for every row, derived from the width of one character instead of from the
// item's contents.
int VeskPreferencesLanguagesListView::sizeHintForRow(int) const {
    return VeskWidgetUtility::pixelsForCharacters(1, this);
}

VeskPreferencesLanguagesWidget::VeskPreferencesLanguagesWidget(VeskPreferences* preferences, QWidget* parent,
                                                               Qt::WindowFlags flags)
    : VeskWidget(parent, flags), _preferences(preferences) {
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Languages"), this);
    auto* box = new QVBoxLayout(group);
    _view = named(new VeskPreferencesLanguagesListView(this), "languages");
    _model = new VeskPreferencesLanguagesListModel(this);
    _view->setModel(_model);
    _model->load();
    box->addWidget(_view);
    _note = named(new QLabel(tr("This change will be applied on the next start."), group), "languageNote");
    _note->hide();
    box->addWidget(_note);
    page->addWidget(group);
    connect(_view, &QAbstractItemView::pressed, this, &VeskPreferencesLanguagesWidget::_languagesViewOnPressed);
    // Selecting in code does not emit pressed, so the note stays hidden when the page opens.
    _view->setCurrentIndex(_model->indexByLocale(_preferences->locale()));
}

bool VeskPreferencesLanguagesWidget::saveButtonOnPressed() {
    const QModelIndex current = _view->currentIndex();
    // The cast holds only while the view shows this model directly: a proxy model in between would
    // put its own pointer into the index.
    const auto* locale = current.isValid() ? static_cast<const VeskLocale*>(current.internalPointer()) : nullptr;
    // This refusal makes the dialog return to this page and ask for a language, with nothing
    // written.
    if (locale == nullptr) return false;
    qDebug() << "save locale" << locale->name();
    _preferences->setLocale(*locale);
    return true;
}

void VeskPreferencesLanguagesWidget::_languagesViewOnPressed(const QModelIndex& index) {
    const QModelIndex stored = _model->indexByLocale(_preferences->locale());
    // A stored locale that is not in the list offers no row to compare with, so the note is left
    // as it is. Otherwise pressing the stored language again hides it.
    if (!stored.isValid()) return;
    _note->setVisible(index.row() != stored.row());
}
