#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncStatistics.h"

namespace _zyr::driver::transfer::session {
class ZyrpSessionResponder_;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrManager;
class ZyrdtrSyncFile;

// The receiving side's module 7 in transfers that mirror: it takes every
// destination path the destination finder offers into its waiting queue and
// asks the sending side whether the path exists there, one FILE SYNC
// REQUEST element per path. With a peer newer than 1.0 the query carries
// why this side may not delete the path (outside the document roots, or
// refused by them), so that the peer answers with it.
class ZyrdtrFileSyncRequester : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrFileSyncRequester";
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    static constexpr uint64_t QUEUE_CAPACITY_ = 10000;
    static constexpr uint8_t STEP_IDLE_ = 17;

    ZyrdtrFileSyncRequester();
    ~ZyrdtrFileSyncRequester() override;

    // Wiring, before the thread starts. None is owned.
    void setManager(ZyrdtrManager* manager);
    void setSessionResponder(ZyrpSessionResponder_* responder) { _responder = responder; }
    void setFinderState(ZyrdtModuleState* state);
    ZyrdtModuleState& getState() { return _state; }
    VuriOperationFileQueue& getFilesQueueOnWaiting() { return _waiting; }
    void query(ZyrdtrFileSyncRequesterStatistics& statistics) const { _statistics.query(statistics); }

    // Without a manager: SefoIllegalStateException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    // Without a session responder or the finder's state:
    // SefoIllegalStateException.
    uint8_t perform() override;

protected:
    void _onSleepStarted() override { _statistics.startSleep(); }
    void _onSleepEnded() override { _statistics.endSleep(); }

private:
    ZyrdtrManager& _manager() const;
    ZyrpSessionResponder_& _session() const;
    uint8_t _step();
    void _endAborted();
    void _request(ZyrdtrSyncFile& file);
    uint16_t _refusal(const ZyrdtrSyncFile& file) const;

    ZyrdtModuleState _state;
    // Rung by each path offered and by the finder's end.
    VuriWorkSignal _arrived;
    VuriOperationFileQueue _waiting;
    ZyrdtrManager* _managerPtr = nullptr;
    ZyrpSessionResponder_* _responder = nullptr;
    ZyrdtModuleState* _finderState = nullptr;
    ZyrdtrFileSyncRequesterStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::responder
