#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"

namespace _zyr::node {

// The questions a make-directory asks: only the connection's. Every
// handler is borrowed and may be null; a WebSocket proxy's question is
// never held.
class ZyrnMakeDirectoryHandlers : public ZyrnHandlers {
public:
    ZyrnMakeDirectoryHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase, UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a make-directory: both sides' node-level event listeners
// (owned, around the caller's, which may be null, the default listeners
// always active), the result lines' listener and the connection's
// listeners (borrowed, any may be null).
class ZyrnMakeDirectoryListeners : public ZyrnListeners {
public:
    using EventListener = _zyr::driver::mkd::VuriMakeDirectoryEventListener;
    using OutputListener = _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener;

    ZyrnMakeDirectoryListeners(EventListener* initiatorEvents, EventListener* responderEvents, OutputListener* output,
                               const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnMakeDirectoryEventListener>(true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnMakeDirectoryEventListener>(false, responderEvents, false)),
          _output(output) {}
    ZyrnMakeDirectoryListeners(const ZyrnMakeDirectoryListeners&) = delete;
    ZyrnMakeDirectoryListeners& operator=(const ZyrnMakeDirectoryListeners&) = delete;

    ZyrnMakeDirectoryEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnMakeDirectoryEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnMakeDirectoryEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnMakeDirectoryEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
