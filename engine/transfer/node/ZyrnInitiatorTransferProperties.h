#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/transfer/ZyrdtTransferModes.h"

// Every single-valued option of a transfer, table by table: OPT(type, stem,
// getter, setter). A text is taken and answered by constant reference, every
// other type by value. The sources, the filter rules and the three resume
// options have operations of their own in the class.
#define ZYRN_INITIATOR_TRANSFER_OPTIONS(OPT)                                                                          \
    OPT(std::string, DstHost, getDstHost, setDstHost)                                                                 \
    OPT(uint16_t, DstPort, getDstPort, setDstPort)                                                                    \
    OPT(std::string, SrcHost, getSrcHost, setSrcHost)                                                                 \
    OPT(uint16_t, SrcPort, getSrcPort, setSrcPort)                                                                    \
    OPT(std::string, Destination, getDestination, setDestination)                                                     \
    OPT(std::string, CopyAs, getCopyAs, setCopyAs)                                                                    \
    OPT(::_zyr::driver::transfer::ZyrdtCopyMode, CopyMode, getCopyMode, setCopyMode)                                  \
    OPT(::_zyr::driver::transfer::ZyrdtOverwriteMode, OverwriteMode, getOverwriteMode, setOverwriteMode)              \
    OPT(::_zyr::driver::transfer::ZyrdtFailActionMode, FailActionMode, getFailActionMode, setFailActionMode)          \
    OPT(bool, CopyInRecursive, isCopyInRecursive, setCopyInRecursive)                                                 \
    OPT(bool, Anydirs, isAnydirs, setAnydirs)                                                                         \
    OPT(std::string, PatternDirs, getPatternDirs, setPatternDirs)                                                     \
    OPT(bool, Regex, isRegex, setRegex)                                                                               \
    OPT(bool, NoCopyEmptyFile, isNoCopyEmptyFile, setNoCopyEmptyFile)                                                 \
    OPT(bool, NoCopyEmptyDirectory, isNoCopyEmptyDirectory, setNoCopyEmptyDirectory)                                  \
    OPT(bool, NoCopyFileStartInDot, isNoCopyFileStartInDot, setNoCopyFileStartInDot)                                  \
    OPT(bool, NoCopyDirectoryStartInDot, isNoCopyDirectoryStartInDot, setNoCopyDirectoryStartInDot)                   \
    OPT(bool, NoDeadSymbolicLink, getNoDeadSymbolicLink, setNoDeadSymbolicLink)                                       \
    OPT(bool, CopyHidden, isCopyHidden, setCopyHidden)                                                                \
    OPT(bool, CopySymbolicLink, isCopySymbolicLink, setCopySymbolicLink)                                              \
    OPT(bool, FollowSymbolicLink, isFollowSymbolicLink, setFollowSymbolicLink)                                        \
    OPT(bool, DereferenceSource, isDereferenceSource, setDereferenceSource)                                           \
    OPT(bool, CheckArchive, isCheckArchive, setCheckArchive)                                                          \
    OPT(bool, SkipZyrFile, getSkipZyrFile, setSkipZyrFile)                                                            \
    OPT(bool, NoDirectoryCreationBySourceDirectoryName, isNoDirectoryCreationBySourceDirectoryName,                   \
        setNoDirectoryCreationBySourceDirectoryName)                                                                  \
    OPT(bool, PreservePermission, isPreservePermission, setPreservePermission)                                        \
    OPT(bool, PreservePermissionMode, isPreservePermissionMode, setPreservePermissionMode)                            \
    OPT(bool, PreservePermissionOwnerGroup, isPreservePermissionOwnerGroup, setPreservePermissionOwnerGroup)          \
    OPT(bool, PreservePermissionTimestamps, isPreservePermissionTimestamps, setPreservePermissionTimestamps)          \
    OPT(bool, PreservePermissionWin32Attributes, isPreservePermissionWin32Attributes,                                 \
        setPreservePermissionWin32Attributes)                                                                         \
    OPT(bool, PreservePermissionTimestampsNoDirectory, isPreservePermissionTimestampsNoDirectory,                     \
        setPreservePermissionTimestampsNoDirectory)                                                                   \
    OPT(bool, PreservePermissionTimestampsOnDirectoryExit, isPreservePermissionTimestampsOnDirectoryExit,             \
        setPreservePermissionTimestampsOnDirectoryExit)                                                               \
    OPT(bool, PreserveExecutability, isPreserveExecutability, setPreserveExecutability)                               \
    OPT(bool, PreserveOwner, isPreserveOwner, setPreserveOwner)                                                       \
    OPT(bool, PreserveGroup, isPreserveGroup, setPreserveGroup)                                                       \
    OPT(bool, PreserveModified, isPreserveModified, setPreserveModified)                                              \
    OPT(bool, PreserveCreated, isPreserveCreated, setPreserveCreated)                                                 \
    OPT(bool, PreserveAccessed, isPreserveAccessed, setPreserveAccessed)                                              \
    OPT(bool, PreserveByNames, isPreserveByNames, setPreserveByNames)                                                 \
    OPT(bool, NotPreserveModifiedForDirectory, isNotPreserveModifiedForDirectory, setNotPreserveModifiedForDirectory) \
    OPT(bool, NotPreserveModifiedForLink, isNotPreserveModifiedForLink, setNotPreserveModifiedForLink)                \
    OPT(bool, TryAccessedStayInProgress, isTryAccessedStayInProgress, setTryAccessedStayInProgress)                   \
    OPT(bool, PreserveWin32ReadOnly, isPreserveWin32ReadOnly, setPreserveWin32ReadOnly)                               \
    OPT(bool, IgnoreErrorsOfModificationOnFileAttributes, isIgnoreErrorsOfModificationOnFileAttributes,               \
        setIgnoreErrorsOfModificationOnFileAttributes)                                                                \
    OPT(bool, UsingModePlus, isUsingModePlus, setUsingModePlus)                                                       \
    OPT(bool, UsingModeMinus, isUsingModeMinus, setUsingModeMinus)                                                    \
    OPT(bool, UsingModeDirectoryPlus, isUsingModeDirectoryPlus, setUsingModeDirectoryPlus)                            \
    OPT(bool, UsingModeDirectoryMinus, isUsingModeDirectoryMinus, setUsingModeDirectoryMinus)                         \
    OPT(uint32_t, ModePlus, getModePlus, setModsPlus)                                                                 \
    OPT(uint32_t, ModeMinus, getModeMinus, setModeMinus)                                                              \
    OPT(uint32_t, ModeDirectoryPlus, getModeDirectoryPlus, setModeDirectoryPlus)                                      \
    OPT(uint32_t, ModeDirectoryMinus, getModeDirectoryMinus, setModeDirectoryMinus)                                   \
    OPT(std::string, ModeModifiers, getModeModifiers, setModeModifiers)                                               \
    OPT(bool, UsingOwnerNumber, isUsingOwnerNumber, setUsingOwnerNumber)                                              \
    OPT(bool, UsingGroupNumber, isUsingGroupNumber, setUsingGroupNumber)                                              \
    OPT(bool, UsingOwnerName, isUsingOwnerName, setUsingOwnerName)                                                    \
    OPT(bool, UsingGroupName, isUsingGroupName, setUsingGroupName)                                                    \
    OPT(uint32_t, OwnerNumber, getOwnerNumber, setOwnerNumber)                                                        \
    OPT(uint32_t, GroupNumber, getGroupNumber, setGroupNumber)                                                        \
    OPT(std::string, OwnerName, getOwnerName, setOwnerName)                                                           \
    OPT(std::string, GroupName, getGroupName, setGroupName)                                                           \
    OPT(std::string, Usermap, getUsermap, setUsermap)                                                                 \
    OPT(std::string, Groupmap, getGroupmap, setGroupmap)                                                              \
    OPT(bool, NoSessionIO, isNoSessionIO, setNoSessionIO)                                                             \
    OPT(bool, VerifyPayload, isVerifyPayload, setVerifyPayload)                                                       \
    OPT(bool, NotifyAckSeq, isNotifyAckSeq, setNotifyAckSeq)                                                          \
    OPT(bool, SourceAppendable, isSourceAppendable, setSourceAppendable)                                              \
    OPT(bool, UseProperCopyAndSync, isUseProperCopyAndSync, setUseProperCopyAndSync)                                  \
    OPT(bool, AheadListing, getAheadListing, setAheadListing)                                                         \
    OPT(int64_t, BwLimit, getBwLimit, setBwLimit)                                                                     \
    OPT(bool, FileIOExtensionDirect, getFileIOExtensionDirect, setFileIOExtensionDirect)                              \
    OPT(bool, FileIOExtensionAsyncLinux, getFileIOExtensionAsyncLinux, setFileIOExtensionAsyncLinux)                  \
    OPT(bool, FileIOExtensionWorksOnLocal, getFileIOExtensionWorksOnLocal, setFileIOExtensionWorksOnLocal)            \
    OPT(bool, FileIOExtensionWorksOnRemote, getFileIOExtensionWorksOnRemote, setFileIOExtensionWorksOnRemote)         \
    OPT(bool, FileIOExtensionWorksInDynamic, getFileIOExtensionWorksInDynamic, setFileIOExtensionWorksInDynamic)      \
    OPT(uint32_t, FileIOExtensionLocalAlignment, getFileIOExtensionLocalAlignment, setFileIOExtensionLocalAlignment)  \
    OPT(uint32_t, FileIOExtensionRemoteAlignment, getFileIOExtensionRemoteAlignment,                                  \
        setFileIOExtensionRemoteAlignment)                                                                            \
    OPT(int64_t, FileIOExtensionAlignmentIOThreshold, getFileIOExtensionAlignmentIOThreshold,                         \
        setFileIOExtensionAlignmentIOThreshold)                                                                       \
    OPT(int32_t, FileIOExtensionAsyncMaxEvents, getFileIOExtensionAsyncMaxEvents, setFileIOExtensionAsyncMaxEvents)   \
    OPT(int32_t, FileIOExtensionPreAllocation, getFileIOExtensionPreAllocation, setFileIOExtensionPreAllocation)      \
    OPT(int64_t, FileIOExtensionPreAllocationLength, getFileIOExtensionPreAllocationLength,                           \
        setFileIOExtensionPreAllocationLength)                                                                        \
    OPT(bool, SyncEx, isSyncEx, setSyncEx)                                                                            \
    OPT(bool, SyncExRsyncCompatible, isSyncExRsyncCompatible, setSyncExRsyncCompatible)                               \
    OPT(uint8_t, SyncExRsyncCompatibleLogVerbosity, getSyncExRsyncCompatibleLogVerbosity,                             \
        setSyncExRsyncCompatibleLogVerbosity)                                                                         \
    OPT(bool, SyncExRsyncCompatibleLogQuiet, isSyncExRsyncCompatibleLogQuiet, setSyncExRsyncCompatibleLogQuiet)       \
    OPT(std::string, SyncExRsyncCompatibleLogOutFormat, getSyncExRsyncCompatibleLogOutFormat,                         \
        setSyncExRsyncCompatibleLogOutFormat)                                                                         \
    OPT(std::string, SyncExRsyncCompatibleLogFile, getSyncExRsyncCompatibleLogFile, setSyncExRsyncCompatibleLogFile)  \
    OPT(bool, SyncExIncludeModifiedNewer, isSyncExIncludeModifiedNewer, setSyncExIncludeModifiedNewer)                \
    OPT(bool, SyncExIncludeModifiedIdent, isSyncExIncludeModifiedIdent, setSyncExIncludeModifiedIdent)                \
    OPT(bool, SyncExIncludeModifiedOlder, isSyncExIncludeModifiedOlder, setSyncExIncludeModifiedOlder)                \
    OPT(bool, SyncExIncludeSizeIdent, isSyncExIncludeSizeIdent, setSyncExIncludeSizeIdent)                            \
    OPT(bool, SyncExIncludeSizeDifferent, isSyncExIncludeSizeDifferent, setSyncExIncludeSizeDifferent)                \
    OPT(bool, SyncExAndIncludes, isSyncExAndIncludes, setSyncExAndIncludes)                                           \
    OPT(bool, SyncExExcludeModifiedSizeIdent, isSyncExExcludeModifiedSizeIdent, setSyncExExcludeModifiedSizeIdent)    \
    OPT(bool, SyncExExcludeModifiedNewer, isSyncExExcludeModifiedNewer, setSyncExExcludeModifiedNewer)                \
    OPT(bool, SyncExExcludeModifiedIdent, isSyncExExcludeModifiedIdent, setSyncExExcludeModifiedIdent)                \
    OPT(bool, SyncExExcludeModifiedOlder, isSyncExExcludeModifiedOlder, setSyncExExcludeModifiedOlder)                \
    OPT(bool, SyncExExcludeSizeDifferent, isSyncExExcludeSizeDifferent, setSyncExExcludeSizeDifferent)                \
    OPT(bool, SyncExExcludeSizeIdent, isSyncExExcludeSizeIdent, setSyncExExcludeSizeIdent)                            \
    OPT(bool, SyncExExcludeModifiedNewerAndSizeDifferent, isSyncExExcludeModifiedNewerAndSizeDifferent,               \
        setSyncExExcludeModifiedNewerAndSizeDifferent)                                                                \
    OPT(bool, SyncExExcludeModifiedIdentAndSizeDifferent, isSyncExExcludeModifiedIdentAndSizeDifferent,               \
        setSyncExExcludeModifiedIdentAndSizeDifferent)                                                                \
    OPT(bool, SyncExExcludeModifiedOlderAndSizeDifferent, isSyncExExcludeModifiedOlderAndSizeDifferent,               \
        setSyncExExcludeModifiedOlderAndSizeDifferent)                                                                \
    OPT(bool, SyncExExcludeModifiedNewerAndSizeIdent, isSyncExExcludeModifiedNewerAndSizeIdent,                       \
        setSyncExExcludeModifiedNewerAndSizeIdent)                                                                    \
    OPT(bool, SyncExExcludeModifiedIdentAndSizeIdent, isSyncExExcludeModifiedIdentAndSizeIdent,                       \
        setSyncExExcludeModifiedIdentAndSizeIdent)                                                                    \
    OPT(bool, SyncExExcludeModifiedOlderAndSizeIdent, isSyncExExcludeModifiedOlderAndSizeIdent,                       \
        setSyncExExcludeModifiedOlderAndSizeIdent)                                                                    \
    OPT(bool, SyncExUseChecksum, isSyncExUseChecksum, setSyncExUseChecksum)                                           \
    OPT(bool, SyncExIgnoreNew, isSyncExIgnoreNew, setSyncExIgnoreNew)                                                 \
    OPT(bool, SyncExIgnoreExisting, isSyncExIgnoreExisting, setSyncExIgnoreExisting)                                  \
    OPT(int32_t, SyncExModifyWindow, getSyncExModifyWindow, setSyncExModifyWindow)                                    \
    OPT(int64_t, SyncExMinimumFileSize, getSyncExMinimumFileSize, setSyncExMinimumFileSize)                           \
    OPT(int64_t, SyncExMaximumFileSize, getSyncExMaximumFileSize, setSyncExMaximumFileSize)                           \
    OPT(bool, SyncExDeleteExtraneousFromDestination, isSyncExDeleteExtraneousFromDestination,                         \
        setSyncExDeleteExtraneousFromDestination)                                                                     \
    OPT(bool, SyncExDeleteDuring, isSyncExDeleteDuring, setSyncExDeleteDuring)                                        \
    OPT(bool, SyncExDeleteBefore, isSyncExDeleteBefore, setSyncExDeleteBefore)                                        \
    OPT(bool, SyncExDeleteDelay, isSyncExDeleteDelay, setSyncExDeleteDelay)                                           \
    OPT(bool, SyncExDeleteAfter, isSyncExDeleteAfter, setSyncExDeleteAfter)                                           \
    OPT(bool, SyncExDeleteExcluded, isSyncExDeleteExcluded, setSyncExDeleteExcluded)                                  \
    OPT(bool, SyncExForceDeleteDir, isSyncExForceDeleteDir, setSyncExForceDeleteDir)                                  \
    OPT(bool, SyncExIgnoreErrors, isSyncExIgnoreErrors, setSyncExIgnoreErrors)                                        \
    OPT(bool, SyncExRemoveSourceFiles, isSyncExRemoveSourceFiles, setSyncExRemoveSourceFiles)                         \
    OPT(bool, SyncExDeleteMissingArgs, isSyncExDeleteMissingArgs, setSyncExDeleteMissingArgs)                         \
    OPT(int32_t, SyncExNumberOfMaximumDeletion, getSyncExNumberOfMaximumDeletion, setSyncExNumberOfMaximumDeletion)   \
    OPT(bool, SyncExSafeLinks, isSyncExSafeLinks, setSyncExSafeLinks)                                                 \
    OPT(bool, SyncExDevices, isSyncExDevices, setSyncExDevices)                                                       \
    OPT(bool, SyncExSpecials, isSyncExSpecials, setSyncExSpecials)                                                    \
    OPT(bool, SyncExMakeFilelinks, isSyncExMakeFilelinks, setSyncExMakeFilelinks)                                     \
    OPT(bool, SyncExMakeDirlinks, isSyncExMakeDirlinks, setSyncExMakeDirlinks)                                        \
    OPT(bool, SyncExCopyUnsafeLinks, isSyncExCopyUnsafeLinks, setSyncExCopyUnsafeLinks)                               \
    OPT(bool, SyncExKeepDirlinks, isSyncExKeepDirlinks, setSyncExKeepDirlinks)                                        \
    OPT(bool, SyncExIgnoreMissingArgs, isSyncExIgnoreMissingArgs, setSyncExIgnoreMissingArgs)                         \
    OPT(bool, SyncExEnsureDestPath, isSyncExEnsureDestPath, setSyncExEnsureDestPath)                                  \
    OPT(bool, SyncExSuper, isSyncExSuper, setSyncExSuper)                                                             \
    OPT(bool, SyncExNoSuper, isSyncExNoSuper, setSyncExNoSuper)                                                       \
    OPT(bool, SyncExFrom0, isSyncExFrom0, setSyncExFrom0)                                                             \
    OPT(bool, SyncExDirsNoRecursive, isSyncExDirsNoRecursive, setSyncExDirsNoRecursive)                               \
    OPT(bool, SyncExRelative, isSyncExRelative, setSyncExRelative)                                                    \
    OPT(bool, SyncExNoImpliedDirs, isSyncExNoImpliedDirs, setSyncExNoImpliedDirs)                                     \
    OPT(std::string, SyncExFilesFrom, getSyncExFilesFrom, setSyncExFilesFrom)                                         \
    OPT(bool, SyncExBackup, isSyncExBackup, setSyncExBackup)                                                          \
    OPT(std::string, SyncExBackupDirectory, getSyncExBackupDirectory, setSyncExBackupDirectory)                       \
    OPT(std::string, SyncExBackupSuffix, getSyncExBackupSuffix, setSyncExBackupSuffix)                                \
    OPT(bool, SyncExInplace, isSyncExInplace, setSyncExInplace)                                                       \
    OPT(bool, SyncExPartial, isSyncExPartial, setSyncExPartial)                                                       \
    OPT(std::string, SyncExPartialDirectory, getSyncExPartialDirectory, setSyncExPartialDirectory)                    \
    OPT(std::string, SyncExTemporaryDirectory, getSyncExTemporaryDirectory, setSyncExTemporaryDirectory)              \
    OPT(bool, SyncExWholeFile, isSyncExWholeFile, setSyncExWholeFile)                                                 \
    OPT(bool, SyncExDelayUpdates, isSyncExDelayUpdates, setSyncExDelayUpdates)                                        \
    OPT(bool, SyncExPreallocate, isSyncExPreallocate, setSyncExPreallocate)                                           \
    OPT(bool, SyncExWriteDevice, isSyncExWriteDevice, setSyncExWriteDevice)                                           \
    OPT(bool, SyncExSparse, isSyncExSparse, setSyncExSparse)                                                          \
    OPT(uint8_t, SyncExOneFileSystem, getSyncExOneFileSystem, setSyncExOneFileSystem)

