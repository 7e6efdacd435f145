#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::rename {

class ZyrRenameEvent : public ZyrFileOperationEvent {};

// One renamed source: its index among the sources and whether it was
// renamed.
class ZyrRenameFileEvent : public ZyrFileOperationFileEvent {
public:
    uint32_t getSourceIndex() const { return _getIndex(); }
    bool isRenamed() const { return _isDone(); }
};

// What a rename reports: its begin and end, each source's steps on the way
// (spooled is never reported; confirming, accepted, notifying) and its
// end.
class ZyrRenameEventListener : public ZyrEventListener {
public:
    virtual void renameStarted(const ZyrRenameEvent&) {}
    virtual void renameCompleted(const ZyrRenameEvent&) {}
    virtual void renameFailed(const ZyrRenameEvent&) {}
    virtual void fileSpooled(const ZyrRenameFileEvent&) {}
    virtual void fileConfirming(const ZyrRenameFileEvent&) {}
    virtual void fileAccepted(const ZyrRenameFileEvent&) {}
    virtual void fileNotifying(const ZyrRenameFileEvent&) {}
    virtual void fileCompleted(const ZyrRenameFileEvent&) {}
    virtual void fileRejected(const ZyrRenameFileEvent&) {}
    virtual void fileErrorReceived(const ZyrRenameFileEvent&) {}
};

}  // namespace zyr::evt::rename
