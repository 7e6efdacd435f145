#include "engine/transfer/responder/writer/ZyrdtrDataChunkDigester.h"

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/responder/writer/ZyrdtrChunkDigestCheck.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrDataChunkDigester::TAG_;
// The stage only needs to run a few chunks ahead of the writer, as the
// receiver's queue does ahead of the stage (one chunk when chunks are larger
// than this).
constexpr uint64_t QUEUE_CAPACITY = ZyrdtrManager::CHUNK_QUEUE_CAPACITY_;
}  // namespace

ZyrdtrDataChunkDigester::ZyrdtrDataChunkDigester(ZyrdtrManager& manager, ZyrdtrChunkDigestCheck* chunkCheck,
                                                 const _zyr::util::ZyruHashWrapper* fileDigest)
    : _manager(manager), _chunkCheck(chunkCheck), _fileDigest(fileDigest) {
    if (_chunkCheck == nullptr && _fileDigest == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _setManager(&manager);
    _queue.setCapacity(QUEUE_CAPACITY);
    // The writer behind this stage waits on the queue: the stage's end must
    // end that wait, not its bound.
    _queue.fedBy(_state);
}

ZyrdtrDataChunkDigester::~ZyrdtrDataChunkDigester() {
    stop();
    join();
}

void ZyrdtrDataChunkDigester::start() {
    _startAs(TAG_);
}

uint8_t ZyrdtrDataChunkDigester::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during digesting chunk data", [this] { _finish(); },
        [this] { return _performChunk(); });
}

uint8_t ZyrdtrDataChunkDigester::_performChunk() {
    if (_previousQueue == nullptr || _previousState == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    bool ended = false;
    std::unique_ptr<ZyrdtDataChunk> polled = _previousQueue->poll();
    if (!polled) {
        // The writer is woken for what was held before this waits.
        _queue.releaseHeld();
        polled = _previousQueue->pollFromStage(*_previousState, ended);
    }
    if (ended) {
        _finish();
        return STEP_FINISHED_;
    }
    if (!polled) return STEP_NO_CHUNK;
    auto* chunk = dynamic_cast<ZyrdtrDataChunk*>(polled.get());
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _digest(*chunk);
    // A chunk in the middle of a file leaves the writer asleep until a few
    // are queued: woken for each, it wrote it, found the queue empty and
    // slept again, a wake-up and a switch per message. A file's last chunk
    // wakes it at once, so that no answer waits for the batch.
    const bool last = chunk->hasFin();
    while (!(last ? _queue.offer(polled.get()) : _queue.offerHeld(polled.get()))) {
        _queue.waitForOffer(QUEUE_WAIT_MICROSECONDS);
        if (_hasAbort()) return STEP_PROGRESS_;
    }
    polled.release();
    return STEP_PROGRESS_;
}

void ZyrdtrDataChunkDigester::_digest(ZyrdtrDataChunk& chunk) {
    bool checkDue = false;
    if (_chunkCheck != nullptr) {
        const ZyrdtrFileRef file = _manager.queryFile(chunk.getFileSequence());
        // A chunk of a file no longer known is dropped by the writer.
        checkDue = file && ZyrdtrChunkDigestCheck::appliesTo(*file, chunk);
    }
    const bool fileDue = _fileDigest != nullptr && !chunk.hasOperation();
    const auto check = [&] { chunk.setDigestMatched(_chunkCheck->verify(chunk)); };
    if (checkDue && fileDue) {
        _beside.run([&] { _digestFile(chunk); }, check);
    } else if (checkDue) {
        check();
    } else if (fileDue) {
        _digestFile(chunk);
    }
}

void ZyrdtrDataChunkDigester::_digestFile(ZyrdtrDataChunk& chunk) {
    const uint32_t sequence = chunk.getFileSequence();
    auto found = _fileDigests.find(sequence);
    if (found == _fileDigests.end()) {
        std::unique_ptr<_zyr::util::ZyruHashWrapper> digest(_fileDigest->createClone());
        digest->reset();
        found = _fileDigests.emplace(sequence, std::move(digest)).first;
    }
    _zyr::util::ZyruHashWrapper& digest = *found->second;
    if (chunk.getDataSize() != 0) digest.update(chunk.getDataPtr(), chunk.getDataSize());
    if (!chunk.hasFin()) return;
    uint8_t bytes[ZyrdtDigestValue::CAPACITY_];
    try {
        chunk.setFileDigestComputed(bytes, static_cast<uint16_t>(digest.hash(bytes, sizeof bytes)));
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The digest of a file could not be finished (file=%u, %s).", sequence,
                     e.what());
    }
    _fileDigests.erase(found);
}

void ZyrdtrDataChunkDigester::_finish() {
    _queue.releaseHeld();
    _fileDigests.clear();
    _state.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
}

}  // namespace _zyr::driver::transfer::responder
