/*
 * Walks the transfer's sources in small steps and hands what it finds to the manager and the file
 * queue. The base loop that run enters works through perform, which holds the finder's lock for
 * one step: _perform picks the next source when no walk context is live, and _performContext runs
 * the context on top of the stack, pushing a child or dropping a finished one by its answer. A
 * step that cannot go on leaves flags behind, and perform waits on them once the lock is released.
 * The manager has to be set before setup or a step, which throw without one.
 */
#include "engine/transfer/initiator/sources/ZyrdiFileFinder.h"

#include <new>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderContext.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/ZyrdtiProperties.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {

constexpr const char* CLAZZ = ZyrdiFileFinder::CLAZZ_;

}  // namespace

ZyrdiFileFinder::ZyrdiFileFinder() = default;

ZyrdiFileFinder::~ZyrdiFileFinder() {
    // The worker's steps use this class's overrides and members, so the thread has to be ended
    // here, before the members are destroyed.
    stop();
    join();
}

void ZyrdiFileFinder::setManager(ZyrdtiManager* manager) {
    _manager = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdiFileFinder::_checkFinderManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_manager;
}

// Sources.

void ZyrdiFileFinder::setup() {
    ZyrdtiManager& manager = _checkFinderManager();
    ZyrdtiProperties& properties = manager.getProperties();
    _sources.setRegex(properties.isRegex());
    // One condition that fails is enough to switch the check off: a recursive find, for example,
    // does so even when the other three hold.
    _sources.setCheckOmitDir(manager.isUseProperCopyAndSync() && !manager.isSyncForCopy() && !manager.isSyncEx() &&
                             !manager.isFindInRecursive());
    properties.resetSourceIterator();
    while (properties.hasNextSource()) _addSource(properties.nextSource());
    // An open supply keeps _perform waiting for more sources instead of ending. This has to follow
    // the loop above, because _addSource throws once the supply is finished.
    if (properties.isSourceSupplyFinished() && !properties.isSourceAppendable()) _sources.finishSupply();
    _sources.resetIterator();
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore()) {
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdiFileFinder::_addSource(const std::string& path) {
    ZyrdtiManager& manager = _checkFinderManager();
    // Checked before the entry is created, so a refused source leaves nothing to release. The
    // reason is 0, as the exception brings no code of its own.
    if (_sources.isSupplyFinished()) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    const ZyrdtiProperties& properties = manager.getProperties();
    ZyrdtiSource::EntrySettings settings;
    settings.noApplicationIO = properties.isNoApplicationIO();
    settings.noApplicationIONumberOfFiles = properties.getNoApplicationIONumberOfFiles();
    settings.noApplicationIOFileSize = static_cast<int64_t>(properties.getNoApplicationIOFileSize());
    settings.noApplicationIOUsingSpecialDevices = properties.isNoApplicationIOUsingSpecialDevices();
    settings.noApplicationIOTimeToMeasureInSec = properties.getNoApplicationIOTimeToMeasureInSec();
    settings.syncExRsyncCompatible = manager.isSyncExRsyncCompatible();
    settings.syncExFilesFrom = manager.getSyncExFilesFrom();
    settings.syncExFilesFromSourceDirectory = manager.getSyncExFilesFromSourceDirectory();
    settings.currentDirectory = manager.getCurrentDirectory();
    // The index is the list's count before the source is added: the first source gets 0, and one
    // that comes when two are listed gets 2.
    ZyrdtiSource* source =
        ZyrdtiSource::createEntry(path, static_cast<uint32_t>(_sources.getNumberOfSources()), settings);
    if (source == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // The list takes the source before the manager hears of it, so that onSourceAdded is told of
    // one that is already listed.
    _sources.add(source);
    manager.onSourceAdded(source);
}

void ZyrdiFileFinder::addSource(const std::string& path) {
    if (!_checkFinderManager().isSourceAppendable()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _addSource(path);
}

void ZyrdiFileFinder::finishAddingSource() {
    if (!_checkFinderManager().isSourceAppendable()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _sources.finishSupply();
}

// Unlike addSource, this does not ask the manager whether sources may be appended; a finished
// supply still makes _addSource throw.
void ZyrdiFileFinder::notifySource(const std::string& path) {
    _addSource(path);
}

void ZyrdiFileFinder::notifySourceFinished() {
    _sources.finishSupply();
}

void ZyrdiFileFinder::query(ZyrdtFileFinderStatistics& into) {
    // The lock keeps a step from pushing or finishing a context between the two reads. Finished
    // contexts were merged into _statistics by _finishContext, so each context is counted on one
    // side only.
    const std::lock_guard<std::mutex> lock(_mutex);
    _statistics.query(into);
    _contexts.queryInMerge(into);
}

// The worker.

void ZyrdiFileFinder::start() {
    _startAs(CLAZZ);
}

void ZyrdiFileFinder::run() {
    _runLoop(CLAZZ);
}

uint8_t ZyrdiFileFinder::perform() {
    uint8_t result = STEP_PROGRESS_;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _waitingForSources = false;
        // _waitingForMap needs no reset: it is read only when _waitingForRoom is true, and the two
        // are set side by side.
        _waitingForRoom = false;
        result = _performFrame(CLAZZ, MODULE_NUMBER_, _state,
                               "You have a security error during finding files of directories to transfer",
                               [this] { return _perform(); });
    }
    // These waits stand outside the block above because waiting with the lock held would keep
    // query out for as long as the wait lasts.
    if (_waitingForSources) _waitInStep([this] { _sources.waitForSource(_seenSourceChanges, 0); });
    if (_waitingForRoom && _waitingForMap) _waitInStep([this] { _manager->waitForPutFile(0); });
    // _queue is not null here, since _waitingForRoom becomes true only with a queue set.
    if (_waitingForRoom && !_waitingForMap) _waitInStep([this] { _queue->waitForOffer(0); });
    return result;
}

void ZyrdiFileFinder::_abortWithMessage(uint16_t reason, const sefo::_rt::SefoException* e, const char* message) {
    // When _handleAbort answers false, nothing is logged. Without an exception the message is
    // printed, so it may be null only when e is given.
    if (!_handleAbort(reason)) return;
    if (e != nullptr) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", *e);
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", message);
    }
}

// Sources that are all missing are refused as outside the roots where one
// of them would lie there (0xAFFE), as one that is there is, so that the
// refusal says nothing of what exists outside.
uint16_t ZyrdiFileFinder::_missingSourcesReason(ZyrdtiManager& manager) {
    // The first source with a different answer decides. With two missing sources, the first inside
    // the roots and the second outside, the loop passes the first and returns the second's reason.
    for (const ZyrdtiSource* source : _sources.missingSources()) {
        const uint16_t reason = manager.reasonWithinRoots(*source, ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
        if (reason != ZyrpReasonCodes::REASON_FILE_NOT_FOUND) return reason;
    }
    return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
}

uint8_t ZyrdiFileFinder::_perform() {
    ZyrdtiManager& manager = _checkFinderManager();
    if (!_contexts.hasCurrent()) {
        // Both values are read before hasNext. A source added after that leaves the remembered
        // count behind the list's, which the wait can notice; and were supplyFinished read last, a
        // source added just before the supply closed could be left unwalked.
        const uint64_t changes = _sources.getNumberOfChanges();
        const bool supplyFinished = _sources.isSupplyFinished();
        // Judged only between sources and once the supply is finished; while it is open, sources
        // are walked without this check. A finished supply with no sources skips it and ends the
        // finder below.
        if (supplyFinished && _sources.getNumberOfSources() > 0) {
            if (_sources.isAnySourceNotFound()) {
                _abortWithMessage(_missingSourcesReason(manager), nullptr,
                                  "Any files specified are not found at a file finder.");
                return STEP_PROGRESS_;
            }
            if (_sources.isAnySourceOmitDir()) {
                _abortWithMessage(ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED, nullptr,
                                  "Any directories specified are omitted at a file finder.");
                return STEP_PROGRESS_;
            }
        }
        if (!_sources.hasNext()) {
            // Without a source to walk the finder waits for one, or ends
            // once no more can come.
            if (!supplyFinished) {
                _waitingForSources = true;
                _seenSourceChanges = changes;
                return STEP_WAITING_;
            }
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "Finder finished.");
            manager.onModuleFinished(MODULE_NUMBER_, STEP_FINISHED_, _state);
            return STEP_FINISHED_;
        }
        const ZyrdtiSource* source = _sources.next();
        std::unique_ptr<ZyrdtiFileFinderContext> root;
        try {
            root = std::make_unique<ZyrdtiFileFinderContext>(&manager, _queue, source, _sources.getNumberOfSources());
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
        // The root context is performed in this same step.
        _contexts.push(std::move(root), false, CLAZZ);
    }
    return _performContext();
}

uint8_t ZyrdiFileFinder::_performContext() {
    ZyrdtiManager& manager = _checkFinderManager();
    uint8_t result = 0;
    _statistics.startPerf();
    try {
        result = _contexts.current().perform();
        // The measured time ends here or first thing in each handler, so logging and aborting are
        // not counted as finding.
        _statistics.endPerf();
    } catch (const VuriException& e) {
        _statistics.endPerf();
        const bool halt = manager.isHaltInFailure();
        // _handleAbort is called only when failures halt the transfer; if it then answers false,
        // the error is not logged either.
        if (halt && !_handleAbort(ZyrpReasonCodes::REASON_FIND_FILE_ERROR)) return STEP_PROGRESS_;
        const std::string identifier = ZyrdtSafeName::escape(_contexts.current().getIdentifier());
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during finding files at a file or a directory (%s, %s).",
                     identifier.c_str(), e.what());
        return halt ? STEP_PROGRESS_ : _passOverFailedContext(e.getReason());
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _statistics.endPerf();
        // Security failures and other foundation exceptions abort whatever isHaltInFailure says;
        // only a VuriException can be passed over.
        _abortWithMessage(ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED, &e, nullptr);
        return STEP_PROGRESS_;
    } catch (const sefo::_rt::SefoException& e) {
        _statistics.endPerf();
        _abortWithMessage(ZyrpReasonCodes::REASON_INTERNAL_ERROR, &e, nullptr);
        return STEP_PROGRESS_;
    }
    switch (result) {
        case ZyrdtiFileFinderContext::PERF_NEXT_:
            return STEP_PROGRESS_;
        case ZyrdtiFileFinderContext::PERF_NEW_CTX_: {
            std::unique_ptr<ZyrdtiFileFinderContext> child;
            try {
                // The child is built on the current context, so it has to be made before the push
                // puts it on top. Running out of memory here is thrown outside the try above and
                // so leaves this method.
                child = std::make_unique<ZyrdtiFileFinderContext>(&manager, _queue, _contexts.currentPointer(),
                                                                  _sources.getNumberOfSources());
            } catch (const std::bad_alloc& e) {
                throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
            }
            _contexts.push(std::move(child), true, CLAZZ);
            return STEP_PROGRESS_;
        }
        case ZyrdtiFileFinderContext::PERF_END_:
            _finishContext();
            return STEP_PROGRESS_;
        case ZyrdtiFileFinderContext::PERF_PENDING_:
            // Without a queue the flag stays false, and perform returns the waiting answer without
            // a wait of its own.
            _waitingForRoom = _queue != nullptr;
            _waitingForMap = _contexts.current().isHeldBackByManager();
            return STEP_WAITING_;
        case ZyrdtiFileFinderContext::PERF_DO_NOT_ANYTHING_:
            // No flag is set, so perform does not block for this answer.
            return STEP_WAITING_;
        default:
            manager.onModuleFinished(MODULE_NUMBER_, STEP_ABORTED_, _state);
            return STEP_ABORTED_;
    }
}

// The walk goes on past the failed step, without the rest of its context,
// once the file it failed on is told (0x9007 unless the failure gave its
// own reason): passed over in silence, it was missing from the peer's
// side while the transfer ended as a success. A record that cannot be made
// either leaves the log line alone to tell it.
uint8_t ZyrdiFileFinder::_passOverFailedContext(uint16_t reason) {
    // This start value makes a failed offer end like a completed one: the context is finished and
    // the walk goes on.
    uint8_t offered = ZyrdtiFileFinderContext::PERF_END_;
    try {
        offered = _contexts.current().offerStepFailure(reason != 0 ? reason : ZyrpReasonCodes::REASON_FIND_FILE_ERROR);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
    }
    // The context stays on the stack while its failure record finds no room, and a later step
    // performs it again.
    if (offered == ZyrdtiFileFinderContext::PERF_PENDING_) {
        _waitingForRoom = _queue != nullptr;
        _waitingForMap = _contexts.current().isHeldBackByManager();
        return STEP_WAITING_;
    }
    _finishContext();
    return STEP_PROGRESS_;
}

void ZyrdiFileFinder::_finishContext() {
    if (!_contexts.hasCurrent()) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Taken off the stack and merged within one step, under the lock perform holds, so query
    // cannot miss its counters or count them twice. The context lives until this method returns.
    const std::unique_ptr<ZyrdtiFileFinderContext> finished = _contexts.finish();
    finished->queryInMerge(_statistics);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Context finished (stack=%zu, ctx=%p).", _contexts.depth(),
                  static_cast<const void*>(finished.get()));
}

}  // namespace _zyr::driver::transfer::initiator
