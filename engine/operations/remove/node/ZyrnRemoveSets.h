#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"

namespace _zyr::node {

// The questions a remove asks the user: whether an entry may go, besides
// the connection's. Every handler is borrowed and may be null.
class ZyrnRemoveHandlers : public ZyrnHandlers {
public:
    using ConfirmationHandler = _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEventHandler;

    ZyrnRemoveHandlers(ConfirmationHandler* confirmation, KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                       UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr), _confirmation(confirmation) {}

    ConfirmationHandler* getResponderConfirmationEventHandler() const { return _confirmation; }

private:
    ConfirmationHandler* _confirmation;
};

// Who hears of a remove: both sides' node-level event listeners (owned,
// around the caller's, which may be null, the default listeners always
// active), the result lines' listener and the connection's listeners
// (borrowed, any may be null).
class ZyrnRemoveListeners : public ZyrnListeners {
public:
    using EventListener = _zyr::driver::remove::VuriRemoveEventListener;
    using OutputListener = _zyr::driver::remove::responder::ZyrdrRemoveOutputListener;

    ZyrnRemoveListeners(EventListener* initiatorEvents, EventListener* responderEvents, OutputListener* output,
                        const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnRemoveEventListener>(true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnRemoveEventListener>(false, responderEvents, false)),
          _output(output) {}
    ZyrnRemoveListeners(const ZyrnRemoveListeners&) = delete;
    ZyrnRemoveListeners& operator=(const ZyrnRemoveListeners&) = delete;

    ZyrnRemoveEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnRemoveEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnRemoveEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnRemoveEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
