#pragma once

#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"

namespace _zyr::proto::interaction::listener {

// Told about a session's negotiation and its end. The layer never owns a listener.
class ZyrpSessionEventListener {
public:
    virtual ~ZyrpSessionEventListener() = default;

    virtual void onNegotiating(const ZyrpSessionEvent& event) = 0;
    virtual void onNegotiated(const ZyrpSessionEvent& event) = 0;
    virtual void onNegotiationFailed(const ZyrpSessionEvent& event) = 0;
    virtual void onClosed(const ZyrpSessionEvent& event) = 0;
    virtual void onAborted(const ZyrpSessionEvent& event) = 0;

protected:
    ZyrpSessionEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
