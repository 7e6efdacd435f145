#pragma once
// A terminal's connection, negotiation and authentication events, forwarded
// to the client as terminal-level data notifications: a signal code (top
// byte 0x03 connection and session, 0x13 authentication) and the event's
// values. The other events are not forwarded. No exception leaves an event.
#include <cstdint>
#include <functional>

#include "engine/tools-api/evt/session/ZyrAuthenticationEventListener.h"
#include "engine/tools-api/evt/session/ZyrConnectionEventListener.h"
#include "engine/tools-api/evt/session/ZyrOperationEventListener.h"
#include "engine/tools-api/evt/session/ZyrSessionEventListener.h"
#include "zyrtpipc/notifications.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;
class ZyrTerminalProxyTerminalContext;

class ZyrTerminalProxyTerminalEventListener : public zyr::evt::session::ZyrConnectionEventListener,
                                              public zyr::evt::session::ZyrSessionEventListener,
                                              public zyr::evt::session::ZyrAuthenticationEventListener,
                                              public zyr::evt::session::ZyrOperationEventListener {
public:
    static constexpr uint32_t HOSTNAME_RESOLVING = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_HOSTNAME_RESOLVING);
    static constexpr uint32_t CONNECTION_CONNECTING = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_CONNECTION_CONNECTING);
    static constexpr uint32_t CONNECTION_CONNECTED = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED);
    static constexpr uint32_t SESSION_NEGOTIATED = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED);
    static constexpr uint32_t AUTHENTICATION_STARTED = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_AUTHENTICATION_STARTED);
    static constexpr uint32_t AUTHENTICATION_COMPLETED =
        ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_AUTHENTICATION_COMPLETED);

    void setup(ZyrTerminalProxyTerminalContext* context, ZyrTerminalProxySender* sender);
    void teardown() {}

    void hostnameResolving(const zyr::evt::session::ZyrConnectionEvent& event) override;
    void connectionConnecting(const zyr::evt::session::ZyrConnectionEvent& event) override;
    void connectionConnected(const zyr::evt::session::ZyrConnectionEvent& event) override;
    void connectionConnectFailed(const zyr::evt::session::ZyrConnectionEvent& event) override;
    void sessionNegotiated(const zyr::evt::session::ZyrSessionEvent& event) override;
    void sessionNegotiationFailed(const zyr::evt::session::ZyrSessionEvent& event) override;
    void authenticationStarted(const zyr::evt::session::ZyrAuthenticationEvent& event) override;
    void authenticationCompleted(const zyr::evt::session::ZyrAuthenticationEvent& event) override;
    void authenticationFailed(const zyr::evt::session::ZyrAuthenticationEvent& event) override;

private:
    class Values;
    // One notification: the code, then what values queues, inside the
    // terminal's data sequence.
    void _notify(uint32_t code, const std::function<void(Values&)>& values);
    void _notifyConnection(const zyr::evt::session::ZyrConnectionEvent& event);
    void _notifySession(const zyr::evt::session::ZyrSessionEvent& event);
    void _notifyAuthentication(const zyr::evt::session::ZyrAuthenticationEvent& event);

    uint16_t _termId = 0;
    ZyrTerminalProxyTerminalContext* _context = nullptr;
    ZyrTerminalProxySender* _sender = nullptr;
};

}  // namespace _zyr::_pi::terminal
