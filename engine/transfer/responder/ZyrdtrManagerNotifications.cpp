// The receiving-side manager's per-file notifications: each step of a
// file's road becomes its state, one event for the event listener and, where
// the step produces output, a call of the output listener; the three final
// ones count the file and take it from the maps.
#include <mutex>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"
#include "engine/transfer/responder/output/ZyrdtrEventListener.h"
#include "engine/transfer/responder/output/ZyrdtrFileEvent.h"
#include "engine/transfer/responder/output/ZyrdtrFileReport.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";
constexpr const char* NULL_FILE = "The given input transfer file is null.";

constexpr uint8_t STATE_WAITING = ZyrdtFile::STATE_WAITING_;
constexpr uint8_t STATE_PRE_CONFIRMING = ZyrdtFile::STATE_PRE_CONFIRMING_;
constexpr uint8_t STATE_PRE_CONFIRMED = ZyrdtFile::STATE_PRE_CONFIRMED_;
constexpr uint8_t STATE_CONFIRMING = ZyrdtFile::STATE_CONFIRMING_;
constexpr uint8_t STATE_ACCEPTED = ZyrdtFile::STATE_ACCEPTED_;
constexpr uint8_t STATE_WRITE_STARTED = ZyrdtrFile::STATE_WRITE_STARTED_;
constexpr uint8_t STATE_COMPLETED = ZyrdtFile::STATE_COMPLETED_;
constexpr uint8_t STATE_REJECTED = ZyrdtFile::STATE_REJECTED_;
constexpr uint8_t STATE_ERROR = ZyrdtFile::STATE_ERROR_;

// A file outside the document roots leaves no record.

// The analysis flags of a write-finished answer: with and without the
// file's digest.
constexpr uint32_t ANALYSIS_WITH_DIGEST = 0xC0000000;
// The digest form is this value with the top bit set as well: 0x40000000 | 0x80000000 =
// 0xC0000000.
constexpr uint32_t ANALYSIS_WITHOUT_DIGEST = 0x40000000;

using Names = ZyrdtrFileReport::Names;

// The last three arguments share one type, so swapping size, written and resumePosition would
// still compile. A step that has no figure to tell leaves it at 0.
ZyrdtrFileEvent eventOf(const ZyrdtrFile& file, const Names& names, uint16_t reason = 0, int64_t size = 0,
                        int64_t written = 0, int64_t resumePosition = 0) {
    ZyrdtrFileEvent event;
    event.setValues(file.getSourceIndex(), file.getSequence(), file.isDirectoryEnter(), file.isDirectoryExit(),
                    file.isToPerformAsLink(), file.isToPerformAsDirectory(), file.isToPerformAsDevice(),
                    file.isToPerformAsSpecial(), names.normalizedPath(), file.getSpecifier(), names.path, reason, size,
                    written, resumePosition);
    return event;
}

// The listeners take signed sizes. An unsigned size above INT64_MAX comes out negative, UINT64_MAX
// as -1, and _endFileCompleted tests for that before it adds to the byte count.
int64_t sizeOf(const ZyrdtrFile& file) {
    return static_cast<int64_t>(file.getFileSize());
}

int64_t resumeOf(const ZyrdtrFile& file) {
    return static_cast<int64_t>(file.getResumePosition());
}

// Markers pass through the same notifications as files but stay out of the file counters, so a
// folder's enter and exit do not inflate them.
bool isMarker(const ZyrdtrFile& file) {
    return file.isDirectoryEnter() || file.isDirectoryExit();
}

// Neither a directory marker nor anything but a regular file.
bool isRegular(const ZyrdtrFile& file) {
    return !isMarker(file) && file.isToPerformAsRegularFile();
}

