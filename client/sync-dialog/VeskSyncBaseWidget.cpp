/*
 * Builds the form for one synchronization run and turns its state into the values that describe
 * the run. The constructor only creates the widgets; setup() has to follow, which connects them
 * and puts them into their default state. The widgets themselves hold the settings, and the
 * getters read them afresh at each call. A configuration requested from the bookmark widget first
 * resets the form and is then written into it. Changes to the folders or size limits emit
 * updateRunButtonsRequested, and canRun() tells whether the form is complete.
 */
#include "client/sync-dialog/VeskSyncBaseWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "client/files/VeskOnlineBookmark.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"

namespace {

// Stored as item data in the condition box and compared there, because the visible labels are
// translated and cannot identify an entry.
const QString kUpdate = QStringLiteral("update");
const QString kSize = QStringLiteral("size");
const QString kAll = QStringLiteral("all");

// An empty field gives -1, which stands for no limit and cannot be confused with a typed size of
// 0.
qint64 sizeOf(const VeskLineEdit* edit) {
    const QString text = edit->text();
    return text.isEmpty() ? -1 : VeskUtility::fromFormattedDataSizeAsRsync(text);
}

}  // namespace

// The session and the bookmarks may be null. Otherwise they must stay valid as long as this widget
// is used, since they are read again each time the folder boxes are refilled.
VeskSyncBaseWidget::VeskSyncBaseWidget(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                                       const VeskOnlineBookmark* remoteBookmark, QWidget* parent)
    : VeskWidget(parent),
      _sessionWidget(sessionWidget),
      _localBookmark(localBookmark),
      _remoteBookmark(remoteBookmark) {
    _layout = new QVBoxLayout(this);

    auto* folders = new QGroupBox(tr("Folders"), this);
    folders->setMinimumWidth(400);
    auto* foldersLayout = new QGridLayout(folders);
    auto* icon = new QLabel(folders);
    icon->setPixmap(QIcon(QStringLiteral(":icons/Synchronize.svg")).pixmap(VeskWidgetUtility::pixmapSize(32)));
    // The icon spans both folder rows.
    foldersLayout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    foldersLayout->addWidget(new QLabel(VeskUtility::formatSyncDialogLocalFolder(), folders), 0, 1);
    _localFolder = new QComboBox(folders);
    _localFolder->setObjectName(QStringLiteral("localFolder"));
    _localFolder->setEditable(true);
    _localFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    foldersLayout->addWidget(_localFolder, 0, 2);
    _browse = new QPushButton(tr("Browse"), folders);
    _browse->setObjectName(QStringLiteral("browse"));
    // Enter in the folder box ends the typing there, not opens the chooser.
    _browse->setAutoDefault(false);
    foldersLayout->addWidget(_browse, 0, 3);
    foldersLayout->addWidget(new QLabel(VeskUtility::formatSyncDialogRemoteFolder(), folders), 1, 1);
    _remoteFolder = new QComboBox(folders);
    _remoteFolder->setObjectName(QStringLiteral("remoteFolder"));
    _remoteFolder->setEditable(true);
    _remoteFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Spans two columns, so it also fills the space below the Browse button, which only the local
    // side has.
    foldersLayout->addWidget(_remoteFolder, 1, 2, 1, 2);
    foldersLayout->setColumnStretch(2, 1);
    _layout->addWidget(folders);

    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    _direction = new QButtonGroup(direction);
    _toRemote = new QRadioButton(tr("To remote"), direction);
    _toRemote->setObjectName(QStringLiteral("toRemote"));
    _toLocal = new QRadioButton(tr("To local"), direction);
    _toLocal->setObjectName(QStringLiteral("toLocal"));
    _direction->addButton(_toRemote);
    _direction->addButton(_toLocal);
    // Checking one button unchecks the other, so hasRemoteAsSource() needs to look at only one of
    // them.
    _direction->setExclusive(true);
    directionLayout->addWidget(_toRemote);
    directionLayout->addWidget(_toLocal);
    directionLayout->addStretch();
    _layout->addWidget(direction);

    auto* conditions = new QGroupBox(tr("Conditions along modification time and size"), this);
    conditions->setMinimumWidth(400);
    auto* conditionsLayout = new QVBoxLayout(conditions);
    auto* conditionRow = new QHBoxLayout;
    _targetConditionBox = new QComboBox(conditions);
    _targetConditionBox->setObjectName(QStringLiteral("targetCondition"));
    _targetConditionBox->addItem(tr("Newer"), kUpdate);
    _targetConditionBox->addItem(tr("Size different"), kSize);
    _targetConditionBox->addItem(tr("All"), kAll);
    conditionRow->addWidget(_targetConditionBox);
    conditionRow->addStretch();
    conditionsLayout->addLayout(conditionRow);
    auto* identicalRow = new QHBoxLayout;
    _includeIdentical = new QCheckBox(tr("Include modification time and size identical"), conditions);
    _includeIdentical->setObjectName(QStringLiteral("includeIdentical"));
    _excludeIdentical = new QCheckBox(tr("Exclude modification time and size identical"), conditions);
    _excludeIdentical->setObjectName(QStringLiteral("excludeIdentical"));
    // Both start hidden. At most one is shown later, depending on the chosen condition.
    _includeIdentical->hide();
    _excludeIdentical->hide();
    identicalRow->addWidget(_includeIdentical);
    identicalRow->addWidget(_excludeIdentical);
    identicalRow->addStretch();
    conditionsLayout->addLayout(identicalRow);
    _layout->addWidget(conditions);

    auto* others = new QGroupBox(tr("Other conditions"), this);
    others->setMinimumWidth(400);
    auto* othersLayout = new QVBoxLayout(others);
    _existingOnly = new QCheckBox(tr("Existing files only (ignoring new files)"), others);
    _existingOnly->setObjectName(QStringLiteral("existingOnly"));
    _ignoreExisting =
        new QCheckBox(tr("Ignore existing files (both checks make no updates, but deletion available)"), others);
    _ignoreExisting->setObjectName(QStringLiteral("ignoreExisting"));
    _noEmptyDirs = new QCheckBox(tr("No transfer empty directories"), others);
    _noEmptyDirs->setObjectName(QStringLiteral("noEmptyDirs"));
    othersLayout->addWidget(_existingOnly);
    othersLayout->addWidget(_ignoreExisting);
    othersLayout->addWidget(_noEmptyDirs);
    auto* sizeRow = new QHBoxLayout;
    _maxSize = new VeskLineEdit(others);
    _maxSize->setObjectName(QStringLiteral("maxSize"));
    _maxSize->setPlaceholderText(QStringLiteral("e.g. 100GB, 100GiB ..."));
    _minSize = new VeskLineEdit(others);
    _minSize->setObjectName(QStringLiteral("minSize"));
    _minSize->setPlaceholderText(QStringLiteral("e.g. 100KB, 100KiB ..."));
    const int sizeWidth = VeskWidgetUtility::pixelsForCharacters(24, this);
    for (VeskLineEdit* edit : {_maxSize, _minSize}) {
        // Wide enough for its example, at most 24 characters.
        const int example = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 16;
        // A width of 0 or less sets no upper bound.
        if (sizeWidth > 0) edit->setMaximumWidth(std::max(sizeWidth, example));
        edit->setMinimumWidth(example);
    }
    sizeRow->addWidget(new QLabel(tr("Maximum size:"), others));
    sizeRow->addWidget(_maxSize);
    sizeRow->addStretch();
    sizeRow->addWidget(new QLabel(tr("Minimum size:"), others));
    sizeRow->addWidget(_minSize);
    sizeRow->addStretch();
    othersLayout->addLayout(sizeRow);
    _layout->addWidget(others);

    // Loaded without a parent, so the pointer has to own the object. The notice appears only if
    // preferences could be loaded, hidden files are turned off, and there is a session whose
    // remote side reports that it does not treat dot files as hidden.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (preferences && !preferences->fileViewerShowHiddenSystemFiles() && _sessionWidget != nullptr &&
        _sessionWidget->remoteHasDotStartFileNotAsHidden()) {
        auto* notice = new QLabel(tr("* Files whose names start with '.' will not be processed since showing hidden "
                                     "and system files is disabled between different platforms (Windows or "
                                     "Linux/macOS)."),
                                  this);
        notice->setWordWrap(true);
        _layout->addWidget(notice);
    }
    _layout->addStretch();
}

