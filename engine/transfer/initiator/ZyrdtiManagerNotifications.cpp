// The sending-side manager's notifications: each file's and sync file's
// progress becomes its state, one event for the event listener and, where
// the step produces output, a call of the output listener; the three final
// ones give the outcome word, count the file and take it from the maps.
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"
#include "engine/transfer/initiator/output/ZyrdtiEventListener.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/output/ZyrdtiFileReport.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFileEvent.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiManager";
constexpr const char* NULL_FILE = "The given input transfer file is null.";

using Names = ZyrdtiFileReport::Names;

ZyrdtiFileEvent eventOf(const ZyrdtiFile& file, const Names& names, uint16_t reason = 0, int64_t size = 0,
                        int64_t amount = 0, int64_t resumePosition = 0) {
    ZyrdtiFileEvent event;
    event.setValues(file.getSourceIndex(), file.getSequence(), file.isDirectoryEnter(), file.isDirectoryExit(),
                    file.isToPerformAsLink(), file.isToPerformAsDirectory(), file.isToPerformAsDevice(),
                    file.isToPerformAsSpecial(), names.normalizedPath(), names.path, file.getSpecifier(), reason, size,
                    amount, resumePosition);
    return event;
}

int64_t sizeOf(const ZyrdtiFile& file) {
    return static_cast<int64_t>(file.getFileSize());
}

int64_t resumeOf(const ZyrdtiFile& file) {
    return static_cast<int64_t>(file.getResumePosition());
}

bool isMarker(const ZyrdtiFile& file) {
    return file.isDirectoryEnter() || file.isDirectoryExit();
}

// Neither a directory marker nor anything but a regular file at the peer.
bool isRegular(const ZyrdtiFile& file) {
    return !isMarker(file) && file.isToPerformAsRegularFile();
}
// The entry of a source folder sent under its own name: its specifier is
// that name alone, after "./".
bool isSourceFolderEntry(const ZyrdtiFile& file) {
    std::string_view name = file.getSpecifier();
    if (name.rfind("./", 0) == 0) name.remove_prefix(2);
    return file.isDirectoryEnter() && !name.empty() && name.find('/') == std::string_view::npos;
}

// A file is sent as it was listed, however it changes meanwhile. One that
// is longer at its end, once its bytes are read and the peer has written
// them, than it was listed with grew while it was sent, whether before its
// reading ended or after: the log says so, and its completed event carries
// the remark that tells the user, once. 0 for any other file.
uint16_t remarkAtEnd(const ZyrdtiFile& file) {
    if (!isRegular(file)) return 0;
    struct stat now {};
    if (::stat(file.getPath().c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_size <= sizeOf(file)) return 0;
    _SEFOLogWarn(CLAZZ, 0, __LINE__,
                 "The file %s changed while it was sent: it grew, and the %llu bytes it was listed with were sent.",
                 safe(file.getSpecifier()).c_str(), static_cast<unsigned long long>(sizeOf(file)));
    return ZyrdtiManager::REASON_GROWN_WHILE_SENT_;
}

// The destination holds the file from its start up to the peer's last
// acknowledgement, or up to the position it resumes from before that.
void recordInTransfer(ZyrdiTransferOutputListener& output, ZyrdtiFile& file, const Names& names) {
    const uint64_t held = std::max(file.getAcknowledgeSequence(), file.getResumePosition());
    if (isRegular(file) && file.takeInTransferRecord(held)) ZyrdtiFileReport::inTransfer(output, file, names);
}
}  // namespace

ZyrdtiFileRef ZyrdtiManager::_hold(ZyrdtiFile* file, int line) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line, NULL_FILE);
    return ZyrdtiFileRef(file);
}

// The road of a file.

void ZyrdtiManager::_notifyFileStep(ZyrdtiFile* file, uint8_t state, FileEventCall call, int line) {
    const ZyrdtiFileRef hold = _hold(file, line);
    file->updateState(state);
    ZyrdtiEventListener* const listener = _eventListener.load();
    if (!listener->readsFileSteps()) return;
    (listener->*call)(eventOf(*file, file->getNames()));
}

