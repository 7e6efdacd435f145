#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"

namespace _zyr::node {

// The questions a rename or link asks the user: whether an existing target
// may be replaced, besides the connection's. Every handler is borrowed and
// may be null.
class ZyrnRenameLinkHandlers : public ZyrnHandlers {
public:
    using ConfirmationHandler = _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler;

    ZyrnRenameLinkHandlers(ConfirmationHandler* confirmation, KnownHostsHandler* knownHosts,
                           PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr), _confirmation(confirmation) {}

    ConfirmationHandler* getResponderConfirmationEventHandler() const { return _confirmation; }

private:
    ConfirmationHandler* _confirmation;
};

// Who hears of a rename or link: both sides' node-level event listeners
// (owned, around the caller's, which may be null, the default listeners
// always active), the result lines' listener and the connection's
// listeners (borrowed, any may be null).
class ZyrnRenameLinkListeners : public ZyrnListeners {
public:
    using EventListener = _zyr::driver::renamelink::VuriRenameLinkEventListener;
    using OutputListener = _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener;

    ZyrnRenameLinkListeners(_zyr::driver::renamelink::VuriRenameLinkKind kind, EventListener* initiatorEvents,
                            EventListener* responderEvents, OutputListener* output, const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnRenameLinkEventListener>(kind, true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnRenameLinkEventListener>(kind, false, responderEvents, false)),
          _output(output) {}
    ZyrnRenameLinkListeners(const ZyrnRenameLinkListeners&) = delete;
    ZyrnRenameLinkListeners& operator=(const ZyrnRenameLinkListeners&) = delete;

    ZyrnRenameLinkEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnRenameLinkEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnRenameLinkEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnRenameLinkEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
