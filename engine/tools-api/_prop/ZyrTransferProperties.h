#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tools-api/_prop/ZyrOperationProperties.h"

#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The rsync-style output's switches of a transfer, which the command form
// turns into the output's info and debug flags (no node option takes them).
#define ZYR_TRANSFER_OUTPUT_OPTIONS(OPT)                                                                               \
    OPT(std::string, syncExRsyncCompatibleLogInfoFlags, getSyncExRsyncCompatibleLogInfoFlags,                          \
        setSyncExRsyncCompatibleLogInfoFlags, "")                                                                      \
    OPT(std::string, syncExRsyncCompatibleLogDebugFlags, getSyncExRsyncCompatibleLogDebugFlags,                        \
        setSyncExRsyncCompatibleLogDebugFlags, "")                                                                     \
    OPT(bool, syncExRsyncCompatibleLogHumanReadable, isSyncExRsyncCompatibleLogHumanReadable,                          \
        setSyncExRsyncCompatibleLogHumanReadable, false)                                                               \
    OPT(bool, syncExRsyncCompatibleLogStats, isSyncExRsyncCompatibleLogStats, setSyncExRsyncCompatibleLogStats, false) \
    OPT(bool, syncExRsyncCompatibleLogProgress, isSyncExRsyncCompatibleLogProgress,                                    \
        setSyncExRsyncCompatibleLogProgress, false)

