#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/operations/files/VuriOperationFileMap.h"
#include "engine/operations/files/VuriOperationFileSequenceGenerator.h"
#include "engine/transfer/ZyrdtManager.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/statistics/ZyrdtFileCounts.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/ZyrdtiProperties.h"
#include "engine/transfer/initiator/ZyrdtiWorkingFileMap.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::transfer {
class ZyrdtOutputRecordFinder;
class VuriTransferOutputParser;
namespace session {
class ZyrdtSessionDriver;
class ZyrpSessionInitiator_;
}  // namespace session
}  // namespace _zyr::driver::transfer

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListener;
class ZyrdiTransferOutputListenerImpl;
class ZyrdtiEventListener;
class ZyrdtiFileEvent;
class ZyrdtiEventListenerImpl;
class ZyrdtiSource;
class ZyrdtiSyncFile;
class ZyrdtiSyncFileEvent;

// The sending side's file sequences: 1 up to 0x7FFFFFFF, then 1 again.
class ZyrdtiFileSequenceGenerator : public VuriOperationFileSequenceGenerator {
public:
    ZyrdtiFileSequenceGenerator() : VuriOperationFileSequenceGenerator(0x7FFFFFFF, 0) {}
};

// The hub of the sending half of a transfer, shared by its six worker
// modules (file finder, file requester, data-chunk generator, data-chunk
// supplier, and the optional digest calculator and sync responder) and the
// facade's session callbacks. It holds the option snapshot, the maps of
// files and sync files in flight, the module states, the two listeners and
// the counters; it tells the session when no further requests follow, turns
// the FIN exchange into completion or failure, and turns every file's and
// sync file's progress into its state, one event for the event listener
// and, where the step produces output, a call of the output listener.
//
// Every thread calls in at once. The maps and the files lock themselves,
// the counters have their lock and the end-of-modules check its own; no
// lock of the manager is held while a listener runs. A file stays alive
// while a notification about it runs, whoever lets it go meanwhile.
class ZyrdtiManager : public ZyrdtManager {
public:
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    // The modules' numbers, as they report their end and as the peer hears
    // of it.
    static constexpr uint8_t MODULE_DATA_CHUNK_GENERATOR_ = 1;
    static constexpr uint8_t MODULE_DATA_CHUNK_SUPPLIER_ = 2;
    static constexpr uint8_t MODULE_FILE_DIGEST_CALCULATOR_ = 3;
    static constexpr uint8_t MODULE_FILE_FINDER_ = 4;
    static constexpr uint8_t MODULE_FILE_REQUESTER_ = 5;
    static constexpr uint8_t MODULE_FILE_SYNC_RESPONDER_ = 6;

    // A file sent as it was listed though it grew meanwhile completes all
    // the same; its completed event carries this remark (no failure bit),
    // so that the engine's own client can tell the user. No peer hears it:
    // the protocol has no reason for it, and it leaves this process only
    // over the local connection to that client.
    static constexpr uint16_t REASON_GROWN_WHILE_SENT_ = 0x2C11;

    static constexpr size_t AHEAD_LISTING_CAPACITY_IN_COUNT_ = 50000;
    // The files in work at once, whether or not listing runs ahead.
    static constexpr size_t WORKING_CAPACITY_IN_COUNT_ = 4096;
    static constexpr uint64_t SYNC_FILE_CAPACITY_ = 10000;

    ZyrdtiManager();
    ~ZyrdtiManager() override;

