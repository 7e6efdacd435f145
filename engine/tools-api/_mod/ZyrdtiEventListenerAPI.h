#pragma once

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/transfer/initiator/output/ZyrdtiEventListener.h"

namespace zyr::evt::transfer {
class ZyrTransferInitiatorEventListener;
}

namespace zyr::_mod {

// The sending side's events to the public initiator listener (borrowed, may
// be null). The intermediate syncing state of a sync entry is not passed on;
// the progress reports carry the bytes read or written so far.
class ZyrdtiEventListenerAPI : public _zyr::driver::transfer::initiator::ZyrdtiEventListener {
public:
    using Event = _zyr::driver::transfer::ZyrdtEvent;
    using FileEvent = _zyr::driver::transfer::initiator::ZyrdtiFileEvent;
    using SyncEvent = _zyr::driver::transfer::initiator::ZyrdtiSyncFileEvent;

    explicit ZyrdtiEventListenerAPI(evt::transfer::ZyrTransferInitiatorEventListener* listener) : _listener(listener) {}

    void onBegin(Event& event) override;
    void onListed(Event& event) override;
    void onCompleted(Event& event) override;
    void onFailed(Event& event) override;
    void fileOnWaiting(const FileEvent& event) override;
    void fileOnPreConfirming(const FileEvent& event) override;
    void fileOnPreConfirmed(const FileEvent& event) override;
    void fileOnConfirming(const FileEvent& event) override;
    void fileOnAccepted(const FileEvent& event) override;
    void fileOnTransfer(const FileEvent& event) override;
    void fileOnRead(const FileEvent& event) override;
    void fileOnReadFinished(const FileEvent& event) override;
    void fileOnSupplyFinished(const FileEvent& event) override;
    void fileOnWStartReceived(const FileEvent& event) override;
    void fileOnWrittenReceived(const FileEvent& event) override;
    void fileOnWFinReceived(const FileEvent& event) override;
    void fileOnCompleted(const FileEvent& event) override;
    void fileOnRejected(const FileEvent& event) override;
    void fileOnError(const FileEvent& event) override;
    void syncFileOnWaiting(const SyncEvent& event) override;
    void syncFileOnConfirming(const SyncEvent& event) override;
    void syncFileOnConfirmed(const SyncEvent& event) override;
    void syncFileOnSyncing(const SyncEvent&) override {}
    void syncFileOnCompleted(const SyncEvent& event) override;
    void syncFileOnRejected(const SyncEvent& event) override;
    void syncFileOnError(const SyncEvent& event) override;

private:
    evt::transfer::ZyrTransferInitiatorEventListener* _listener;
    // What each file's reports of reading and of the peer's writing moved.
    transfer::ZyrProgressTotals _read;
    transfer::ZyrProgressTotals _written;
};

}  // namespace zyr::_mod
