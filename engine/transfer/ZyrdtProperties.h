#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/operations/VuriProperties.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"

namespace _zyr::driver::transfer::session {
class ZyrdtSessionDriver;
}

// The options a transfer's snapshot takes from its session driver as they
// are, in the order of their accessors: OPT(type, accessor, the driver's
// getter). The options it works out at set-up follow them in the class.
#define ZYRDT_PROPERTIES_OPTIONS(OPT)                                                                       \
    OPT(bool, isLoopback, isLoopback)                                                                       \
    OPT(uint16_t, getNumberOfSources, getNumberOfSources)                                                   \
    OPT(uint32_t, getNumberOfGivenSources, getNumberOfGivenSources)                                         \
    OPT(ZyrdtCopyMode, getCopyMode, getCopyModeEnum)                                                        \
    OPT(ZyrdtOverwriteMode, getOverwriteMode, getOverwriteModeEnum)                                         \
    OPT(ZyrdtFailActionMode, getFailActionMode, getFaultActionModeEnum)                                     \
    OPT(bool, isPreservePermission, isPreservePermission)                                                   \
    OPT(bool, isPreservePermissionMode, isPreservePermissionMode)                                           \
    OPT(bool, isPreservePermissionOwnerGroup, isPreservePermissionOwnerGroup)                               \
    OPT(bool, isPreservePermissionTimestamps, isPreservePermissionTimestamps)                               \
    OPT(bool, isPreservePermissionWin32Attributes, isPreservePermissionWin32Attributes)                     \
    OPT(bool, isPreservePermissionTimestampsNoDirectory, isPreservePermissionTimestampsNoDirectory)         \
    OPT(bool, isPreservePermissionTimestampsOnDirectoryExit, isPreservePermissionTimestampsOnDirectoryExit) \
    OPT(bool, isPreserveExecutability, isPreserveExecutability)                                             \
    OPT(bool, isPreserveOwner, isPreserveOwner)                                                             \
    OPT(bool, isPreserveGroup, isPreserveGroup)                                                             \
    OPT(bool, isPreserveModified, isPreserveModified)                                                       \
    OPT(bool, isPreserveCreated, isPreserveCreated)                                                         \
    OPT(bool, isPreserveAccessed, isPreserveAccessed)                                                       \
    OPT(bool, isPreserveByNames, isPreserveByNames)                                                         \
    OPT(bool, isNotPreserveModifiedForDirectory, isNotPreserveModifiedForDirectory)                         \
    OPT(bool, isNotPreserveModifiedForLink, isNotPreserveModifiedForLink)                                   \
    OPT(bool, isTryAccessedStayInProgress, isTryAccessedStayInProgress)                                     \
    OPT(bool, isCopyInRecursive, isCopyInRecursive)                                                         \
    OPT(bool, isAnyDirs, isAnyDirs)                                                                         \
    OPT(bool, isRegex, isUseRegularExpression)                                                              \
    OPT(bool, isVerifyPayload, isVerifyPayload)                                                             \
    OPT(bool, isCopySymbolicLink, isCopySymbolicLink)                                                       \
    OPT(bool, isFollowSymbolicLink, isFollowSymbolicLink)                                                   \
    OPT(bool, isDereferenceSource, isDereferenceSource)                                                     \
    OPT(bool, isNoCopyEmptyFile, isNoCopyEmptyFile)                                                         \
    OPT(bool, isNoCopyEmptyDirectory, isNoCopyEmptyDirectory)                                               \
    OPT(bool, isNoCopyFileStartInDot, isNoCopyFileStartInDot)                                               \
    OPT(bool, isNoCopyDirectoryStartInDot, isNoCopyDirectoryStartInDot)                                     \
    OPT(bool, getNoDeadSymbolicLink, getNoDeadSymbolicLink)                                                 \
    OPT(bool, isCopyHidden, isCopyHidden)                                                                   \
    OPT(bool, isCheckArchive, isCheckArchive)                                                               \
    OPT(bool, isPreserveWin32ReadOnly, isPreserveWin32ReadOnly)                                             \
    OPT(bool, isResuming, isResuming)                                                                       \
    OPT(bool, getIntegrityCheckOnResume, getIntegrityCheckOnResume)                                         \
    OPT(bool, getFixCurrentAmountOnResume, getFixCurrentAmountOnResume)                                     \
    OPT(bool, isNoApplicationIO, isNoApplicationIO)                                                         \
    OPT(uint32_t, getNoApplicationIONumberOfFiles, getNoApplicationIONumberOfFiles)                         \
    OPT(uint64_t, getNoApplicationIOFileSize, getNoApplicationIOFileSize)                                   \
    OPT(bool, isNoApplicationIOUsingSpecialDevices, isNoApplicationIOUsingSpecialDevices)                   \
    OPT(bool, isNoApplicationIOReadingDevZero, isNoApplicationIOReadingDevZero)                             \
    OPT(bool, isNoApplicationIOReadingDevZeroViaMmap, isNoApplicationIOReadingDevZeroViaMmap)               \
    OPT(uint32_t, getNoApplicationIOTimeToMeasureInSec, getNoApplicationIOTimeToMeasureInSec)               \
    OPT(bool, isUseProperCopyAndSync, isUseProperCopyAndSync)                                               \
    OPT(bool, isNoDirectoryCreationBySourceDirectoryName, isNoDirectoryCreationBySourceDirectoryName)       \
    OPT(bool, getSkipZyrFile, getSkipZyrFile)                                                               \
    OPT(bool, isNotifyAckSeq, isNotifyAckSeq)                                                               \
    OPT(bool, getNotifyFstatOnFin, getNotifyFstatOnFin)                                                     \
    OPT(const std::string&, getPatternDirs, getPatternDirs)                                                 \
    OPT(bool, isUsingModePlus, isUsingModePlus)                                                             \
    OPT(bool, isUsingModeMinus, isUsingModeMinus)                                                           \
    OPT(bool, isUsingModeDirectoryPlus, isUsingModeDirectoryPlus)                                           \
    OPT(bool, isUsingModeDirectoryMinus, isUsingModeDirectoryMinus)                                         \
    OPT(uint32_t, getModePlus, getModePlus)                                                                 \
    OPT(uint32_t, getModeMinus, getModeMinus)                                                               \
    OPT(uint32_t, getModeDirectoryPlus, getModeDirectoryPlus)                                               \
    OPT(uint32_t, getModeDirectoryMinus, getModeDirectoryMinus)                                             \
    OPT(const ::_zyr::util::ZyruUnixModeModifierList&, getModeModifiers, getModeModifiers)                  \
    OPT(bool, isUsingOwnerNumber, isUsingOwnerNumber)                                                       \
    OPT(bool, isUsingGroupNumber, isUsingGroupNumber)                                                       \
    OPT(bool, isUsingOwnerName, isUsingOwnerName)                                                           \
    OPT(bool, isUsingGroupName, isUsingGroupName)                                                           \
    OPT(uint32_t, getOwnerNumber, getOwnerNumber)                                                           \
    OPT(uint32_t, getGroupNumber, getGroupNumber)                                                           \
    OPT(const std::string&, getOwnerName, getOwnerName)                                                     \
    OPT(const std::string&, getGroupName, getGroupName)                                                     \
    OPT(const std::string&, getCopyAs, getCopyAs)                                                           \
    OPT(bool, isUseFileFilterHandler, isUseFileFilterHandler)                                               \
    OPT(bool, isSyncEx, isSyncEx)                                                                           \
    OPT(bool, isSyncExRsyncCompatible, isSyncExRsyncCompatible)                                             \
    OPT(bool, isSyncExRsyncCompatible2, isSyncExRsyncCompatible2)                                           \
    OPT(const std::string&, getSyncExRsyncCompatibleLogOutFormat, getSyncExRsyncCompatibleLogOutFormat)     \
    OPT(bool, isSyncExIncludeModifiedNewer, isSyncExIncludeModifiedNewer)                                   \
    OPT(bool, isSyncExIncludeModifiedIdent, isSyncExIncludeModifiedIdent)                                   \
    OPT(bool, isSyncExIncludeModifiedOlder, isSyncExIncludeModifiedOlder)                                   \
    OPT(bool, isSyncExIncludeSizeIdent, isSyncExIncludeSizeIdent)                                           \
    OPT(bool, isSyncExIncludeSizeDifferent, isSyncExIncludeSizeDifferent)                                   \
    OPT(bool, isSyncExAndIncludes, isSyncExAndIncludes)                                                     \
    OPT(bool, isSyncExExcludeModifiedSizeIdent, isSyncExExcludeModifiedSizeIdent)                           \
    OPT(bool, isSyncExExcludeModifiedNewer, isSyncExExcludeModifiedNewer)                                   \
    OPT(bool, isSyncExExcludeModifiedIdent, isSyncExExcludeModifiedIdent)                                   \
    OPT(bool, isSyncExExcludeModifiedOlder, isSyncExExcludeModifiedOlder)                                   \
    OPT(bool, isSyncExExcludeSizeDifferent, isSyncExExcludeSizeDifferent)                                   \
    OPT(bool, isSyncExExcludeSizeIdent, isSyncExExcludeSizeIdent)                                           \
    OPT(bool, isSyncExExcludeModifiedNewerAndSizeDifferent, isSyncExExcludeModifiedNewerAndSizeDifferent)   \
    OPT(bool, isSyncExExcludeModifiedIdentAndSizeDifferent, isSyncExExcludeModifiedIdentAndSizeDifferent)   \
    OPT(bool, isSyncExExcludeModifiedOlderAndSizeDifferent, isSyncExExcludeModifiedOlderAndSizeDifferent)   \
    OPT(bool, isSyncExExcludeModifiedNewerAndSizeIdent, isSyncExExcludeModifiedNewerAndSizeIdent)           \
    OPT(bool, isSyncExExcludeModifiedIdentAndSizeIdent, isSyncExExcludeModifiedIdentAndSizeIdent)           \
    OPT(bool, isSyncExExcludeModifiedOlderAndSizeIdent, isSyncExExcludeModifiedOlderAndSizeIdent)           \
    OPT(bool, isSyncExUseChecksum, isSyncExUseChecksum)                                                     \
    OPT(int32_t, getSyncExModifyWindow, getSyncExModifyWindow)                                              \
    OPT(int64_t, getSyncExMinimumFileSize, getSyncExMinimumFileSize)                                        \
    OPT(int64_t, getSyncExMaximumFileSize, getSyncExMaximumFileSize)                                        \
    OPT(bool, isSyncExIgnoreNew, isSyncExIgnoreNew)                                                         \
    OPT(bool, isSyncExIgnoreExisting, isSyncExIgnoreExisting)                                               \
    OPT(bool, isSyncExDeleteExtraneousFromDestination, isSyncExDeleteExtraneousFromDestination)             \
    OPT(bool, isSyncExDeleteDuring, isSyncExDeleteDuring)                                                   \
    OPT(bool, isSyncExDeleteBefore, isSyncExDeleteBefore)                                                   \
    OPT(bool, isSyncExDeleteDelay, isSyncExDeleteDelay)                                                     \
    OPT(bool, isSyncExDeleteAfter, isSyncExDeleteAfter)                                                     \
    OPT(bool, isSyncExDeleteExcluded, isSyncExDeleteExcluded)                                               \
    OPT(bool, isSyncExIgnoreErrors, isSyncExIgnoreErrors)                                                   \
    OPT(bool, isSyncExForceDeleteDir, isSyncExForceDeleteDir)                                               \
    OPT(bool, isSyncExRemoveSourceFiles, isSyncExRemoveSourceFiles)                                         \
    OPT(bool, isSyncExDeleteMissingArgs, isSyncExDeleteMissingArgs)                                         \
    OPT(const ::_zyr::driver::transfer::filter::VuriTransferFileFilterList&, getSyncExFileFilterList,       \
        getSyncExFileFilterList)                                                                            \
    OPT(bool, isSyncExSafeLinks, isSyncExSafeLinks)                                                         \
    OPT(bool, isSyncExDevices, isSyncExDevices)                                                             \
    OPT(bool, isSyncExSpecials, isSyncExSpecials)                                                           \
    OPT(bool, isSyncExIgnoreMissingArgs, isSyncExIgnoreMissingArgs)                                         \
    OPT(bool, isSyncExEnsureDestPath, isSyncExEnsureDestPath)                                               \
    OPT(bool, isSyncExSuper, isSyncExSuper)                                                                 \
    OPT(bool, isSyncExNoSuper, isSyncExNoSuper)                                                             \
    OPT(bool, isSyncExFrom0, isSyncExFrom0)                                                                 \
    OPT(bool, isSyncExDirsNoRecursive, isSyncExDirsNoRecursive)                                             \
    OPT(bool, isSyncExRelative, isSyncExRelative)                                                           \
    OPT(bool, isSyncExNoImpliedDirs, isSyncExNoImpliedDirs)                                                 \
    OPT(const std::string&, getSyncExFilesFromSourceDirectory, getSyncExFilesFromSourceDirectory)           \
    OPT(const std::string&, getSyncExFilesFrom, getSyncExFilesFrom)                                         \
    OPT(int32_t, getSyncExNumberOfMaximumDeletion, getSyncExNumberOfMaximumDeletion)                        \
    OPT(bool, isSyncExBackup, isSyncExBackup)                                                               \
    OPT(const std::string&, getSyncExBackupDirectory, getSyncExBackupDirectory)                             \
    OPT(const std::string&, getSyncExBackupSuffix, getSyncExBackupSuffix)                                   \
    OPT(bool, isSyncExInplace, isSyncExInplace)                                                             \
    OPT(bool, isSyncExPartial, isSyncExPartial)                                                             \
    OPT(bool, isSyncExWholeFile, isSyncExWholeFile)                                                         \
    OPT(bool, isSyncExDelayUpdates, isSyncExDelayUpdates)                                                   \
    OPT(bool, isSyncExPreallocate, isSyncExPreallocate)                                                     \
    OPT(bool, isSyncExWriteDevice, isSyncExWriteDevice)                                                     \
    OPT(bool, isSyncExSparse, isSyncExSparse)                                                               \
    OPT(bool, isSyncExMakeFilelinks, isSyncExMakeFilelinks)                                                 \
    OPT(bool, isSyncExMakeDirlinks, isSyncExMakeDirlinks)                                                   \
    OPT(bool, isSyncExCopyUnsafeLinks, isSyncExCopyUnsafeLinks)                                             \
    OPT(bool, isSyncExKeepDirlinks, isSyncExKeepDirlinks)                                                   \
    OPT(bool, isSyncExDestinationEnsureOnly, isSyncExDestinationEnsureOnly)                                 \
    OPT(uint8_t, getSyncExOneFileSystem, getSyncExOneFileSystem)                                            \
    OPT(bool, getNoContentTransmission, getNoContentTransmission)                                           \
    OPT(bool, getAheadListing, getAheadListing)                                                             \
    OPT(bool, getFileIOExtensionDirect, getFileIOExtensionDirect)                                           \
    OPT(bool, getFileIOExtensionAsyncLinux, getFileIOExtensionAsyncLinux)                                   \
    OPT(bool, getFileIOExtensionWorksOnLocal, getFileIOExtensionWorksOnLocal)                               \
    OPT(bool, getFileIOExtensionWorksOnRemote, getFileIOExtensionWorksOnRemote)                             \
    OPT(bool, getFileIOExtensionWorksInDynamic, getFileIOExtensionWorksInDynamic)                           \
    OPT(uint32_t, getFileIOExtensionLocalAlignment, getFileIOExtensionLocalAlignment)                       \
    OPT(uint32_t, getFileIOExtensionRemoteAlignment, getFileIOExtensionRemoteAlignment)                     \
    OPT(int64_t, getFileIOExtensionAlignmentIOThreshold, getFileIOExtensionAlignmentIOThreshold)            \
    OPT(int32_t, getFileIOExtensionAsyncMaxEvents, getFileIOExtensionAsyncMaxEvents)                        \
    OPT(int32_t, getFileIOExtensionPreAllocation, getFileIOExtensionPreAllocation)                          \
    OPT(int64_t, getFileIOExtensionPreAllocationLength, getFileIOExtensionPreAllocationLength)              \
    OPT(bool, isPrivileged, isPrivileged)