namespace _zyr::node {

// The complete option set of one transfer: where the files come from and go
// to, which are taken, how destinations and failures are treated, which
// attributes are kept, how a run resumes, the rsync-like family and the
// file-I/O extension. A plain holder: no setter checks its value or touches
// another option; the readers judge the values. Copies are deep and leave out
// the two walk cursors. Not synchronised: one thread walks an instance.
class ZyrnInitiatorTransferProperties : public ZyrnInitiatorProperties {
public:
    using COPY_MODE_TYPE = _zyr::driver::transfer::ZyrdtCopyMode;
    using OVERWRITE_MODE_TYPE = _zyr::driver::transfer::ZyrdtOverwriteMode;
    using FAIL_ACTION_TYPE = _zyr::driver::transfer::ZyrdtFailActionMode;

    // Every option false, 0 or empty, but the overwrite mode FORCE.
    ZyrnInitiatorTransferProperties() = default;
    ZyrnInitiatorTransferProperties(const ZyrnInitiatorTransferProperties& other);
    ZyrnInitiatorTransferProperties& operator=(const ZyrnInitiatorTransferProperties& other);
    ~ZyrnInitiatorTransferProperties() override;

    // Running out of memory throws SefoStdException.
    ZyrnInitiatorTransferProperties* createClone() const override;

