#pragma once

#include "engine/session/events/ZyrpMessageEvent.h"

namespace _zyr::proto {

// Hears every message the session hands out, sends, fails to send, receives
// and delivers.
class ZyrpMessageEventListener {
public:
    ZyrpMessageEventListener() = default;
    ZyrpMessageEventListener(const ZyrpMessageEventListener&) = delete;
    ZyrpMessageEventListener& operator=(const ZyrpMessageEventListener&) = delete;
    virtual ~ZyrpMessageEventListener() = default;

    virtual void onNextMessage(const ZyrpMessageEvent& event) = 0;
    virtual void onSent(const ZyrpMessageEvent& event) = 0;
    virtual void onSendingFailed(const ZyrpMessageEvent& event) = 0;
    virtual void onReceived(const ZyrpMessageEvent& event) = 0;
    virtual void onNotified(const ZyrpMessageEvent& event) = 0;
};

}  // namespace _zyr::proto
