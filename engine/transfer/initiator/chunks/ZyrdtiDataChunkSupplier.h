#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/reading/ZyrdtBesideThread.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplierStatistics.h"
#include "engine/transfer/initiator/chunks/ZyrdtiUnflushedChunks.h"

namespace _zyr::driver::transfer {
class ZyrdtDataChunkQueue;
namespace session {
class ZyrpSessionInitiator_;
}
}  // namespace _zyr::driver::transfer

namespace _zyr::driver::transfer::initiator {

class ZyrdtiChunkSigner;
class ZyrdtiDataChunk;
class ZyrdtiManager;

// How the module that hands the chunks to the session ends, the supplier or,
// without it, the generator: the last chunks flushed, the chunk queue
// closed where the peer hears of module ends, its end reported (reportEnd), and only
// where the peer hears of none the session told that no further request
// comes (the manager leaves that to this module). The session stays open
// to the other modules' requests meanwhile: the sync responder answers
// after the last chunk under delayed deletion.
void endHandingChunks(session::ZyrpSessionInitiator_& session, ZyrdtiManager& manager, uint8_t result,
                      const std::function<void()>& reportEnd);

// The sending side's module 2: it hands the generator's chunks to the
// session in queue order, first giving those the generator marked the
// digest of their data and running the file digest over a file's chunks
// into its fin chunk (so the digests run beside the reads, the chunk's own
// on a thread beside this one's), counts each
// chunk's bytes against its file and the manager's working amount, reports
// a file's supply finished with its fin chunk, and at its end flushes and
// closes the session's chunk queue.
// A chunk of a file the manager no longer knows is dropped. Not run with
// skip-supplier, where the generator hands its chunks over itself.
class ZyrdtiDataChunkSupplier : public VuriRunner {
public:
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    static constexpr const char* TAG_ = "_zyr::driver::initiator::ZyrdiDataChunkSupplier";

    ZyrdtiDataChunkSupplier();
    ~ZyrdtiDataChunkSupplier() override;

    void setSessionInitiator(ZyrpSessionInitiator_* initiator) { _initiator = initiator; }
    void setManager(ZyrdtiManager* manager);
    // The previous stage's end wakes the wait for its next chunk.
    void setDataChunkQueueOnPrevisouStage(ZyrdtDataChunkQueue* queue, ZyrdtModuleState* state);
    ZyrdtModuleState& getState() { return _state; }

    // Pauses the module in rsync-compatible delete-before mode until the
    // manager resumes it. Without a manager: SefoIllegalStateException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;
    void query(ZyrdtiDataChunkSupplierStatistics& statistics) const { _statistics.query(statistics); }

private:
    ZyrdtiManager& _manager() const;
    ZyrpSessionInitiator_& _session() const;
    uint8_t _performChunks();
    void _supply(ZyrdtiDataChunk& chunk);
    // The digests the generator marked the chunk for; fileKnown: whether the
    // manager still knows the chunk's file.
    void _sign(ZyrdtiDataChunk& chunk, bool fileKnown);
    void _requestDataChunk(ZyrdtiDataChunk& chunk);
    void _finish(uint8_t result);

    ZyrpSessionInitiator_* _initiator = nullptr;
    ZyrdtiManager* _managerPtr = nullptr;
    ZyrdtDataChunkQueue* _previousQueue = nullptr;
    ZyrdtModuleState* _previousState = nullptr;
    ZyrdtModuleState _state;
    ZyrdtiDataChunkSupplierStatistics _statistics;
    // Digests the chunks the generator left to it.
    std::unique_ptr<ZyrdtiChunkSigner> _signer;
    // Runs the file digest over the chunks the generator marked for it.
    std::unique_ptr<ZyrdtiChunkSigner> _fileSigner;
    // Runs a chunk's own digest while this thread runs the file digest.
    ZyrdtBesideThread _beside;
    // Chunks handed to the session since it was last flushed.
    ZyrdtiUnflushedChunks _unflushed;
};

}  // namespace _zyr::driver::transfer::initiator