// The destination holds the file from its start up to the position it
// resumes from and what this run wrote after it. (A local copy's sending
// side records its files.)
void recordInTransfer(ZyrdrTransferOutputListener& output, ZyrdtrFile& file, const Names& names) {
    // The written position counts this run's bytes alone, so the resume position has to be added:
    // a file resumed at 1000 with 500 bytes written since is held up to 1500.
    const uint64_t held = file.getResumePosition() + static_cast<uint64_t>(file.getWrittenPosition());
    // The file itself decides whether a record is due at this position. When it answers false
    // nothing is written, so calling this after each write does not mean a record for each write.
    if (file.takeInTransferRecord(held)) ZyrdtrFileReport::inTransfer(output, file, names);
}

// Takes a reference of its own for as long as the caller runs. The final notifications remove the
// file from the maps, and without this reference that removal could free it while it is still in
// use. The line is the caller's, so that the exception names the notification that was given null.
ZyrdtrFileRef hold(ZyrdtrFile* file, int line) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line, NULL_FILE);
    return ZyrdtrFileRef(file);
}
}  // namespace

// The shared path of the steps that reach the event listener but not the output. The state changes
// before the listener is asked whether it reads steps, so it advances even when nobody is told.
void ZyrdtrManager::_notifyFileStep(ZyrdtrFile* file, uint8_t state, FileEventCall call, int line) {
    const ZyrdtrFileRef held = hold(file, line);
    file->updateState(state);
    // Loaded once, so that the listener asked and the listener called are the same one even if the
    // pointer is exchanged in between.
    ZyrdtrEventListener* const listener = _eventListener.load();
    if (!listener->readsFileSteps()) return;
    (listener->*call)(eventOf(*file, file->getNames()));
}

// Removes the file from the working map and, with ahead listing, from the listing map too, so it
// works wherever the file stands. The maps' references go with it, so a caller that uses the file
// afterwards must hold one.
void ZyrdtrManager::_forget(ZyrdtrFile& file) {
    removeFile(file.getSequence());
}

void ZyrdtrManager::notifyFileWaiting(ZyrdtrFile* file) {
    _notifyFileStep(file, STATE_WAITING, &ZyrdtrEventListener::fileOnWaiting, __LINE__);
}

// The reason also travels to the sending side, whose output tells it; in a
// local copy both sides write to the same output, so only that side does.
void ZyrdtrManager::notifyFileDeleting(ZyrdtrFile* file, uint16_t reason) {
    // Stands before the local copy's return, so a null file throws there as well. This
    // notification changes no state and tells the event listener nothing.
    const ZyrdtrFileRef held = hold(file, __LINE__);
    if (_properties.isLoopback()) return;
    const Names& names = file->getNames();
    _outputListener.load()->onFileDeleting(file->getSourceIndex(), file->getSequence(), names.path,
                                           names.normalizedPath(), file->getSpecifier(), reason);
}

// Works from bare identifiers, as no ZyrdtrFile is involved: no state, counter or map changes.
// Unlike notifyFileDeleting, it also reports in a local copy.
void ZyrdtrManager::notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence,
                                                      const std::string& path) {
    _outputListener.load()->onConflictedFileDeletedOnSync(sourceIndex, sequence, path);
}

void ZyrdtrManager::notifyFilePreConfirming(ZyrdtrFile* file) {
    _notifyFileStep(file, STATE_PRE_CONFIRMING, &ZyrdtrEventListener::fileOnPreConfirming, __LINE__);
}

void ZyrdtrManager::notifyFilePreConfirmed(ZyrdtrFile* file) {
    _notifyFileStep(file, STATE_PRE_CONFIRMED, &ZyrdtrEventListener::fileOnPreConfirmed, __LINE__);
}

void ZyrdtrManager::notifyFileConfirming(ZyrdtrFile* file) {
    _notifyFileStep(file, STATE_CONFIRMING, &ZyrdtrEventListener::fileOnConfirming, __LINE__);
}

