#pragma once

#include <memory>

#include "engine/operations/ZyrnHandlers.h"
#include "engine/operations/ZyrnListeners.h"

namespace _zyr::node {

// The questions a file operation asks the user: its own confirmation,
// besides the connection's. Every handler is borrowed and may be null.
template <class Confirmation>
class ZyrnFileOperationHandlers : public ZyrnHandlers {
public:
    using ConfirmationHandler = Confirmation;

    ZyrnFileOperationHandlers(ConfirmationHandler* confirmation, KnownHostsHandler* knownHosts,
                              PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr), _confirmation(confirmation) {}

    ConfirmationHandler* getResponderConfirmationEventHandler() const { return _confirmation; }

private:
    ConfirmationHandler* _confirmation;
};

// Who hears of a file operation: both sides' node-level event listeners
// (owned, each around the caller's, the default listeners always active),
// the result lines' listener and the connection's listeners (borrowed, any
// may be null).
template <class Events, class Output>
class ZyrnFileOperationListeners : public ZyrnListeners {
public:
    using OutputListener = Output;

    ZyrnFileOperationListeners(std::unique_ptr<Events> initiatorEvents, std::unique_ptr<Events> responderEvents,
                               OutputListener* output, const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::move(initiatorEvents)),
          _responderEvents(std::move(responderEvents)),
          _output(output) {}
    ZyrnFileOperationListeners(const ZyrnFileOperationListeners&) = delete;
    ZyrnFileOperationListeners& operator=(const ZyrnFileOperationListeners&) = delete;

    Events* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    Events* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<Events> _initiatorEvents;
    std::unique_ptr<Events> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
