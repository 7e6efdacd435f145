#pragma once

#include "engine/protocol/interaction/notices/ZyrpOperationEvent.h"

namespace _zyr::proto::interaction::listener {

// Told about each step in the life of a session's operations. The layer never owns a listener.
class ZyrpOperationEventListener {
public:
    virtual ~ZyrpOperationEventListener() = default;

    virtual void onNegotiating(const ZyrpOperationEvent& event) = 0;
    virtual void onNegotiated(const ZyrpOperationEvent& event) = 0;
    virtual void onNegotiationFailed(const ZyrpOperationEvent& event) = 0;
    virtual void onLoaded(const ZyrpOperationEvent& event) = 0;
    virtual void onFinished(const ZyrpOperationEvent& event) = 0;
    virtual void onUnloaded(const ZyrpOperationEvent& event) = 0;

protected:
    ZyrpOperationEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
