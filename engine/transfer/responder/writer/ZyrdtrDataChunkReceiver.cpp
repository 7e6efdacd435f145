#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiver.h"

#include <memory>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrDataChunkReceiver::TAG_;

// What the queue holds beyond twice the data buffer capacity.
constexpr uint64_t QUEUE_CAPACITY_BEYOND_BUFFERS = 0x10000000;
constexpr uint8_t RESULT_FINISHED = 127;
}  // namespace

ZyrdtrDataChunkReceiver::ZyrdtrDataChunkReceiver() {
    _state.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
}

ZyrdtrManager& ZyrdtrDataChunkReceiver::_checkManager(int line) const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_manager;
}

void ZyrdtrDataChunkReceiver::setup() {
    ZyrdtrManager& manager = _checkManager(__LINE__);
    _queue.setCapacity(
        ZyrdtrManager::chunkQueueCapacity(2 * manager.getDataBufferCapacity() + QUEUE_CAPACITY_BEYOND_BUFFERS));
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
}

void ZyrdtrDataChunkReceiver::notifyDataChunk(ZyrdtrDataChunk* given, bool held) {
    if (given == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrdtrDataChunk> chunk(given);
    ZyrdtrManager& manager = _checkManager(__LINE__);
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _statistics.startNotifyChunk();
    // An aborted transfer writes nothing more: what still arrives for it is
    // dropped at once, before it counts as received, so that the session's
    // thread neither waits on a writer that takes nothing any more nor ends:
    // the session goes on with its other operations, or, its transport gone,
    // gets through what it had received and ends.
    if (VuriRunner::hasAbort(&manager)) {
        _statistics.endNotifyChunk(0);
        return;
    }

    // The writer may release the chunk as soon as the queue has it.
    const uint32_t sequence = chunk->getFileSequence();
    const bool fin = chunk->hasFin();
    const uint64_t size = chunk->getDataSize();
    const uint64_t finalSize = chunk->getFinFileSize();

    const ZyrdtrFileRef file = manager.queryFile(sequence);
    if (!file) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A file bound to a file sequence was not found (%u).", sequence);
        _responder->respondFileToWriteFinished(sequence, ZyrpReasonCodes::REASON_FILE_ENTRY_NOT_FOUND,
                                               ZyrpSessionResponder_::ACK_SEQUENCE_UNKNOWN_, nullptr, nullptr);
        _responder->wakeForWriteAnswers(false);
        chunk.reset();
        _statistics.endNotifyChunk(0);
        return;
    }
    // A chunk of a file whose confirmation was not answered with a go is the
    // peer's, not ours, to account for: it is dropped, never written.
    if (!file->isDataAdmitted()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A data chunk for a file not accepted yet was dropped (%u).", sequence);
        chunk.reset();
        _statistics.endNotifyChunk(0);
        return;
    }
    const uint64_t counted = file->addAmountReceivedInFileSize(size);
    // The final size is the file's before the writer can reach its end. One
    // beyond the size offered, or before the resume position, stays out: the
    // writer fails the file. A final size below the offer leaves less to
    // receive, and the bytes never to come are taken off the working map.
    uint64_t neverComing = 0;
    if (fin && finalSize <= file->getOfferedSize() && finalSize >= file->getResumePosition()) {
        const uint64_t before = file->getAmountReceivedRemaining();
        file->setFileSize(finalSize);
        const uint64_t after = file->getAmountReceivedRemaining();
        neverComing = before > after ? before - after : 0;
    }

    while (!(held ? _queue.offerHeld(chunk.get()) : _queue.offer(chunk.get()))) {
        _queue.waitForOffer(QUEUE_WAIT_MICROSECONDS);
        // So is a chunk whose transfer aborts while it waits for room.
        if (VuriRunner::hasAbort(&manager)) {
            _statistics.endNotifyChunk(0);
            return;
        }
    }
    chunk.release();

    manager.updateNumberOfPayloadBytes(static_cast<uint32_t>(size));
    manager.removeFileAmount(counted + neverComing);
    _statistics.updateOnDataChunkReceived(size);

    if (fin) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_dchunk fin_notified (%u, %llu, %s).", sequence,
                      static_cast<unsigned long long>(finalSize), file->getPath().c_str());
        manager.notifyFileFinReceived(file.get());
    }
    _statistics.endNotifyChunk(size);
}

void ZyrdtrDataChunkReceiver::releaseHeld() {
    _queue.releaseHeld();
}

void ZyrdtrDataChunkReceiver::notifyFin() {
    ZyrdtrManager& manager = _checkManager(__LINE__);
    if (_finNotified) return;
    _finNotified = true;
    manager.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_RECEIVER_, RESULT_FINISHED, _state);
    manager.pauseOnFinalWriting(true);
}

}  // namespace _zyr::driver::transfer::responder
