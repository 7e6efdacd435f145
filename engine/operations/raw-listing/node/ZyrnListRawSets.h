#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/raw-listing/node/ZyrnListRawEventListener.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawOutputListener.h"

namespace _zyr::node {

// The questions a raw listing asks: only the connection's. Every handler
// is borrowed and may be null; a WebSocket proxy's question is never held.
class ZyrnListRawHandlers : public ZyrnHandlers, public ZyrnConnectionHandlerSetFactory<ZyrnListRawHandlers> {
public:
    ZyrnListRawHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a raw listing: both sides' node-level event listeners
// (owned, around the caller's, which may be null, the default listeners
// always active), the listing's output (borrowed; null for standard
// output) and the connection's listeners (borrowed, any may be null).
class ZyrnListRawListeners
    : public ZyrnListeners,
      public ZyrnListenerSetFactory<ZyrnListRawListeners, _zyr::driver::listraw::initiator::ZyrdiListRawEventListener,
                                    _zyr::driver::listraw::responder::ZyrdrListRawEventListener,
                                    _zyr::driver::listraw::responder::ZyrdrListRawOutputListener> {
public:
    using InitiatorListener = _zyr::driver::listraw::initiator::ZyrdiListRawEventListener;
    using ResponderListener = _zyr::driver::listraw::responder::ZyrdrListRawEventListener;
    using OutputListener = _zyr::driver::listraw::responder::ZyrdrListRawOutputListener;

    ZyrnListRawListeners(InitiatorListener* initiatorEvents, ResponderListener* responderEvents, OutputListener* output,
                         const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(ZyrnListRawInitiatorEventListener::createInstance(initiatorEvents, false)),
          _responderEvents(ZyrnListRawResponderEventListener::createInstance(responderEvents, false)),
          _output(output) {}
    ZyrnListRawListeners(const ZyrnListRawListeners&) = delete;
    ZyrnListRawListeners& operator=(const ZyrnListRawListeners&) = delete;

    ZyrnListRawInitiatorEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnListRawResponderEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnListRawInitiatorEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnListRawResponderEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
