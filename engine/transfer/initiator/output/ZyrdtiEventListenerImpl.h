#pragma once

#include "engine/transfer/initiator/output/ZyrdtiEventListener.h"

namespace _zyr::driver::transfer::initiator {

// The sending side's default event listener: one debug line per call (the
// per-piece read line through the verbose logger), no state.
class ZyrdtiEventListenerImpl : public ZyrdtiEventListener {
public:
    ~ZyrdtiEventListenerImpl() override = default;

    void onBegin(ZyrdtEvent& event) override;
    void onListed(ZyrdtEvent& event) override;
    void onCompleted(ZyrdtEvent& event) override;
    void onFailed(ZyrdtEvent& event) override;
    // Its step lines are debug lines: read only while those are written.
    bool readsFileSteps() const override;
    // The verbose logger alone may write the lines of a piece read or
    // written.
    bool readsFileDataSteps() const override;

    void fileOnWaiting(const ZyrdtiFileEvent& event) override;
    void fileOnPreConfirming(const ZyrdtiFileEvent& event) override;
    void fileOnPreConfirmed(const ZyrdtiFileEvent& event) override;
    void fileOnConfirming(const ZyrdtiFileEvent& event) override;
    void fileOnAccepted(const ZyrdtiFileEvent& event) override;
    void fileOnTransfer(const ZyrdtiFileEvent& event) override;
    void fileOnRead(const ZyrdtiFileEvent& event) override;
    void fileOnReadFinished(const ZyrdtiFileEvent& event) override;
    void fileOnSupplyFinished(const ZyrdtiFileEvent& event) override;
    void fileOnWStartReceived(const ZyrdtiFileEvent& event) override;
    void fileOnWrittenReceived(const ZyrdtiFileEvent& event) override;
    void fileOnWFinReceived(const ZyrdtiFileEvent& event) override;
    void fileOnCompleted(const ZyrdtiFileEvent& event) override;
    void fileOnRejected(const ZyrdtiFileEvent& event) override;
    void fileOnError(const ZyrdtiFileEvent& event) override;

    void syncFileOnWaiting(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnConfirming(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnConfirmed(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnSyncing(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnCompleted(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnRejected(const ZyrdtiSyncFileEvent& event) override;
    void syncFileOnError(const ZyrdtiSyncFileEvent& event) override;
};

}  // namespace _zyr::driver::transfer::initiator