// The plain options of a transfer: type, field, getter, setter, default.
// Each has a node option of the same getter and setter, which receives it
// unchanged; none is checked here.
#define ZYR_TRANSFER_OPTIONS(OPT)                                                                                     \
    OPT(std::string, copyAs, getCopyAs, setCopyAs, "")                                                                \
    OPT(bool, copyInRecursive, isCopyInRecursive, setCopyInRecursive, false)                                          \
    OPT(bool, anydirs, isAnydirs, setAnydirs, false)                                                                  \
    OPT(std::string, patternDirs, getPatternDirs, setPatternDirs, "")                                                 \
    OPT(bool, regex, isRegex, setRegex, false)                                                                        \
    OPT(bool, noCopyEmptyFile, isNoCopyEmptyFile, setNoCopyEmptyFile, false)                                          \
    OPT(bool, noCopyEmptyDirectory, isNoCopyEmptyDirectory, setNoCopyEmptyDirectory, false)                           \
    OPT(bool, noCopyFileStartInDot, isNoCopyFileStartInDot, setNoCopyFileStartInDot, false)                           \
    OPT(bool, noCopyDirectoryStartInDot, isNoCopyDirectoryStartInDot, setNoCopyDirectoryStartInDot, false)            \
    OPT(bool, noDeadSymbolicLink, getNoDeadSymbolicLink, setNoDeadSymbolicLink, false)                                \
    OPT(bool, copyHidden, isCopyHidden, setCopyHidden, false)                                                         \
    OPT(bool, copySymbolicLink, isCopySymbolicLink, setCopySymbolicLink, false)                                       \
    OPT(bool, followSymbolicLink, isFollowSymbolicLink, setFollowSymbolicLink, false)                                 \
    OPT(bool, dereferenceSource, isDereferenceSource, setDereferenceSource, false)                                    \
    OPT(bool, checkArchive, isCheckArchive, setCheckArchive, false)                                                   \
    OPT(bool, skipZyrFile, getSkipZyrFile, setSkipZyrFile, false)                                                     \
    OPT(bool, noDirectoryCreationBySourceDirectoryName, isNoDirectoryCreationBySourceDirectoryName,                   \
        setNoDirectoryCreationBySourceDirectoryName, false)                                                           \
    OPT(bool, preservePermission, isPreservePermission, setPreservePermission, false)                                 \
    OPT(bool, preservePermissionMode, isPreservePermissionMode, setPreservePermissionMode, false)                     \
    OPT(bool, preservePermissionOwnerGroup, isPreservePermissionOwnerGroup, setPreservePermissionOwnerGroup, false)   \
    OPT(bool, preservePermissionTimestamps, isPreservePermissionTimestamps, setPreservePermissionTimestamps, false)   \
    OPT(bool, preservePermissionWin32Attributes, isPreservePermissionWin32Attributes,                                 \
        setPreservePermissionWin32Attributes, false)                                                                  \
    OPT(bool, preservePermissionTimestampsNoDirectory, isPreservePermissionTimestampsNoDirectory,                     \
        setPreservePermissionTimestampsNoDirectory, false)                                                            \
    OPT(bool, preservePermissionTimestampsOnDirectoryExit, isPreservePermissionTimestampsOnDirectoryExit,             \
        setPreservePermissionTimestampsOnDirectoryExit, false)                                                        \
    OPT(bool, preserveExecutability, isPreserveExecutability, setPreserveExecutability, false)                        \
    OPT(bool, preserveOwner, isPreserveOwner, setPreserveOwner, false)                                                \
    OPT(bool, preserveGroup, isPreserveGroup, setPreserveGroup, false)                                                \
    OPT(bool, preserveModified, isPreserveModified, setPreserveModified, false)                                       \
    OPT(bool, preserveCreated, isPreserveCreated, setPreserveCreated, false)                                          \
    OPT(bool, preserveAccessed, isPreserveAccessed, setPreserveAccessed, false)                                       \
    OPT(bool, preserveByNames, isPreserveByNames, setPreserveByNames, false)                                          \
    OPT(bool, notPreserveModifiedForDirectory, isNotPreserveModifiedForDirectory, setNotPreserveModifiedForDirectory, \
        false)                                                                                                        \
    OPT(bool, notPreserveModifiedForLink, isNotPreserveModifiedForLink, setNotPreserveModifiedForLink, false)         \
    OPT(bool, tryAccessedStayInProgress, isTryAccessedStayInProgress, setTryAccessedStayInProgress, false)            \
    OPT(bool, preserveWin32ReadOnly, isPreserveWin32ReadOnly, setPreserveWin32ReadOnly, false)                        \
    OPT(bool, ignoreErrorsOfModificationOnFileAttributes, isIgnoreErrorsOfModificationOnFileAttributes,               \
        setIgnoreErrorsOfModificationOnFileAttributes, false)                                                         \
    OPT(bool, usingModePlus, isUsingModePlus, setUsingModePlus, false)                                                \
    OPT(bool, usingModeMinus, isUsingModeMinus, setUsingModeMinus, false)                                             \
    OPT(bool, usingModeDirectoryPlus, isUsingModeDirectoryPlus, setUsingModeDirectoryPlus, false)                     \
    OPT(bool, usingModeDirectoryMinus, isUsingModeDirectoryMinus, setUsingModeDirectoryMinus, false)                  \
    OPT(uint32_t, modeMinus, getModeMinus, setModeMinus, 0)                                                           \
    OPT(uint32_t, modeDirectoryPlus, getModeDirectoryPlus, setModeDirectoryPlus, 0)                                   \
    OPT(uint32_t, modeDirectoryMinus, getModeDirectoryMinus, setModeDirectoryMinus, 0)                                \
    OPT(bool, usingOwnerNumber, isUsingOwnerNumber, setUsingOwnerNumber, false)                                       \
    OPT(bool, usingGroupNumber, isUsingGroupNumber, setUsingGroupNumber, false)                                       \
    OPT(bool, usingOwnerName, isUsingOwnerName, setUsingOwnerName, false)                                             \
    OPT(bool, usingGroupName, isUsingGroupName, setUsingGroupName, false)                                             \
    OPT(uint32_t, ownerNumber, getOwnerNumber, setOwnerNumber, 0)                                                     \
    OPT(uint32_t, groupNumber, getGroupNumber, setGroupNumber, 0)                                                     \
    OPT(std::string, ownerName, getOwnerName, setOwnerName, "")                                                       \
    OPT(std::string, groupName, getGroupName, setGroupName, "")                                                       \
    OPT(bool, noSessionIO, isNoSessionIO, setNoSessionIO, false)                                                      \
    OPT(bool, verifyPayload, isVerifyPayload, setVerifyPayload, false)                                                \
    OPT(bool, notifyAckSeq, isNotifyAckSeq, setNotifyAckSeq, false)                                                   \
    OPT(bool, sourceAppendable, isSourceAppendable, setSourceAppendable, false)                                       \
    OPT(bool, aheadListing, getAheadListing, setAheadListing, false)                                                  \
    OPT(int64_t, bwLimit, getBwLimit, setBwLimit, -1)                                                                 \
    OPT(bool, fileIOExtensionDirect, getFileIOExtensionDirect, setFileIOExtensionDirect, false)                       \
    OPT(bool, fileIOExtensionAsyncLinux, getFileIOExtensionAsyncLinux, setFileIOExtensionAsyncLinux, false)           \
    OPT(bool, fileIOExtensionWorksOnLocal, getFileIOExtensionWorksOnLocal, setFileIOExtensionWorksOnLocal, false)     \
    OPT(bool, fileIOExtensionWorksOnRemote, getFileIOExtensionWorksOnRemote, setFileIOExtensionWorksOnRemote, false)  \
    OPT(bool, fileIOExtensionWorksInDynamic, getFileIOExtensionWorksInDynamic, setFileIOExtensionWorksInDynamic,      \
        false)                                                                                                        \
    OPT(uint32_t, fileIOExtensionLocalAlignment, getFileIOExtensionLocalAlignment, setFileIOExtensionLocalAlignment,  \
        0)                                                                                                            \
    OPT(uint32_t, fileIOExtensionRemoteAlignment, getFileIOExtensionRemoteAlignment,                                  \
        setFileIOExtensionRemoteAlignment, 0)                                                                         \
    OPT(int64_t, fileIOExtensionAlignmentIOThreshold, getFileIOExtensionAlignmentIOThreshold,                         \
        setFileIOExtensionAlignmentIOThreshold, 1073741824)                                                           \
    OPT(int32_t, fileIOExtensionAsyncMaxEvents, getFileIOExtensionAsyncMaxEvents, setFileIOExtensionAsyncMaxEvents,   \
        32)                                                                                                           \
    OPT(int64_t, fileIOExtensionPreAllocationLength, getFileIOExtensionPreAllocationLength,                           \
        setFileIOExtensionPreAllocationLength, 268435456)                                                             \
    OPT(bool, syncEx, isSyncEx, setSyncEx, false)                                                                     \
    OPT(uint8_t, syncExRsyncCompatibleLogVerbosity, getSyncExRsyncCompatibleLogVerbosity,                             \
        setSyncExRsyncCompatibleLogVerbosity, 0)                                                                      \
    OPT(std::string, syncExRsyncCompatibleLogOutFormat, getSyncExRsyncCompatibleLogOutFormat,                         \
        setSyncExRsyncCompatibleLogOutFormat, "")                                                                     \
    OPT(std::string, syncExRsyncCompatibleLogFile, getSyncExRsyncCompatibleLogFile, setSyncExRsyncCompatibleLogFile,  \
        "")                                                                                                           \
    OPT(bool, syncExIncludeModifiedNewer, isSyncExIncludeModifiedNewer, setSyncExIncludeModifiedNewer, true)          \
    OPT(bool, syncExIncludeModifiedIdent, isSyncExIncludeModifiedIdent, setSyncExIncludeModifiedIdent, false)         \
    OPT(bool, syncExIncludeModifiedOlder, isSyncExIncludeModifiedOlder, setSyncExIncludeModifiedOlder, false)         \
    OPT(bool, syncExIncludeSizeIdent, isSyncExIncludeSizeIdent, setSyncExIncludeSizeIdent, false)                     \
    OPT(bool, syncExIncludeSizeDifferent, isSyncExIncludeSizeDifferent, setSyncExIncludeSizeDifferent, false)         \
    OPT(bool, syncExAndIncludes, isSyncExAndIncludes, setSyncExAndIncludes, false)                                    \
    OPT(bool, syncExExcludeModifiedSizeIdent, isSyncExExcludeModifiedSizeIdent, setSyncExExcludeModifiedSizeIdent,    \
        true)                                                                                                         \
    OPT(bool, syncExExcludeModifiedNewer, isSyncExExcludeModifiedNewer, setSyncExExcludeModifiedNewer, false)         \
    OPT(bool, syncExExcludeModifiedIdent, isSyncExExcludeModifiedIdent, setSyncExExcludeModifiedIdent, false)         \
    OPT(bool, syncExExcludeModifiedOlder, isSyncExExcludeModifiedOlder, setSyncExExcludeModifiedOlder, false)         \
    OPT(bool, syncExExcludeSizeDifferent, isSyncExExcludeSizeDifferent, setSyncExExcludeSizeDifferent, false)         \
    OPT(bool, syncExExcludeSizeIdent, isSyncExExcludeSizeIdent, setSyncExExcludeSizeIdent, false)                     \
    OPT(bool, syncExExcludeModifiedNewerAndSizeDifferent, isSyncExExcludeModifiedNewerAndSizeDifferent,               \
        setSyncExExcludeModifiedNewerAndSizeDifferent, false)                                                         \
    OPT(bool, syncExExcludeModifiedIdentAndSizeDifferent, isSyncExExcludeModifiedIdentAndSizeDifferent,               \
        setSyncExExcludeModifiedIdentAndSizeDifferent, false)                                                         \
    OPT(bool, syncExExcludeModifiedOlderAndSizeDifferent, isSyncExExcludeModifiedOlderAndSizeDifferent,               \
        setSyncExExcludeModifiedOlderAndSizeDifferent, false)                                                         \
    OPT(bool, syncExExcludeModifiedNewerAndSizeIdent, isSyncExExcludeModifiedNewerAndSizeIdent,                       \
        setSyncExExcludeModifiedNewerAndSizeIdent, false)                                                             \
    OPT(bool, syncExExcludeModifiedIdentAndSizeIdent, isSyncExExcludeModifiedIdentAndSizeIdent,                       \
        setSyncExExcludeModifiedIdentAndSizeIdent, false)                                                             \
    OPT(bool, syncExExcludeModifiedOlderAndSizeIdent, isSyncExExcludeModifiedOlderAndSizeIdent,                       \
        setSyncExExcludeModifiedOlderAndSizeIdent, false)                                                             \
    OPT(bool, syncExUseChecksum, isSyncExUseChecksum, setSyncExUseChecksum, false)                                    \
    OPT(bool, syncExIgnoreNew, isSyncExIgnoreNew, setSyncExIgnoreNew, false)                                          \
    OPT(bool, syncExIgnoreExisting, isSyncExIgnoreExisting, setSyncExIgnoreExisting, false)                           \
    OPT(int32_t, syncExModifyWindow, getSyncExModifyWindow, setSyncExModifyWindow, 0)                                 \
    OPT(int64_t, syncExMinimumFileSize, getSyncExMinimumFileSize, setSyncExMinimumFileSize, -1)                       \
    OPT(int64_t, syncExMaximumFileSize, getSyncExMaximumFileSize, setSyncExMaximumFileSize, -1)                       \
    OPT(bool, syncExDeleteExtraneousFromDestination, isSyncExDeleteExtraneousFromDestination,                         \
        setSyncExDeleteExtraneousFromDestination, false)                                                              \
    OPT(bool, syncExDeleteDuring, isSyncExDeleteDuring, setSyncExDeleteDuring, false)                                 \
    OPT(bool, syncExDeleteBefore, isSyncExDeleteBefore, setSyncExDeleteBefore, false)                                 \
    OPT(bool, syncExDeleteDelay, isSyncExDeleteDelay, setSyncExDeleteDelay, false)                                    \
    OPT(bool, syncExDeleteAfter, isSyncExDeleteAfter, setSyncExDeleteAfter, false)                                    \
    OPT(bool, syncExDeleteExcluded, isSyncExDeleteExcluded, setSyncExDeleteExcluded, false)                           \
    OPT(bool, syncExForceDeleteDir, isSyncExForceDeleteDir, setSyncExForceDeleteDir, false)                           \
    OPT(bool, syncExIgnoreErrors, isSyncExIgnoreErrors, setSyncExIgnoreErrors, false)                                 \
    OPT(bool, syncExRemoveSourceFiles, isSyncExRemoveSourceFiles, setSyncExRemoveSourceFiles, false)                  \
    OPT(bool, syncExDeleteMissingArgs, isSyncExDeleteMissingArgs, setSyncExDeleteMissingArgs, false)                  \
    OPT(int32_t, syncExNumberOfMaximumDeletion, getSyncExNumberOfMaximumDeletion, setSyncExNumberOfMaximumDeletion,   \
        -1)                                                                                                           \
    OPT(bool, syncExSafeLinks, isSyncExSafeLinks, setSyncExSafeLinks, false)                                          \
    OPT(bool, syncExDevices, isSyncExDevices, setSyncExDevices, false)                                                \
    OPT(bool, syncExSpecials, isSyncExSpecials, setSyncExSpecials, false)                                             \
    OPT(bool, syncExMakeFilelinks, isSyncExMakeFilelinks, setSyncExMakeFilelinks, false)                              \
    OPT(bool, syncExMakeDirlinks, isSyncExMakeDirlinks, setSyncExMakeDirlinks, false)                                 \
    OPT(bool, syncExCopyUnsafeLinks, isSyncExCopyUnsafeLinks, setSyncExCopyUnsafeLinks, false)                        \
    OPT(bool, syncExKeepDirlinks, isSyncExKeepDirlinks, setSyncExKeepDirlinks, false)                                 \
    OPT(bool, syncExIgnoreMissingArgs, isSyncExIgnoreMissingArgs, setSyncExIgnoreMissingArgs, false)                  \
    OPT(bool, syncExEnsureDestPath, isSyncExEnsureDestPath, setSyncExEnsureDestPath, false)                           \
    OPT(bool, syncExSuper, isSyncExSuper, setSyncExSuper, false)                                                      \
    OPT(bool, syncExNoSuper, isSyncExNoSuper, setSyncExNoSuper, false)                                                \
    OPT(bool, syncExFrom0, isSyncExFrom0, setSyncExFrom0, false)                                                      \
    OPT(bool, syncExDirsNoRecursive, isSyncExDirsNoRecursive, setSyncExDirsNoRecursive, false)                        \
    OPT(bool, syncExRelative, isSyncExRelative, setSyncExRelative, false)                                             \
    OPT(bool, syncExNoImpliedDirs, isSyncExNoImpliedDirs, setSyncExNoImpliedDirs, false)                              \
    OPT(std::string, syncExFilesFrom, getSyncExFilesFrom, setSyncExFilesFrom, "")                                     \
    OPT(bool, syncExBackup, isSyncExBackup, setSyncExBackup, false)                                                   \
    OPT(std::string, syncExBackupDirectory, getSyncExBackupDirectory, setSyncExBackupDirectory, "")                   \
    OPT(std::string, syncExBackupSuffix, getSyncExBackupSuffix, setSyncExBackupSuffix, "")                            \
    OPT(bool, syncExInplace, isSyncExInplace, setSyncExInplace, false)                                                \
    OPT(bool, syncExPartial, isSyncExPartial, setSyncExPartial, false)                                                \
    OPT(std::string, syncExPartialDirectory, getSyncExPartialDirectory, setSyncExPartialDirectory, "")                \
    OPT(std::string, syncExTemporaryDirectory, getSyncExTemporaryDirectory, setSyncExTemporaryDirectory, "")          \
    OPT(bool, syncExWholeFile, isSyncExWholeFile, setSyncExWholeFile, false)                                          \
    OPT(bool, syncExDelayUpdates, isSyncExDelayUpdates, setSyncExDelayUpdates, false)                                 \
    OPT(bool, syncExPreallocate, isSyncExPreallocate, setSyncExPreallocate, false)                                    \
    OPT(bool, syncExWriteDevice, isSyncExWriteDevice, setSyncExWriteDevice, false)                                    \
    OPT(bool, syncExSparse, isSyncExSparse, setSyncExSparse, false)                                                   \
    OPT(uint8_t, syncExOneFileSystem, getSyncExOneFileSystem, setSyncExOneFileSystem, 0)

