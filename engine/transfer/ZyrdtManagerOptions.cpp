// The option queries with a rule of their own that both sides ask: the
// synchronisation option family overrides the copy, overwrite and fail
// modes, an integrity check counts only while resuming, and rsync-compatible
// runs that keep partial data imply resuming.
#include "engine/transfer/ZyrdtManager.h"
#include "engine/transfer/ZyrdtProperties.h"

namespace _zyr::driver::transfer {

bool ZyrdtManager::isAllForCopy() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() || p.getCopyMode() == ZyrdtCopyMode::ALLCOPY;
}

bool ZyrdtManager::isUpdateForCopy() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getCopyMode() == ZyrdtCopyMode::UPDATE;
}

bool ZyrdtManager::isDiffForCopy() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getCopyMode() == ZyrdtCopyMode::DIFF;
}

bool ZyrdtManager::isDiffStrictForCopy() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getCopyMode() == ZyrdtCopyMode::DIFF_STRICT;
}

bool ZyrdtManager::isSyncForCopy() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() &&
           (p.getCopyMode() == ZyrdtCopyMode::SYNC || p.getOverwriteMode() == ZyrdtOverwriteMode::SYNC);
}

bool ZyrdtManager::isConfirmOverwriteIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getOverwriteMode() == ZyrdtOverwriteMode::CONFIRM;
}

bool ZyrdtManager::isJustOverwriteIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() || p.getOverwriteMode() == ZyrdtOverwriteMode::FORCE;
}

bool ZyrdtManager::isRenameIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getOverwriteMode() == ZyrdtOverwriteMode::RENAME;
}

bool ZyrdtManager::isMoveIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getOverwriteMode() == ZyrdtOverwriteMode::MOVE;
}

bool ZyrdtManager::isHaltInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    const ZyrdtFailActionMode mode = p.getFailActionMode();
    return !p.isSyncEx() && (mode == ZyrdtFailActionMode::HALT || mode == ZyrdtFailActionMode::HALT_EX);
}

bool ZyrdtManager::isSkipInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() || p.getFailActionMode() == ZyrdtFailActionMode::SKIP;
}

bool ZyrdtManager::isHaltExInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getFailActionMode() == ZyrdtFailActionMode::HALT_EX;
}

bool ZyrdtManager::getIntegrityCheckOnResume() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isResuming() && p.getIntegrityCheckOnResume();
}

bool ZyrdtManager::isSyncExRsyncCompatibleResumeImplied() const {
    const ZyrdtProperties& p = _transferProperties();
    if (!p.isSyncExRsyncCompatible() || p.isSyncExWholeFile()) return false;
    if (p.isSyncExInplace()) return true;
    if (p.getAtomicLikeSavingKeepOnAbort() && !p.getAtomicLikeSavingPartialDirectory().empty()) {
        return true;
    }
    return p.getAtomicLikeSavingKeepOnPartialDirectory();
}

}  // namespace _zyr::driver::transfer
