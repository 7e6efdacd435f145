#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/operations/files/VuriOperationFileMap.h"
#include "engine/operations/files/VuriOperationFileSequenceGenerator.h"
#include "engine/transfer/ZyrdtManager.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/statistics/ZyrdtFileCounts.h"
#include "engine/transfer/responder/offers/ZyrdtrAttributeChoice.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/ZyrdtrProperties.h"
#include "engine/transfer/responder/destination/ZyrdtrWorkingFileMap.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFolderTimesAcrossDeletions.h"
#include "engine/transfer/responder/mirroring/ZyrdtrMirroredFolders.h"
#include "engine/transfer/responder/mirroring/ZyrdtrReplacedDirectories.h"

namespace _zyr::node {
class ZyrnProperties;
}
namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer {
class ZyrdtOutputRecord;
class ZyrdtOutputRecordFinder;
class VuriTransferOutputParser;
namespace session {
class VuriTransferFileAnalysisInfo;
class ZyrdtSessionDriver;
class ZyrpSessionResponder_;
}  // namespace session
}  // namespace _zyr::driver::transfer

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferOutputListener;
class ZyrdrTransferOutputListenerImpl;
class ZyrdtrDestination;
class ZyrdtrDirectory;
class ZyrdtrDirectoryModifier;
class ZyrdtrEventListener;
class ZyrdtrSyncFileEvent;
class ZyrdtrFileEvent;
class ZyrdtrEventListenerImpl;
class ZyrdtrFile;
class ZyrdtrSyncFile;

// The hub of the receiving half of a transfer, shared by its eight worker
// modules (data-chunk receiver, data-chunk writer and file responder, and
// the optional digest calculator, destination finder, sync requester, sync
// deleter and source supplier) and the facade's session callbacks. It holds
// the option snapshot, the destination, the module states, the event
// listener and the counters; it orders the rsync-compatible deletion phase
// against the transfer, tells the session when no further requests follow
// and turns the FIN exchange into one completion or failure.
//
// Every thread calls in at once. Module ends are serialised by their own
// lock, the pause on final writing by its own and the counters by theirs;
// no lock of the manager is held while a listener runs, but the end lock
// around one chunk's write and its written notification
// (writeUnlessEnded).
class ZyrdtrManager : public ZyrdtManager {
public:
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    // The modules' numbers, as they report their end and as the peer hears
    // of it.
    static constexpr uint8_t MODULE_DATA_CHUNK_RECEIVER_ = 1;
    static constexpr uint8_t MODULE_DATA_CHUNK_WRITER_ = 2;
    static constexpr uint8_t MODULE_FILE_DIGEST_CALCULATOR_ = 3;
    static constexpr uint8_t MODULE_FILE_FINDER_ = 4;
    static constexpr uint8_t MODULE_FILE_RESPONDER_ = 5;
    static constexpr uint8_t MODULE_FILE_SYNC_DELETER_ = 6;
    static constexpr uint8_t MODULE_FILE_SYNC_REQUESTER_ = 7;
    static constexpr uint8_t MODULE_SOURCE_SUPPLIER_ = 8;

    ZyrdtrManager();
    ~ZyrdtrManager() override;

