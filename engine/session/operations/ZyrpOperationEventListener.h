/*
 * Declares the callbacks through which an operation is followed from negotiation to unloading,
 * each receiving the event by const reference. An implementation must define all five, as none has
 * a default body.
 */
#pragma once

#include "engine/session/operations/ZyrpOperationEvent.h"

namespace _zyr::proto {

// Hears the steps of an operation's life on the session's operation table.
class ZyrpOperationEventListener {
public:
    ZyrpOperationEventListener() = default;
    ZyrpOperationEventListener(const ZyrpOperationEventListener&) = delete;
    ZyrpOperationEventListener& operator=(const ZyrpOperationEventListener&) = delete;
    // Virtual, so that an implementation can be deleted through this type.
    virtual ~ZyrpOperationEventListener() = default;

    virtual void onNegotiating(const ZyrpOperationEvent& event) = 0;
    virtual void onNegotiated(const ZyrpOperationEvent& event) = 0;
    virtual void onNegotiationFailed(const ZyrpOperationEvent& event) = 0;
    virtual void onLoaded(const ZyrpOperationEvent& event) = 0;
    virtual void onUnloaded(const ZyrpOperationEvent& event) = 0;
};

}  // namespace _zyr::proto