    // The roles, from which of the two hosts are set: neither is a local
    // copy, one of them an upload or download, both a transfer between two
    // peers. This side sends in a local copy, an upload and between two
    // peers, and receives in a local copy and a download.
    bool isLoopback() const { return _s.DstHost.empty() && _s.SrcHost.empty(); }
    bool isTransfer() const { return _s.DstHost.empty() != _s.SrcHost.empty(); }
    bool isRemoter() const { return !_s.DstHost.empty() && !_s.SrcHost.empty(); }
    bool isInitiator() const { return _s.SrcHost.empty() || !_s.DstHost.empty(); }
    bool isResponder() const { return _s.DstHost.empty(); }

    // How an option's value is passed: a text by constant reference.
    template <typename T>
    using OptionIn = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
#define ZYRN_TRANSFER_OPTION_(Type, Stem, Getter, Setter) \
    OptionIn<Type> Getter() const {                       \
        return _s.Stem;                                   \
    }                                                     \
    void Setter(OptionIn<Type> value) {                   \
        _s.Stem = value;                                  \
    }
    ZYRN_INITIATOR_TRANSFER_OPTIONS(ZYRN_TRANSFER_OPTION_)
#undef ZYRN_TRANSFER_OPTION_

    // The three resume options, stored as given whatever the flag says: the
    // result-record file of the earlier run and whether the data already at
    // the destination is checked first.
    void setResuming(bool resuming, const std::string& infoPath, bool integrityCheck);
    bool isResuming() const {
        return _s.resuming;
    }
    const std::string& getResumingInfoPath() const {
        return _s.resumingInfoPath;
    }
    bool getIntegrityCheckOnResume() const {
        return _s.integrityCheckOnResume;
    }

