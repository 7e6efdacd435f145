#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::transfer {
class ZyrdtOutputRecord;
}

namespace _zyr::driver::transfer::filter {
class VuriTransferFileFilterList;
}

// The option queries the file finder and its walk ask of the sending side's
// manager: OPT(type, query). Each answers the transfer's option of that name
// as the manager reads it.
#define ZYRDTI_FINDER_OPTIONS(OPT)                               \
    OPT(bool, isUseRegularExpression)                            \
    OPT(bool, getSkipZyrFile)                                    \
    OPT(bool, keepsTransferInOneFileSystem)                      \
    OPT(bool, createsBoundaryDirectoriesAroundOneFileSystem)     \
    OPT(bool, isSyncEx)                                          \
    OPT(bool, isSyncExRsyncCompatible)                           \
    OPT(bool, isSyncExRelative)                                  \
    OPT(bool, isSyncExNoImpliedDirs)                             \
    OPT(bool, isSyncExDirsNoRecursive)                           \
    OPT(bool, isSyncExDevices)                                   \
    OPT(bool, isSyncExSpecials)                                  \
    OPT(bool, isSyncExMakeFilelinks)                             \
    OPT(bool, isSyncExMakeDirlinks)                              \
    OPT(bool, isSyncExSafeLinks)                                 \
    OPT(bool, isSyncExCopyUnsafeLinks)                           \
    OPT(bool, isSyncExDeleteBefore)                              \
    OPT(int64_t, getSyncExMinimumFileSize)                       \
    OPT(const std::string&, getSyncExFilesFrom)                  \
    OPT(const std::string&, getSyncExFilesFromSourceDirectory)   \
    OPT(bool, isFollowSymbolicLink)                              \
    OPT(bool, isCopySymbolicLink)                                \
    OPT(bool, isDereferenceSource)                               \
    OPT(bool, isFindInRecursive)                                 \
    OPT(bool, isFindAlongAnyDir)                                 \
    OPT(bool, isUseProperCopyAndSync)                            \
    OPT(bool, isNoDirectoryCreationBySourceDirectoryName)        \
    OPT(bool, isSyncForCopy)                                     \
    OPT(bool, isNoApplicationIO)                                 \
    OPT(uint32_t, getNoApplicationIONumberOfFiles)               \
    OPT(uint64_t, getNoApplicationIOFileSize)                    \
    OPT(bool, isUseFileFilterHandler)                            \
    OPT(bool, isPreserveFileAttributesAll)                       \
    OPT(bool, isPreserveFileAttributesTimestamps)                \
    OPT(bool, isPreserveFileAttributesTimestampsNoDirectory)     \
    OPT(bool, isPreserveFileAttributesTimestampsOnDirectoryExit) \
    OPT(bool, getNoDeadSymbolicLink)                             \
    OPT(bool, isNoCopyFileStartWithDot)                          \
    OPT(bool, isNoCopyDirectoryStartWithDot)                     \
    OPT(bool, isCopyHidden)                                      \
    OPT(bool, isNoCopyEmptyFile)                                 \
    OPT(bool, isNoCopyEmptyDirectory)                            \
    OPT(int64_t, getMaximumFileSize)                             \
    OPT(bool, isHaltInFailure)                                   \
    OPT(bool, isSourceAppendable)                                \
    OPT(const ::_zyr::driver::transfer::filter::VuriTransferFileFilterList&, getSyncExFileFilterList)

namespace _zyr::driver::transfer::initiator {

class ZyrdtiFile;
class ZyrdtiProperties;
class ZyrdtiSource;

// What the file finder and its walk contexts ask of the sending side's
// manager: its option queries, the next file sequence, the working map and
// the file notices of a listed file, and the result records of a resumed
// transfer. The driver manager behind it runs the module's loop and abort,
// and knows the protocol version, the current directory and the document
// roots.
class ZyrdtiFileFinderManager {
public:
    virtual ~ZyrdtiFileFinderManager() = default;

    virtual VuriManager& asDriverManager() = 0;
    // The transfer's option snapshot; null before set-up.
    virtual ZyrdtiProperties* getProperties() = 0;

#define ZYRDTI_FINDER_OPTION_(Type, Query) virtual Type Query() const = 0;
    ZYRDTI_FINDER_OPTIONS(ZYRDTI_FINDER_OPTION_)
#undef ZYRDTI_FINDER_OPTION_

    virtual void onSourceAdded(ZyrdtiSource* source) = 0;
    virtual uint32_t nextSequence() = 0;
    // The manager takes holds of its own; the caller keeps the hold it has.
    // False when the working map is full: the caller keeps the file and
    // tries again.
    virtual bool putFile(ZyrdtiFile* file) = 0;
    virtual void notifyFileWaiting(ZyrdtiFile* file) = 0;
    // A file a result record shows done; it was never put.
    virtual void notifyFileCompleted(ZyrdtiFile* file, uint16_t reason, ZyrdtOutputRecord* record) = 0;
    virtual bool hasOutputRecordFinder() const = 0;
    virtual std::unique_ptr<ZyrdtOutputRecord> findOutputRecord(const std::string& path, uint32_t sourceIndex) = 0;
};

}  // namespace _zyr::driver::transfer::initiator