void ZyrdtiManager::notifyFileWaiting(ZyrdtiFile* file) {
    _notifyFileStep(file, ZyrdtiFile::STATE_WAITING_, &ZyrdtiEventListener::fileOnWaiting, __LINE__);
}

void ZyrdtiManager::notifyFilePreConfirming(ZyrdtiFile* file) {
    _notifyFileStep(file, ZyrdtiFile::STATE_PRE_CONFIRMING_, &ZyrdtiEventListener::fileOnPreConfirming, __LINE__);
}

void ZyrdtiManager::notifyFilePreConfirmed(ZyrdtiFile* file) {
    _notifyFileStep(file, ZyrdtiFile::STATE_PRE_CONFIRMED_, &ZyrdtiEventListener::fileOnPreConfirmed, __LINE__);
}

void ZyrdtiManager::notifyFileConfirming(ZyrdtiFile* file) {
    _notifyFileStep(file, ZyrdtiFile::STATE_CONFIRMING_, &ZyrdtiEventListener::fileOnConfirming, __LINE__);
}

void ZyrdtiManager::notifyFileAccepted(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    file->updateState(ZyrdtiFile::STATE_ACCEPTED_);
    const Names& names = file->getNames();
    ZyrdiTransferOutputListener& output = *_outputListener.load();
    output.onFileAccepted(file->getSourceIndex(), file->getSequence(), names.path, names.normalizedPath(),
                          file->getSpecifier(), file->isDirectoryEnter(), file->isDirectoryExit(),
                          file->isToPerformAsDirectory(), file->isToPerformAsLink(), file->isToPerformAsDevice(),
                          file->isToPerformAsSpecial(), sizeOf(*file), resumeOf(*file));
    // A file resumed from a position is in transfer from here on.
    recordInTransfer(output, *file, names);
    // The peer has taken the source folder's entry and may write beneath it
    // at once, while the entry's own outcome comes only once the marker has
    // gone through the data path, behind the data of the files that follow.
    // A resume reads from that record whether the peer took the entry
    // (ZyrdtiManagerSourceFolderEntry.cpp), so it says so from here on; the
    // outcome takes the line's place.
    if (isSourceFolderEntry(*file)) ZyrdtiFileReport::inTransfer(output, *file, names);
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnAccepted,
                     [&] { return eventOf(*file, names, 0, sizeOf(*file), 0, resumeOf(*file)); });
}

void ZyrdtiManager::notifyFileReadStarted(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    file->updateState(ZyrdtiFile::STATE_TRANSFER_);
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnTransfer,
                     [&] { return eventOf(*file, file->getNames(), 0, sizeOf(*file), 0, resumeOf(*file)); });
}

void ZyrdtiManager::notifyFileRead(ZyrdtiFile* file, uint64_t bytesRead) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnRead,
                     [&] { return eventOf(*file, file->getNames(), 0, 0, static_cast<int64_t>(bytesRead)); });
}

void ZyrdtiManager::notifyFileReadFinished(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    file->updateState(ZyrdtiFile::STATE_READ_FINISHED_);
    const Names& names = file->getNames();
    _outputListener.load()->onFileReadFinished(file->getSourceIndex(), file->getSequence(), names.path,
                                               names.normalizedPath(), file->getSpecifier(), file->isDirectoryEnter(),
                                               file->isDirectoryExit());
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnReadFinished,
                     [&] { return eventOf(*file, names); });
}

void ZyrdtiManager::notifyFileSupplyFinished(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    uint8_t previous = 0;
    const uint8_t state = file->updateState(ZyrdtiFile::STATE_SUPPLY_FINISHED_, &previous);
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnSupplyFinished,
                     [&] { return eventOf(*file, file->getNames()); });
    // The peer's write-finished notice came first: the file completes with
    // its reason (a folder or link that was there already, a file skipped).
    if (state == ZyrdtiFile::STATE_COMPLETED_ && previous != ZyrdtiFile::STATE_COMPLETED_) {
        const Names& names = file->getNames();
        const uint16_t reason = file->getReason();
        const ZyrdtiFileEvent completed = eventOf(*file, names, remarkAtEnd(*file));
        ZyrdtiFileReport::completed(*_outputListener.load(), *file, names, reason, nullptr);
        _endFileCompleted(file, reason, nullptr, completed);
    }
}

