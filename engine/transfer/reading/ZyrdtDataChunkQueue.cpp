#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

namespace {
// The log tag this queue has always used.
constexpr const char* CLAZZ = "_zyr::driver::ZyrdtDataChunkQueue";
}  // namespace

ZyrdtDataChunkQueue::~ZyrdtDataChunkQueue() {
    _chunks.drain([](ZyrdtDataChunk* chunk) { delete chunk; });
}

void ZyrdtDataChunkQueue::setCapacity(uint64_t capacity) {
    _chunks.setCapacity(capacity);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_capacity done (%llu).", static_cast<unsigned long long>(capacity));
}

bool ZyrdtDataChunkQueue::offer(ZyrdtDataChunk* chunk) {
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _chunks.offer(chunk, chunk->getDataSize());
}

bool ZyrdtDataChunkQueue::offerHeld(ZyrdtDataChunk* chunk) {
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _chunks.offerHeld(chunk, chunk->getDataSize());
}

std::unique_ptr<ZyrdtDataChunk> ZyrdtDataChunkQueue::pollFromStage(const VuriModuleState& stage, bool& ended) {
    ended = false;
    if (std::unique_ptr<ZyrdtDataChunk> chunk = poll()) return chunk;
    if (!stage.isFinished()) {
        // A chunk or the stage's end that ends the wait is taken at once,
        // not after the caller's pause.
        _chunks.waitForPollFrom(stage, 0);
        if (std::unique_ptr<ZyrdtDataChunk> chunk = poll()) return chunk;
        if (!stage.isFinished()) return nullptr;
    }
    // The stage may have queued its last chunk just before it finished.
    std::unique_ptr<ZyrdtDataChunk> chunk = poll();
    ended = !chunk;
    return chunk;
}

}  // namespace _zyr::driver::transfer