VeskSyncBaseWidget::~VeskSyncBaseWidget() = default;

void VeskSyncBaseWidget::setup(VeskSynchronizationBookmarkWidget* bookmarkWidget) {
    if (bookmarkWidget != nullptr) {
        connect(bookmarkWidget, &VeskSynchronizationBookmarkWidget::loadRunConfigurationRequested, this,
                &VeskSyncBaseWidget::_onLoadRunConfigurationRequested);
    }
    // The signals are connected before the reset below, so filling the folder boxes there already
    // reports the first folder texts to whoever listens to updateRunButtonsRequested.
    connect(_targetConditionBox, &QComboBox::currentIndexChanged, this,
            &VeskSyncBaseWidget::_targetConditionComboBoxOnCurrentIndexChanged);
    connect(_browse, &QPushButton::pressed, this, &VeskSyncBaseWidget::_onBrowsePushButtonPressed);
    connect(_localFolder, &QComboBox::currentTextChanged, this,
            &VeskSyncBaseWidget::_directoriesLocalComboBoxOnCurrentTextChanged);
    connect(_remoteFolder, &QComboBox::currentTextChanged, this,
            &VeskSyncBaseWidget::_directoriesRemoteComboBoxOnCurrentTextChanged);
    connect(_maxSize, &QLineEdit::textChanged, this, &VeskSyncBaseWidget::_maxSizeEditOnTextChanged);
    connect(_minSize, &QLineEdit::textChanged, this, &VeskSyncBaseWidget::_minSizeEditOnTextChanged);
    _resetRunConfiguration();
}

