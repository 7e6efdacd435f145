#pragma once

#include "engine/tools-api/evt/transfer/ZyrTransferEventListener.h"

namespace zyr::evt::transfer {

// A file of the sending side; the amount is the bytes this report read, or
// the peer wrote.
class ZyrTransferInitiatorFileEvent : public ZyrTransferFileEvent {
public:
    int64_t getSizeReadOrWritten() const { return _getAmount(); }
};

class ZyrTransferInitiatorFileSyncEvent : public ZyrTransferFileSyncEvent {};

// What the sending side of a transfer reports, file by file.
class ZyrTransferInitiatorEventListener : public ZyrTransferEventListener {
public:
    using FileEvent = ZyrTransferInitiatorFileEvent;
    using SyncEvent = ZyrTransferInitiatorFileSyncEvent;

    virtual void fileSpooled(const FileEvent&) {}
    virtual void filePreConfirming(const FileEvent&) {}
    virtual void filePreConfirmed(const FileEvent&) {}
    virtual void fileConfirming(const FileEvent&) {}
    virtual void fileAccepted(const FileEvent&) {}
    virtual void fileReadStarted(const FileEvent&) {}
    virtual void fileRead(const FileEvent&) {}
    virtual void fileReadFinished(const FileEvent&) {}
    virtual void fileChunksPrepared(const FileEvent&) {}
    virtual void fileWriteStarted(const FileEvent&) {}
    virtual void fileWritten(const FileEvent&) {}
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
