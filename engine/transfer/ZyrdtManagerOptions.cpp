// The option queries with a rule of their own that both sides ask: the
// synchronisation option family overrides the copy mode and the overwrite
// question, an integrity check counts only while resuming, and
// rsync-compatible runs that keep partial data imply resuming.
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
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

bool ZyrdtManager::getIntegrityCheckOnResume() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isResuming() && p.getIntegrityCheckOnResume();
}

bool ZyrdtManager::usesFileDigestCalculator() const {
    const ZyrdtProperties& p = _transferProperties();
    if (p.isSyncEx()) return p.isSyncExUseChecksum() || isSyncExRsyncCompatibleResumeImplied();
    return isDiffStrictForCopy() || getIntegrityCheckOnResume();
}

bool ZyrdtManager::usesMirroring() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() ? p.isSyncExDeleteExtraneousFromDestination() : isSyncForCopy();
}

// Only the synchronisation mode resumes without being asked: there alone do
// both sides run the digests that check the part the destination holds. An
// in-place write outside it reaches the receiving side with the rsync mark
// too (the in-place bit carries it on the wire), and a resume implied there
// compared digests the sending side never made: the upload onto a shorter or
// an equally long file ended "Internal error". Such a write starts over at
// the file's first byte.
bool ZyrdtManager::isSyncExRsyncCompatibleResumeImplied() const {
    const ZyrdtProperties& p = _transferProperties();
    if (!p.isSyncEx() || !p.isSyncExRsyncCompatible() || p.isSyncExWholeFile()) return false;
    if (p.isSyncExInplace()) return true;
    if (p.getAtomicLikeSavingKeepOnAbort() && !p.getAtomicLikeSavingPartialDirectory().empty()) {
        return true;
    }
    return p.getAtomicLikeSavingKeepOnPartialDirectory();
}

bool ZyrdtManager::useFileAttrsCounterSite(bool answering) const {
    if (!_zyr::proto::ZyrpProtocolVersionUtility::isSupported(
            _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_PROTO_FILE_STAT_SUPPORT_, getProtocolVersion())) {
        return false;
    }
    const ZyrdtProperties& p = _transferProperties();
    if (p.isUseFileFilterHandler() || p.isSyncExRsyncCompatible()) return true;
    return answering == isAvailableForInteraction() && !p.isSyncEx() &&
           p.getOverwriteMode() == ZyrdtOverwriteMode::CONFIRM;
}

}  // namespace _zyr::driver::transfer