// The output hears of each accepted entry, markers and local copies included. Only the in-transfer
// record is limited to regular files outside a local copy.
void ZyrdtrManager::notifyFileAccepted(ZyrdtrFile* file) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    file->admitData();
    file->updateState(STATE_ACCEPTED);
    const Names& names = file->getNames();
    ZyrdrTransferOutputListener& output = *_outputListener.load();
    output.onFileAccepted(file->getSourceIndex(), file->getSequence(), names.path, names.normalizedPath(),
                          file->getSpecifier(), file->isDirectoryEnter(), file->isDirectoryExit(),
                          file->isToPerformAsDirectory(), file->isToPerformAsLink(), file->isToPerformAsDevice(),
                          file->isToPerformAsSpecial(), sizeOf(*file), resumeOf(*file));
    // A file resumed from a position is in transfer from here on.
    if (!_properties.isLoopback() && isRegular(*file)) recordInTransfer(output, *file, names);
    // The event is passed as a lambda, which leaves its making to tellFileDataStep. It captures by
    // reference, so it must not be kept beyond this call.
    tellFileDataStep(*_eventListener.load(), &ZyrdtrEventListener::fileOnAccepted,
                     [&] { return eventOf(*file, names, 0, sizeOf(*file), 0, resumeOf(*file)); });
}

void ZyrdtrManager::notifyFileWriteStarted(ZyrdtrFile* file) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    file->updateState(STATE_WRITE_STARTED);
    const Names& names = file->getNames();
    // Links, folders, devices and markers are not reported to the output as started, but the event
    // listener below still hears of them.
    if (isRegular(*file)) {
        const ZyrdtrFileReport::Attributes peer = ZyrdtrFileReport::counterAttributesOf(*file);
        _outputListener.load()->onFileWriteStarted(
            file->getSourceIndex(), file->getSequence(), names.path, names.normalizedPath(), file->getSpecifier(),
            sizeOf(*file), resumeOf(*file), peer.mode, peer.uid, peer.gid, peer.modificationTime);
    }
    tellFileDataStep(*_eventListener.load(), &ZyrdtrEventListener::fileOnTransfer,
                     [&] { return eventOf(*file, names, 0, sizeOf(*file), 0, resumeOf(*file)); });
}

// The length is what this one write added, not a total. After writes of 4096 and 1000 bytes the
// output gets a step of 1000 and a written position of 5096.
void ZyrdtrManager::notifyFileWritten(ZyrdtrFile* file, uint64_t length) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    const Names& names = file->getNames();
    const auto step = static_cast<int64_t>(length);
    // Comes before the output call and the in-transfer record, since both read the written
    // position and must find this step in it.
    file->addWrittenPosition(step);
    if (isRegular(*file)) {
        ZyrdrTransferOutputListener& output = *_outputListener.load();
        output.onFileWritePerformed(file->getSourceIndex(), file->getSequence(), names.path, names.normalizedPath(),
                                    file->getSpecifier(), sizeOf(*file), resumeOf(*file), step,
                                    file->getWrittenPosition());
        if (!_properties.isLoopback()) recordInTransfer(output, *file, names);
    }
    // This event carries only the step, with size and resume position left at 0; a listener that
    // wants a total has to add the steps up.
    tellFileDataStep(*_eventListener.load(), &ZyrdtrEventListener::fileOnWritten,
                     [&] { return eventOf(*file, names, 0, 0, step); });
}

// The FIN and the end of writing may come in either order. Each of the two notifications reports
// its own half, and the one whose state change first yields completed also ends the file.
void ZyrdtrManager::notifyFileFinReceived(ZyrdtrFile* file) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    uint8_t previous = 0;
    // Returns the state that results, which may be completed instead of the one asked for, and
    // hands back the state before it. Both are needed to tell that this very call completed the
    // file.
    const uint8_t state = file->updateState(ZyrdtrFile::STATE_FIN_RECEIVED, &previous);
    if (!isMarker(*file)) ++_filesFinReceived;
    tellFileDataStep(*_eventListener.load(), &ZyrdtrEventListener::fileOnFinReceived,
                     [&] { return eventOf(*file, file->getNames()); });
    // Written before its FIN arrived: it completes with what its writing
    // came to (a folder that was there already, a link that was as asked).
    if (state == STATE_COMPLETED && previous != STATE_COMPLETED) notifyFileCompleted(file, file->getReason());
}

