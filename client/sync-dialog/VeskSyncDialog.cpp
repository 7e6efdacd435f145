/*
 * Builds the four pages, joins them to each other and to the three buttons, and answers questions
 * about the run by forwarding them to the page that holds the setting. Run closes the dialog as
 * accepted and records the settings in the run bookmark. Estimate asks the session window for a
 * listing, shows it in a preview and keeps the totals the preview reports. Pages ask for a button
 * update by signal, and the dialog then polls each page's canRun. The caller reads the settings
 * after the dialog has closed, so the dialog and its pages must outlive that reading.
 */
#include "client/sync-dialog/VeskSyncDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncExtensionWidget.h"
#include "client/sync-dialog/VeskSyncOptionsWidget.h"
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"
#include "client/sync-dialog/VeskSynchronizationPreviewDialog.h"

// The flags argument is unnamed and ignored; the window flags are fixed here.
// Qt::CustomizeWindowHint turns off the default title bar hints, so the title and the close button
// have to be asked for explicitly. The three pointers to bookmarks and session window are kept or
// passed on, not owned.
VeskSyncDialog::VeskSyncDialog(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                               const VeskOnlineBookmark* remoteBookmark,
                               VeskSynchronizationRunConfigurationOnlineBookmark* runBookmark, QWidget* parent,
                               Qt::WindowFlags)
    : VeskDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      _sessionWidget(sessionWidget),
      _runBookmark(runBookmark) {
    _layout = new QVBoxLayout(this);
    _tabs = new QTabWidget(this);
    _base = new VeskSyncBaseWidget(sessionWidget, localBookmark, remoteBookmark, this);
    _options = new VeskSyncOptionsWidget(sessionWidget, this);
    _extension = new VeskSyncExtensionWidget(sessionWidget, this);
    _bookmarks = new VeskSynchronizationBookmarkWidget(sessionWidget, runBookmark, this);
    // The order of these calls fixes the tab indexes: 0 to 2 are the settings pages and 3 is the
    // run histories. _updateRunButtons relies on that numbering, so a page inserted or moved here
    // needs the test there changed too.
    _tabs->addTab(_base, tr("Fundamental"));
    _tabs->addTab(_options, tr("Options"));
    _tabs->addTab(_extension, tr("Extension"));
    _tabs->addTab(_bookmarks, tr("Run Histories"));
    _layout->addWidget(_tabs);
    auto* buttons = new QHBoxLayout;
    _estimate = new QPushButton(tr("Estimate"), this);
    _run = new QPushButton(tr("Run"), this);
    _cancel = new QPushButton(tr("Cancel"), this);
    // The dialog has no answer that Enter in one of its fields should give:
    // Run may delete files and Estimate lists the folders, so Enter only
    // ends the typing in the field.
    for (QPushButton* button : {_estimate, _run, _cancel}) button->setAutoDefault(false);
    buttons->addWidget(_estimate);
    buttons->addStretch();
    buttons->addWidget(_run);
    buttons->addWidget(_cancel);
    _layout->addLayout(buttons);

    // The pages refer to each other in both directions: the first three receive the histories page
    // and it receives them. That is why this wiring is a second step after all four constructors
    // and cannot be folded into them.
    _base->setup(_bookmarks);
    _options->setup(_bookmarks);
    _extension->setup(_bookmarks);
    _bookmarks->setup(_base, _options, _extension);

    connect(_base, &VeskSyncBaseWidget::updateRunButtonsRequested, this, &VeskSyncDialog::_updateRunButtons);
    connect(_extension, &VeskSyncExtensionWidget::updateRunButtonsRequested, this, &VeskSyncDialog::_updateRunButtons);
    connect(_estimate, &QPushButton::pressed, this, &VeskSyncDialog::_onPreviewPushButtonPressed);
    connect(_tabs, &QTabWidget::currentChanged, this, &VeskSyncDialog::_tabWidgetOnCurrentChanged);
    // Qt calls slots in the order they were connected, so the dialog is already accepted when
    // _onRunPushButtonPressed runs. The recording still finishes before s_exec returns, because
    // the event loop that accept tells to quit gets control back after both slots are done. The
    // signal is pressed, so the button acts when the mouse goes down, not on release.
    connect(_run, &QPushButton::pressed, this, &QDialog::accept);
    connect(_run, &QPushButton::pressed, this, &VeskSyncDialog::_onRunPushButtonPressed);
    connect(_cancel, &QPushButton::pressed, this, &QDialog::reject);
    // Every page's longest line shows whole.
    resize(sizeHint().expandedTo(QSize(640, 0)));
}

