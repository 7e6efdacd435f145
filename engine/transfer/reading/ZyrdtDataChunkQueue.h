#pragma once

#include <cstdint>
#include <memory>

#include "engine/transfer/reading/ZyrdtBoundedFifo.h"
#include "engine/transfer/reading/ZyrdtDataChunk.h"
#include "engine/operations/driver/VuriModuleState.h"

namespace _zyr::driver::transfer {

// The chunks between two modules of a side (generator and supplier, or
// receiver and writer), bounded by their data bytes: 1 GiB until
// setCapacity. The queue owns the chunks it holds and deletes those left
// when it goes.
class ZyrdtDataChunkQueue {
public:
    static constexpr uint64_t DEFAULT_CAPACITY_ = 1ULL << 30;

    ZyrdtDataChunkQueue() = default;
    virtual ~ZyrdtDataChunkQueue();
    ZyrdtDataChunkQueue(const ZyrdtDataChunkQueue&) = delete;
    ZyrdtDataChunkQueue& operator=(const ZyrdtDataChunkQueue&) = delete;

    void setCapacity(uint64_t capacity);
    size_t size() const { return _chunks.size(); }
    // Takes the chunk over when there is room; false, leaving it to the
    // caller, when full. A null chunk throws SefoNullPointerException.
    bool offer(ZyrdtDataChunk* chunk);
    // offer leaving a poller asleep for a few chunks, and its release (see
    // ZyrdtBoundedFifo::offerHeld).
    bool offerHeld(ZyrdtDataChunk* chunk);
    void releaseHeld() { _chunks.releaseHeld(); }
    // The oldest chunk, or null when empty.
    std::unique_ptr<ZyrdtDataChunk> poll() { return std::unique_ptr<ZyrdtDataChunk>(_chunks.poll()); }
    // The oldest chunk of a previous stage's queue. While the stage works and
    // none is queued: null after one bounded wait for its next chunk. Once
    // it has finished: null with ended set when nothing is left.
    std::unique_ptr<ZyrdtDataChunk> pollFromStage(const VuriModuleState& stage, bool& ended);
    // One wait of at most the given microseconds while full (empty).
    void waitForOffer(uint32_t microseconds) { _chunks.waitForOffer(microseconds); }
    void waitForPoll(uint32_t microseconds) { _chunks.waitForPoll(microseconds); }
    void fedBy(VuriModuleState& stage) { _chunks.fedBy(stage); }
    void waitForPollFrom(const VuriModuleState& stage, uint32_t microseconds) {
        _chunks.waitForPollFrom(stage, microseconds);
    }

private:
    // A producer waiting for room refills half the queue per wake-up.
    ZyrdtBoundedFifo<ZyrdtDataChunk> _chunks{DEFAULT_CAPACITY_, true};
};

}  // namespace _zyr::driver::transfer