    // The sources in the order added, duplicates kept. A walk begins with the
    // reset; before it no source is next. nextSource answers a text held by
    // the set until the next call, empty once the walk is past the end.
    void addSource(const std::string& source);
    uint64_t getNumberOfSources() const {
        return _sources.size();
    }
    void resetSourceIterator() const {
        _sourceCursor = 0;
    }
    bool hasNextSource() const {
        return _sourceCursor && *_sourceCursor < _sources.size();
    }
    const std::string& nextSource() const;

    // The rsync-style filter rules in the order added. getNextSyncExFilter
    // past the last rule (or before the first reset) throws
    // SefoIllegalStateException and leaves the cursor.
    void addSyncExFilter(const std::string& rule);
    uint64_t getNumberOfSyncExFilters() const {
        return _filters.size();
    }
    void resetSyncExFiltersIterator() const {
        _filterCursor = 0;
    }
    bool hasNextSyncExFilter() const {
        return _filterCursor && *_filterCursor < _filters.size();
    }
    std::string getNextSyncExFilter() const;

private:
    void _copyInDeep(const ZyrnInitiatorTransferProperties& other);

    struct Settings {
#define ZYRN_TRANSFER_FIELD_(Type, Stem, Getter, Setter) Type Stem{};
        ZYRN_INITIATOR_TRANSFER_OPTIONS(ZYRN_TRANSFER_FIELD_)
#undef ZYRN_TRANSFER_FIELD_
        bool resuming = false;
        std::string resumingInfoPath;
        bool integrityCheckOnResume = false;

        // The size, deletion and bandwidth limits start unset (negative):
        // 0 is a limit the peer applies.
        Settings() {
            OverwriteMode = OVERWRITE_MODE_TYPE::FORCE;
            SyncExMinimumFileSize = -1;
            SyncExMaximumFileSize = -1;
            SyncExNumberOfMaximumDeletion = -1;
            BwLimit = -1;
        }
    };

    Settings _s;
    std::vector<std::string> _sources;
    std::vector<std::string> _filters;
    mutable std::optional<size_t> _sourceCursor;
    mutable std::optional<size_t> _filterCursor;
    mutable std::string _currentSource;
};

}  // namespace _zyr::node