// The store of a transfer's options: destination and sources, the three
// modes (copy modes from 1, overwrite modes from 11, fail actions from 21),
// resuming, filter rules and every plain option. Coded values are checked;
// copies are deep.
class ZyrTransferProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrTransferProperties";

    ZyrTransferProperties() = default;
    ZyrTransferProperties(const ZyrTransferProperties&) = default;
    ZyrTransferProperties& operator=(const ZyrTransferProperties&) = default;
    ~ZyrTransferProperties() override = default;

    // True exactly for an empty host: that side is this machine.
    static bool isLocal(const std::string& host) { return host.empty(); }

    const std::string& getDestinationHost() const { return _destinationHost; }
    uint16_t getDestinationPort() const { return _destinationPort; }
    void setDestinationHost(const std::string& host, uint16_t port) {
        _destinationHost = host;
        _destinationPort = port;
    }
    const std::string& getDestinationPath() const { return _destination; }
    void setDestination(const std::string& path) { _destination = path; }
    const std::string& getSourceHost() const { return _sourceHost; }
    uint16_t getSourcePort() const { return _sourcePort; }
    void setSourceHost(const std::string& host, uint16_t port) {
        _sourceHost = host;
        _sourcePort = port;
    }
    uint64_t getNumberOfSources() const { return _sources.size(); }
    // SefoIllegalArgumentException at or past the end.
    const std::string& getSource(uint64_t index) const;
    void addSource(const std::string& path) { _sources.push_back(path); }

    // 1 ALLCOPY, 2 UPDATE, 3 DIFF, 4 DIFF_STRICT, 5 SYNC.
    int32_t getCopyMode() const { return _copyMode; }
    void setCopyMode(int32_t value);
    // 11 CONFIRM, 12 FORCE, 13 RENAME, 14 MOVE, 15 SYNC.
    int32_t getOverwriteMode() const { return _overwriteMode; }
    void setOverwriteMode(int32_t value);
    // 21 HALT, 22 SKIP.
    int32_t getFailAction() const { return _failAction; }
    void setFailAction(int32_t value);

    uint32_t getModePlus() const { return _modePlus; }
    void setModePlus(uint32_t value) { _modePlus = value; }

    bool isResuming() const { return _resuming; }
    const std::string& getResumingInfoPath() const { return _resumingInfoPath; }
    bool getIntegrityCheckOnResume() const { return _integrityCheckOnResume; }
    // Refused when the integrity check is asked while rsync compatibility is on.
    void setResuming(bool resuming, const std::string& infoPath, bool integrityCheckOnResume);

    bool isSyncExRsyncCompatible() const { return _syncExRsyncCompatible; }
    // Turning it on is refused while the integrity check on resume is on; it
    // switches the extended synchronisation on.
    void setSyncExRsyncCompatible(bool value);
    bool isSyncExRsyncCompatibleLogQuiet() const { return _syncExRsyncCompatibleLogQuiet; }
    void setSyncExRsyncCompatibleLobQuiet(bool value) { _syncExRsyncCompatibleLogQuiet = value; }

    // 0 none, 1 native, 2 standard.
    int32_t getFileIOExtensionPreAllocation() const { return _fileIOExtensionPreAllocation; }
    void setFileIOExtensionPreAllocation(int32_t value);

    // A chmod-style list of mode modifiers (rsync's --chmod); a malformed
    // list is the parser's SefoIllegalArgumentException and keeps the old
    // value.
    const std::string& getModeModifiers() const { return _modeModifiers; }
    void setModeModifiers(const std::string& text);
    // Owner and group maps (rsync's --usermap, --groupmap); an item without
    // a colon is the parser's SefoIllegalArgumentException and keeps the old
    // value.
    const std::string& getUsermap() const { return _usermap; }
    void setUsermap(const std::string& text);
    const std::string& getGroupmap() const { return _groupmap; }
    void setGroupmap(const std::string& text);

    // Filter rules in the order added, each as given once the filter has
    // read it (a malformed rule is the filter's exception). The rule that
    // excludes the protocol's work files stands for four exclude rules of
    // their names the first time, the same names with "_" for "." the
    // second, and nothing after (one INFO line the third time).
    void addSyncExFilter(const std::string& rule);
    const std::vector<std::string>& getSyncExFilters() const { return _filters; }

    // The command form's choice; a terminal's transfer always uses them.
    bool isUseProperCopyAndSync() const { return _useProperCopyAndSync; }
    void setUseProperCopyAndSync(bool value) { _useProperCopyAndSync = value; }

    ZYR_TRANSFER_OPTIONS(ZYR_PROP_ACCESSORS)
    ZYR_TRANSFER_OUTPUT_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    std::string _destinationHost;
    uint16_t _destinationPort = 0;
    std::string _destination;
    std::string _sourceHost;
    uint16_t _sourcePort = 0;
    std::vector<std::string> _sources;
    int32_t _copyMode = 1;
    int32_t _overwriteMode = 12;
    int32_t _failAction = 21;
    uint32_t _modePlus = 0;
    bool _resuming = false;
    std::string _resumingInfoPath;
    bool _integrityCheckOnResume = false;
    bool _syncExRsyncCompatible = false;
    bool _syncExRsyncCompatibleLogQuiet = false;
    int32_t _fileIOExtensionPreAllocation = 1;
    std::vector<std::string> _filters;
    uint16_t _workFileRules = 0;
    std::string _modeModifiers;
    std::string _usermap;
    std::string _groupmap;
    bool _useProperCopyAndSync = true;
    ZYR_TRANSFER_OPTIONS(ZYR_PROP_FIELD)
    ZYR_TRANSFER_OUTPUT_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
