#pragma once

#include "engine/transfer/node/ZyrnTransferEventListener.h"
#include "engine/transfer/responder/output/ZyrdtrEventListener.h"
#include "engine/transfer/responder/output/ZyrdtrEventListenerImpl.h"

namespace _zyr::node {

// The receiving side's node event listener: passes every event on to the
// default listener and the caller's, and keeps the reason of the failed
// files.
class ZyrnTransferResponderEventListener
    : public ZyrnTransferEventListener<
          driver::transfer::responder::ZyrdtrEventListener, driver::transfer::responder::ZyrdtrEventListenerImpl,
          driver::transfer::responder::ZyrdtrFileEvent, driver::transfer::responder::ZyrdtrSyncFileEvent> {
public:
    using FileEvent = driver::transfer::responder::ZyrdtrFileEvent;
    using SyncFileEvent = driver::transfer::responder::ZyrdtrSyncFileEvent;

    // A new listener owned by the caller; the caller's listener is borrowed
    // and may be null. Memory running out throws SefoStdException.
    static ZyrnTransferResponderEventListener* createInstance(bool ignoreSourceDirectoryWithoutRecursion,
                                                              driver::transfer::responder::ZyrdtrEventListener* caller,
                                                              bool replaceDefault);
    ~ZyrnTransferResponderEventListener() override;

    void fileOnWritten(const FileEvent& event) override { _pass(&Listener::fileOnWritten, event); }
    void fileOnFinReceived(const FileEvent& event) override { _pass(&Listener::fileOnFinReceived, event); }
    void fileOnWriteFinished(const FileEvent& event) override { _pass(&Listener::fileOnWriteFinished, event); }

    void syncFileOnAccepted(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnAccepted, event); }

private:
    using Listener = driver::transfer::responder::ZyrdtrEventListener;
    using ZyrnTransferEventListener::ZyrnTransferEventListener;
};

}  // namespace _zyr::node
