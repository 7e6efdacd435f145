#pragma once

#include "engine/protocol/interaction/notices/ZyrpAuthenticationEvent.h"

namespace _zyr::proto::interaction::listener {

// Told when a session's authentication starts, succeeds or fails. The layer never owns a listener.
class ZyrpAuthenticationEventListener {
public:
    virtual ~ZyrpAuthenticationEventListener() = default;

    virtual void onStarted(const ZyrpAuthenticationEvent& event) = 0;
    virtual void onAuthenticated(const ZyrpAuthenticationEvent& event) = 0;
    virtual void onFailed(const ZyrpAuthenticationEvent& event) = 0;

protected:
    ZyrpAuthenticationEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