void ZyrdtiManager::notifyFileWStartReceived(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    if (isRegular(*file)) {
        const ZyrdtiFile::ReportedAttributes attributes = file->getReportedAttributes();
        _outputListener.load()->onFileWriteStarted(file->getSourceIndex(), file->getSequence(), names.path,
                                                   names.normalizedPath(), file->getSpecifier(), sizeOf(*file),
                                                   resumeOf(*file), attributes.mode, attributes.uid, attributes.gid,
                                                   attributes.modificationTime);
    }
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnWStartReceived,
                     [&] { return eventOf(*file, names, 0, sizeOf(*file)); });
}

void ZyrdtiManager::notifyFileWrittenReceived(ZyrdtiFile* file, uint64_t bytesWritten) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    const auto step = static_cast<int64_t>(bytesWritten);
    if (isRegular(*file)) {
        file->addWrittenPosition(step);
        _outputListener.load()->onFileWritePerformed(file->getSourceIndex(), file->getSequence(), names.path,
                                                     names.normalizedPath(), file->getSpecifier(), sizeOf(*file),
                                                     resumeOf(*file), step, file->getWrittenPosition());
    }
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnWrittenReceived,
                     [&] { return eventOf(*file, names, 0, 0, step); });
}

void ZyrdtiManager::notifyFileWFinReceived(ZyrdtiFile* file, uint16_t reason) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    if (isRegular(*file)) {
        _outputListener.load()->onFileWriteFinished(file->getSourceIndex(), file->getSequence(), names.path,
                                                    names.normalizedPath(), file->getSpecifier(), sizeOf(*file),
                                                    resumeOf(*file), file->getWrittenPosition());
    }
    uint8_t previous = 0;
    const uint8_t state = file->updateState(ZyrdtiFile::STATE_WFIN_RECEIVED_, reason, &previous);
    const bool completes = state == ZyrdtiFile::STATE_COMPLETED_ && previous != ZyrdtiFile::STATE_COMPLETED_;
    const uint16_t remark = completes ? remarkAtEnd(*file) : 0;
    // The client counts a file done when it hears it written: by then its
    // record says so, and a run killed right after resumes past it.
    if (completes) ZyrdtiFileReport::completed(*_outputListener.load(), *file, names, reason, nullptr);
    tellFileDataStep(*_eventListener.load(), &ZyrdtiEventListener::fileOnWFinReceived,
                     [&] { return eventOf(*file, names); });
    if (completes) _endFileCompleted(file, reason, nullptr, eventOf(*file, names, remark));
}

void ZyrdtiManager::notifyFileInTransfer(ZyrdtiFile* file) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    recordInTransfer(*_outputListener.load(), *file, file->getNames());
}

void ZyrdtiManager::notifyFileDeleting(ZyrdtiFile* file, uint16_t reason) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    _outputListener.load()->onFileDeleting(file->getSourceIndex(), file->getSequence(), names.path,
                                           names.normalizedPath(), file->getSpecifier(), reason);
}

// The three ends of a file.

void ZyrdtiManager::notifyFileCompleted(ZyrdtiFile* file, uint16_t reason, const ZyrdtOutputRecord* record) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    const ZyrdtiFileEvent event = eventOf(*file, names);
    ZyrdtiFileReport::completed(*_outputListener.load(), *file, names, reason, record);
    _endFileCompleted(file, reason, record, event);
}

