#pragma once

#include "engine/protocol/interaction/notices/ZyrpMessageEvent.h"

namespace _zyr::proto::interaction::listener {

// Told about each protocol message a session handles. The layer never owns a listener.
class ZyrpMessageEventListener {
public:
    virtual ~ZyrpMessageEventListener() = default;

    virtual void onNextMessage(const ZyrpMessageEvent& event) = 0;
    virtual void onSent(const ZyrpMessageEvent& event) = 0;
    virtual void onSendingFailed(const ZyrpMessageEvent& event) = 0;
    virtual void onReceived(const ZyrpMessageEvent& event) = 0;
    virtual void onNotified(const ZyrpMessageEvent& event) = 0;

protected:
    ZyrpMessageEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