    // Set-up, by the facade in this order. A null adapter throws
    // SefoNullPointerException, a second bind SefoIllegalStateException.
    void bind(ZyrpSessionResponder_* responder);
    // Fills the options, the digests, the buffer capacity, the destination
    // and the resume lookup. A null driver throws SefoNullPointerException;
    // the snapshot's and the destination's exceptions pass through.
    void setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter);
    // Each once: null throws SefoNullPointerException, a second call
    // SefoIllegalStateException.
    void setDataChunkReceiverState(ZyrdtModuleState* state);
    void setDataChunkWriterState(ZyrdtModuleState* state);
    void setFileResponderState(ZyrdtModuleState* state);
    void setFileDigestCalculatorState(ZyrdtModuleState* state);
    void setFileFinderState(ZyrdtModuleState* state);
    void setFileSyncRequesterState(ZyrdtModuleState* state);
    void setFileSyncDeleterState(ZyrdtModuleState* state);
    void setSourceSupplierState(ZyrdtModuleState* state);
    // Null selects the built-in listener again. Not owned.
    void setEventListener(ZyrdtrEventListener* listener);
    // Null selects the built-in output listener again, which writes the
    // result records. Not owned.
    void setOutputListener(ZyrdrTransferOutputListener* listener);

    const ZyrdtrProperties& getProperties() const { return _properties; }
    uint64_t getDataBufferCapacity() const { return _dataBufferCapacity; }
    const ZyrdtrDestination* getDestination() const { return _destination.get(); }
    bool getDestinationExists() const { return _destinationExists; }
    // Whether a source folder named without a closing "/" became the
    // destination itself, so that its name is left out of the paths beneath
    // it: when the destination did not exist, and in a resume when the
    // earlier run made it so (ZyrdtrManagerSourceFolderForm.cpp). relative
    // is the first path sent beneath that folder's name; enteredBefore tells
    // that it is the folder's entry, which the sending side asks to resume
    // since its record shows the earlier run entered it. Decided once.
    bool isSourceFolderTheDestination(const std::string& relative, bool enteredBefore) const;
    bool isUseProperCopyAndSync() const { return _properCopyAndSync; }
    bool hasOutputRecordFinder() const { return _outputRecordFinder != nullptr; }
    // The earlier run's record of the destination path from the source, or
    // none; the caller owns it.
    std::unique_ptr<ZyrdtOutputRecord> findOutputRecord(const std::string& path, uint32_t sourceIndex) const;
    // Whether the file-filter question is asked: a handler of it is set.
    bool isConfirmFFEnabled() const { return _isConfirmFFEnabled(); }

    // The offered directories, given their attributes once the directories
    // on the way to a destination entry are made. Enabled by the set-up
    // unless the transfer has no application I/O.
    ZyrdtrDirectoryModifier& getDirectoryModifier() const { return *_directoryModifier; }
    ZyrdtrReplacedDirectories& getReplacedDirectories() { return _replacedDirectories; }
    // A mirror's deletion in a destination folder, run through
    // changeInFolder, leaves the folder the time the exit gives it.
    void changeInFolder(const ZyrdtrBeneathDirectory& folder, const std::function<void()>& change) {
        const ZyrdtrAttributeChoice c = _timesOnDirectoryExit(true, false);
        _folderTimes.change(folder, c.timestamps || c.modified, change);
    }
    // The destination's top-level folders a mirroring run can delete from,
    // as the offers show them (see ZyrdtrMirroredFolders).
    ZyrdtrMirroredFolders& getMirroredFolders() { return _mirroredFolders; }
    // Whether the walk for mirroring leaves the destination's top-level
    // folders that no source maps onto unwalked: it waits for the offers'
    // end to know them, which it may where the sending side named the
    // number of its sources, the transfer does not wait for the walk first
    // (rsync-compatible delete-before) and the paths sent begin with the
    // source folders' names (not the implied folders of the relative
    // option).
    bool limitsMirrorToSourceFolders() const;
    // Whether an offer may still be judged while the mirror deletes: the
    // file responder has not finished and does not wait for the deletions
    // to end first (rsync-compatible delete-before).
    bool judgesOffersMeanwhile() const;
    // Takes a directory offer (see ZyrdtrDirectoryModifier::put).
    void putDirectory(ZyrdtrDirectory* directory);

    // Whether the transfer mirrors deletions: the facade creates the
    // destination finder, the sync requester and the sync deleter exactly
    // then.
    bool isSyncExDeleting() const { return _properties.isSyncExDeleteExtraneousFromDestination(); }
    // The delete-timing options, as far as something is deleted: without
    // the deleting modules no module waits for them, so a module pauses at
    // start for a deletion order only when these answer true.
    bool isSyncExDeleteBefore() const { return isSyncExDeleting() && _properties.isSyncExDeleteBefore(); }
    bool isSyncExDeleteAfter() const { return isSyncExDeleting() && _properties.isSyncExDeleteAfter(); }
    bool isSyncExDeleteDelay() const { return isSyncExDeleting() && _properties.isSyncExDeleteDelay(); }
    bool isSyncExDeleteDuring() const { return isSyncExDeleting() && _properties.isSyncExDeleteDuring(); }
    bool isSyncExRsyncCompatible() const { return _properties.isSyncExRsyncCompatible(); }
    // The privilege of the user the half acts for: a session that gives what
    // it makes to another user than root has that user's, not the server's,
    // which its threads do not have either (VuriManager::actAsUser).
    bool isPrivileged() const { return _properties.isPrivileged() && !givesToOneUser(); }
    // Whether this is the accepting side, whose options came from the peer.
    bool isAcceptingSide() const { return _acceptingSide; }

    // Whether a privileged change (an owner, a device, a special file) is
    // made: the no-super option drops it; the super option keeps it, but
    // only where this side's own user asked for it: on the accepting side
    // the option comes from the peer and is ignored. Otherwise the change
    // follows this side's privilege, unless it may be tried without.
    bool shouldPerformPrivilegedOperation(bool allowUnprivileged) const {
        return _shouldPerformPrivilegedOperation("no_option", allowUnprivileged);
    }

    // Which of the sender's attributes an entry gets, for a directory (d)
    // and a symbolic link (l). Preserving attributes without naming any
    // means all of them in one write; the timestamps-not-for-directories
    // and not-modified-for-directories or -links options take an entry out
    // of that write, and it then gets its mode, owner and group and Windows
    // attributes one by one, and its creation time when only the
    // modification time is left out.
    bool isPreserveFileAttributes() const { return _properties.isPreservePermission(); }
    bool isPreserveFileAttributesAll(bool d, bool l) const;
    bool isPreserveFileAttributesMode(bool d, bool l) const;
    bool isPreserveFileAttributesOwnerGroup(bool d, bool l) const;
    bool isPreserveFileAttributesWin32Attributes(bool d, bool l) const;
    // In rsync-compatible mode the owner only where a privileged change is
    // made, the group always.
    bool isPreserveFileAttributesOwner(bool d, bool l) const;
    bool isPreserveFileAttributesGroup(bool d, bool l) const;
    bool isPreserveFileAttributesTimestamps(bool d, bool l) const;
    bool isPreserveFileAttributesModified(bool d, bool l) const;
    bool isPreserveFileAttributesAccessed(bool d, bool l) const;
    bool isPreserveFileAttributesCreated(bool d, bool l) const;
    bool isPreserveFileAttributesExecutability(bool d, bool l) const;
    bool isPreserveFileAttributesTimestampsNoDirectory() const;
    bool isPreserveFileAttributesTimestampsOnDirectoryExit() const;
    bool isPreserveOwnerGroupByNames() const;
    bool isNotPreserveModifiedForDirectory() const;
    bool isNotPreserveModifiedForLink() const;
    bool isTryAccessedStayInProgress() const;
    // Whether the sender's set-user-id and set-group-id bits are applied:
    // only by a privileged side that also gives the entry the sender's
    // owner and may give it any owner (no authenticated user's own rights
    // but root's), so that a peer never makes a program that runs as
    // someone else; each bit then also needs its owner applied.
    bool isPreserveSetIdBits(bool d, bool l) const;
    // Whether the session gives what it makes to one user other than root
    // (the user it let the peer in as): it then gives no other owner.
    bool givesToOneUser() const;
    // The whole choice for one entry, as the attribute writers take it: the
    // predicates above with the options' owner and group maps and mode
    // modifiers.
    ZyrdtrAttributeChoice chooseFileAttributes(bool d, bool l) const;

    // Applies what an entry the data-chunk writer finished is to get: on
    // entering a directory (rsync-compatible mode only) the sender's
    // attributes or the mode options; on leaving one only its times, when
    // the options keep them for the directory's exit; for any other entry
    // the authenticated user as owner of what this transfer created, the
    // sender's attributes as the options choose them, then the mode and
    // owner options for what they left. A link never gets a mode or owner
    // through its path. Failures of writing the sender's attributes pass
    // through; the owner of the authenticated user and the times on a
    // directory's exit are logged and left.
    void modifyFileAttributes(ZyrdtrFile& file);

    // The three backup texts every receiving file is created with: the
    // directory (or its time stamp) into which overwritten files are moved,
    // the suffix of an rsync-compatible backup by renaming ("~" unless one
    // is configured) and the suffix as configured.
    const std::string& getBackupDirSuffix() const { return _backupDirSuffix; }
    const std::string& getBackupSuffix() const { return _backupSuffix; }
    const std::string& getBackupSuffixWithoutDefault() const { return _backupSuffixWithoutDefault; }
    // Backs up a destination entry before it is deleted or replaced: into
    // the backup directory when one is configured, else by renaming it with
    // the suffix. Answers whether the entry is gone from its place. Only in
    // rsync-compatible mode (else SefoUnsupportedOperationException) and
    // after set-up (else SefoIllegalStateException).
    bool backupFileRsyncCompatible(const _zyr::_rt::ZyrFile& file, const std::string& specifier, bool toBeRemoved);
    // The folder rsync-compatible backups are moved into, as a path; empty
    // without one (or before set-up).
    std::string getBackupDirectoryRoot() const;

    uint64_t getNumberOfPayloadBytes() const;
    // The length of every data chunk received.
    void updateNumberOfPayloadBytes(uint32_t bytes);

    // The whole transfer.
    void notifyBegin() override;
    // The file responder has answered every offer.
    void notifyListed();
    void notifyCompleted() override;
    // 0 reports the reason already stored; another reason is stored as the
    // notified one and closes the session's requests.
    void notifyFailure(uint16_t reason) override;
    // Marks the module finished, whatever its result. Where the peer hears
    // of module ends, a normal end is forwarded and once every module has
    // finished the session is told that no further requests follow;
    // otherwise that happens once the writer and the file responder have
    // finished. In rsync-compatible mode the modules paused for a deletion
    // order are released once the modules they wait for have finished.
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) override;
    // The data-chunk receiver asks with true when the peer's chunks have
    // ended (the session then keeps an idle transport alive); the writer
    // with false when it ends. A pause after the end does nothing; a second
    // pause, or a second end without a pause, throws
    // SefoIllegalStateException.
    void pauseOnFinalWriting(bool pause);

    // File tracking. The listing map holds the offered files with ahead
    // listing until the data-chunk writer takes them up; the working map the
    // files being worked on.
    // The file offered under the sequence: the one already held, or a new
    // one in the listing map (ahead listing) or the working map; null when
    // that map is full.
    ZyrdtrFileRef ensureFile(const std::string& path, uint32_t sequence, uint32_t sourceIndex, uint64_t size,
                             bool directoryEnter, bool directoryExit);
    // The file of the sequence, from the listing map first; null (logged)
    // when neither holds it.
    ZyrdtrFileRef queryFile(uint32_t sequence) const;
    // Moves a listed file into the working map; false, leaving it listed,
    // when the working map is full. Without ahead listing or without the
    // file listed: SefoIllegalStateException.
    bool moveListingToWorking(uint32_t sequence);
    // Takes the file off both maps.
    ZyrdtFileRef removeFile(uint32_t sequence);
    // Bytes received of the working map's files.
    void removeFileAmount(uint64_t bytes) { _workingMap.removeAmount(bytes); }
    // Lets the files' writers finish their privileged work first.
    void onPrePrivilegeSeparationReverting() { _workingMap.onPrePrivilegeSeparationReverting(); }
    // Lets go of the files' writers once the transfer has aborted and its
    // data-chunk writer has stopped.
    void abandonWriters() { _workingMap.abandonWriters(); }
    // Reports the files left in the working map and, at a normal end with
    // a file left unfinished, makes 0x9FFC the reason.
    void notifyUnloaded() override;

    // A file's road, each recorded in the file, counted, and told to the
    // output and event listeners without a lock held. A null file throws
    // SefoNullPointerException. Completed, rejected and error (without
    // keep) take the file off the maps; so do FIN received and write
    // finished when they complete the file.
    void notifyFileWaiting(ZyrdtrFile* file);
    void notifyFileDeleting(ZyrdtrFile* file, uint16_t reason);
    // A destination entry in the way of a synchronised or excluded one was
    // deleted (or its deletion was tried): to the output listener.
    void notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence, const std::string& path);
    void notifyFilePreConfirming(ZyrdtrFile* file);
    void notifyFilePreConfirmed(ZyrdtrFile* file);
    void notifyFileConfirming(ZyrdtrFile* file);
    void notifyFileAccepted(ZyrdtrFile* file);
    void notifyFileWriteStarted(ZyrdtrFile* file);
    // The first time the destination holds part of a regular file with
    // more to come, the file is also recorded as in transfer.
    void notifyFileWritten(ZyrdtrFile* file, uint64_t length);
    // Runs write (one chunk's write and its notifyFileWritten) unless the
    // transfer's end, its completion or failure, was told already: false
    // then, and nothing is written. The end waits for a write under way (a
    // chunk at most; under a rate limit on writing, as long as its grants
    // take), so that a client counting the bytes told written up to the end
    // is told every byte the destination holds. write calls no end of the
    // transfer.
    template <class Write>
    bool writeUnlessEnded(Write&& write) {
        const std::lock_guard<std::mutex> guard(_endLock);
        if (_endTold) return false;
        write();
        return true;
    }
    void notifyFileFinReceived(ZyrdtrFile* file);
    // With reason 0 and the notify-fstat-on-FIN option, fills the file's
    // attributes and analysis for the write-finished answer.
    void notifyFileWriteFinished(ZyrdtrFile* file, uint16_t reason, sefo::io::SefoFileAttributes* attributes,
                                 session::VuriTransferFileAnalysisInfo* analysisInfo);
    void notifyFileCompleted(ZyrdtrFile* file, uint16_t reason);
    void notifyFileRejected(ZyrdtrFile* file, uint16_t reason);
    // A name the peer offered that this side refused before it became a
    // file (one that would lead out of the destination): counted and told
    // as a rejected file under the peer's name.
    void notifyNameRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& peerName, bool isDirectory,
                            bool isLink, uint16_t reason);
    // keep leaves the file in the maps; a kept file already in error is
    // not reported again.
    void notifyFileError(ZyrdtrFile* file, uint16_t reason, bool keep);

    uint64_t getNumberOfFilesFinReceived() const { return _filesFinReceived; }
    uint64_t getNumberOfFilesWriteFinished() const { return _filesWriteFinished; }
    uint64_t getNumberOfFilesCompleted() const { return _counts.filesCompleted; }
    uint64_t getNumberOfDirectoriesInFilesCompleted() const { return _counts.directoriesInFilesCompleted; }
    // What the rsync-style summary counts as rsync does: the completed
    // entries that were regular files, and the folders made here (a folder
    // walked into completes its enter marker only when it was made; one
    // that was there is passed over).
    uint64_t getNumberOfRegularFilesCompleted() const { return _counts.regularFilesCompleted; }
    uint64_t getNumberOfDirectoriesMade() const { return _counts.directoriesMade; }
    uint64_t getNumberOfFilesRejected() const { return _counts.filesRejected; }
    uint64_t getNumberOfFilesError() const { return _counts.filesError; }

    bool requestConfirmUI(const std::string& path, const QuestionFile& source,
                          const QuestionFile& destination) override;
    bool requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) override;

    // Sync files: the destination paths under a mirroring query, numbered
    // from 0x80000001 so that they never meet the sending side's files. The
    // map holds at most SYNC_FILE_CAPACITY_; what is left in it at the end
    // is deleted with the manager.
    static constexpr uint64_t SYNC_FILE_CAPACITY_ = 10000;
    uint32_t nextSequence();
    // False when the map is full; null throws SefoNullPointerException.
    bool putSyncFile(ZyrdtrSyncFile* file);
    // Returns once there is room, or after one wait of at most the
    // microseconds given (0 for 16 ms).
    void waitForPutSyncFile(uint32_t microseconds);
    // The sync file of a sequence the peer answered for; one the map does
    // not hold throws VuriException (reason 0).
    ZyrdtrSyncFile* querySyncFile(uint32_t sequence);
    // Taken out, not deleted; null when absent.
    ZyrdtrSyncFile* removeSyncFile(uint32_t sequence);
    uint64_t getSizeOfSyncFiles();
    // Whether the roots let a mirror do kind to a destination entry: a link
    // is judged by the folder it stands in, since a mirror keeps or deletes
    // the link itself, never what it leads to.
    bool acquireMirroredEntry(const _zyr::_rt::ZyrFile& entry, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason);
    // One sync file's progress (null throws SefoNullPointerException): the
    // state is recorded and the event listener told. The final three take
    // the sync file from the map and delete it.
    void notifySyncFileWaiting(ZyrdtrSyncFile* file);
    void notifySyncFileConfirming(ZyrdtrSyncFile* file);
    void notifySyncFileAccepted(ZyrdtrSyncFile* file, uint16_t reason);
    void notifySyncFileSyncing(ZyrdtrSyncFile* file);
    void notifySyncFileCompleted(ZyrdtrSyncFile* file, bool deleted, uint16_t reason);
    void notifySyncFileRejected(ZyrdtrSyncFile* file, uint16_t reason);
    void notifySyncFileError(ZyrdtrSyncFile* file, uint16_t reason);

