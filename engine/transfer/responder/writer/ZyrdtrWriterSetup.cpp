/*
 * Gathers what the manager and its properties say about writing files into one setup value:
 * locking, temporary names, partial files, in-place writing, the threshold, new-file detection and
 * the write budget. No file is opened here. Many fields are taken over as they stand; a few join
 * two or three settings into one answer.
 */
#include "engine/transfer/responder/writer/ZyrdtrWriterSetup.h"

#include <chrono>
#include <memory>

#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/responder/ZyrdtrManager.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrFile::WriterSetup writerSetupOf(const ZyrdtrManager& manager) {
    const ZyrdtrProperties& p = manager.getProperties();
    ZyrdtrFile::WriterSetup setup;
    ZyrdtrFileWriterSettings& s = setup.settings;
    s.useFileLock = manager.useFileLock();
    s.lockRetries = manager.getFileLockRetries();
    s.lockRetryInterval = manager.getFileLockRetryInterval();
    // The callback keeps a reference to the manager, not a copy, so a wait begun long after this
    // call still asks the live manager.
    s.stopped = [&manager](std::chrono::steady_clock::duration limit) { return manager.waitForStop(limit, true); };
    s.atomicLikeSaving = p.useAtomicLikeSaving();
    s.temporaryPrefix = p.getAtomicLikeSavingPrefix();
    s.temporarySuffix = p.getAtomicLikeSavingSuffix();
    s.randomPrefixLength = p.getAtomicLikeSavingRandomPrefixLength();
    s.randomSuffixLength = p.getAtomicLikeSavingRandomSuffixLength();
    s.temporaryDirectory = p.getAtomicLikeSavingTemporaryDirectory();
    s.rsyncCompatible = p.isSyncExRsyncCompatible();
    s.partialDirectory = p.getAtomicLikeSavingPartialDirectory();
    s.keepOnAbort = p.getAtomicLikeSavingKeepOnAbort();
    s.keepOnPartialDirectory = p.getAtomicLikeSavingKeepOnPartialDirectory();
    s.rejectOverwriteOfTemporaryFile = p.isAtomicLikeSavingRejectOverwriteRequest();
    s.overwriteTemporaryFile = p.isAtomicLikeSavingOverwriteTemporaryFile();
    s.effectiveAccessValidation = p.isAtomicLikeSavingEffectiveAccessValidation();
    s.rsyncCompatible2 = p.isSyncExRsyncCompatible();
    // True only without special devices: with both properties set the field is false.
    s.noApplicationIO = p.isNoApplicationIO() && !p.isNoApplicationIOUsingSpecialDevices();
    // The in-place property counts only together with rsync compatibility; set alone it gives
    // false.
    s.inPlace = p.isSyncExRsyncCompatible() && p.isSyncExInplace();
    s.settingsFromPeer = p.isAtomicLikeSavingDirectoriesFromPeer();
    s.mirrored = manager.usesMirroring();
    setup.atomicLikeSavingThreshold = p.getAtomicLikeSavingThreshold();
    // A session that gives what it makes to the user it let in must know
    // which files it made.
    setup.detectNewFileCreation =
        p.getNotifyFstatOnFin() || p.isSyncExRsyncCompatible() || manager.hasAccessRightsToken();
    // Each call makes a budget of its own; copies of one setup share it through the pointer, two
    // calls do not.
    setup.budget = std::make_shared<VuriTransferIOManagedContext>();
    setup.budget->setBandwidthManagement(p.getRateLimitationWrite());
    return setup;
}

}  // namespace _zyr::driver::transfer::responder