// The pages, the buttons and the layout have the dialog as their Qt ancestor and are deleted with
// it, so nothing is freed by hand.
VeskSyncDialog::~VeskSyncDialog() = default;

// Blocks in exec until the dialog is closed. The dialog is returned after Cancel as well, so a
// caller must check runAccepted before using the settings, and must check for null first.
VeskSyncDialog* VeskSyncDialog::s_exec(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                                       const VeskOnlineBookmark* remoteBookmark,
                                       VeskSynchronizationRunConfigurationOnlineBookmark* runBookmark,
                                       QWidget* parent) {
    if (sessionWidget == nullptr) return nullptr;
    auto* dialog = new VeskSyncDialog(sessionWidget, localBookmark, remoteBookmark, runBookmark, parent);
    dialog->setWindowTitle(VeskUtility::formatSyncFolderTitle(sessionWidget->title()));
    dialog->exec();
    return dialog;
}

// ---- the pages' settings

bool VeskSyncDialog::hasRemoteAsSource() const {
    // This getter and those below it ask the page on every call and the dialog keeps no copy.
    // Recording, estimating and the caller's reading after the close therefore all go through the
    // same path.
    return _base->hasRemoteAsSource();
}
QString VeskSyncDialog::sourceDirectory() const {
    return _base->sourceDirectory();
}
QString VeskSyncDialog::destinationDirectory() const {
    return _base->destinationDirectory();
}
bool VeskSyncDialog::ignoreTimes() const {
    return _base->ignoreTimes();
}
bool VeskSyncDialog::update() const {
    return _base->update();
}
bool VeskSyncDialog::sizeOnly() const {
    return _base->sizeOnly();
}
bool VeskSyncDialog::existingOnly() const {
    return _base->existingOnly();
}
bool VeskSyncDialog::ignoreExisting() const {
    return _base->ignoreExisting();
}
bool VeskSyncDialog::noEmptyDirs() const {
    return _base->noEmptyDirs();
}
qint64 VeskSyncDialog::maxSize() const {
    return _base->maxSize();
}
qint64 VeskSyncDialog::minSize() const {
    return _base->minSize();
}
bool VeskSyncDialog::partialResuming() const {
    return _options->partialResuming();
}
QString VeskSyncDialog::partialDir() const {
    return _options->partialDir();
}
bool VeskSyncDialog::useChecksum() const {
    return _options->useChecksum();
}
bool VeskSyncDialog::hasDeleteFiles() const {
    return _options->hasDeleteFiles();
}
bool VeskSyncDialog::preserveModificationTimestamp() const {
    return _options->preserveModificationTimestamp();
}
bool VeskSyncDialog::omitDirModificationTimesampPreservation() const {
    return _options->omitDirModificationTimesampPreservation();
}
bool VeskSyncDialog::omitLinkModificationTimesampPreservation() const {
    return _options->omitLinkModificationTimesampPreservation();
}
bool VeskSyncDialog::useBackup() const {
    return _options->useBackup();
}
QString VeskSyncDialog::backupDir() const {
    return _options->backupDir();
}
QString VeskSyncDialog::backupSuffix() const {
    return _options->backupSuffix();
}
bool VeskSyncDialog::zsyncOptionsLinks() const {
    return _extension->zsyncOptionsLinks();
}
bool VeskSyncDialog::zsyncOptionsSafeLinks() const {
    return _extension->zsyncOptionsSafeLinks();
}
bool VeskSyncDialog::zsyncOptionsCopyLinks() const {
    return _extension->zsyncOptionsCopyLinks();
}
bool VeskSyncDialog::zsyncOptionsCopyDirlinks() const {
    return _extension->zsyncOptionsCopyDirlinks();
}
bool VeskSyncDialog::zsyncOptionsCopyUnsafeLinks() const {
    return _extension->zsyncOptionsCopyUnsafeLinks();
}
bool VeskSyncDialog::zsyncOptionsPerms() const {
    return _extension->zsyncOptionsPerms();
}
bool VeskSyncDialog::zsyncOptionsExecutability() const {
    return _extension->zsyncOptionsExecutability();
}
bool VeskSyncDialog::zsyncOptionsOwner() const {
    return _extension->zsyncOptionsOwner();
}
bool VeskSyncDialog::zsyncOptionsGroup() const {
    return _extension->zsyncOptionsGroup();
}
bool VeskSyncDialog::zsyncOptionsDevices() const {
    return _extension->zsyncOptionsDevices();
}
bool VeskSyncDialog::zsyncOptionsSpecials() const {
    return _extension->zsyncOptionsSpecials();
}
bool VeskSyncDialog::zsyncOptionsNumericIds() const {
    return _extension->zsyncOptionsNumericIds();
}
QString VeskSyncDialog::zsyncOptionsChmod() const {
    return _extension->zsyncOptionsChmod();
}
QString VeskSyncDialog::zsyncOptionsUsermap() const {
    return _extension->zsyncOptionsUsermap();
}
QString VeskSyncDialog::zsyncOptionsGroupmap() const {
    return _extension->zsyncOptionsGroupmap();
}
QString VeskSyncDialog::zsyncOptionsChown() const {
    return _extension->zsyncOptionsChown();
}
bool VeskSyncDialog::multiPlatformCompatibleZyrExclude() const {
    return _extension->multiPlatformCompatibleZyrExclude();
}
// Fills the caller's list in place. The multiPlatform argument is the caller's request and is
// separate from the check box on the extension page, which that page adds itself.
void VeskSyncDialog::queryFilters(std::list<std::string>& filters, bool multiPlatform) const {
    _extension->queryFilters(filters, multiPlatform);
}