void ZyrdtiManager::_endFileCompleted(ZyrdtiFile* file, uint16_t reason, const ZyrdtOutputRecord* record,
                                      const ZyrdtiFileEvent& event) {
    if (record == nullptr) {
        removeFile(file->getSequence());
        if (reason == 0 && !isMarker(*file)) {
            ++_counts.filesCompleted;
            if (file->isToPerformAsDirectoryNonReferent()) ++_counts.directoriesInFilesCompleted;
            if (file->isToPerformAsRegularFile()) ++_counts.regularFilesCompleted;
            if (_properties.getNoContentTransmission() && sizeOf(*file) >= 0) {
                _counts.payloadBytes += static_cast<uint64_t>(sizeOf(*file));
            }
        } else if (reason == 0 && file->isDirectoryEnter()) {
            ++_counts.directoriesMade;
        }
    }
    _eventListener.load()->fileOnCompleted(event);
}

void ZyrdtiManager::notifyFileRejected(ZyrdtiFile* file, uint16_t reason) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    ZyrdtiFileEvent event = eventOf(*file, names, reason);
    file->updateState(ZyrdtiFile::STATE_REJECTED_, reason);
    ZyrdtiFileReport::rejected(*_outputListener.load(), *file, names, reason);
    removeFile(file->getSequence());
    if (!isMarker(*file)) {
        ++_counts.filesRejected;
    }
    _eventListener.load()->fileOnRejected(event);
}

void ZyrdtiManager::notifyFileError(ZyrdtiFile* file, uint16_t reason, bool wait, bool retain) {
    const ZyrdtiFileRef hold = _hold(file, __LINE__);
    const Names& names = file->getNames();
    ZyrdtiFileEvent event = eventOf(*file, names, reason);
    // A retained file's error is reported once: of two reports racing, only
    // the one that moved the state to error gets through.
    uint8_t previous = 0;
    if (retain && file->getState() == ZyrdtiFile::STATE_ERROR_) return;
    file->updateState(ZyrdtiFile::STATE_ERROR_, reason, &previous);
    if (retain && previous == ZyrdtiFile::STATE_ERROR_) return;
    ZyrdtiFileReport::error(*_outputListener.load(), *file, names, reason);
    if (!retain) removeFile(file->getSequence());
    if (!isMarker(*file)) {
        ++_counts.filesError;
    }
    _eventListener.load()->fileOnError(event);
    if (wait) file->waitForNoReadingReference();
}

// Sync files.

ZyrdtiSyncFile& ZyrdtiManager::_checkSyncFile(ZyrdtiSyncFile* file, int line) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line, NULL_FILE);
    return *file;
}

namespace {
ZyrdtiSyncFileEvent syncEventOf(const ZyrdtiSyncFile& file, uint16_t reason) {
    ZyrdtiSyncFileEvent event;
    event.setValues(file.getSequence(), file.getSpecifier(), reason);
    return event;
}
}  // namespace

void ZyrdtiManager::_notifySyncFileStep(ZyrdtiSyncFile* file, uint8_t state, uint16_t reason, SyncEvent call,
                                        int line) {
    ZyrdtiSyncFile& sync = _checkSyncFile(file, line);
    sync.updateState(state);
    // Made for every entry the peer asks about: only for a listener that
    // reads steps.
    ZyrdtiEventListener* const listener = _eventListener.load();
    if (!listener->readsFileSteps()) return;
    (listener->*call)(syncEventOf(sync, reason));
}

void ZyrdtiManager::notifySyncFileWaiting(ZyrdtiSyncFile* file) {
    _notifySyncFileStep(file, ZyrdtiSyncFile::STATE_WAITING_, 0, &ZyrdtiEventListener::syncFileOnWaiting, __LINE__);
}

void ZyrdtiManager::notifySyncFileConfirming(ZyrdtiSyncFile* file) {
    _notifySyncFileStep(file, ZyrdtiSyncFile::STATE_CONFIRMING_, file != nullptr ? file->getAbortReason() : 0,
                        &ZyrdtiEventListener::syncFileOnConfirming, __LINE__);
}

