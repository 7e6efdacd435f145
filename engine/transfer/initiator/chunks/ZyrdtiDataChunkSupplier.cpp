/*
 * Runs the stage between the chunk queue and the session as a loop of small steps. The queue,
 * manager and session must be set and setup() called before start(), since each step uses them. A
 * step takes at most one chunk, computes the digests it is marked for, books its bytes and hands
 * it to the session, waiting there while the session is full. Both the normal end and an abort go
 * through _finish(), which hands over to endHandingChunks().
 */
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplier.h"

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/initiator/chunks/ZyrdtiChunkSigner.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiDataChunkSupplier::TAG_;
}  // namespace

ZyrdtiDataChunkSupplier::ZyrdtiDataChunkSupplier() = default;

// The thread uses this object's members and its perform(), so it has to be stopped and joined
// here, before the members are destroyed.
ZyrdtiDataChunkSupplier::~ZyrdtiDataChunkSupplier() {
    stop();
    join();
}

// Both pointers are only borrowed and must stay valid while the module runs; the queue is used at
// once, so it can't be null.
void ZyrdtiDataChunkSupplier::setDataChunkQueueOnPrevisouStage(ZyrdtDataChunkQueue* queue, ZyrdtModuleState* state) {
    _previousQueue = queue;
    _previousState = state;
    queue->fedBy(*state);
}

void ZyrdtiDataChunkSupplier::setManager(ZyrdtiManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdtiDataChunkSupplier::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtiDataChunkSupplier::ZyrpSessionInitiator_& ZyrdtiDataChunkSupplier::_session() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_initiator;
}

// Needs the manager, but accepts a signer that comes back null: _sign() throws only when a chunk
// is marked for a digest whose signer is absent.
void ZyrdtiDataChunkSupplier::setup() {
    ZyrdtiManager& manager = _manager();
    _signer = ZyrdtiChunkSigner::createFor(manager);
    _fileSigner = ZyrdtiChunkSigner::createForFiles(manager);
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
}

void ZyrdtiDataChunkSupplier::start() {
    _startAs(TAG_);
}

uint8_t ZyrdtiDataChunkSupplier::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during passing data chunks to transport",
        [this] { _finish(STEP_ABORTED_); }, [this] { return _performChunks(); });
}

uint8_t ZyrdtiDataChunkSupplier::_performChunks() {
    if (_previousQueue == nullptr || _previousState == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    bool ended = false;
    // The first poll comes before any flush, so while chunks keep arriving they are handed on
    // without a flush from this loop. The end of the previous stage is asked about only once this
    // poll has found the queue empty.
    std::unique_ptr<ZyrdtDataChunk> polled = _previousQueue->poll();
    if (!polled) {
        // Nothing more for now: what the session holds back goes out, a
        // file's last chunk included, which the peer needs to settle it:
        // before the wait once it is due (ZyrdtiUnflushedChunks), else after
        // a wait that ran out.
        if (_unflushed.takeDue(true)) _session().flushDataChunks();
        polled = _previousQueue->pollFromStage(*_previousState, ended);
    }
    if (ended) {
        _finish(STEP_FINISHED_);
        return STEP_FINISHED_;
    }
    if (!polled) {
        // Here age no longer counts. A chunk handed over 1 ms before the wait is under the 2 ms
        // limit and stays held at the first check, but goes out here if the wait brought nothing.
        if (_unflushed.takeDue(false)) _session().flushDataChunks();
        return STEP_NO_CHUNK;
    }
    // Noted before the chunk is processed, so a chunk that _supply() drops also leads to a later
    // flush.
    _unflushed.handed();
    // The unique_ptr keeps ownership, so the chunk lives only until this step returns.
    auto* chunk = dynamic_cast<ZyrdtiDataChunk*>(polled.get());
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    try {
        _supply(*chunk);
    } catch (const VuriException& e) {
        // Such an exception passes on to the frame in perform(). Others are logged and turned into
        // an abort of the manager, and the step still reports progress.
        if (e.isThrownByAnotherReason()) throw;
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        _manager().abort(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    }
    return STEP_PROGRESS_;
}

void ZyrdtiDataChunkSupplier::_supply(ZyrdtiDataChunk& chunk) {
    ZyrdtiManager& manager = _manager();
    ZyrdtiFileRef file = manager.queryFile(chunk.getFileSequence(), true);
    // Signing comes before the check for a missing file, because the file digest has to see
    // dropped chunks too.
    _sign(chunk, file != nullptr);
    if (!file) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_dchunk skipped [fentry_not_found] (file=%u).",
                      chunk.getFileSequence());
        return;
    }
    // The manager's working amount falls by what the file returns, which need not be the chunk's
    // size. This is booked before the hand-over, and also when there is no session I/O.
    manager.removeFileAmountWorking(file->addAmountSentInFileSize(chunk.getDataSize()));
    if (manager.isNoSessionIO()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform dchunk skipped [no_sessio].");
    } else {
        // The measured time covers the whole hand-over, including waits for room in the session.
        _statistics.startRequestChunk();
        _requestDataChunk(chunk);
        _statistics.endRequestChunk(chunk.getDataSize());
    }
    _statistics.updateOnDataChunkSupplied(chunk.getDataSize());
    // The file is looked up again because the manager may have let go of it during the hand-over,
    // which can wait; its end is reported only if it is still known.
    if (chunk.hasFin() && manager.queryFile(chunk.getFileSequence(), true))
        manager.notifyFileSupplyFinished(file.get());
}

