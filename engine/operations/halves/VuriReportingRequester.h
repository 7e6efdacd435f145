#pragma once

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

namespace _zyr::driver {

// Queues the report of an item that was performed (reason 0) or failed,
// waiting for room in rounds; an abort meanwhile ends the step
// (VuriException), the abort in progress deciding the result.
template <class Manager, class Item>
void offerReport(Manager& manager, const Item& item, uint16_t reason, const char* tag) {
    auto& adapter = manager.adapter();
    while (!adapter.requestFileToNotify(item, reason)) {
        if (VuriRunner::hasAbort(&manager)) throw VuriException(tag, __LINE__, true);
        adapter.waitForRequestFileToNotify(0);
    }
}

// The owning side's requester module of a file operation with one round
// per item: reports each performed item to the requesting side and ends it
// on the answer, which comes in on the session's thread. Ops names the
// Manager (with performed(), answers(), queryFile, notifyFileNotifying,
// finishFile and adapter()) and its File, the module's number (MODULE_) and class name
// (CLAZZ_), the words of a refused access (SECURITY_, optional) and the reason an accepted item ends with
// (completedReason(file)).
template <class Ops>
class VuriReportingRequester : public VuriSignalledWorker {
public:
    using Manager = typename Ops::Manager;
    using File = typename Ops::File;
    using M = VuriFileOperationManager;

    // performer: the module whose items this one reports.
    VuriReportingRequester(Manager& manager, VuriModuleState& performer)
        : VuriSignalledWorker(Ops::CLAZZ_, Ops::MODULE_, manager.signal(), BOUND_, securityMessageOf<Ops>()),
          _manager(manager),
          _performer(performer) {
        _setManager(&manager);
    }
    ~VuriReportingRequester() override { shutdown(); }

    // Reason 0 accepts; VuriException for a sequence not waiting.
    void notifyResponse(uint32_t sequence, uint16_t reason) {
        bool confirming = false;
        File* file = _manager.queryFile(sequence);
        if (file == nullptr || !_manager.answers().takeAnswer(sequence, confirming)) {
            _SEFOLogErr(Ops::CLAZZ_, 0, __LINE__, "Notifying a response of file was failed (%u, %u).", sequence,
                        reason);
            throw VuriException(Ops::CLAZZ_, __LINE__, uint16_t{0});
        }
        if (reason == 0) {
            _manager.finishFile(file, M::STATE_COMPLETED_, Ops::completedReason(*file));
            return;
        }
        // Every answer ends the item: one the requesting side had no room
        // for (0x9FFF) or did not permit (0x2C03) would otherwise hold the
        // operation open for ever. Only a failure of the other side (bit
        // 15, bar its no room for this one item) ends the operation.
        const bool full = reason == _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_REQQ_FULL;
        if (full) _SEFOLogInfo(Ops::CLAZZ_, 0, __LINE__, "File fail to request (%u).", sequence);
        _manager.finishFile(file, M::STATE_REJECTED_, reason);
        if (_zyr::proto::msg::ZyrpReasonCodes::isFailure(reason) && !full) _manager.abort(reason);
    }

protected:
    uint8_t _step() override {
        if (File* file = _manager.performed().poll()) {
            _manager.notifyFileNotifying(file);
            _manager.answers().awaitAnswer(file->getSequence(), false);
            offerReport(_manager, *file, 0, Ops::CLAZZ_);
            return STEP_PROGRESS_;
        }
        // Read before the flush: a report the performer made before it
        // finished then goes with the flush, never behind this module's
        // finished notice.
        const bool performerFinished = _performer.isFinished();
        if (!_lingerOver(_manager.adapter().hasBufferedFileRequests())) return STEP_WAIT_;
        _manager.adapter().flushFileRequests();
        if (!performerFinished || !_manager.performed().empty() || _manager.answers().hasAnswersOutstanding(false))
            return STEP_WAIT_;
        _manager.onModuleFinished(Ops::MODULE_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    Manager& _manager;
    VuriModuleState& _performer;
};

}  // namespace _zyr::driver