void ZyrdtiManager::notifySyncFileAccepted(ZyrdtiSyncFile* file) {
    _notifySyncFileStep(file, ZyrdtiSyncFile::STATE_CONFIRMED_, 0, &ZyrdtiEventListener::syncFileOnConfirmed, __LINE__);
}

void ZyrdtiManager::notifySyncFileSyncing(ZyrdtiSyncFile* file) {
    _notifySyncFileStep(file, ZyrdtiSyncFile::STATE_SYNCING_, 0, &ZyrdtiEventListener::syncFileOnSyncing, __LINE__);
}

void ZyrdtiManager::notifySyncFileCompleted(ZyrdtiSyncFile* file, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtiSyncFile::STATE_COMPLETED_, reason, ZyrdtiFileReport::OK_,
                    &ZyrdiTransferOutputListener::onSyncFileCompleted, &ZyrdtiEventListener::syncFileOnCompleted);
}

void ZyrdtiManager::notifySyncFileRejected(ZyrdtiSyncFile* file, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtiSyncFile::STATE_REJECTED_, reason,
                    ZyrdtiFileReport::wordOfRejection(reason), &ZyrdiTransferOutputListener::onSyncFileRejected,
                    &ZyrdtiEventListener::syncFileOnRejected);
}

void ZyrdtiManager::notifySyncFileError(ZyrdtiSyncFile* file, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtiSyncFile::STATE_ERROR_, reason, ZyrdtiFileReport::NG_,
                    &ZyrdiTransferOutputListener::onSyncFileError, &ZyrdtiEventListener::syncFileOnError);
}

// A sync file that could not be mapped onto a source has no path: it is
// reported with empty paths whatever its outcome (asking it for its path
// would throw and leave it behind). It leaves the map before anything is
// reported, so that nothing the listeners do can leave the map holding a
// deleted sync file.
void ZyrdtiManager::_finishSyncFile(ZyrdtiSyncFile& file, uint8_t state, uint16_t reason, const char* status,
                                    SyncOutput output, SyncEvent event) {
    removeSyncFile(file.getSequence());
    const std::unique_ptr<ZyrdtiSyncFile> owned(&file);
    file.updateState(state, reason);
    const ZyrdtiSyncFileEvent values = syncEventOf(file, reason);
    const std::string path = file.isSubstantial() ? file.getPath() : std::string();
    const bool fixed = file.hasFixedSourceIndex();
    (_outputListener.load()->*output)(file.getSequence(), status, reason, path, file.getSpecifier(), fixed,
                                      fixed ? file.getFixedSourceIndex() : 0);
    (_eventListener.load()->*event)(values);
}

// Counters.

uint64_t ZyrdtiManager::getNumberOfFilesCompleted() const {
    return _counts.filesCompleted;
}

uint64_t ZyrdtiManager::getNumberOfDirectoriesInFilesCompleted() const {
    return _counts.directoriesInFilesCompleted;
}

uint64_t ZyrdtiManager::getNumberOfRegularFilesCompleted() const {
    return _counts.regularFilesCompleted;
}

uint64_t ZyrdtiManager::getNumberOfDirectoriesMade() const {
    return _counts.directoriesMade;
}

uint64_t ZyrdtiManager::getNumberOfFilesRejected() const {
    return _counts.filesRejected;
}

uint64_t ZyrdtiManager::getNumberOfFilesError() const {
    return _counts.filesError;
}

uint64_t ZyrdtiManager::getNumberOfPayloadBytes() const {
    return _counts.payloadBytes;
}

void ZyrdtiManager::updateNumberOfPayloadBytes(uint32_t bytes) {
    _counts.payloadBytes += bytes;
}

// The end dump.

void ZyrdtiManager::notifyUnloaded() {
    if (!_properties.isNoSessionIO()) {
        const uint16_t reason = _workingMap.dumpFilesRemaining(getReason(), _outputListener.load());
        if (reason != 0) _setReason(reason);
    }
    ZyrdtManager::notifyUnloaded();
}

}  // namespace _zyr::driver::transfer::initiator
