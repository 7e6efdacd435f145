#include "engine/transfer/responder/destination/ZyrdtrFileFinder.h"

#include <chrono>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrFileFinderContext.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/destination/ZyrdtrNoApplicationIODestination.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrFileFinder::TAG_;
constexpr auto WAIT_SLICE = std::chrono::microseconds(16000);

template <class Make>
std::unique_ptr<ZyrdtrFileFinderContext> makeContext(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

ZyrdtrFileFinder::ZyrdtrFileFinder() = default;

ZyrdtrFileFinder::~ZyrdtrFileFinder() {
    stop();
    join();
}

void ZyrdtrFileFinder::setManager(ZyrdtrManager* manager) {
    _manager = manager;
    _setManager(manager);
}

ZyrdtrManager& ZyrdtrFileFinder::_checkFinderManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_manager;
}

void ZyrdtrFileFinder::setup() {
    ZyrdtrManager& manager = _checkFinderManager();
    if (_queue == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const ZyrdtrDestination* destination = manager.getDestination();
    if (destination == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const ZyrdtrProperties& options = manager.getProperties();
    if (options.isNoApplicationIO() && options.getNoApplicationIONumberOfFiles() > 0) {
        const uint32_t count = destination->isDirectory() ? options.getNoApplicationIONumberOfFiles() : 0;
        _root.reset(ZyrdtrNoApplicationIODestination::createInstance(
            destination->getPath(), count, static_cast<int64_t>(options.getNoApplicationIOFileSize())));
    } else {
        _root.reset(destination->createClone());
    }
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteAfter())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtrFileFinder::start() {
    _startAs(TAG_);
}

void ZyrdtrFileFinder::query(ZyrdtFileFinderStatistics& into) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _statistics.query(into);
    _contexts.queryInMerge(into);
}

uint8_t ZyrdtrFileFinder::perform() {
    uint8_t result = STEP_PROGRESS_;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _wait = Wait::NONE_;
        result = _performFrame(CLAZZ, ZyrdtrManager::MODULE_FILE_FINDER_, _state,
                               "You have a security error during finding files for synchronization",
                               [this] { return _perform(); });
    }
    _waitAfterStep();
    return result;
}

void ZyrdtrFileFinder::_waitAfterStep() {
    switch (_wait) {
        case Wait::MAP_:
            _waitInStep([this] { _manager->waitForPutSyncFile(0); });
            break;
        case Wait::QUEUE_:
            // Woken when the requester takes a sync file out.
            _waitInStep([this] {
                std::unique_lock<std::mutex> lock(_queue->getMutex());
                _queue->getCond().wait_for(lock, WAIT_SLICE);
            });
            break;
        case Wait::OFFERS_:
            _waitInStep([this] { _manager->getMirroredFolders().waitForDecided(WAIT_SLICE); });
            break;
        default:
            // Waiting for the source supplier is left to the loop's pause.
            break;
    }
}

uint8_t ZyrdtrFileFinder::_perform() {
    ZyrdtrManager& manager = _checkFinderManager();
    if (!_contexts.hasCurrent()) {
        if (_root == nullptr) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "Finder finished.");
            manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_FINDER_, STEP_FINISHED_, _state);
            return STEP_FINISHED_;
        }
        // The walk starts once the sources of a download are all named.
        if (_supplierState != nullptr && !_supplierState->isFinished()) {
            _wait = Wait::SUPPLIER_;
            return STEP_WAITING_;
        }
        if (_queue == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _contexts.push(
            makeContext([&] { return std::make_unique<ZyrdtrFileFinderContext>(&manager, _queue, _root.get()); }),
            false, CLAZZ);
        _root.reset();
    }
    return _performContext();
}

uint8_t ZyrdtrFileFinder::_performContext() {
    ZyrdtrManager& manager = _checkFinderManager();
    uint8_t result = 0;
    _statistics.startPerf();
    try {
        result = _contexts.current().perform();
        _statistics.endPerf();
    } catch (const VuriException& e) {
        _statistics.endPerf();
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during finding files at a file or a directory (%s, %s).",
                     ZyrdtSafeName::escape(_contexts.current().getIdentifier()).c_str(), e.what());
        if (manager.isHaltInFailure()) {
            _handleAbort(ZyrpReasonCodes::REASON_FIND_FILE_ERROR);
        } else {
            _finishContext();
        }
        return STEP_PROGRESS_;
    }
    switch (result) {
        case ZyrdtrFileFinderContext::PERF_NEXT_:
        case ZyrdtrFileFinderContext::PERF_PATH_TOO_DEEP_:
            return STEP_PROGRESS_;
        case ZyrdtrFileFinderContext::PERF_NEW_CTX_: {
            _contexts.push(makeContext([&] {
                               return std::make_unique<ZyrdtrFileFinderContext>(&manager, _queue,
                                                                                _contexts.currentPointer());
                           }),
                           true, CLAZZ);
            return STEP_PROGRESS_;
        }
        case ZyrdtrFileFinderContext::PERF_PENDING_:
            _wait = _contexts.current().isHeldBackByManager() ? Wait::MAP_
                    : _contexts.current().waitsForOffersEnd() ? Wait::OFFERS_
                                                              : Wait::QUEUE_;
            return STEP_WAITING_;
        case ZyrdtrFileFinderContext::PERF_END_:
            _finishContext();
            return STEP_PROGRESS_;
        default:
            manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_FINDER_, STEP_ABORTED_, _state);
            return STEP_ABORTED_;
    }
}

void ZyrdtrFileFinder::_finishContext() {
    const std::unique_ptr<ZyrdtrFileFinderContext> finished = _contexts.finish();
    finished->queryInMerge(_statistics);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "finish_ctx done (stack=%zu, ctx=%p).", _contexts.depth(),
                  static_cast<const void*>(finished.get()));
}

}  // namespace _zyr::driver::transfer::responder
