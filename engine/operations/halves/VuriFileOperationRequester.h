#pragma once

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

namespace _zyr::driver {

// The owning side's requester module of a file operation: asks the
// requesting side to confirm each found file and tells it the outcome of
// each performed one; the answers come in on the session's thread. Ops
// names the Manager and its File, the module's number (MODULE_) and class
// name (CLAZZ_), the words of a refused access (SECURITY_, optional) and whether a refusal aborts the whole operation
// (abortsOn(reason, confirming)).
template <class Ops>
class VuriFileOperationRequester : public VuriSignalledWorker {
public:
    using Manager = typename Ops::Manager;
    using File = typename Ops::File;
    using M = VuriFileOperationManager;

    VuriFileOperationRequester(Manager& manager, VuriModuleState& finder)
        : VuriSignalledWorker(Ops::CLAZZ_, Ops::MODULE_, manager.signal(), BOUND_, securityMessageOf<Ops>()),
          _manager(manager),
          _finder(finder) {
        _setManager(&manager);
    }
    ~VuriFileOperationRequester() override { shutdown(); }
    // Once, before start.
    void setPerformerState(VuriModuleState& performer) { _performer = &performer; }

    // Reason 0 accepts; VuriException for a sequence not waiting.
    void notifyFileResponse(uint32_t sequence, uint16_t reason) {
        bool confirming = false;
        File* file = _manager.queryFile(sequence);
        if (file == nullptr || !_manager.takeAnswer(sequence, confirming)) {
            _SEFOLogErr(this->getTag(), 0, __LINE__, "Notifying a response of file was failed (%u, %u).", sequence,
                        reason);
            throw VuriException(Ops::CLAZZ_, __LINE__, uint16_t{0});
        }
        if (reason == 0) {
            if (confirming) {
                // Told before the performer can take it.
                _manager.notifyFileAccepted(file);
                _manager.accepted().offer(file);
                _manager.fileConfirmed();
            } else {
                _manager.finishFile(file, M::STATE_COMPLETED_, 0);
            }
            return;
        }
        // The requesting side had no room for the file; it will never
        // answer it, so the file fails rather than hold the operation open.
        if (reason == _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_REQQ_FULL)
            _SEFOLogInfo(this->getTag(), 0, __LINE__, "File fail to request (%u).", sequence);
        _manager.finishFile(file, M::STATE_REJECTED_, reason);
        if (confirming) _manager.fileConfirmed();
        if (Ops::abortsOn(reason, confirming)) _manager.abort(reason);
    }
    // No file waits for a confirmation and none will come.
    bool isConfirmingFinished() const { return _finder.isFinished() && !_manager.hasUnconfirmedFiles(); }

protected:
    uint8_t _step() override {
        auto& adapter = _manager.adapter();
        if (File* file = _manager.waiting().poll()) {
            if (file->abortReason != 0) {
                // Reported only, never answered.
                _offerUntilTaken([&] { return adapter.requestFileToConfirm(*file, file->abortReason); },
                                 [&] { adapter.waitForRequestFileToConfirm(0); });
                _manager.finishFile(file, M::STATE_REJECTED_, file->abortReason);
                _manager.fileConfirmed();
            } else {
                _manager.notifyFileConfirming(file);
                _manager.awaitAnswer(file->getSequence(), true);
                _offerUntilTaken([&] { return adapter.requestFileToConfirm(*file, 0); },
                                 [&] { adapter.waitForRequestFileToConfirm(0); });
            }
            return STEP_PROGRESS_;
        }
        if (File* file = _manager.performed().poll()) {
            _manager.notifyFileNotifying(file);
            _manager.awaitAnswer(file->getSequence(), false);
            _offerUntilTaken([&] { return adapter.requestFileToNotify(*file, 0); },
                             [&] { adapter.waitForRequestFileToNotify(0); });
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
        _manager.onModuleFinished(Ops::MODULE_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    // While the adapter's queue that the offer goes to is full, waits for
    // room in it (wait) in rounds; an abort meanwhile ends the step, the
    // abort in progress deciding the result.
    template <class Offer, class Wait>
    void _offerUntilTaken(Offer&& offer, Wait&& wait) {
        while (!offer()) {
            if (_hasAbort()) throw VuriException(Ops::CLAZZ_, __LINE__, uint16_t{0});
            wait();
        }
    }

    Manager& _manager;
    VuriModuleState& _finder;
    VuriModuleState* _performer = nullptr;
};

}  // namespace _zyr::driver
