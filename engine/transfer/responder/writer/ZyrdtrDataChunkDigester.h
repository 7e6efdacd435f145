#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/reading/ZyrdtBesideThread.h"
#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrChunkDigestCheck;
class ZyrdtrDataChunk;
class ZyrdtrManager;

// The stage in front of the data chunk writer when chunks or files carry
// digests: on its own thread it takes the receiver's chunks in queue order,
// checks each chunk against its digest, feeds the data to its file's digest
// and finishes that digest with the file's last chunk, notes the outcome in
// the chunk and queues it for the writer in the same order. The writer acts
// on the outcome, so what is answered, recorded and written, and in which
// order, is as if it had digested the chunk itself; the digests only run
// beside the writes instead of between them, the file's on a thread beside
// this one's while this one checks the chunk.
class ZyrdtrDataChunkDigester : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::responder::ZyrdrDataChunkDigester";

    // chunkCheck and fileDigest (the transfer's file digest, copied for
    // each file) may each be null, not both; both are borrowed from the
    // writer that owns this stage.
    ZyrdtrDataChunkDigester(ZyrdtrManager& manager, ZyrdtrChunkDigestCheck* chunkCheck,
                            const _zyr::util::ZyruHashWrapper* fileDigest);
    ~ZyrdtrDataChunkDigester() override;

    void setDataChunkQueueOnPreviousStage(ZyrdtDataChunkQueue* queue, ZyrdtModuleState* state) {
        _previousQueue = queue;
        _previousState = state;
    }
    ZyrdtDataChunkQueue& getDataChunkQueue() { return _queue; }
    ZyrdtModuleState& getState() { return _state; }

    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;

private:
    uint8_t _performChunk();
    void _digest(ZyrdtrDataChunk& chunk);
    void _digestFile(ZyrdtrDataChunk& chunk);
    void _finish();

    ZyrdtrManager& _manager;
    ZyrdtrChunkDigestCheck* _chunkCheck;
    const _zyr::util::ZyruHashWrapper* _fileDigest;
    ZyrdtDataChunkQueue* _previousQueue = nullptr;
    ZyrdtModuleState* _previousState = nullptr;
    ZyrdtDataChunkQueue _queue;
    ZyrdtModuleState _state;
    // The running digest of each file whose last chunk has not come yet.
    std::unordered_map<uint32_t, std::unique_ptr<_zyr::util::ZyruHashWrapper>> _fileDigests;
    // Runs the file digest while this thread checks the chunk's.
    ZyrdtBesideThread _beside;
};

}  // namespace _zyr::driver::transfer::responder