    // Set-up, by the facade in this order.
    void bind(ZyrpSessionInitiator_* initiator);
    // Fills the options, the digests, the capacities, the resume lookup and
    // the built-in output listener. A null driver throws
    // SefoNullPointerException; the snapshot's exceptions pass through.
    void setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter);
    // Each once: null throws SefoNullPointerException, a second call
    // SefoIllegalStateException.
    void setDataChunkGeneratorState(ZyrdtModuleState* state);
    void setDataChunkSupplierState(ZyrdtModuleState* state);
    void setFileFinderState(ZyrdtModuleState* state);
    void setFileRequesterState(ZyrdtModuleState* state);
    void setFileDigestCalculatorState(ZyrdtModuleState* state);
    void setFileSyncResponderState(ZyrdtModuleState* state);
    // Null selects the built-in listener again. Neither is owned.
    void setEventListener(ZyrdtiEventListener* listener);
    void setOutputListener(ZyrdiTransferOutputListener* listener);

    const ZyrdtiProperties& getProperties() const { return _properties; }
    // For the finder and the sync responder, which walk the sources with the
    // snapshot's cursor.
    ZyrdtiProperties& getProperties() { return _properties; }
    uint64_t getDataBufferCapacity() const { return _dataBufferCapacity; }
    uint32_t nextSequence() { return _sequenceGenerator.next(); }
    bool isUseProperCopyAndSync() const { return _properCopyAndSync; }

    // Files in flight. With ahead listing a new file waits in the listing
    // map until the generator starts reading it; without, it goes straight
    // into the working map. False when the map is full: the caller keeps
    // the file and tries again after waitForPutFile. A null file throws
    // SefoNullPointerException.
    bool putFile(ZyrdtiFile* file);
    // Waits once, at most the microseconds given (0 for 16 ms), while the
    // map putFile fills is full.
    void waitForPutFile(uint32_t microseconds);
    // Moves a listed file into work; false, leaving it listed, while the
    // working map is full (wait with waitForMoveListingToWorking). Without
    // ahead listing, or for a sequence not listed, SefoIllegalStateException.
    bool moveListingToWorking(uint32_t sequence);
    void waitForMoveListingToWorking(uint32_t microseconds);
    // A further hold of the file of the sequence. A miss answers null when
    // quiet, else is logged and throws VuriException (reason 0).
    ZyrdtiFileRef queryFile(uint32_t sequence, bool quiet);
    // The working map's hold of the file, or null.
    ZyrdtFileRef removeFile(uint32_t sequence);
    // Bytes that need no sending any more (a resume position, data handed
    // to the session); the listing map's only with fix-current-amount.
    void removeFileAmountListing(uint64_t bytes);
    void removeFileAmountWorking(uint64_t bytes);

    // Sync files. ensureSyncFile answers the sync file of the sequence,
    // made for the path when there is none; null when the map is full. The
    // map owns what it holds until a final notification deletes it.
    ZyrdtiSyncFile* ensureSyncFile(const std::string& path, uint32_t sequence);
    ZyrdtiSyncFile* querySyncFile(uint32_t sequence);
    // Returns once the sync-file map has room, a sync file leaves it, or the
    // time (0: 16 ms) is up.
    void waitForSyncFileRoom(uint32_t microseconds) { _syncFileMap.waitForPut(microseconds); }
    ZyrdtiSyncFile* removeSyncFile(uint32_t sequence);

    // Reports the source to the output listener; null throws
    // SefoNullPointerException.
    void onSourceAdded(const ZyrdtiSource* source);

    bool hasOutputRecordFinder() const { return _outputRecordFinder != nullptr; }
    // The earlier record of the path, or null (also when not resuming).
    std::unique_ptr<ZyrdtOutputRecord> findOutputRecord(const std::string& path, uint32_t sourceIndex);
    // Whether the earlier run's record shows the receiving side took the
    // entry of the folder at path, the first entry of the source of
    // sourceIndex (ZyrdtiManagerSourceFolderEntry.cpp); false when not
    // resuming.
    bool wasSourceFolderEnteredBefore(const std::string& path, uint32_t sourceIndex) const;

    bool requestConfirmUI(const std::string& path, const QuestionFile& source,
                          const QuestionFile& destination) override;
    bool requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) override;
    bool isConfirmFFEnabled() const;

    uint64_t getNumberOfFilesCompleted() const;
    uint64_t getNumberOfDirectoriesInFilesCompleted() const;
    // What the rsync-style summary counts as rsync does: the completed
    // entries that were regular files, and the folders the peer made (a
    // folder walked into completes its enter marker only when it was made;
    // one that was there is passed over).
    uint64_t getNumberOfRegularFilesCompleted() const;
    uint64_t getNumberOfDirectoriesMade() const;
    uint64_t getNumberOfFilesRejected() const;
    uint64_t getNumberOfFilesError() const;
    uint64_t getNumberOfPayloadBytes() const;
    // The length of a data chunk whose sending completed.
    void updateNumberOfPayloadBytes(uint32_t bytes);

    // The whole transfer.
    void notifyBegin() override;
    // The requester has offered every file.
    void notifyListed();
    void notifyCompleted() override;
    // 0 reports the reason already stored; another reason is stored as the
    // notified one and closes the session's requests.
    void notifyFailure(uint16_t reason) override;
    // Reports every file still in work (unless without session I/O), then
    // unloads.
    void notifyUnloaded() override;
    // Marks the module finished. Where the peer hears of module ends, a
    // normal end is forwarded, the rsync-compatible deletion phase is
    // ordered against the transfer, and once every module has finished the
    // session is told that no further requests follow; otherwise
    // (supportsOperationModuleControl false) the module tells the session
    // itself. A paused module is released in either case.
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) override;

    // One file's progress, each with the file (null throws
    // SefoNullPointerException). After completed, rejected, or an error
    // without retain, the manager has let the file go from its maps.
    void notifyFileWaiting(ZyrdtiFile* file);
    void notifyFilePreConfirming(ZyrdtiFile* file);
    void notifyFilePreConfirmed(ZyrdtiFile* file);
    void notifyFileConfirming(ZyrdtiFile* file);
    void notifyFileAccepted(ZyrdtiFile* file);
    void notifyFileReadStarted(ZyrdtiFile* file);
    void notifyFileRead(ZyrdtiFile* file, uint64_t bytesRead);
    void notifyFileReadFinished(ZyrdtiFile* file);
    // Supply finished and the peer's write-finished notice meet: whichever
    // comes second completes the file, with reason 0 after supply finished
    // and with the notice's reason after write finished.
    void notifyFileSupplyFinished(ZyrdtiFile* file);
    void notifyFileWStartReceived(ZyrdtiFile* file);
    void notifyFileWrittenReceived(ZyrdtiFile* file, uint64_t bytesWritten);
    void notifyFileWFinReceived(ZyrdtiFile* file, uint16_t reason);
    // The peer has acknowledged a first part of the file (its acknowledge
    // sequence): the first time more is to come, the file is recorded as in
    // transfer.
    void notifyFileInTransfer(ZyrdtiFile* file);
    void notifyFileDeleting(ZyrdtiFile* file, uint16_t reason);
    // "OK". With an earlier run's record (resuming), the record's path is
    // reported and the file is neither taken from the maps nor counted.
    void notifyFileCompleted(ZyrdtiFile* file, uint16_t reason, const ZyrdtOutputRecord* record = nullptr);
    // "NG" when the reason's top bit is set, else "OK".
    void notifyFileRejected(ZyrdtiFile* file, uint16_t reason);
    // "NG". wait: returns once no worker reads the file any more. retain:
    // the caller goes on with the file, which stays in the maps, and a
    // second report for it is dropped.
    void notifyFileError(ZyrdtiFile* file, uint16_t reason, bool wait, bool retain);

    // One sync file's progress (null throws SefoNullPointerException). The
    // final three report the outcome, take the sync file from the map and
    // delete it.
    void notifySyncFileWaiting(ZyrdtiSyncFile* file);
    void notifySyncFileConfirming(ZyrdtiSyncFile* file);
    void notifySyncFileAccepted(ZyrdtiSyncFile* file);
    void notifySyncFileSyncing(ZyrdtiSyncFile* file);
    void notifySyncFileCompleted(ZyrdtiSyncFile* file, uint16_t reason);
    void notifySyncFileRejected(ZyrdtiSyncFile* file, uint16_t reason);
    void notifySyncFileError(ZyrdtiSyncFile* file, uint16_t reason);

    // Option queries with a rule of their own.
    bool isPreserveFileAttributes() const;
    bool isPreserveFileAttributesAll() const;
    bool isPreserveFileAttributesMode() const;
    bool isPreserveFileAttributesOwnerGroup() const;
    bool isPreserveFileAttributesTimestamps() const;
    bool isPreserveFileAttributesWin32Attributes() const;
    bool isPreserveFileAttributesTimestampsNoDirectory() const;
    bool isPreserveFileAttributesTimestampsOnDirectoryExit() const;
    bool isPreserveFileAttributesExecutability() const;
    bool isPreserveFileAttributesOwner() const;
    bool isPreserveFileAttributesGroup() const;
    bool isPreserveFileAttributesModified() const;
    bool isPreserveFileAttributesCreated() const;
    bool isPreserveFileAttributesAccessed() const;
    bool isPreserveOwnerGroupByNames() const;
    bool isNotPreserveModifiedForDirectory() const;
    bool isNotPreserveModifiedForLink() const;
    bool isTryAccessedStayInProgress() const;
    // SefoIllegalStateException while proper copy-and-sync is off.
    bool isNoDirectoryCreationBySourceDirectoryName() const;
    bool createsBoundaryDirectoriesAroundOneFileSystem() const;
    bool expectsRemoteFileIOAlignment(int64_t size) const;
    bool supportMultiFileRequest() const { return true; }
    bool supportMultiDataChunk() const { return true; }

    // Every other option, as the snapshot answers it: the manager's name,
    // then the snapshot's.
