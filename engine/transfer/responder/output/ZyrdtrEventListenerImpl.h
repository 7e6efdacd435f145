#pragma once

#include "engine/transfer/responder/output/ZyrdtrEventListener.h"

namespace _zyr::driver::transfer::responder {

// The receiving side's default event listener: one debug line per call (the
// per-piece written line through the verbose logger), no state.
class ZyrdtrEventListenerImpl : public ZyrdtrEventListener {
public:
    ~ZyrdtrEventListenerImpl() override = default;

    void onBegin(ZyrdtEvent& event) override;
    void onListed(ZyrdtEvent& event) override;
    void onCompleted(ZyrdtEvent& event) override;
    void onFailed(ZyrdtEvent& event) override;
    // Its step lines are debug lines: read only while those are written.
    bool readsFileSteps() const override;
    // The verbose logger alone may write the lines of a piece read or
    // written.
    bool readsFileDataSteps() const override;

    void fileOnWaiting(const ZyrdtrFileEvent& event) override;
    void fileOnPreConfirming(const ZyrdtrFileEvent& event) override;
    void fileOnPreConfirmed(const ZyrdtrFileEvent& event) override;
    void fileOnConfirming(const ZyrdtrFileEvent& event) override;
    void fileOnAccepted(const ZyrdtrFileEvent& event) override;
    void fileOnTransfer(const ZyrdtrFileEvent& event) override;
    void fileOnWritten(const ZyrdtrFileEvent& event) override;
    void fileOnFinReceived(const ZyrdtrFileEvent& event) override;
    void fileOnWriteFinished(const ZyrdtrFileEvent& event) override;
    void fileOnCompleted(const ZyrdtrFileEvent& event) override;
    void fileOnRejected(const ZyrdtrFileEvent& event) override;
    void fileOnError(const ZyrdtrFileEvent& event) override;

    void syncFileOnWaiting(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnConfirming(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnAccepted(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnSyncing(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnCompleted(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnRejected(const ZyrdtrSyncFileEvent& event) override;
    void syncFileOnError(const ZyrdtrSyncFileEvent& event) override;
};

}  // namespace _zyr::driver::transfer::responder
