#include "engine/operations/VuriException.h"
#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkWorkers.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::renamelink::initiator {

using R = VuriRenameLinkReasons;
using M = VuriRenameLinkSideManager;

ZyrdiRenameLinkRequester::ZyrdiRenameLinkRequester(ZyrdiRenameLinkManager& manager, VuriModuleState& finder)
    : VuriSignalledWorker(CLAZZ_, VuriRenameLinkWire::MODULE_2_, manager.signal()), _manager(manager), _finder(finder) {
    _setManager(&manager);
}

ZyrdiRenameLinkRequester::~ZyrdiRenameLinkRequester() {
    shutdown();
}

// While the adapter's queue is full, waits for room in rounds; an abort
// meanwhile ends the step, the abort in progress deciding the result.
template <class Offer>
void ZyrdiRenameLinkRequester::_offerUntilTaken(Offer&& offer) {
    while (!offer()) {
        if (_hasAbort()) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
        _manager.adapter().waitForRequestFileToConfirm(0);
    }
}

bool ZyrdiRenameLinkRequester::isConfirmingFinished() const {
    return _finder.isFinished() && !_manager.hasUnconfirmedFiles();
}

uint8_t ZyrdiRenameLinkRequester::_step() {
    auto& adapter = _manager.adapter();
    if (VuriRenameLinkFile* file = _manager.waiting().poll()) {
        if (file->abortReason != 0) {
            // Reported only, never answered.
            _offerUntilTaken([&] { return adapter.requestFileToConfirm(*file, file->abortReason); });
            _manager.finishFile(file, M::STATE_REJECTED_, file->abortReason);
            _manager.fileConfirmed();
        } else {
            file->_updateState(M::STATE_CONFIRMING_);
            _manager.awaitAnswer(file->getSequence(), true);
            _offerUntilTaken([&] { return adapter.requestFileToConfirm(*file, 0); });
        }
        return STEP_PROGRESS_;
    }
    if (VuriRenameLinkFile* file = _manager.performed().poll()) {
        file->_updateState(M::STATE_NOTIFYING_);
        _manager.awaitAnswer(file->getSequence(), false);
        _offerUntilTaken([&] { return adapter.requestFileToNotify(*file, 0); });
        return STEP_PROGRESS_;
    }
    // Read before the flush: a failure the performer reported before it
    // finished then goes with the flush, never behind this module's
    // finished notice.
    const bool performerFinished = _performer != nullptr && _performer->isFinished();
    if (!_lingerOver(adapter.hasBufferedFileRequests())) return STEP_WAIT_;
    adapter.flushFileRequests();
    if (!isConfirmingFinished() || !performerFinished || !_manager.performed().empty() ||
        _manager.hasAnswersOutstanding(false))
        return STEP_WAIT_;
    _manager.onModuleFinished(VuriRenameLinkWire::MODULE_2_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

void ZyrdiRenameLinkRequester::notifyFileResponse(uint32_t sequence, uint16_t reason) {
    bool confirming = false;
    VuriRenameLinkFile* file = _manager.queryFile(sequence);
    if (file == nullptr || !_manager.takeAnswer(sequence, confirming)) {
        _SEFOLogErr(CLAZZ_, 0, __LINE__, "Notifying a response of file was failed (%u, %u).", sequence, reason);
        throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    }
    if (reason == 0) {
        if (confirming) {
            file->_updateState(M::STATE_ACCEPTED_);
            _manager.accepted().offer(file);
            _manager.fileConfirmed();
        } else {
            _manager.finishFile(file, M::STATE_COMPLETED_, 0);
        }
        return;
    }
    // The requesting side had no room for the file; it will never answer
    // it, so the file fails rather than hold the operation open.
    if (reason == R::FILE_REQQ_FULL_) _SEFOLogInfo(CLAZZ_, 0, __LINE__, "File fail to request (%u).", sequence);
    _manager.finishFile(file, M::STATE_REJECTED_, reason);
    if (confirming) _manager.fileConfirmed();
    if (R::isFailure(reason) && (reason != R::FILE_ALREADY_EXISTS_ || !confirming)) _manager.abort(reason);
}

}  // namespace _zyr::driver::renamelink::initiator