QString VeskSyncBaseWidget::_targetCondition() const {
    return _targetConditionBox->currentData().toString();
}

// Finds the entry by its data, so the order of the entries and their translation do not matter
// here.
void VeskSyncBaseWidget::_selectTargetCondition(const QString& data) {
    _targetConditionBox->setCurrentIndex(_targetConditionBox->findData(data));
}

bool VeskSyncBaseWidget::hasRemoteAsSource() const {
    return _toLocal->isChecked();
}

QString VeskSyncBaseWidget::sourceDirectory() const {
    // The boxes are editable, so this is the text as typed or chosen, and it need not be one of
    // the offered entries. With "To local" checked, a remote "/r" is the source and a local "/l"
    // the destination.
    return hasRemoteAsSource() ? _remoteFolder->currentText() : _localFolder->currentText();
}

QString VeskSyncBaseWidget::destinationDirectory() const {
    return hasRemoteAsSource() ? _localFolder->currentText() : _remoteFolder->currentText();
}

// The two check boxes ask opposite questions. For "Newer", including identical files means
// ignoring times; for "All", times are ignored unless identical files are excluded. With the
// defaults, include unchecked and exclude checked, both give false. "Size different" always gives
// false, whatever the hidden boxes hold.
bool VeskSyncBaseWidget::ignoreTimes() const {
    const QString condition = _targetCondition();
    if (condition == kUpdate) return _includeIdentical->isChecked();
    if (condition == kAll) return !_excludeIdentical->isChecked();
    return false;
}

bool VeskSyncBaseWidget::update() const {
    return _targetCondition() == kUpdate;
}

bool VeskSyncBaseWidget::sizeOnly() const {
    return _targetCondition() == kSize;
}

bool VeskSyncBaseWidget::existingOnly() const {
    return _existingOnly->isChecked();
}

bool VeskSyncBaseWidget::ignoreExisting() const {
    return _ignoreExisting->isChecked();
}

bool VeskSyncBaseWidget::noEmptyDirs() const {
    return _noEmptyDirs->isChecked();
}

qint64 VeskSyncBaseWidget::maxSize() const {
    return sizeOf(_maxSize);
}

qint64 VeskSyncBaseWidget::minSize() const {
    return sizeOf(_minSize);
}

