#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/chattr/interaction/ZyrdrChangeAttributeOutput.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeEventListener.h"

namespace _zyr::node {

// The questions a change-attributes asks: only the connection's. Every
// handler is borrowed and may be null; a WebSocket proxy's question is
// never held.
class ZyrnChangeAttributeHandlers : public ZyrnHandlers {
public:
    ZyrnChangeAttributeHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a change-attributes: both sides' node-level event listeners
// (owned, around the caller's, which may be null, the default listeners
// always active), the result lines' listener and the connection's
// listeners (borrowed, any may be null).
class ZyrnChangeAttributeListeners : public ZyrnListeners {
public:
    using EventListener = _zyr::driver::chattr::VuriChangeAttributeEventListener;
    using OutputListener = _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputListener;

    ZyrnChangeAttributeListeners(EventListener* initiatorEvents, EventListener* responderEvents, OutputListener* output,
                                 const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnChangeAttributeEventListener>(true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnChangeAttributeEventListener>(false, responderEvents, false)),
          _output(output) {}
    ZyrnChangeAttributeListeners(const ZyrnChangeAttributeListeners&) = delete;
    ZyrnChangeAttributeListeners& operator=(const ZyrnChangeAttributeListeners&) = delete;

    ZyrnChangeAttributeEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnChangeAttributeEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnChangeAttributeEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnChangeAttributeEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
