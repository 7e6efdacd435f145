#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalEventListener.h"

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::_pi::terminal {

namespace {
const char EVENT_LISTENER_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxyTerminalEventListener";
}  // namespace

using zyr::evt::session::ZyrAuthenticationEvent;
using zyr::evt::session::ZyrConnectionEvent;
using zyr::evt::session::ZyrSessionEvent;

// Queues the values of one notification; a value the sender refuses ends it.
class ZyrTerminalProxyTerminalEventListener::Values {
public:
    Values(uint16_t termId, ZyrTerminalProxySender* sender) : _termId(termId), _sender(sender) {}
    void u16(uint16_t value) { _check(ZyrTerminalProxyUtility::sendUint16(value, _termId, 0, _sender)); }
    void u32(uint32_t value) { _check(ZyrTerminalProxyUtility::sendUint32(value, _termId, 0, _sender)); }
    void text(const std::string& value) { _check(ZyrTerminalProxyUtility::sendNTS(value, _termId, 0, _sender)); }

private:
    static void _check(bool queued) {
        if (!queued)
            throw sefo::_rt::SefoException(EVENT_LISTENER_TAG_, __LINE__, "A notification value was not queued.");
    }
    uint16_t _termId;
    ZyrTerminalProxySender* _sender;
};

void ZyrTerminalProxyTerminalEventListener::setup(ZyrTerminalProxyTerminalContext* context,
                                                  ZyrTerminalProxySender* sender) {
    _context = context;
    _sender = sender;
    _termId = context != nullptr ? context->getId() : 0;
}

void ZyrTerminalProxyTerminalEventListener::_notify(uint32_t code, const std::function<void(Values&)>& values) {
    if (_sender == nullptr) return;
    ZyrTerminalProxyDataSequence<ZyrTerminalProxySender> sequence(*_sender);
    try {
        Values queue(_termId, _sender);
        queue.u32(code);
        values(queue);
    } catch (...) {
        ZYRTP_TRACE(EVENT_LISTENER_TAG_, "notification 0x%08x incomplete.", code);
    }
}

void ZyrTerminalProxyTerminalEventListener::hostnameResolving(const ZyrConnectionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "hostname resolving : %s", event.getHostname().c_str());
    _notify(HOSTNAME_RESOLVING, [&](Values& v) { v.text(event.getHostname()); });
}

void ZyrTerminalProxyTerminalEventListener::connectionConnecting(const ZyrConnectionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "conn connecting : %s", event.getHostname().c_str());
    _notify(CONNECTION_CONNECTING, [&](Values& v) { v.text(event.getHostname()); });
}

void ZyrTerminalProxyTerminalEventListener::_notifyConnection(const ZyrConnectionEvent& event) {
    _notify(CONNECTION_CONNECTED, [&](Values& v) {
        v.text(event.getHostname());
        v.u16(event.getPortNumber());
        v.u32(static_cast<uint32_t>(event.getErrno()));
        v.text(event.getWssCipherName());
        v.text(event.getWssCipherDescription());
    });
}

void ZyrTerminalProxyTerminalEventListener::connectionConnected(const ZyrConnectionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "conn connected : %s, %u, %d, %s, %s", event.getHostname().c_str(),
                event.getPortNumber(), event.getErrno(), event.getWssCipherName().c_str(),
                event.getWssCipherDescription().c_str());
    _notifyConnection(event);
}

void ZyrTerminalProxyTerminalEventListener::connectionConnectFailed(const ZyrConnectionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "conn connect failed : %s, %u, %d, %s, %s", event.getHostname().c_str(),
                event.getPortNumber(), event.getErrno(), event.getWssCipherName().c_str(),
                event.getWssCipherDescription().c_str());
    _notifyConnection(event);
}

void ZyrTerminalProxyTerminalEventListener::_notifySession(const ZyrSessionEvent& event) {
    _notify(SESSION_NEGOTIATED, [&](Values& v) {
        v.u16(event.getReason());
        v.text(event.getEncryptionCipher());
        v.text(event.getServerKeyFingerPrint());
        v.text(event.getServerKeyAlgorithm());
    });
}

void ZyrTerminalProxyTerminalEventListener::sessionNegotiated(const ZyrSessionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "sess negotiated : %u, %s, %s, %s", event.getReason(),
                event.getEncryptionCipher().c_str(), event.getServerKeyFingerPrint().c_str(),
                event.getServerKeyAlgorithm().c_str());
    _notifySession(event);
}

void ZyrTerminalProxyTerminalEventListener::sessionNegotiationFailed(const ZyrSessionEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "sess nogotiation failed : %u, %s, %s, %s", event.getReason(),
                event.getEncryptionCipher().c_str(), event.getServerKeyFingerPrint().c_str(),
                event.getServerKeyAlgorithm().c_str());
    _notifySession(event);
}

void ZyrTerminalProxyTerminalEventListener::authenticationStarted(const ZyrAuthenticationEvent&) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "auth started ");
    _notify(AUTHENTICATION_STARTED, [](Values&) {});
}

// The user name goes to the client, never to the log.
void ZyrTerminalProxyTerminalEventListener::_notifyAuthentication(const ZyrAuthenticationEvent& event) {
    _notify(AUTHENTICATION_COMPLETED, [&](Values& v) {
        v.u16(event.getReason());
        v.text(event.getUsername());
    });
}

void ZyrTerminalProxyTerminalEventListener::authenticationCompleted(const ZyrAuthenticationEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "auth completed : %u", event.getReason());
    _notifyAuthentication(event);
}

void ZyrTerminalProxyTerminalEventListener::authenticationFailed(const ZyrAuthenticationEvent& event) {
    ZYRTP_TRACE(EVENT_LISTENER_TAG_, "auth failed : %u", event.getReason());
    _notifyAuthentication(event);
}

}  // namespace _zyr::_pi::terminal