void ZyrdtrManager::notifyFileWriteFinished(ZyrdtrFile* file, uint16_t reason, sefo::io::SefoFileAttributes* attributes,
                                            session::VuriTransferFileAnalysisInfo* analysisInfo) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    // A failure to write the entry's attributes, or to close the file they
    // were written through, goes to the writer, which fails the file with it.
    modifyFileAttributes(*file);
    _keepFolderTimeAcrossCommit(*file);
    // The writer is gone before _fillWriteFinished reads the attributes back, so the answer
    // describes the entry after its writing and attribute changes.
    file->releaseWriter();
    if (reason == 0 && _properties.getNotifyFstatOnFin() && attributes != nullptr && analysisInfo != nullptr)
        _fillWriteFinished(*file, attributes, analysisInfo);
    uint8_t previous = 0;
    // The reason goes into the file with the state. If the FIN is still to come,
    // notifyFileFinReceived takes it from there and completes the file with it.
    const uint8_t state = file->updateState(ZyrdtrFile::STATE_WRITE_FINISHED, reason, &previous);
    const Names& names = file->getNames();
    if (!_properties.isLoopback() && isRegular(*file)) {
        _outputListener.load()->onFileWriteFinished(file->getSourceIndex(), file->getSequence(), names.path,
                                                    names.normalizedPath(), file->getSpecifier(),
                                                    file->isDirectoryEnter(), file->isDirectoryExit(), sizeOf(*file),
                                                    resumeOf(*file), file->getWrittenPosition());
    }
    if (!isMarker(*file)) ++_filesWriteFinished;
    // The FIN may have completed the file already; it completes once. The
    // client counts a file done when it hears it written: by then its
    // record says so, and a run killed right after resumes past it.
    const bool completes = state == STATE_COMPLETED && previous != STATE_COMPLETED;
    if (completes && !_properties.isLoopback())
        ZyrdtrFileReport::completed(*_outputListener.load(), *file, names, reason, false);
    tellFileDataStep(*_eventListener.load(), &ZyrdtrEventListener::fileOnWriteFinished,
                     [&] { return eventOf(*file, names); });
    // Calls _endFileCompleted and not notifyFileCompleted, because the completed record was
    // already written above and would otherwise appear twice.
    if (completes) _endFileCompleted(*file, reason, eventOf(*file, names, reason));
}

void ZyrdtrManager::_fillWriteFinished(ZyrdtrFile& file, sefo::io::SefoFileAttributes* attributes,
                                       session::VuriTransferFileAnalysisInfo* analysisInfo) {
    const ZyrdtrProperties& p = _properties;
    // Must come first: the attributes loaded into the answer further down are the ones this call
    // reads.
    file.readFileAttributes(0);
    file.makeItemChanges(p.isSyncExUseChecksum(), p.isPreserveModified(), p.isPreservePermissionMode(),
                         p.isPreserveOwner(), p.isPreserveGroup(), p.isPreserveAccessed(), p.isPreserveCreated());
    // Starts as zeros, so that a slot queryItemChanges leaves alone goes out as 0 and not as
    // whatever the stack held.
    uint8_t itemChanges[session::VuriTransferFileAnalysisInfo::NUMBER_OF_ITEM_CHANGES_] = {};
    file.queryItemChanges(itemChanges);
    attributes->load(static_cast<uint8_t>(file.getFileAttributesType()), file.getFileAttributesPtr(),
                     file.getFileAttributesLength());
    if (file.hasDigestWriter()) {
        analysisInfo->loadAnalysisInfo(ANALYSIS_WITH_DIGEST, itemChanges, file.getDigestWriterPtr(),
                                       static_cast<uint16_t>(file.getDigestWriterLength()));
    } else {
        analysisInfo->loadAnalysisInfo(ANALYSIS_WITHOUT_DIGEST, itemChanges, nullptr, 0);
    }
}

