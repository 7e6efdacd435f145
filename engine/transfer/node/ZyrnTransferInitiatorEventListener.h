#pragma once

#include "engine/transfer/initiator/output/ZyrdtiEventListener.h"
#include "engine/transfer/initiator/output/ZyrdtiEventListenerImpl.h"
#include "engine/transfer/node/ZyrnTransferEventListener.h"

namespace _zyr::node {

// The sending side's node event listener: passes every event on to the
// default listener and the caller's, and keeps the reason of the failed
// files.
class ZyrnTransferInitiatorEventListener
    : public ZyrnTransferEventListener<
          driver::transfer::initiator::ZyrdtiEventListener, driver::transfer::initiator::ZyrdtiEventListenerImpl,
          driver::transfer::initiator::ZyrdtiFileEvent, driver::transfer::initiator::ZyrdtiSyncFileEvent> {
public:
    using FileEvent = driver::transfer::initiator::ZyrdtiFileEvent;
    using SyncFileEvent = driver::transfer::initiator::ZyrdtiSyncFileEvent;

    // A new listener owned by the caller; the caller's listener is borrowed
    // and may be null. Memory running out throws SefoStdException.
    static ZyrnTransferInitiatorEventListener* createInstance(bool ignoreSourceDirectoryWithoutRecursion,
                                                              driver::transfer::initiator::ZyrdtiEventListener* caller,
                                                              bool replaceDefault);
    ~ZyrnTransferInitiatorEventListener() override;

    void fileOnRead(const FileEvent& event) override { _pass(&Listener::fileOnRead, event); }
    void fileOnReadFinished(const FileEvent& event) override { _pass(&Listener::fileOnReadFinished, event); }
    void fileOnSupplyFinished(const FileEvent& event) override { _pass(&Listener::fileOnSupplyFinished, event); }
    void fileOnWStartReceived(const FileEvent& event) override { _pass(&Listener::fileOnWStartReceived, event); }
    void fileOnWrittenReceived(const FileEvent& event) override { _pass(&Listener::fileOnWrittenReceived, event); }
    void fileOnWFinReceived(const FileEvent& event) override { _pass(&Listener::fileOnWFinReceived, event); }

    void syncFileOnConfirmed(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnConfirmed, event); }

private:
    using Listener = driver::transfer::initiator::ZyrdtiEventListener;
    using ZyrnTransferEventListener::ZyrnTransferEventListener;
};

}  // namespace _zyr::node
