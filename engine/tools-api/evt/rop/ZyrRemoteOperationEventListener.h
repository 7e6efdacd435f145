#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::rop {

class ZyrRemoteOperationEvent : public ZyrFileOperationEvent {};

// What a remote-initiated transfer reports: its begin and its end, a
// failure with the reason of the peer's transfer or of its refusal.
class ZyrRemoteOperationEventListener : public ZyrEventListener {
public:
    virtual void remoteOperationStarted(const ZyrRemoteOperationEvent&) {}
    virtual void remoteOperationCompleted(const ZyrRemoteOperationEvent&) {}
    virtual void remoteOperationFailed(const ZyrRemoteOperationEvent&) {}
};

}  // namespace zyr::evt::rop
