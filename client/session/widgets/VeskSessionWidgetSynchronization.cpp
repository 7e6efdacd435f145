// The session window's synchronisation launch: the settings of a run become
// the transfer options of a synchronise operation, which an accepted run
// hands to the session's transfer queue and an estimate starts itself as a
// listing that transfers nothing.
#include <QDir>
#include <QMessageBox>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/session-operations/VeskSessionSequentialOperation.h"
#include "client/files/VeskFileListModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sync/VeskSyncFilter.h"

namespace {

constexpr uint32_t kListingOnly = 0x10;
constexpr uint32_t kDelete = 0x8;

std::string utf8Of(const QString& text) {
    return text.toUtf8().toStdString();
}

// The option flags of the run's settings.
uint32_t flagsOf(const VeskSyncRunSettings& s) {
    const std::pair<bool, uint32_t> flags[] = {
        {!s.runAccepted(), kListingOnly},
        {s.ignoreTimes(), 0x40},
        {s.update(), 0x20},
        {s.sizeOnly(), 0x2},
        {s.hasDeleteFiles(), kDelete},
        {s.existingOnly(), 0x4},
        {s.ignoreExisting(), 0x100},
        {s.noEmptyDirs(), 0x200},
        {s.useChecksum(), 0x80},
        {s.preserveModificationTimestamp(), 0x100000},
        {s.omitDirModificationTimesampPreservation(), 0x200000},
        {s.omitLinkModificationTimesampPreservation(), 0x400000},
        {s.useBackup(), 0x800000},
        {s.zsyncOptionsLinks(), 0x8000},
        {s.zsyncOptionsSafeLinks(), 0x10000},
        {s.zsyncOptionsCopyLinks(), 0x20000},
        {s.zsyncOptionsCopyDirlinks(), 0x40000},
        {s.zsyncOptionsCopyUnsafeLinks(), 0x80000},
        {s.zsyncOptionsPerms(), 0x1000000},
        {s.zsyncOptionsExecutability(), 0x2000000},
        {s.zsyncOptionsOwner(), 0x4000000},
        {s.zsyncOptionsGroup(), 0x8000000},
        {s.zsyncOptionsDevices(), 0x10000000},
        {s.zsyncOptionsSpecials(), 0x20000000},
        {s.zsyncOptionsNumericIds(), 0x40000000},
    };
    uint32_t word = 0;
    for (const auto& [on, flag] : flags) {
        if (on) word |= flag;
    }
    return word;
}

// A rule of the run as the listing of its deletions reads it. That listing
// runs the other way, from the run's destination: what keeps a destination
// entry from deletion (protect, risk) keeps it from that listing (hide,
// show); what hides the run's source has no say over it and is left out.
std::optional<std::string> reversedRule(const std::string& rule) {
    const QString normalized = VeskSyncFilter::_normalize(QString::fromStdString(rule));
    const auto swapped = [&](const QString& from, const QString& to) {
        return utf8Of(to + normalized.mid(from.size()));
    };
    if (normalized.startsWith(VeskSyncFilter::RULE_PROTECT_STR_))
        return swapped(VeskSyncFilter::RULE_PROTECT_STR_, VeskSyncFilter::RULE_HIDE_STR_);
    if (normalized.startsWith(VeskSyncFilter::RULE_RISK_STR_))
        return swapped(VeskSyncFilter::RULE_RISK_STR_, VeskSyncFilter::RULE_SHOW_STR_);
    if (normalized.startsWith(VeskSyncFilter::RULE_HIDE_STR_) || normalized.startsWith(VeskSyncFilter::RULE_SHOW_STR_))
        return std::nullopt;
    return rule;
}

}  // namespace

QString VeskSessionWidget::localWorkingDirectory() const {
    return _localModel->getWorkingDirectory();
}

QString VeskSessionWidget::remoteWorkingDirectory() const {
    return _remoteModel->getWorkingDirectory();
}

bool VeskSessionWidget::remoteHasDotStartFileNotAsHidden() const {
    const fs::KobZyrFileSystem* fileSystem = _session->fileSystem();
    return fileSystem != nullptr && fileSystem->hasDotStartFileNotAsHidden();
}

VeskSessionOperation* VeskSessionWidget::createSynchronizeOperation(const VeskSyncRunSettings* settings) {
    return _createSynchronizeOperation(settings);
}