// Does not touch the state: notifyFileFinReceived calls it after updateState has already answered
// completed. It writes the record, then leaves counting, event and removal to _endFileCompleted.
void ZyrdtrManager::notifyFileCompleted(ZyrdtrFile* file, uint16_t reason) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    const Names& names = file->getNames();
    if (!_properties.isLoopback()) ZyrdtrFileReport::completed(*_outputListener.load(), *file, names, reason, false);
    _endFileCompleted(*file, reason, eventOf(*file, names, reason));
}

// The common end of both ways to completion. A nonzero reason still brings the event and the
// removal, but no counter moves. The caller must hold a reference, as the removal may drop the
// last one in the maps.
void ZyrdtrManager::_endFileCompleted(ZyrdtrFile& file, uint16_t reason, const ZyrdtrFileEvent& event) {
    if (reason == 0 && !isMarker(file)) {
        ++_counts.filesCompleted;
        if (file.isToPerformAsDirectoryNonReferent()) ++_counts.directoriesInFilesCompleted;
        if (file.isToPerformAsRegularFile()) ++_counts.regularFilesCompleted;
        // Here the whole size counts as payload: a completed file of 5000 bytes adds 5000. The
        // test keeps a negative size out, since -1 cast to unsigned would add
        // 18446744073709551615.
        if (_properties.getNoContentTransmission() && sizeOf(file) >= 0)
            _counts.payloadBytes += static_cast<uint64_t>(sizeOf(file));
    } else if (reason == 0 && file.isDirectoryEnter()) {
        // Only the enter marker counts, so a folder that is entered and left is counted once.
        ++_counts.directoriesMade;
    }
    // Called after the counters and before the removal, so a listener that reads the counts finds
    // this file in them and can still look it up by its sequence.
    _eventListener.load()->fileOnCompleted(event);
    _forget(file);
}

void ZyrdtrManager::notifyFileRejected(ZyrdtrFile* file, uint16_t reason) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    file->updateState(STATE_REJECTED, reason);
    const Names& names = file->getNames();
    // The reason for a file outside the document roots suppresses the record alone; such a file is
    // still counted as rejected, announced and removed.
    if (!_properties.isLoopback() && reason != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT)
        ZyrdtrFileReport::rejected(*_outputListener.load(), *file, names, reason);
    if (!isMarker(*file)) ++_counts.filesRejected;
    _eventListener.load()->fileOnRejected(eventOf(*file, names, reason));
    _forget(*file);
}

// Serves a name refused without a ZyrdtrFile, so there is no state to set and nothing to take from
// the maps, and no output record is written.
void ZyrdtrManager::notifyNameRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& peerName,
                                       bool isDirectory, bool isLink, uint16_t reason) {
    ZyrdtrFileEvent event;
    // The peer's name fills all three name fields, as no local path exists for it here. The event
    // takes the link flag before the directory flag, the reverse of this method's own parameters.
    event.setValues(sourceIndex, sequence, false, false, isLink, isDirectory, false, false, peerName, peerName,
                    peerName, reason, 0, 0, 0);
    ++_counts.filesRejected;
    _eventListener.load()->fileOnRejected(event);
}

// With keep set, the failed file stays in the maps, where queryFile can still find it; otherwise
// it is removed like any finished file.
void ZyrdtrManager::notifyFileError(ZyrdtrFile* file, uint16_t reason, bool keep) {
    const ZyrdtrFileRef held = hold(file, __LINE__);
    // A repeated error on a kept file stops here, so the first reason stands and the file is not
    // recorded, counted or announced again.
    if (keep && file->getState() == STATE_ERROR) return;
    file->updateState(STATE_ERROR, reason);
    const Names& names = file->getNames();
    if (!_properties.isLoopback() && reason != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT)
        ZyrdtrFileReport::error(*_outputListener.load(), *file, names, reason);
    if (!isMarker(*file)) ++_counts.filesError;
    _eventListener.load()->fileOnError(eventOf(*file, names, reason));
    if (!keep) _forget(*file);
}

}  // namespace _zyr::driver::transfer::responder
