/*
 * Runs the first two stages of the owning side, each as a worker whose _step handles at most one
 * directory and then says whether to go on, wait or finish. The finder turns a target into a
 * record, registers it with the manager and offers it to the creator. The creator makes the
 * directory and either reports a refusal and ends it there, or offers it to performed() for the
 * requester. The creator finishes only after the finder has finished and the accepted queue is
 * empty.
 */
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryWorkers.h"

#include <linux/landlock.h>

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/document-roots/VuriLandlockRules.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/operations/VuriUtility.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::mkd::initiator {

using R = _zyr::proto::msg::ZyrpReasonCodes;
using S = VuriMakeDirectoryStates;
using W = VuriMakeDirectoryWire;

ZyrdiMakeDirectoryFinder::ZyrdiMakeDirectoryFinder(ZyrdiMakeDirectoryManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_FINDER_, manager.signal(), BOUND_,
                          "You have a security error during finding directories to create"),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdiMakeDirectoryFinder::~ZyrdiMakeDirectoryFinder() {
    // Called here, while this class's part of the object still exists, because the worker runs the
    // _step overridden here and that uses its members.
    shutdown();
}

uint8_t ZyrdiMakeDirectoryFinder::_step() {
    VuriOwningSideTarget target;
    bool finished = false;
    if (!_manager.targets().next(target, finished)) {
        // No target means either that none is waiting yet or that the supply has ended; finished
        // tells the two apart.
        if (!finished) return STEP_WAIT_;
        _manager.onModuleFinished(W::MODULE_FINDER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    std::unique_ptr<_zyr::_rt::ZyrFile> file(VuriUtility::createFileWithHomeAndWorkDir(
        target.specifier, _manager.getHomeDirectory(), _manager.getCurrentDirectory()));
    auto directory =
        std::make_unique<VuriMakeDirectoryDirectory>(_manager.nextSequence(), target.index, target.specifier);
    directory->path = file->getPath();
    // Ownership passes to the manager here; the queues carry just the bare pointer. The record is
    // registered before it is offered, so that it can be looked up by its sequence by the time
    // another worker has it.
    VuriMakeDirectoryDirectory* taken = directory.release();
    _manager.putDirectory(taken);
    // Told before the creator can take it.
    _manager.notifyDirectoryAccepted(taken);
    _manager.accepted().offer(taken);
    return STEP_PROGRESS_;
}

// The finder's state is kept by reference and asked in _step, so it must outlive this worker's
// run.
ZyrdiMakeDirectoryCreator::ZyrdiMakeDirectoryCreator(ZyrdiMakeDirectoryManager& manager, VuriModuleState& finder)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_CREATOR_, manager.signal(), BOUND_,
                          "You have a security error during creating directories"),
      _manager(manager),
      _finder(finder),
      _creation(manager) {
    _setManager(&manager);
}

ZyrdiMakeDirectoryCreator::~ZyrdiMakeDirectoryCreator() {
    shutdown();
}

void ZyrdiMakeDirectoryCreator::run() {
    // A Landlock restriction binds the thread that sets it, so it is set here on the worker's own
    // thread and before the loop makes its first directory.
    if (_manager.hasDocumentRoots()) {
        VuriLandlockRules::confineThread(LANDLOCK_ACCESS_FS_MAKE_DIR,
                                         _manager.getDocumentRoots()->placesGranting(VuriDocumentRoot::DOC_ACC_WRITE_),
                                         CLAZZ_);
    }
    VuriSignalledWorker::run();
}

uint8_t ZyrdiMakeDirectoryCreator::_step() {
    VuriMakeDirectoryDirectory* directory = _manager.accepted().poll();
    if (directory == nullptr) {
        // The queue is looked at again after the finder's state. If the finder offers a last
        // directory just after the poll came back empty and then finishes, the second look sees it
        // and the next step takes it.
        if (!_finder.isFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _manager.onModuleFinished(W::MODULE_CREATOR_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    _manager.notifyDirectoryCreating(directory);
    ZyrdiMakeDirectoryOutcome outcome;
    try {
        outcome = _creation.create(directory->path, _manager.isParents());
    } catch (const sefo::_rt::SefoException& e) {
        // An exception ends this one directory as rejected with an internal error, and the worker
        // goes on to the next.
        _zyr::security::logCaught(CLAZZ_, __LINE__, "%s", e);
        outcome.reason = R::REASON_INTERNAL_ERROR;
        outcome.rejected = true;
    }
    // Copied before either branch, since notifyDirectoryCreated reads created from the record.
    directory->created = outcome.created;
    directory->parentCreated = outcome.parentCreated;
    directory->alreadyExists = outcome.alreadyExists;
    if (outcome.rejected) {
        // Reported only, never answered.
        offerReport(_manager, *directory, outcome.reason, CLAZZ_);
        _manager.finishDirectory(directory, S::REJECTED_, outcome.reason);
        return STEP_PROGRESS_;
    }
    // Told before the offer: from then on the requester may take the directory and complete it, so
    // this thread leaves it alone afterwards.
    _manager.notifyDirectoryCreated(directory, outcome.reason);
    _manager.performed().offer(directory);
    return STEP_PROGRESS_;
}

}  // namespace _zyr::driver::mkd::initiator
