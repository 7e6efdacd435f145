#pragma once

#include "engine/tools-api/evt/transfer/ZyrTransferEventListener.h"

namespace zyr::evt::transfer {

// A file of the receiving side; the amount is the bytes this report wrote.
class ZyrTransferResponderFileEvent : public ZyrTransferFileEvent {
public:
    int64_t getSizeWritten() const { return _getAmount(); }
};

// A synchronisation entry of the receiving side: whether a destination
// entry was deleted.
class ZyrTransferResponderFileSyncEvent : public ZyrTransferFileSyncEvent {
public:
    bool isDeleted() const { return _deleted; }

protected:
    void setDeleted(bool deleted) { _deleted = deleted; }

private:
    bool _deleted = false;
};

// What the receiving side of a transfer reports, file by file.
class ZyrTransferResponderEventListener : public ZyrTransferEventListener {
public:
    using FileEvent = ZyrTransferResponderFileEvent;
    using SyncEvent = ZyrTransferResponderFileSyncEvent;

    virtual void fileSpooled(const FileEvent&) {}
    virtual void filePreConfirming(const FileEvent&) {}
    virtual void filePreConfirmed(const FileEvent&) {}
    virtual void fileConfirming(const FileEvent&) {}
    virtual void fileAccepted(const FileEvent&) {}
    virtual void fileWriteStarted(const FileEvent&) {}
    virtual void fileWritten(const FileEvent&) {}
    virtual void fileFinReceived(const FileEvent&) {}
    virtual void fileWriteFinished(const FileEvent&) {}
    virtual void fileCompleted(const FileEvent&) {}
    virtual void fileRejected(const FileEvent&) {}
    virtual void fileErrorReceived(const FileEvent&) {}
    virtual void fileSyncSpooled(const SyncEvent&) {}
    virtual void fileSyncConfirming(const SyncEvent&) {}
    virtual void fileSyncAccepted(const SyncEvent&) {}
    virtual void fileSyncCompleted(const SyncEvent&) {}
    virtual void fileSyncRejected(const SyncEvent&) {}
    virtual void fileSyncErrorReceived(const SyncEvent&) {}
};

}  // namespace zyr::evt::transfer