#define ZYRDTI_MANAGER_FORWARDED_OPTIONS(X)                                                       \
    X(isFollowSymbolicLink, isFollowSymbolicLink)                                                 \
    X(isCopySymbolicLink, isCopySymbolicLink)                                                     \
    X(isDereferenceSource, isDereferenceSource)                                                   \
    X(isNoCopyEmptyFile, isNoCopyEmptyFile)                                                       \
    X(isNoCopyEmptyDirectory, isNoCopyEmptyDirectory)                                             \
    X(isNoCopyFileStartWithDot, isNoCopyFileStartInDot)                                           \
    X(isNoCopyDirectoryStartWithDot, isNoCopyDirectoryStartInDot)                                 \
    X(getNoDeadSymbolicLink, getNoDeadSymbolicLink)                                               \
    X(isCopyHidden, isCopyHidden)                                                                 \
    X(isCheckArchive, isCheckArchive)                                                             \
    X(isFindInRecursive, isCopyInRecursive)                                                       \
    X(isFindAlongAnyDir, isAnyDirs)                                                               \
    X(isUseRegularExpression, isRegex)                                                            \
    X(isResuming, isResuming)                                                                     \
    X(isSourceAppendable, isSourceAppendable)                                                     \
    X(getSkipZyrFile, getSkipZyrFile)                                                             \
    X(isNotifyAckSeq, isNotifyAckSeq)                                                             \
    X(getNotifyFstatOnFin, getNotifyFstatOnFin)                                                   \
    X(getPatternDirs, getPatternDirs)                                                             \
    X(isUseFileFilterHandler, isUseFileFilterHandler)                                             \
    X(getFixCurrentAmountOnResume, getFixCurrentAmountOnResume)                                   \
    X(getNoContentTransmission, getNoContentTransmission)                                         \
    X(getAheadListing, getAheadListing)                                                           \
    X(isSyncEx, isSyncEx)                                                                         \
    X(isSyncExRsyncCompatible, isSyncExRsyncCompatible)                                           \
    X(isSyncExIncludeModifiedNewer, isSyncExIncludeModifiedNewer)                                 \
    X(isSyncExIncludeModifiedIdent, isSyncExIncludeModifiedIdent)                                 \
    X(isSyncExIncludeModifiedOlder, isSyncExIncludeModifiedOlder)                                 \
    X(isSyncExIncludeSizeIdent, isSyncExIncludeSizeIdent)                                         \
    X(isSyncExIncludeSizeDifferent, isSyncExIncludeSizeDifferent)                                 \
    X(isSyncExAndIncludes, isSyncExAndIncludes)                                                   \
    X(isSyncExExcludeModifiedSizeIdent, isSyncExExcludeModifiedSizeIdent)                         \
    X(isSyncExExcludeModifiedNewer, isSyncExExcludeModifiedNewer)                                 \
    X(isSyncExExcludeModifiedIdent, isSyncExExcludeModifiedIdent)                                 \
    X(isSyncExExcludeModifiedOlder, isSyncExExcludeModifiedOlder)                                 \
    X(isSyncExExcludeSizeDifferent, isSyncExExcludeSizeDifferent)                                 \
    X(isSyncExExcludeSizeIdent, isSyncExExcludeSizeIdent)                                         \
    X(isSyncExExcludeModifiedNewerAndSizeDifferent, isSyncExExcludeModifiedNewerAndSizeDifferent) \
    X(isSyncExExcludeModifiedIdentAndSizeDifferent, isSyncExExcludeModifiedIdentAndSizeDifferent) \
    X(isSyncExExcludeModifiedOlderAndSizeDifferent, isSyncExExcludeModifiedOlderAndSizeDifferent) \
    X(isSyncExExcludeModifiedNewerAndSizeIdent, isSyncExExcludeModifiedNewerAndSizeIdent)         \
    X(isSyncExExcludeModifiedIdentAndSizeIdent, isSyncExExcludeModifiedIdentAndSizeIdent)         \
    X(isSyncExExcludeModifiedOlderAndSizeIdent, isSyncExExcludeModifiedOlderAndSizeIdent)         \
    X(isSyncExUseChecksum, isSyncExUseChecksum)                                                   \
    X(getSyncExModifyWindow, getSyncExModifyWindow)                                               \
    X(getSyncExMinimumFileSize, getSyncExMinimumFileSize)                                         \
    X(getSyncExMaximumFileSize, getSyncExMaximumFileSize)                                         \
    X(isSyncExIgnoreNew, isSyncExIgnoreNew)                                                       \
    X(isSyncExIgnoreExisting, isSyncExIgnoreExisting)                                             \
    X(isSyncExDeleteExtraneousFromDestination, isSyncExDeleteExtraneousFromDestination)           \
    X(isSyncExDeleteExcluded, isSyncExDeleteExcluded)                                             \
    X(isSyncExIgnoreErrors, isSyncExIgnoreErrors)                                                 \
    X(isSyncExForceDeleteDir, isSyncExForceDeleteDir)                                             \
    X(isSyncExRemoveSourceFiles, isSyncExRemoveSourceFiles)                                       \
    X(isSyncExDeleteMissingArgs, isSyncExDeleteMissingArgs)                                       \
    X(getSyncExFileFilterList, getSyncExFileFilterList)                                           \
    X(isSyncExSafeLinks, isSyncExSafeLinks)                                                       \
    X(isSyncExDevices, isSyncExDevices)                                                           \
    X(isSyncExSpecials, isSyncExSpecials)                                                         \
    X(isSyncExIgnoreMissingArgs, isSyncExIgnoreMissingArgs)                                       \
    X(isSyncExEnsureDestPath, isSyncExEnsureDestPath)                                             \
    X(isSyncExSuper, isSyncExSuper)                                                               \
    X(isSyncExFrom0, isSyncExFrom0)                                                               \
    X(isSyncExDirsNoRecursive, isSyncExDirsNoRecursive)                                           \
    X(isSyncExRelative, isSyncExRelative)                                                         \
    X(isSyncExNoImpliedDirs, isSyncExNoImpliedDirs)                                               \
    X(getSyncExFilesFromSourceDirectory, getSyncExFilesFromSourceDirectory)                       \
    X(getSyncExFilesFrom, getSyncExFilesFrom)                                                     \
    X(getSyncExNumberOfMaximumDeletion, getSyncExNumberOfMaximumDeletion)                         \
    X(isSyncExBackup, isSyncExBackup)                                                             \
    X(getSyncExBackupDirectory, getSyncExBackupDirectory)                                         \
    X(getSyncExBackupSuffix, getSyncExBackupSuffix)                                               \
    X(isSyncExInplace, isSyncExInplace)                                                           \
    X(isSyncExPartial, isSyncExPartial)                                                           \
    X(isSyncExWholeFile, isSyncExWholeFile)                                                       \
    X(isSyncExDelayUpdates, isSyncExDelayUpdates)                                                 \
    X(isSyncExPreallocate, isSyncExPreallocate)                                                   \
    X(isSyncExWriteDevice, isSyncExWriteDevice)                                                   \
    X(isSyncExSparse, isSyncExSparse)                                                             \
    X(isSyncExMakeFilelinks, isSyncExMakeFilelinks)                                               \
    X(isSyncExMakeDirlinks, isSyncExMakeDirlinks)                                                 \
    X(isSyncExCopyUnsafeLinks, isSyncExCopyUnsafeLinks)                                           \
    X(isSyncExKeepDirlinks, isSyncExKeepDirlinks)                                                 \
    X(isSyncExDestinationEnsureOnly, isSyncExDestinationEnsureOnly)                               \
    X(getSyncExOneFileSystem, getSyncExOneFileSystem)                                             \
    X(getFileIOExtensionWorksOnLocal, getFileIOExtensionWorksOnLocal)                             \
    X(getFileIOExtensionWorksOnRemote, getFileIOExtensionWorksOnRemote)                           \
    X(getFileIOExtensionWorksInDynamic, getFileIOExtensionWorksInDynamic)                         \
    X(getFileIOExtensionLocalAlignment, getFileIOExtensionLocalAlignment)                         \
    X(getFileIOExtensionRemoteAlignment, getFileIOExtensionRemoteAlignment)                       \
    X(getFileIOExtensionAlignmentIOThreshold, getFileIOExtensionAlignmentIOThreshold)             \
    X(getFileIOExtensionPreAllocation, getFileIOExtensionPreAllocation)                           \
    X(getFileIOExtensionPreAllocationLength, getFileIOExtensionPreAllocationLength)               \
    X(isNoSessionIO, isNoSessionIO)                                                               \
    X(getNoApplicationIONumberOfFiles, getNoApplicationIONumberOfFiles)                           \
    X(getNoApplicationIOFileSize, getNoApplicationIOFileSize)                                     \
    X(getNoApplicationIOTimeToMeasureInSec, getNoApplicationIOTimeToMeasureInSec)                 \
    X(isNoApplicationIOUsingSpecialDevices, isNoApplicationIOUsingSpecialDevices)                 \
    X(isNoApplicationIOReadingDevZero, isNoApplicationIOReadingDevZero)                           \
    X(isNoApplicationIOReadingDevZeroViaMmap, isNoApplicationIOReadingDevZeroViaMmap)             \
    X(isSkipSupplier, isSkipSupplier)                                                             \
    X(getMaximumFileSize, getMaximumFileSize)                                                     \
    X(getInitialContentBlockSize, getInitialContentBlockSize)                                     \
    X(getMaximumContentBlockSize, getMaximumContentBlockSize)                                     \
    X(getMaximumNumberOfFileRequestsOnce, getMaximumNumberOfFileRequestsOnce)

    // The delete-timing options, as far as something is deleted: alone they
    // delete nothing, and without the sync responder no module pauses for a
    // deletion phase.
    bool isSyncExDeleteBefore() const {
        return usesMirroring() && _properties.isSyncExDeleteBefore();
    }
    bool isSyncExDeleteDuring() const {
        return usesMirroring() && _properties.isSyncExDeleteDuring();
    }
    bool isSyncExDeleteDelay() const {
        return usesMirroring() && _properties.isSyncExDeleteDelay();
    }
    bool isSyncExDeleteAfter() const {
        return usesMirroring() && _properties.isSyncExDeleteAfter();
    }

