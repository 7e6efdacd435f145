#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/files/ZyrdtFinderContextStack.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/sources/ZyrdtiSourceList.h"

namespace _zyr::driver::transfer {
class ZyrdtFileQueue;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiFileFinderContext;

// The sending side's first worker (module 4): it owns the sources and walks
// them one after another, depth first, with a walk context per directory
// level; the contexts offer their records to the file queue on waiting. A
// finder that waits for sources, for room or for its release answers a
// wait, so its thread sleeps between steps.
class ZyrdiFileFinder : public VuriRunner {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::initiator::ZyrdiFileFinder";
    static constexpr uint8_t MODULE_NUMBER_ = ZyrdtiManager::MODULE_FILE_FINDER_;
    // The step's answer while the finder waits: for sources, or for a
    // record to be taken.
    static constexpr uint8_t STEP_WAITING_ = 17;

    ZyrdiFileFinder();
    ~ZyrdiFileFinder() override;

    void setManager(ZyrdtiManager* manager);
    void setFileQueueOnWaiting(ZyrdtFileQueue* queue) { _queue = queue; }
    ZyrdtModuleState& getState() { return _state; }

    // Fills the sources from the transfer's options; once, before start.
    void setup();
    void start() override;
    // While the manager lets sources be added (else
    // SefoIllegalStateException); a source after the supply was finished
    // throws VuriException.
    void addSource(const std::string& path);
    void finishAddingSource();
    // A source the peer named, and the end of them.
    void notifySource(const std::string& path);
    void notifySourceFinished();
    // The finder's counters with every live context's added.
    void query(ZyrdtFileFinderStatistics& into);

    void run() override;
    uint8_t perform() override;

protected:
    void _onSleepStarted() override { _statistics.startSleep(); }
    void _onSleepEnded() override { _statistics.endSleep(); }

private:
    uint8_t _perform();
    uint8_t _performContext();
    void _addSource(const std::string& path);
    void _finishContext();
    uint8_t _passOverFailedContext(uint16_t reason);
    void _abortWithMessage(uint16_t reason, const sefo::_rt::SefoException* e, const char* message);
    uint16_t _missingSourcesReason(ZyrdtiManager& manager);
    ZyrdtiManager& _checkFinderManager() const;

    std::mutex _mutex;
    ZyrdtModuleState _state;
    ZyrdtiManager* _manager = nullptr;
    ZyrdtFileQueue* _queue = nullptr;
    ZyrdtiSourceList _sources;
    ZyrdtFinderContextStack<ZyrdtiFileFinderContext> _contexts;
    ZyrdtFileFinderStatistics _statistics;
    // Set by a step that found no source to walk: the source list's count
    // of changes it saw, to wait on once the finder's lock is released.
    bool _waitingForSources = false;
    uint64_t _seenSourceChanges = 0;
    // Set by a step whose record the manager's map or the file queue had no
    // room for.
    bool _waitingForRoom = false;
    bool _waitingForMap = false;
};

}  // namespace _zyr::driver::transfer::initiator
