#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/files/ZyrdtFinderContextStack.h"
#include "engine/transfer/ZyrdtModuleState.h"

namespace _zyr::driver {
class VuriOperationFileQueue;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrFileFinderContext;
class ZyrdtrDestination;
class ZyrdtrManager;

// The receiving side's module 4 in transfers that mirror: it walks the
// destination depth first, one entry per step, with a walk context per
// directory level, and offers every path it accepts to the sync requester's
// waiting queue. A finder that waits, for the source supplier or for room,
// answers a wait and sleeps on what it waits for, so its thread never spins.
class ZyrdtrFileFinder : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrFileFinder";
    static constexpr uint8_t STEP_WAITING_ = 17;

    ZyrdtrFileFinder();
    ~ZyrdtrFileFinder() override;

    // Wiring, before the thread starts. None is owned.
    void setManager(ZyrdtrManager* manager);
    void setFileQueueOnWaiting(VuriOperationFileQueue* queue) { _queue = queue; }
    void setStateOnSourceSupplier(ZyrdtModuleState* state) { _supplierState = state; }
    ZyrdtModuleState& getState() { return _state; }

    // Takes the root from the manager's destination; without a manager or
    // a waiting queue SefoIllegalStateException, without a destination
    // SefoNullPointerException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;
    // The finder's counters with every live context's added.
    void query(ZyrdtFileFinderStatistics& into);

protected:
    void _onSleepStarted() override { _statistics.startSleep(); }
    void _onSleepEnded() override { _statistics.endSleep(); }

private:
    ZyrdtrManager& _checkFinderManager() const;
    uint8_t _perform();
    uint8_t _performContext();
    void _finishContext();
    // Outside the finder's lock, after a step that answered a wait.
    void _waitAfterStep();

    std::mutex _mutex;
    ZyrdtModuleState _state;
    ZyrdtrManager* _manager = nullptr;
    VuriOperationFileQueue* _queue = nullptr;
    ZyrdtModuleState* _supplierState = nullptr;
    std::unique_ptr<ZyrdtrDestination> _root;
    ZyrdtFinderContextStack<ZyrdtrFileFinderContext> _contexts;
    ZyrdtFileFinderStatistics _statistics;
    enum class Wait : uint8_t { NONE_, SUPPLIER_, MAP_, QUEUE_, OFFERS_ };
    Wait _wait = Wait::NONE_;
};

}  // namespace _zyr::driver::transfer::responder
