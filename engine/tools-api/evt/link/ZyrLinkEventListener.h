#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::link {

class ZyrLinkEvent : public ZyrFileOperationEvent {};

// One link: the index of its target and whether it was created.
class ZyrLinkFileEvent : public ZyrFileOperationFileEvent {
public:
    uint32_t getTargetIndex() const { return _getIndex(); }
    bool isCreated() const { return _isDone(); }
};

// What a link reports: its begin and end, each link's steps on the way
// (spooled is never reported; confirming, accepted, notifying) and its
// end.
class ZyrLinkEventListener : public ZyrEventListener {
public:
    virtual void linkStarted(const ZyrLinkEvent&) {}
    virtual void linkCompleted(const ZyrLinkEvent&) {}
    virtual void linkFailed(const ZyrLinkEvent&) {}
    virtual void fileSpooled(const ZyrLinkFileEvent&) {}
    virtual void fileConfirming(const ZyrLinkFileEvent&) {}
    virtual void fileAccepted(const ZyrLinkFileEvent&) {}
    virtual void fileNotifying(const ZyrLinkFileEvent&) {}
    virtual void fileCompleted(const ZyrLinkFileEvent&) {}
    virtual void fileRejected(const ZyrLinkFileEvent&) {}
    virtual void fileErrorReceived(const ZyrLinkFileEvent&) {}
};

}  // namespace zyr::evt::link