// Both folders need a text, and a typed size must not convert to a negative number. The limits
// start at 0 so that an empty field passes; maxSize() and minSize() would not do here, because
// they return -1 for an empty field, which would block the run.
bool VeskSyncBaseWidget::canRun() const {
    qint64 max = 0, min = 0;
    if (!_maxSize->text().isEmpty()) {
        max = VeskUtility::fromFormattedDataSizeAsRsync(_maxSize->text());
        qDebug("kob::cmdr::sync_base_wdgt::can_run max_size %lld %s", static_cast<long long>(max),
               qUtf8Printable(_maxSize->text()));
    }
    if (!_minSize->text().isEmpty()) {
        min = VeskUtility::fromFormattedDataSizeAsRsync(_minSize->text());
        qDebug("kob::cmdr::sync_base_wdgt::can_run min_size %lld %s", static_cast<long long>(min),
               qUtf8Printable(_minSize->text()));
    }
    return !_localFolder->currentText().isEmpty() && !_remoteFolder->currentText().isEmpty() && max >= 0 && min >= 0;
}

void VeskSyncBaseWidget::_targetConditionComboBoxOnCurrentIndexChanged(int index) {
    // Hiding both first leaves neither visible for "Size different", and also for an index of -1,
    // whose data is an empty string.
    _includeIdentical->hide();
    _excludeIdentical->hide();
    const QString data = _targetConditionBox->itemData(index).toString();
    if (data == kUpdate) {
        _includeIdentical->show();
    } else if (data == kAll) {
        _excludeIdentical->show();
    }
}

void VeskSyncBaseWidget::_directoriesLocalComboBoxOnCurrentTextChanged(const QString&) {
    // The signal carries no text or verdict; the receiver has to ask canRun() for the current
    // state.
    emit updateRunButtonsRequested();
}

void VeskSyncBaseWidget::_directoriesRemoteComboBoxOnCurrentTextChanged(const QString&) {
    emit updateRunButtonsRequested();
}

void VeskSyncBaseWidget::_maxSizeEditOnTextChanged(const QString&) {
    // Emitted at each keystroke, because a size can turn from unusable to usable and back while it
    // is being typed.
    emit updateRunButtonsRequested();
}

void VeskSyncBaseWidget::_minSizeEditOnTextChanged(const QString&) {
    emit updateRunButtonsRequested();
}

void VeskSyncBaseWidget::_onBrowsePushButtonPressed() {
    qDebug("kob::cmdr::sync_base_wdgt::on_browse_requested ...");
    // The chooser starts at the home folder, not at the folder that the box currently shows.
    const QString path =
        QFileDialog::getExistingDirectory(this, VeskUtility::formatSyncDialogChooseLocalFolder(),
                                          VeskPersistentUtility::homeLocation(), QFileDialog::ShowDirsOnly);
    qInfo("kob::cmdr::sync_base_wdgt::on_browse_requested file_dlg %s.", qUtf8Printable(path));
    // A cancelled chooser changes nothing: emptying the box would lose a
    // folder the user had typed there.
    if (path.isEmpty()) {
        qDebug("kob::cmdr::sync_base_wdgt::on_browse_requested skipped [canceled].");
        return;
    }
    // Refills the whole box, so the chosen folder becomes its first and current entry and replaces
    // any typed text.
    _updateDirectoriesLocalComboBox(path);
    qDebug("kob::cmdr::sync_base_wdgt::on_browse_requested done.");
}

void VeskSyncBaseWidget::_onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration) {
    // The reset has to come first: loading sets only the check box that belongs to the loaded
    // condition, so the other one would otherwise keep its value from the previous configuration.
    _resetRunConfiguration();
    _loadRunConfiguration(configuration);
}

void VeskSyncBaseWidget::_resetRunConfiguration() {
    // With an empty path the session's working directory, if there is one, moves to the top and
    // becomes the folder shown.
    _updateDirectoriesLocalComboBox(QString());
    _updateDirectoriesRemoteComboBox(QString());
    _toRemote->setChecked(true);
    _targetConditionBox->setCurrentIndex(0);
    // Set directly, since the box emits no change signal when its index was already 0. Entry 0 is
    // "Newer", which goes with the include box.
    _includeIdentical->show();
    _includeIdentical->setChecked(false);
    _excludeIdentical->hide();
    // Checked is the neutral state here: choosing "All" later does not ignore times until the user
    // unchecks it.
    _excludeIdentical->setChecked(true);
    _existingOnly->setChecked(false);
    _ignoreExisting->setChecked(false);
    _noEmptyDirs->setChecked(false);
}

