#pragma once

#include <cstdint>

#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiverStatistics.h"

namespace _zyr::driver::transfer::session {
class ZyrpSessionResponder_;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrDataChunk;
class ZyrdtrManager;

// The receiving side's module 1, the first stage of its write path. It has
// no thread: the session thread that delivered a DATA CHUNK message hands it
// each chunk. It binds the chunk to its file, counts the bytes against the
// file, the working map and the run, queues the chunk towards the writer
// without copying it, and reports a file's FIN to the manager. A chunk of a
// file the manager does not know is answered with 0x9005 and dropped.
class ZyrdtrDataChunkReceiver {
public:
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    static constexpr const char* TAG_ = "_zyr::driver::responder::ZyrdrDataChunkReceiver";

    ZyrdtrDataChunkReceiver();
    ZyrdtrDataChunkReceiver(const ZyrdtrDataChunkReceiver&) = delete;
    ZyrdtrDataChunkReceiver& operator=(const ZyrdtrDataChunkReceiver&) = delete;

    void setManager(ZyrdtrManager* manager) { _manager = manager; }
    void setSessionResponder(ZyrpSessionResponder_* responder) { _responder = responder; }
    ZyrdtModuleState& getState() { return _state; }
    ZyrdtDataChunkQueue& getDataChunkQueue() { return _queue; }

    // Sizes the queue at twice the data buffer capacity plus 256 MiB and,
    // in rsync-compatible delete-before mode, starts paused. Without a
    // manager: SefoIllegalStateException.
    void setup();
    // Takes the chunk over, whatever happens: it is queued or released
    // before the call returns or throws. A null chunk throws
    // SefoNullPointerException, a missing collaborator
    // SefoIllegalStateException; an abort while the queue is full throws
    // VuriException (reason 0, thrown by another reason).
    // held: the chunk leaves the writer asleep until a few are queued or
    // releaseHeld, as a bundle of small files' chunks would have reached it
    // at once.
    void notifyDataChunk(ZyrdtrDataChunk* chunk, bool held);
    void releaseHeld();
    // The peer sends no more chunks; reported to the manager once.
    void notifyFin();
    void query(ZyrdtrDataChunkReceiverStatistics& statistics) const { _statistics.query(statistics); }

private:
    ZyrdtrManager& _checkManager(int line) const;

    ZyrdtModuleState _state;
    ZyrdtDataChunkQueue _queue;
    bool _finNotified = false;
    ZyrdtrManager* _manager = nullptr;
    ZyrpSessionResponder_* _responder = nullptr;
    ZyrdtrDataChunkReceiverStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::responder