VeskSessionOperation* VeskSessionWidget::createDeletionListingOperation(const VeskSyncRunSettings* settings) {
    qDebug("kob::cmdr::sess_wdgt::create_deletion_listing_op ...");
    if (settings == nullptr || !settings->hasDeleteFiles()) return nullptr;
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) return nullptr;
    const VeskSyncRunSettings& s = *settings;
    // What the run deletes is what its destination holds and its source
    // lacks: the files a listing the other way would send to a source that
    // keeps what it has. Links, devices and specials are entries to delete
    // like files; conditions on times and sizes choose what to send, never
    // what to delete.
    fs::KobZyrTransferOptions options;
    options.addFlags(kListingOnly | 0x100 | 0x8000 | 0x10000000 | 0x20000000);
    if (preferences->fileViewerShowHiddenFiles()) options.addFlags(0x2000);
    if (preferences->fileViewerShowSystemFiles()) options.addFlags(0x4000);
    std::list<std::string> filters, reversed;
    s.queryFilters(filters, true);
    for (const std::string& rule : filters) {
        if (!VeskSyncFilter::validate(QString::fromStdString(rule))) return nullptr;
        if (std::optional<std::string> kept = reversedRule(rule)) reversed.push_back(*kept);
    }
    options.setFilters(reversed);
    VeskSessionOperation* operation =
        _newSynchronizeOperation(!s.hasRemoteAsSource(), s.destinationDirectory(), s.sourceDirectory(), options);
    qDebug("kob::cmdr::sess_wdgt::create_deletion_listing_op done.");
    return operation;
}

VeskSessionOperation* VeskSessionWidget::_newSynchronizeOperation(bool toLocal, const QString& source,
                                                                  const QString& destination,
                                                                  const fs::KobZyrTransferOptions& options) {
    if (toLocal) {
        auto* operation = new VeskSessionSynchronizeToLocalOperation(this);
        operation->setParameters(_session->fileSystem(), _remoteModel->getWorkingDirectory(), source, destination,
                                 options);
        return operation;
    }
    // A run that deletes on the server leaves the destination's cached
    // listings, and those below it, out of date.
    if (!options.hasFlags(kListingOnly) && options.hasFlags(kDelete)) {
        const QString cachePath = VeskUtility::makeCachePath(destination);
        qDebug().noquote() << "kob::cmdr::sess_wdgt::create_sync_op clear_cache_of_files " << cachePath << " ...";
        if (!cachePath.isEmpty()) _remoteModel->clearCache(cachePath, true);
    }
    auto* operation = new VeskSessionSynchronizeToRemoteOperation(this);
    operation->setParameters(_session->fileSystem(), _localModel->getWorkingDirectory(), source, destination, options);
    return operation;
}

VeskSessionOperation* VeskSessionWidget::_createSynchronizeOperation(const VeskSyncRunSettings* settings) {
    qDebug("kob::cmdr::sess_wdgt::create_sync_op ...");
    if (settings == nullptr) return nullptr;
    std::unique_ptr<VeskPreferences> preferences(VeskPersistentUtility::loadPreferences(nullptr));
    if (!preferences) {
        qDebug("kob::cmdr::sess_wdgt::create_sync_op skipped [prefs_null].");
        return nullptr;
    }
    const VeskSyncRunSettings& s = *settings;
    // A rule the validator refuses never reaches the engine, whoever asks.
    std::list<std::string> typed;
    s.queryFilters(typed, false);
    for (const std::string& rule : typed) {
        if (!VeskSyncFilter::validate(QString::fromStdString(rule))) {
            qInfo("kob::cmdr::sess_wdgt::create_sync_op skipped [filter_invalid].");
            return nullptr;
        }
    }
    fs::KobZyrTransferOptions options;
    options.addFlags(flagsOf(s));
    if (s.useBackup()) {
        options.setBackupDir(utf8Of(s.backupDir()));
        options.setBackupSuffix(utf8Of(s.backupSuffix()));
    }
    options.setChmod(utf8Of(s.zsyncOptionsChmod()));
    qDebug("kob::cmdr::sess_wdgt::create_sync_op chmod %s", options.chmod().c_str());
    std::string usermap, groupmap;
    const std::string chown = utf8Of(s.zsyncOptionsChown());
    if (!chown.empty() && fs::KobZyrTransferOptions::parseChown(chown, usermap, groupmap)) {
        qDebug("kob::cmdr::sess_wdgt::create_sync_op usermap (from chown) %s groupmap %s ...", usermap.c_str(),
               groupmap.c_str());
    } else {
        usermap = utf8Of(s.zsyncOptionsUsermap());
        groupmap = utf8Of(s.zsyncOptionsGroupmap());
        qDebug("kob::cmdr::sess_wdgt::create_sync_op usermap %s groupmap %s ...", usermap.c_str(), groupmap.c_str());
    }
    options.setUsermap(usermap);
    options.setGroupmap(groupmap);
    options.setMaxSize(s.maxSize());
    options.setMinSize(s.minSize());
    if (s.partialResuming()) {
        const QString partialDir = s.partialDir();
        options.addFlags(partialDir.isEmpty() ? 0x400 : 0x800);
        options.setPartialDir(utf8Of(partialDir));
    }
    std::list<std::string> filters;
    s.queryFilters(filters, true);
    options.setFilters(filters);
    if (preferences->fileViewerShowHiddenFiles()) options.addFlags(0x2000);
    if (preferences->fileViewerShowSystemFiles()) options.addFlags(0x4000);

    VeskSessionOperation* operation =
        _newSynchronizeOperation(s.hasRemoteAsSource(), s.sourceDirectory(), s.destinationDirectory(), options);
    if (s.runAccepted() && s.estimated()) {
        operation->setTotalSize(s.transferSize(), static_cast<int64_t>(s.numFiles()), true);
    }
    qDebug("kob::cmdr::sess_wdgt::create_sync_op done.");
    return operation;
}

