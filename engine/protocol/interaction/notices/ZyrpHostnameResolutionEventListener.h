#pragma once

#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEvent.h"

namespace _zyr::proto::interaction::listener {

// Told before and after a host name is looked up. The layer never owns a listener.
class ZyrpHostnameResolutionEventListener {
public:
    virtual ~ZyrpHostnameResolutionEventListener() = default;

    virtual void onPerforming(const ZyrpHostnameResolutionEvent& event) = 0;
    virtual void onPerformed(const ZyrpHostnameResolutionEvent& event) = 0;

protected:
    ZyrpHostnameResolutionEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
