#pragma once

#include "engine/transfer/files/ZyrdtEvent.h"
#include "engine/transfer/responder/output/ZyrdtrFileEvent.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFileEvent.h"

namespace _zyr::driver::transfer::responder {

// What the receiving side tells its event listener: the side's begin,
// listing, completion and failure (each with a ZyrdtrEvent), and every state
// change of each file it receives and of each destination path it queries
// for mirroring. Events belong to the caller and are read during the call
// only. Calls come from the side's worker threads and the session's threads
// at once, without a lock of the caller held; an implementation with state
// locks it, returns quickly and never lets an exception of its own reach the
// caller.
class ZyrdtrEventListener : public ZyrdtEventListener {
public:
    ~ZyrdtrEventListener() override = default;

    // Never raised; kept so that every implementation has the full set.
    virtual void fileOnWaiting(const ZyrdtrFileEvent& event) = 0;
    // The first offer round was taken up, then answered.
    virtual void fileOnPreConfirming(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnPreConfirmed(const ZyrdtrFileEvent& event) = 0;
    // The file was queued for the second round, then accepted (size and
    // resume position in the event).
    virtual void fileOnConfirming(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnAccepted(const ZyrdtrFileEvent& event) = 0;
    // Writing started (size and resume position), a piece was written (its
    // bytes in the event), the end mark arrived, writing finished.
    virtual void fileOnTransfer(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnWritten(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnFinReceived(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnWriteFinished(const ZyrdtrFileEvent& event) = 0;
    // The file is done (written or skipped), was refused or failed (the
    // reason in the event).
    virtual void fileOnCompleted(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnRejected(const ZyrdtrFileEvent& event) = 0;
    virtual void fileOnError(const ZyrdtrFileEvent& event) = 0;

    // A destination path was found for a mirroring query, then put into one.
    virtual void syncFileOnWaiting(const ZyrdtrSyncFileEvent& event) = 0;
    virtual void syncFileOnConfirming(const ZyrdtrSyncFileEvent& event) = 0;
    // The sending side answered (0 the path exists there, 0xA001 it does
    // not), then the path was taken up for deletion.
    virtual void syncFileOnAccepted(const ZyrdtrSyncFileEvent& event) = 0;
    virtual void syncFileOnSyncing(const ZyrdtrSyncFileEvent& event) = 0;
    // The path was kept, deleted, backed up or not deleted (deleted in the
    // event); the answer was an error (the reason in the event).
    virtual void syncFileOnCompleted(const ZyrdtrSyncFileEvent& event) = 0;
    virtual void syncFileOnRejected(const ZyrdtrSyncFileEvent& event) = 0;
    // Never raised; kept so that every implementation has the full set.
    virtual void syncFileOnError(const ZyrdtrSyncFileEvent& event) = 0;
};

}  // namespace _zyr::driver::transfer::responder