// A run with deletion from a source folder that is empty or missing (a
// mistyped path, an unmounted disk) would delete everything under the
// destination: it asks first, so that no data is lost by mistake. A local
// source is looked at here; a remote one on the queue thread before the
// run is queued (_requestAfterRemoteSourceCheck).
bool VeskSessionWidget::_mayDeleteEverything(const VeskSyncRunSettings& settings) {
    if (settings.hasRemoteAsSource() || !settings.hasDeleteFiles()) return true;
    const QString local = settings.sourceDirectory();
    const QDir folder(QDir(_localModel->getWorkingDirectory()).absoluteFilePath(local));
    if (folder.exists() && !folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        return true;
    }
    return _confirmDeletingEverything(false, folder.exists(), local, settings.destinationDirectory());
}

bool VeskSessionWidget::_confirmDeletingEverything(bool remoteSource, bool sourceExists, const QString& source,
                                                   const QString& destination) {
    qInfo("kob::cmdr::sess_wdgt::on_sync_requested pending [empty_source_with_deletion].");
    if (_deleteEverythingQuestion) return _deleteEverythingQuestion(this, source);
    QString text;
    if (remoteSource) {
        text = (sourceExists ? tr("The remote folder '%1' is empty.") : tr("The remote folder '%1' does not exist."))
                   .arg(source) +
               QLatin1Char('\n') +
               tr("Synchronizing with deletion deletes every file under the local folder '%1'.").arg(destination);
    } else {
        text = (sourceExists ? tr("The local folder '%1' is empty.") : tr("The local folder '%1' does not exist."))
                   .arg(source) +
               QLatin1Char('\n') +
               tr("Synchronizing with deletion deletes every file under the remote folder '%1'.").arg(destination);
    }
    text += QLatin1Char('\n') + tr("Do you want to continue?");
    return QMessageBox::question(this, tr("Confirmation"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

namespace {

// A run waiting for its remote source's check, and what the check found;
// the run is freed with it unless it was handed on.
struct PendingRun {
    VeskSessionOperation* operation = nullptr;
    int* pending = nullptr;
    bool exists = false, empty = true;
    ~PendingRun() {
        delete operation;
        --*pending;
    }
    VeskSessionOperation* take() { return std::exchange(operation, nullptr); }
};

}  // namespace

void VeskSessionWidget::_requestAfterRemoteSourceCheck(VeskSessionOperation* operation, const QString& source,
                                                       const QString& destination) {
    auto run = std::make_shared<PendingRun>();
    run->operation = operation;
    run->pending = &_syncChecksPending;
    ++_syncChecksPending;
    const std::string folder = source.toStdString();
    auto* check = new VeskSessionCallOperation(
        QStringLiteral("syncsourcecheck"), tr("Check the synchronization source"),
        "kob::cmdr::sess_wdgt::perf_sync_source_check_op", source,
        [this, run, folder] {
            return _session->runCommand([&](fs::KobZyrFileSystem& fsys) {
                std::vector<fs::KobZyrRemoteFile*> files;
                int64_t links = 0;
                try {
                    fsys.listFiles(folder, files, links, false, true, false);
                    run->exists = true;
                } catch (const fs::KobFileSystemException& e) {
                    // A folder that cannot be listed counts as missing; a
                    // lost connection is the session's failure.
                    if (e.disconnected()) throw;
                }
                for (const fs::KobZyrRemoteFile* file : files) {
                    const std::string& name = file->fileNameBytes();
                    if (!file->hasErrorMessage() && name != "." && name != "..") run->empty = false;
                    delete file;
                }
            });
        },
        this);
    _registerRemoteCommand(check, [this, run, source, destination] {
        if (run->empty && !_confirmDeletingEverything(true, run->exists, source, destination)) {
            qInfo("kob::cmdr::sess_wdgt::on_sync_requested skipped [deletion_declined].");
            return;
        }
        emit operationRequested(run->take(), this);
    });
}

void VeskSessionWidget::_onSynchronizationRequested(const VeskSyncRunSettings* settings) {
    qDebug("kob::cmdr::sess_wdgt::on_sync_requested ...");
    if (settings == nullptr || !settings->runAccepted() || _session->fileSystem() == nullptr) {
        qDebug("kob::cmdr::sess_wdgt::on_sync_requested skipped [not_runnable].");
        return;
    }
    if (!_mayDeleteEverything(*settings)) {
        qInfo("kob::cmdr::sess_wdgt::on_sync_requested skipped [deletion_declined].");
        return;
    }
    VeskSessionOperation* operation = _createSynchronizeOperation(settings);
    if (operation == nullptr) return;
    if (settings->hasRemoteAsSource() && settings->hasDeleteFiles()) {
        _requestAfterRemoteSourceCheck(operation, settings->sourceDirectory(), settings->destinationDirectory());
    } else {
        emit operationRequested(operation, this);
    }
    qDebug("kob::cmdr::sess_wdgt::on_sync_requested done.");
}
