#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::mkd {

class ZyrMakeDirectoryEvent : public ZyrFileOperationEvent {};

// One directory: its index among the paths, whether it and its parent were
// created.
class ZyrMakeDirectoryDirectoryEvent : public ZyrFileOperationFileEvent {
public:
    uint32_t getDirectoryIndex() const { return _getIndex(); }
    bool isCreated() const { return _isDone(); }
    bool isParentCreated() const { return _isParentDone(); }
};

// What a make-directory reports: its begin and end, each directory's steps
// on the way (spooled is never reported; accepted, notifying) and its end.
class ZyrMakeDirectoryEventListener : public ZyrEventListener {
public:
    virtual void makeDirectoryStarted(const ZyrMakeDirectoryEvent&) {}
    virtual void makeDirectoryCompleted(const ZyrMakeDirectoryEvent&) {}
    virtual void makeDirectoryFailed(const ZyrMakeDirectoryEvent&) {}
    virtual void directorySpooled(const ZyrMakeDirectoryDirectoryEvent&) {}
    virtual void directoryAccepted(const ZyrMakeDirectoryDirectoryEvent&) {}
    virtual void directoryNotifying(const ZyrMakeDirectoryDirectoryEvent&) {}
    virtual void directoryCompleted(const ZyrMakeDirectoryDirectoryEvent&) {}
    virtual void directoryRejected(const ZyrMakeDirectoryDirectoryEvent&) {}
    virtual void directoryErrorReceived(const ZyrMakeDirectoryDirectoryEvent&) {}
};

}  // namespace zyr::evt::mkd
