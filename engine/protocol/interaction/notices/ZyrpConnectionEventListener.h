#pragma once

#include "engine/protocol/interaction/notices/ZyrpConnectionEvent.h"

namespace _zyr::proto::interaction::listener {

// Told about each step of opening and closing a connection. The layer never owns a listener.
class ZyrpConnectionEventListener {
public:
    virtual ~ZyrpConnectionEventListener() = default;

    virtual void onCreating(const ZyrpConnectionEvent& event) = 0;
    virtual void onCreated(const ZyrpConnectionEvent& event) = 0;
    virtual void onSettingUp(const ZyrpConnectionEvent& event) = 0;
    virtual void onSetUp(const ZyrpConnectionEvent& event) = 0;
    virtual void onConnecting(const ZyrpConnectionEvent& event) = 0;
    virtual void onConnected(const ZyrpConnectionEvent& event) = 0;
    virtual void onConnectFailed(const ZyrpConnectionEvent& event) = 0;
    virtual void onClosed(const ZyrpConnectionEvent& event) = 0;
    virtual void onAborted(const ZyrpConnectionEvent& event) = 0;
    virtual void onInputShutdown(const ZyrpConnectionEvent& event) = 0;
    virtual void onOutputShutdown(const ZyrpConnectionEvent& event) = 0;

protected:
    ZyrpConnectionEventListener() = default;
};

}  // namespace _zyr::proto::interaction::listener
