#pragma once

#include "engine/transfer/files/ZyrdtEvent.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFileEvent.h"

namespace _zyr::driver::transfer::initiator {

// What the sending side tells its event listener: the side's begin, listing,
// completion and failure, and every state change of each file it sends and
// of each sync file it answers for. Events belong to the caller and are read
// during the call only. Calls come from the side's worker threads and the
// session's threads at once; an implementation with state locks it, and
// never lets an exception of its own reach the caller.
class ZyrdtiEventListener : public ZyrdtEventListener {
public:
    ~ZyrdtiEventListener() override = default;

    // A file was found and waits to be offered.
    virtual void fileOnWaiting(const ZyrdtiFileEvent& event) = 0;
    // The first offer round was sent, then answered.
    virtual void fileOnPreConfirming(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnPreConfirmed(const ZyrdtiFileEvent& event) = 0;
    // The second offer round was sent, then the peer accepted the file.
    virtual void fileOnConfirming(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnAccepted(const ZyrdtiFileEvent& event) = 0;
    // Reading started, a piece was read (its bytes in the event), reading
    // reached the end, the last chunk went to the session.
    virtual void fileOnTransfer(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnRead(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnReadFinished(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnSupplyFinished(const ZyrdtiFileEvent& event) = 0;
    // The peer reported the start of writing, bytes written (in the event)
    // and the end of writing.
    virtual void fileOnWStartReceived(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnWrittenReceived(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnWFinReceived(const ZyrdtiFileEvent& event) = 0;
    // The file is done, was rejected or failed (the reason in the event).
    virtual void fileOnCompleted(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnRejected(const ZyrdtiFileEvent& event) = 0;
    virtual void fileOnError(const ZyrdtiFileEvent& event) = 0;

    virtual void syncFileOnWaiting(const ZyrdtiSyncFileEvent& event) = 0;
    // A mirroring query is being answered, was accepted, is being handled.
    virtual void syncFileOnConfirming(const ZyrdtiSyncFileEvent& event) = 0;
    virtual void syncFileOnConfirmed(const ZyrdtiSyncFileEvent& event) = 0;
    virtual void syncFileOnSyncing(const ZyrdtiSyncFileEvent& event) = 0;
    // The sync file is done, was rejected or failed (the reason in the event).
    virtual void syncFileOnCompleted(const ZyrdtiSyncFileEvent& event) = 0;
    virtual void syncFileOnRejected(const ZyrdtiSyncFileEvent& event) = 0;
    virtual void syncFileOnError(const ZyrdtiSyncFileEvent& event) = 0;
};

}  // namespace _zyr::driver::transfer::initiator
