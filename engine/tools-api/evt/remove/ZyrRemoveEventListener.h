#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::remove {

class ZyrRemoveEvent : public ZyrFileOperationEvent {};

// One removed entry: whether it, and the directory that held it, went.
class ZyrRemoveFileEvent : public ZyrFileOperationFileEvent {
public:
    bool isDeleted() const { return _isDone(); }
    bool isParentDeleted() const { return _isParentDone(); }
};

// What a remove reports: its begin and end, each entry's steps on the way
// (spooled is never reported; confirming, accepted, notifying) and its
// end.
class ZyrRemoveEventListener : public ZyrEventListener {
public:
    virtual void removeStarted(const ZyrRemoveEvent&) {}
    virtual void removeCompleted(const ZyrRemoveEvent&) {}
    virtual void removeFailed(const ZyrRemoveEvent&) {}
    virtual void fileSpooled(const ZyrRemoveFileEvent&) {}
    virtual void fileConfirming(const ZyrRemoveFileEvent&) {}
    virtual void fileAccepted(const ZyrRemoveFileEvent&) {}
    virtual void fileNotifying(const ZyrRemoveFileEvent&) {}
    virtual void fileCompleted(const ZyrRemoveFileEvent&) {}
    virtual void fileRejected(const ZyrRemoveFileEvent&) {}
    virtual void fileErrorReceived(const ZyrRemoveFileEvent&) {}
};

}  // namespace zyr::evt::remove