void VeskSyncBaseWidget::_loadRunConfiguration(const VeskSynchronizationRunConfiguration& c) {
    // A configuration stores source and destination, the form local and remote. If the remote is
    // the source, the two are swapped: source "/r" and destination "/l" fill the remote box with
    // "/r" and the local box with "/l".
    const bool remoteSource = c.hasRemoteAsSource();
    _updateDirectoriesLocalComboBox(remoteSource ? c.destinationDirectory() : c.sourceDirectory());
    _updateDirectoriesRemoteComboBox(remoteSource ? c.sourceDirectory() : c.destinationDirectory());
    (remoteSource ? _toLocal : _toRemote)->setChecked(true);
    // The order decides: update wins if size-only is set as well, and a configuration with neither
    // becomes "All".
    if (c.update()) {
        _selectTargetCondition(kUpdate);
        _includeIdentical->setChecked(c.ignoreTimes());
    } else if (c.sizeOnly()) {
        _selectTargetCondition(kSize);
    } else {
        _selectTargetCondition(kAll);
        // The reverse of ignoreTimes(): a configuration that ignores times leaves the exclude box
        // unchecked, so reading the form gives the same value back.
        _excludeIdentical->setChecked(!c.ignoreTimes());
    }
    // The selection may not have changed; the check boxes follow it anyway.
    _targetConditionComboBoxOnCurrentIndexChanged(_targetConditionBox->currentIndex());
    _existingOnly->setChecked(c.existingOnly());
    _ignoreExisting->setChecked(c.ignoreExisting());
    _noEmptyDirs->setChecked(c.noEmptyDirs());
    // Emitted last, so that a receiver reading the form finds all the loaded values. The folder
    // boxes have already emitted updateRunButtonsRequested on the way, with the form half filled.
    emit runConfigurationLoaded();
}

void VeskSyncBaseWidget::_updateDirectoriesLocalComboBox(const QString& path) {
    // A missing session gives a null string, which _fillFolderBox takes to mean that there is no
    // working directory to offer.
    _fillFolderBox(_localFolder, path, _sessionWidget ? _sessionWidget->localWorkingDirectory() : QString(),
                   _localBookmark);
}

void VeskSyncBaseWidget::_updateDirectoriesRemoteComboBox(const QString& path) {
    _fillFolderBox(_remoteFolder, path, _sessionWidget ? _sessionWidget->remoteWorkingDirectory() : QString(),
                   _remoteBookmark);
}

// Fills the box in order of relevance. With the path "/a", the working directory "/w" and a
// favorite "/f", the entries are "/a", "/w", "/f" and "/a" is shown; with an empty path "/w" comes
// first.
void VeskSyncBaseWidget::_fillFolderBox(QComboBox* box, const QString& path, const QString& workingDirectory,
                                        const VeskOnlineBookmark* bookmark) {
    box->clear();
    QList<QString> offered;
    if (!path.isEmpty()) offered << path;
    // The working directory (none without a session) is offered even when
    // it equals the path.
    if (!workingDirectory.isNull()) offered << workingDirectory;
    const std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    QList<QString> marked;
    // Without preferences there are no limits for the query, and without a bookmark nothing to
    // query, so the box then offers only the folders gathered so far.
    if (preferences && bookmark != nullptr) {
        // Favorites first, then histories, none of them repeating a folder
        // offered above.
        bookmark->query(marked, offered, preferences->fileViewerMaximumFolderFavorites(),
                        preferences->fileViewerMaximumFolderHistories());
    }
    for (const QString& folder : offered + marked) box->addItem(folder);
    // Shows the first entry. If nothing was offered the box stays empty, and canRun() is false
    // until a folder is typed.
    box->setCurrentIndex(0);
}
