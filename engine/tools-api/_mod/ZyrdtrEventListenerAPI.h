#pragma once

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/transfer/responder/output/ZyrdtrEventListener.h"

namespace zyr::evt::transfer {
class ZyrTransferResponderEventListener;
}

namespace zyr::_mod {

// The receiving side's events to the public responder listener (borrowed,
// may be null). The intermediate syncing state of a sync entry is not
// passed on; the progress reports carry the bytes written so far.
class ZyrdtrEventListenerAPI : public _zyr::driver::transfer::responder::ZyrdtrEventListener {
public:
    using Event = _zyr::driver::transfer::ZyrdtEvent;
    using FileEvent = _zyr::driver::transfer::responder::ZyrdtrFileEvent;
    using SyncEvent = _zyr::driver::transfer::responder::ZyrdtrSyncFileEvent;

    explicit ZyrdtrEventListenerAPI(evt::transfer::ZyrTransferResponderEventListener* listener) : _listener(listener) {}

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
    void fileOnWritten(const FileEvent& event) override;
    void fileOnFinReceived(const FileEvent& event) override;
    void fileOnWriteFinished(const FileEvent& event) override;
    void fileOnCompleted(const FileEvent& event) override;
    void fileOnRejected(const FileEvent& event) override;
    void fileOnError(const FileEvent& event) override;
    void syncFileOnWaiting(const SyncEvent& event) override;
    void syncFileOnConfirming(const SyncEvent& event) override;
    void syncFileOnAccepted(const SyncEvent& event) override;
    void syncFileOnSyncing(const SyncEvent&) override {}
    void syncFileOnCompleted(const SyncEvent& event) override;
    void syncFileOnRejected(const SyncEvent& event) override;
    void syncFileOnError(const SyncEvent& event) override;

private:
    evt::transfer::ZyrTransferResponderEventListener* _listener;
    // What each file's reports of writing moved.
    transfer::ZyrProgressTotals _written;
};

}  // namespace zyr::_mod