private:
    const ZyrdtProperties& _transferProperties() const override { return _properties; }
    // The claim of the end, taken once no chunk is being written.
    bool _acquireToNotifyFinishing() override;
    ZyrpSessionResponder_& _checkResponder(int line) const;
    void _loadDestination(const std::string& text);
    void _enableDirectoryModifier();
    void _setupBackupTexts();
    // Whether all attributes are preserved in one write: none is named.
    bool _isPreserveFileAttributesAll() const;
    // Whether the exclusions take the entry out of the one write.
    bool _isExcludedFromAll(bool d, bool l) const;
    // chooseFileAttributes worked out from the options as they stand.
    ZyrdtrAttributeChoice _workOutFileAttributes(bool d, bool l) const;
    void _preserveFileAttributes(ZyrdtrFile& file, bool d, bool l, bool& modeWritten, bool& ownersHandled,
                                 bool& timesHandled);
    void _modifyMode(ZyrdtrFile& file, bool d, bool l, bool existingFileRule);
    // Null throws SefoNullPointerException.
    void _modifyOwnerGroup(ZyrdtrFile* file);
    void _writeTimesOnDirectoryExit(ZyrdtrFile& file, bool d, bool l);
    static std::string _folderPath(const std::string& path);
    // A file committed into a folder after the folder's exit leaves it the
    // time the exit gave it (ZyrdtrFolderTimesAcrossDeletions).
    void _keepFolderTimeAcrossCommit(const ZyrdtrFile& file);
    std::shared_ptr<const ZyrdtrBeneathDirectory> _heldFolder(const std::string& folder) const;
    // The times a directory is given at its exit (none of them set when it
    // is given none there).
    ZyrdtrAttributeChoice _timesOnDirectoryExit(bool d, bool l) const;
    void _giveToAuthenticatedUser(ZyrdtrFile& file);
    // Runs change on the entry itself, held open beneath the destination;
    // false, without running it, for a symbolic link.
    bool _withEntryItself(const ZyrdtrFile& file, const std::function<void(const _zyr::_rt::ZyrFile&)>& change);
    bool _shouldPerformPrivilegedOperation(const char* label, bool allowUnprivileged) const;
    void _unpauseTransferModules();
    void _unpauseSyncModules();
    void _unpauseSyncDeleter();
    void _noFurtherRequests();
    // Every module there is has finished.
    bool _everyModuleFinished() const;
    void _noFurtherRequestsWithoutModuleControl();
    ZyrdtrSyncFile& _checkSyncFile(ZyrdtrSyncFile* file, int line) const;
    using SyncStep = void (ZyrdtrEventListener::*)(const ZyrdtrSyncFileEvent&);
    void _tellSyncFileStep(const ZyrdtrSyncFile& file, uint16_t reason, SyncStep call) const;
    void _finishSyncFile(ZyrdtrSyncFile& file, uint8_t state, bool deleted, uint16_t reason);
    void _reportSyncFile(const ZyrdtrSyncFile& file, uint8_t state, bool deleted, uint16_t reason);
    void _setupFileMaps();
    ZyrdtrFile::Backup _fileBackup() const;
    using FileEventCall = void (ZyrdtrEventListener::*)(const ZyrdtrFileEvent&);
    void _notifyFileStep(ZyrdtrFile* file, uint8_t state, FileEventCall call, int line);
    void _fillWriteFinished(ZyrdtrFile& file, sefo::io::SefoFileAttributes* attributes,
                            session::VuriTransferFileAnalysisInfo* analysisInfo);
    void _forget(ZyrdtrFile& file);
    // A completed file's count, its event and its leaving of the maps, once
    // its record is written.
    void _endFileCompleted(ZyrdtrFile& file, uint16_t reason, const ZyrdtrFileEvent& event);

    std::unique_ptr<ZyrdtrEventListenerImpl> _builtInEventListener;
    ZyrdtrProperties _properties;
    uint64_t _dataBufferCapacity = 0;
    std::atomic<ZyrdtrEventListener*> _eventListener;
    std::unique_ptr<ZyrdrTransferOutputListenerImpl> _builtInOutputListener;
    std::atomic<ZyrdrTransferOutputListener*> _outputListener;
    std::unique_ptr<ZyrdtOutputRecordFinder> _outputRecordFinder;
    ZyrpSessionResponder_* _sessionResponder = nullptr;
    std::mutex _moduleLock;
    VuriModuleState* _dataChunkReceiverState = nullptr;
    VuriModuleState* _dataChunkWriterState = nullptr;
    VuriModuleState* _fileResponderState = nullptr;
    VuriModuleState* _fileDigestCalculatorState = nullptr;
    VuriModuleState* _fileFinderState = nullptr;
    VuriModuleState* _fileSyncRequesterState = nullptr;
    VuriModuleState* _fileSyncDeleterState = nullptr;
    // Two modules ending together both see every module finished; the
    // session hears it once.
    std::atomic<bool> _noFurtherRequestsTold{false};
    VuriModuleState* _sourceSupplierState = nullptr;
    std::unique_ptr<ZyrdtrDestination> _destination;
    std::unique_ptr<ZyrdtrDirectoryModifier> _directoryModifier;
    ZyrdtrReplacedDirectories _replacedDirectories;
    ZyrdtrFolderTimesAcrossDeletions _folderTimes;
    ZyrdtrMirroredFolders _mirroredFolders;
    bool _destinationExists = false;
    // Once decided: 1 when a source folder became the destination, 0 when it
    // goes into it. Decided under the lock, read without it once decided.
    mutable std::mutex _sourceFolderFormLock;
    mutable std::atomic<int> _sourceFolderForm{-1};
    // What the earlier run's record says, read before the record finder
    // takes the record: -1 without a record.
    int _recordedSourceFolderForm = -1;
    static int _recordedForm(VuriTransferOutputParser& earlier, const std::string& destination);
    bool _earlierRunMadeTheDestination(const std::string& relative, bool enteredBefore) const;
    bool _acceptingSide = false;
    bool _properCopyAndSync = false;
    // Held by a chunk's write and its report, and by the end's claim.
    std::mutex _endLock;
    bool _endTold = false;
    std::mutex _pauseLock;
    bool _paused = false;
    bool _pauseEnded = false;
    std::string _backupDirSuffix;
    std::string _backupSuffix;
    std::string _backupSuffixWithoutDefault;
    // The choice for each kind of entry (neither a directory nor a link, a
    // directory, a link, both),
    // worked out at the first entry: the options it reads are set before
    // the first offer comes and stay, and working it out anew cost about
    // 700 instructions an entry.
    mutable std::once_flag _attributeChoicesMade;
    mutable ZyrdtrAttributeChoice _attributeChoices[4];
    VuriOperationFileSequenceGenerator _syncSequenceGenerator{0x7FFFFFFF, 0x80000000};
    VuriOperationFileMap _syncFileMap;
    std::atomic<uint64_t> _filesFinReceived{0};
    std::atomic<uint64_t> _filesWriteFinished{0};
    ZyrdtFileCounts _counts;
    ZyrdtrWorkingFileMap _listingMap;
    ZyrdtrWorkingFileMap _workingMap;
};

}  // namespace _zyr::driver::transfer::responder
