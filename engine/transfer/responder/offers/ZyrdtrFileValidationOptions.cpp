#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/ZyrdtrManager.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrFileValidation::Options ZyrdtrFileValidation::optionsOf(const ZyrdtrManager& m) {
    const ZyrdtrProperties& p = m.getProperties();
    Options o;
    o.copyMode = p.getCopyMode();
    o.syncEx = p.isSyncEx();
    o.syncMode = m.isSyncForCopy();
    o.confirmOverwrite = m.isConfirmOverwriteIfDestExists();
    o.availableForInteraction = m.isAvailableForInteraction();
    o.properCopyAndSync = m.isUseProperCopyAndSync();
    o.confirmFFEnabled = m.isConfirmFFEnabled();
    o.filterListEmpty = p.getSyncExFileFilterList().size() == 0;
    o.noApplicationIO = p.isNoApplicationIO();
    o.resuming = p.isResuming();
    o.integrityCheckOnResume = m.getIntegrityCheckOnResume();
    o.fixCurrentAmountOnResume = p.getFixCurrentAmountOnResume();
    o.rsyncResumeImplied = m.isSyncExRsyncCompatibleResumeImplied();
    o.maximumFileSize = p.getMaximumFileSize();
    // Asked as for an entry that is neither a directory nor a link.
    o.timestampsOnDirectoryExit =
        m.isPreserveFileAttributesTimestampsOnDirectoryExit() && !m.isPreserveFileAttributesTimestampsNoDirectory() &&
        (m.isPreserveFileAttributesAll(false, false) || m.isPreserveFileAttributesTimestamps(false, false));
    o.atomicLikeSaving = p.useAtomicLikeSaving();
    o.committedByRename = !p.isNoApplicationIO() && !(p.isSyncExRsyncCompatible() && p.isSyncExInplace()) &&
                          !(p.isSyncExRsyncCompatible() && p.isSyncExBackup()) && !m.isRenameIfDestExists() &&
                          !m.isMoveIfDestExists();
    o.atomicLikeSavingKeepOnAbort = p.getAtomicLikeSavingKeepOnAbort();
    o.atomicLikeSavingKeepOnPartialDirectory = p.getAtomicLikeSavingKeepOnPartialDirectory();
    o.foundMovedAside =
        (p.isSyncExRsyncCompatible() && p.isSyncExBackup()) || m.isRenameIfDestExists() || m.isMoveIfDestExists();

    o.rsyncCompatible = p.isSyncExRsyncCompatible();
    o.ignoreNew = p.isSyncExIgnoreNew();
    o.ignoreExisting = p.isSyncExIgnoreExisting();
    o.keepDirlinks = p.isSyncExKeepDirlinks();
    o.devices = p.isSyncExDevices();
    o.specials = p.isSyncExSpecials();
    o.deleteExcluded = p.isSyncExDeleteExcluded();
    o.deleteExtraneous = p.isSyncExDeleteExtraneousFromDestination();
    o.forceDeleteDir = p.isSyncExForceDeleteDir();
    o.backup = p.isSyncExBackup();
    if (o.rsyncCompatible && o.backup && p.getSyncExBackupDirectory().empty()) o.keptBackupSuffix = m.getBackupSuffix();
    o.useChecksum = p.isSyncExUseChecksum();
    o.andIncludes = p.isSyncExAndIncludes();
    o.includeModifiedNewer = p.isSyncExIncludeModifiedNewer();
    o.includeModifiedIdent = p.isSyncExIncludeModifiedIdent();
    o.includeModifiedOlder = p.isSyncExIncludeModifiedOlder();
    o.includeSizeIdent = p.isSyncExIncludeSizeIdent();
    o.includeSizeDifferent = p.isSyncExIncludeSizeDifferent();
    o.excludeModifiedNewer = p.isSyncExExcludeModifiedNewer();
    o.excludeModifiedIdent = p.isSyncExExcludeModifiedIdent();
    o.excludeModifiedOlder = p.isSyncExExcludeModifiedOlder();
    o.excludeSizeDifferent = p.isSyncExExcludeSizeDifferent();
    o.excludeSizeIdent = p.isSyncExExcludeSizeIdent();
    o.excludeModifiedNewerAndSizeIdent = p.isSyncExExcludeModifiedNewerAndSizeIdent();
    o.excludeModifiedNewerAndSizeDifferent = p.isSyncExExcludeModifiedNewerAndSizeDifferent();
    o.excludeModifiedIdentAndSizeIdent =
        p.isSyncExExcludeModifiedSizeIdent() || p.isSyncExExcludeModifiedIdentAndSizeIdent();
    o.excludeModifiedIdentAndSizeDifferent = p.isSyncExExcludeModifiedIdentAndSizeDifferent();
    o.excludeModifiedOlderAndSizeIdent = p.isSyncExExcludeModifiedOlderAndSizeIdent();
    o.excludeModifiedOlderAndSizeDifferent = p.isSyncExExcludeModifiedOlderAndSizeDifferent();
    return o;
}

}  // namespace _zyr::driver::transfer::responder