namespace _zyr::driver::transfer {

// The option snapshot of one transfer, in the form both sides share: each
// side derives its own and fills it once at set-up from the transfer's
// session driver and the node properties, before any worker starts; the
// side's managers and modules only read it afterwards, from any thread,
// without a lock. Until then every option is false, 0 or empty, except the
// overwrite mode, which is FORCE.
class ZyrdtProperties : public _zyr::driver::VuriProperties {
public:
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;

    ZyrdtProperties();
    ZyrdtProperties(const ZyrdtProperties&) = delete;
    ZyrdtProperties& operator=(const ZyrdtProperties&) = delete;
    ~ZyrdtProperties() override;

    // Fills the snapshot: SefoNullPointerException without a driver; the
    // driver's exceptions pass through. A session whose content is secured
    // with a block cipher carries no transfer: VuriException (reason 0),
    // raised once everything is filled.
    void _setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                const VuriStringConverter* converter);

#define ZYRDT_PROPERTY_(Type, Name, DriverGetter) \
    virtual Type Name() const {                   \
        return _options.Name;                     \
    }
    ZYRDT_PROPERTIES_OPTIONS(ZYRDT_PROPERTY_)
#undef ZYRDT_PROPERTY_

    // The mode's name; an unknown value has the empty name.
    virtual const char* getCopyModeAsString() const;
    virtual const char* getOverwriteModeAsString() const;
    virtual const char* getFailActionModeAsString() const;
    // The name of the session's digest method, empty when it has none.
    virtual const std::string& getDigestMethod() const {
        return _digestMethod;
    }
    // Read from the node properties.
    virtual uint32_t getMtMemcpyNumThreads() const {
        return _mtMemcpyNumThreads;
    }
    virtual int32_t getMtMemcpyWaitType() const {
        return _mtMemcpyWaitType;
    }
    virtual uint32_t getMtMemcpyExpirationInNsec() const {
        return _mtMemcpyExpirationInNsec;
    }
    virtual int64_t getRateLimitationWrite() const {
        return _rateLimitationWrite;
    }
    virtual int64_t getRateLimitationRead() const {
        return _rateLimitationRead;
    }
    // Clones of the driver's lists; SefoIllegalStateException before set-up.
    virtual const _zyr::util::ZyruUnixOwnerMapList& getUsermaps() const;
    virtual const _zyr::util::ZyruUnixGroupMapList& getGroupmaps() const;

private:
    void _checkUsermaps() const;
    void _checkGroupmaps() const;
    void _logSetup() const;

    struct Options {
#define ZYRDT_PROPERTY_(Type, Name, DriverGetter) std::remove_cvref_t<Type> Name{};
        ZYRDT_PROPERTIES_OPTIONS(ZYRDT_PROPERTY_)
#undef ZYRDT_PROPERTY_
    };

    Options _options;
    std::string _digestMethod;
    uint32_t _mtMemcpyNumThreads = 0;
    int32_t _mtMemcpyWaitType = 0;
    uint32_t _mtMemcpyExpirationInNsec = 0;
    int64_t _rateLimitationWrite = 0;
    int64_t _rateLimitationRead = 0;
    std::unique_ptr<_zyr::util::ZyruUnixOwnerMapList> _usermaps;
    std::unique_ptr<_zyr::util::ZyruUnixGroupMapList> _groupmaps;
};

}  // namespace _zyr::driver::transfer