// ---- run, estimate and the buttons

void VeskSyncDialog::_onRunPushButtonPressed() {
    qDebug("kob::cmdr::sync_dlg::on_run_requested ...");
    // Without a run bookmark there is nowhere to record the run. Returning here does not stop the
    // run, since accept is a separate connection on the same button.
    if (_runBookmark == nullptr) {
        qDebug("kob::cmdr::sync_dlg::on_run_requested skipped [syncrc_bookmark_null].");
        return;
    }
    // The rules arrive as std::string and the configuration takes a QStringList, so each is
    // converted; fromStdString reads the bytes as UTF-8. The order of the rules is kept.
    std::list<std::string> rules;
    queryFilters(rules, false);
    QStringList filters;
    for (const std::string& rule : rules) filters << QString::fromStdString(rule);
    // The arguments are matched by position alone, and long stretches of them are bools. Two
    // swapped neighbours would still compile and would record a different run, so any change here
    // must be checked against the parameter list of createInstance.
    auto* configuration = VeskSynchronizationRunConfiguration::createInstance(
        hasRemoteAsSource(), sourceDirectory(), destinationDirectory(), ignoreTimes(), update(), sizeOnly(),
        existingOnly(), ignoreExisting(), noEmptyDirs(), maxSize(), minSize(), partialResuming(), partialDir(),
        useChecksum(), hasDeleteFiles(), preserveModificationTimestamp(), omitDirModificationTimesampPreservation(),
        omitLinkModificationTimesampPreservation(), useBackup(), backupDir(), backupSuffix(), zsyncOptionsLinks(),
        zsyncOptionsSafeLinks(), zsyncOptionsCopyLinks(), zsyncOptionsCopyDirlinks(), zsyncOptionsCopyUnsafeLinks(),
        zsyncOptionsPerms(), zsyncOptionsExecutability(), zsyncOptionsOwner(), zsyncOptionsGroup(),
        zsyncOptionsDevices(), zsyncOptionsSpecials(), zsyncOptionsNumericIds(), zsyncOptionsChmod(),
        zsyncOptionsUsermap(), zsyncOptionsGroupmap(), zsyncOptionsChown(), multiPlatformCompatibleZyrExclude(),
        filters, this);
    // The unique_ptr takes over the loaded preferences and frees them when the slot ends. They are
    // needed for the two limits on favorites and histories; if they or the configuration are null,
    // the run is not recorded.
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (preferences && configuration != nullptr) {
        _runBookmark->historyOnUsed(*configuration, preferences->syncFolderMaximumRunConfFavorites(),
                                    preferences->syncFolderMaximumRunConfHistories());
    }
    qDebug("kob::cmdr::sync_dlg::on_run_requested done.");
}

