#include "engine/transfer/ZyrdtPropertiesOptionLines.h"

#include "engine/transfer/ZyrdtProperties.h"

namespace _zyr::driver::transfer {

ZyrdtOptionLineValues optionLineValuesOf(const ZyrdtProperties& p) {
    ZyrdtOptionLineValues v;
    v.copyMode = static_cast<int32_t>(p.getCopyMode());
    v.overwriteMode = static_cast<int32_t>(p.getOverwriteMode());
    v.failActionMode = static_cast<int32_t>(p.getFailActionMode());
    v.preservePermission = p.isPreservePermission();
    v.recursive = p.isCopyInRecursive();
    v.anyDirs = p.isAnyDirs();
    v.regex = p.isRegex();
    v.verifyPayload = p.isVerifyPayload();
    v.copySymlink = p.isCopySymbolicLink();
    v.followSymlink = p.isFollowSymbolicLink();
    v.dereferenceSource = p.isDereferenceSource();
    v.noCopyEmptyFile = p.isNoCopyEmptyFile();
    v.noCopyEmptyDir = p.isNoCopyEmptyDirectory();
    v.noCopyDotFile = p.isNoCopyFileStartInDot();
    v.noCopyDotDir = p.isNoCopyDirectoryStartInDot();
    v.noDeadSymlink = p.getNoDeadSymbolicLink();
    v.copyHidden = p.isCopyHidden();
    v.checkArchive = p.isCheckArchive();
    v.resuming = p.isResuming();
    v.noApplicationIO = p.isNoApplicationIO();
    v.noApplicationIONumberOfFiles = p.getNoApplicationIONumberOfFiles();
    v.noApplicationIOFileSize = static_cast<int64_t>(p.getNoApplicationIOFileSize());
    v.syncEx = p.isSyncEx();
    v.syncExIncludeModifiedNewer = p.isSyncExIncludeModifiedNewer();
    v.syncExIncludeModifiedIdent = p.isSyncExIncludeModifiedIdent();
    v.syncExIncludeModifiedOlder = p.isSyncExIncludeModifiedOlder();
    v.syncExIncludeSizeIdent = p.isSyncExIncludeSizeIdent();
    v.syncExIncludeSizeDifferent = p.isSyncExIncludeSizeDifferent();
    v.syncExAndIncludes = p.isSyncExAndIncludes();
    v.syncExExcludeModifiedSizeIdent = p.isSyncExExcludeModifiedSizeIdent();
    v.syncExIgnoreExisting = p.isSyncExIgnoreExisting();
    v.syncExIgnoreNew = p.isSyncExIgnoreNew();
    v.syncExDeleteExtraneousFromDestination = p.isSyncExDeleteExtraneousFromDestination();
    return v;
}

}  // namespace _zyr::driver::transfer