void ZyrdtiDataChunkSupplier::_sign(ZyrdtiDataChunk& chunk, bool fileKnown) {
    // Every chunk of a read counts towards its file's digest, in queue order,
    // whatever becomes of it; only a chunk of a file still known gets its own.
    const bool fileDue = chunk.isFileDigestDue();
    const bool chunkDue = fileKnown && chunk.isDigestDue();
    if ((fileDue && _fileSigner == nullptr) || (chunkDue && _signer == nullptr))
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Both digests must be done before the chunk goes to the session. If a chunk is marked for
    // both but its file is unknown, chunkDue is false and only the file digest runs.
    if (fileDue && chunkDue) {
        _beside.run([&] { _signer->sign(chunk); }, [&] { _fileSigner->signFile(chunk); });
    } else if (fileDue) {
        _fileSigner->signFile(chunk);
    } else if (chunkDue) {
        _signer->sign(chunk);
    }
}

void ZyrdtiDataChunkSupplier::_requestDataChunk(ZyrdtiDataChunk& chunk) {
    ZyrpSessionInitiator_& session = _session();
    try {
        // The same chunk is offered again until the session accepts it, which keeps queue order.
        // Checking for an abort after each wait keeps a session that stays full from holding the
        // thread forever.
        while (!session.requestDataChunk(&chunk)) {
            // Full: one bounded wait for room, then the abort check.
            session.waitForRequestDataChunk(0);
            if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
        }
    } catch (const _zyr::proto::ZyrpException& e) {
        // Rethrown as the one type that _performChunks() catches, so a protocol failure takes the
        // same path as other transfer errors.
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

void ZyrdtiDataChunkSupplier::_finish(uint8_t result) {
    ZyrdtiManager& manager = _manager();
    endHandingChunks(_session(), manager, result,
                     [&] { manager.onModuleFinished(ZyrdtiManager::MODULE_DATA_CHUNK_SUPPLIER_, result, _state); });
}

void endHandingChunks(session::ZyrpSessionInitiator_& session, ZyrdtiManager& manager, uint8_t result,
                      const std::function<void()>& reportEnd) {
    // Flushing has to come first, so that held chunks leave before the queue is closed. For an
    // aborted run with module control the order is flush, shutdownDataChunks(false), reportEnd(),
    // and noFurtherRequests() is not called.
    session.flushDataChunks();
    const bool moduleControl = manager.supportsOperationModuleControl();
    if (moduleControl) session.shutdownDataChunks(result == VuriRunner::STEP_FINISHED_);
    reportEnd();
    if (!moduleControl) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "finish no_further_requests ...");
        session.noFurtherRequests();
    }
}

}  // namespace _zyr::driver::transfer::initiator