void VeskSyncDialog::_onPreviewPushButtonPressed() {
    qDebug("kob::cmdr::sync_dlg::on_preview_requested ...");
    VeskSessionOperation* operation =
        _sessionWidget != nullptr ? _sessionWidget->createSynchronizeOperation(this) : nullptr;
    // Covers both a missing session window and a session window that returned no operation. Past
    // this point _sessionWidget is known to be non-null, which the deletion listing below depends
    // on.
    if (operation == nullptr) {
        qDebug("kob::cmdr::sync_dlg::on_preview_requested skipped [op_null].");
        return;
    }
    auto* preview = new VeskSynchronizationPreviewDialog(operation, this);
    preview->setSourceDirectory(sourceDirectory());
    preview->setDestinationDirectory(destinationDirectory());
    // The listings belong to their preview and go with the dialog; one
    // still running then is cancelled and waited for.
    operation->setParent(preview);
    VeskSessionOperation* deletions = hasDeleteFiles() ? _sessionWidget->createDeletionListingOperation(this) : nullptr;
    // With deletion switched on, the preview is told even when the listing could not be created
    // and the pointer is null. With deletion off the call is not made at all, so the two cases
    // stay distinct.
    if (hasDeleteFiles()) preview->setDeletionOperation(deletions);
    if (deletions != nullptr) deletions->setParent(preview);
    // Connected before either listing starts, so that a listing that ends very quickly cannot
    // report its totals before the dialog is listening.
    connect(preview, &VeskSynchronizationPreviewDialog::previewCompleted, this, &VeskSyncDialog::_previewOnCompleted);
    // Unlike exec, open returns at once, so the listings start below while the preview is already
    // on screen.
    preview->open();
    operation->start();
    if (deletions != nullptr) deletions->start();
    qDebug("kob::cmdr::sync_dlg::on_preview_requested schduled.");
}

// Keeps the size and the file count for estimated, transferSize and numFiles, which are read after
// the dialog closes. The two directory counts are not used. A later estimate overwrites the
// figures of an earlier one.
void VeskSyncDialog::_previewOnCompleted(qint64 transferSize, quint64 numFiles, quint64, quint64) {
    _estimated = true;
    _transferSize = transferSize;
    _numFiles = numFiles;
}

void VeskSyncDialog::_updateRunButtons() {
    qDebug("kob::cmdr::sync_dlg::update_run_btns ...");
    // Index 3, the run histories page, offers no run of its own, so both buttons go off without
    // asking the pages. For indexes 0 to 2 the pages decide.
    if (_tabs->currentIndex() > 2) {
        _run->setEnabled(false);
        _estimate->setEnabled(false);
        return;
    }
    // The operators short-circuit: once one page says no, the pages after it are not asked. A
    // canRun must therefore not do work that something else counts on.
    const bool enabled = _base->canRun() && _options->canRun() && _extension->canRun() && _bookmarks->canRun();
    _run->setEnabled(enabled);
    _estimate->setEnabled(enabled);
    qDebug("kob::cmdr::sync_dlg::update_run_btns done (enabled=%d).", enabled ? 1 : 0);
}

// Needed because the histories page switches the buttons off: going back to a settings page
// changes no field, so without this call they would stay disabled.
void VeskSyncDialog::_tabWidgetOnCurrentChanged(int) {
    _updateRunButtons();
}
