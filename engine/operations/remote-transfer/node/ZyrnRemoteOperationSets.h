#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationEventListener.h"

namespace _zyr::node {

// The questions a remote-initiated transfer asks: only the connection's.
// Every handler is borrowed and may be null; a WebSocket proxy's question
// is never held.
class ZyrnRemoteOperationHandlers : public ZyrnHandlers {
public:
    ZyrnRemoteOperationHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a remote-initiated transfer: both sides' node-level event
// listeners (owned, around the caller's, which may be null, the default
// listeners always active) and the connection's listeners (borrowed, any
// may be null).
class ZyrnRemoteOperationListeners : public ZyrnListeners {
public:
    using EventListener = _zyr::driver::rop::VuriRemoteOperationEventListener;

    ZyrnRemoteOperationListeners(EventListener* initiatorEvents, EventListener* responderEvents,
                                 const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnRemoteOperationEventListener>(true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnRemoteOperationEventListener>(false, responderEvents, false)) {}
    ZyrnRemoteOperationListeners(const ZyrnRemoteOperationListeners&) = delete;
    ZyrnRemoteOperationListeners& operator=(const ZyrnRemoteOperationListeners&) = delete;

    ZyrnRemoteOperationEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnRemoteOperationEventListener* getResponderEventListener() const { return _responderEvents.get(); }

private:
    std::unique_ptr<ZyrnRemoteOperationEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnRemoteOperationEventListener> _responderEvents;
};

}  // namespace _zyr::node