#define ZYRDTI_MANAGER_FORWARD_(Name, Option) \
    decltype(auto) Name() const {             \
        return _properties.Option();          \
    }
    ZYRDTI_MANAGER_FORWARDED_OPTIONS(ZYRDTI_MANAGER_FORWARD_)
#undef ZYRDTI_MANAGER_FORWARD_

private:
    const ZyrdtProperties& _transferProperties() const override {
        return _properties;
    }
    ZyrpSessionInitiator_& _checkInitiator(int line) const;
    ZyrdtiWorkingFileMap& _entryMap() {
        return _properties.getAheadListing() ? _listingMap : _workingMap;
    }
    // A completed file's count, its leaving of the maps and its event, once
    // its record is written.
    void _endFileCompleted(ZyrdtiFile* file, uint16_t reason, const ZyrdtOutputRecord* record,
                           const ZyrdtiFileEvent& event);
    void _releaseTransferModules();
    void _releaseSyncModules();
    void _noFurtherRequests();
    // A further hold, keeping the file alive while a notification runs.
    static ZyrdtiFileRef _hold(ZyrdtiFile* file, int line);
    static ZyrdtiSyncFile& _checkSyncFile(ZyrdtiSyncFile* file, int line);
    using SyncOutput = void (ZyrdiTransferOutputListener::*)(uint32_t, const std::string&, uint16_t, const std::string&,
                                                             const std::string&, bool, uint32_t);
    using SyncEvent = void (ZyrdtiEventListener::*)(const ZyrdtiSyncFileEvent&);
    using FileEventCall = void (ZyrdtiEventListener::*)(const ZyrdtiFileEvent&);
    void _notifyFileStep(ZyrdtiFile* file, uint8_t state, FileEventCall call, int line);
    void _notifySyncFileStep(ZyrdtiSyncFile* file, uint8_t state, uint16_t reason, SyncEvent call, int line);
    void _finishSyncFile(ZyrdtiSyncFile& file, uint8_t state, uint16_t reason, const char* status, SyncOutput output,
                         SyncEvent event);

    std::unique_ptr<ZyrdtiEventListenerImpl> _builtInEventListener;
    std::unique_ptr<ZyrdiTransferOutputListenerImpl> _builtInOutputListener;
    ZyrdtiWorkingFileMap _listingMap;
    ZyrdtiWorkingFileMap _workingMap;
    ZyrdtiFileSequenceGenerator _sequenceGenerator;
    VuriOperationFileMap _syncFileMap;
    // Makes ensureSyncFile's look-up and insertion one step.
    std::mutex _syncFileLock;
    ZyrdtiProperties _properties;
    uint64_t _dataBufferCapacity = 0;
    std::atomic<ZyrdtiEventListener*> _eventListener;
    std::atomic<ZyrdiTransferOutputListener*> _outputListener;
    std::unique_ptr<ZyrdtOutputRecordFinder> _outputRecordFinder;
    // Per source index, the earlier run's record of the source's first
    // folder entry, read before the record finder takes the record.
    struct EarlierFolderEntry {
        uint32_t sequence = 0;
        std::string path;
        bool taken = false;
    };
    std::map<uint32_t, EarlierFolderEntry> _earlierSourceFolderEntries;
    void _readEarlierSourceFolderEntries(VuriTransferOutputParser& earlier);
    ZyrpSessionInitiator_* _sessionInitiator = nullptr;
    std::mutex _moduleStateLock;
    VuriModuleState* _dataChunkGeneratorState = nullptr;
    VuriModuleState* _dataChunkSupplierState = nullptr;
    VuriModuleState* _fileFinderState = nullptr;
    VuriModuleState* _fileRequesterState = nullptr;
    VuriModuleState* _fileDigestCalculatorState = nullptr;
    VuriModuleState* _fileSyncResponderState = nullptr;
    // Two modules ending together both see every module finished; the
    // session hears it once.
    bool _noFurtherRequestsTold = false;
    bool _properCopyAndSync = false;
    ZyrdtFileCounts _counts;
};

}  // namespace _zyr::driver::transfer::initiator
