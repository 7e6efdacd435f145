#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectoryEventListener.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryOutput.h"

namespace _zyr::node {

// The questions a working-directory printing asks: only the connection's.
// Every handler is borrowed and may be null; a WebSocket proxy's question
// is never held.
class ZyrnPrintWorkingDirectoryHandlers : public ZyrnHandlers,
                                          public ZyrnConnectionHandlerSetFactory<ZyrnPrintWorkingDirectoryHandlers> {
public:
    ZyrnPrintWorkingDirectoryHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                      UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a working-directory printing: both sides' node-level event
// listeners (owned, around the caller's, which may be null, the default
// listeners always active), the directory's output listener and the
// connection's listeners (borrowed, any may be null).
class ZyrnPrintWorkingDirectoryListeners
    : public ZyrnListeners,
      public ZyrnListenerSetFactory<ZyrnPrintWorkingDirectoryListeners,
                                    _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener,
                                    _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener,
                                    _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener> {
public:
    using EventListener = _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener;
    using OutputListener = _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener;

    ZyrnPrintWorkingDirectoryListeners(EventListener* initiatorEvents, EventListener* responderEvents,
                                       OutputListener* output, const ZyrnListeners& connection)
        : ZyrnListeners(connection),
          _initiatorEvents(std::make_unique<ZyrnPrintWorkingDirectoryEventListener>(true, initiatorEvents, false)),
          _responderEvents(std::make_unique<ZyrnPrintWorkingDirectoryEventListener>(false, responderEvents, false)),
          _output(output) {}
    ZyrnPrintWorkingDirectoryListeners(const ZyrnPrintWorkingDirectoryListeners&) = delete;
    ZyrnPrintWorkingDirectoryListeners& operator=(const ZyrnPrintWorkingDirectoryListeners&) = delete;

    ZyrnPrintWorkingDirectoryEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnPrintWorkingDirectoryEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    OutputListener* getResponderOutputListener() const { return _output; }

private:
    std::unique_ptr<ZyrnPrintWorkingDirectoryEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnPrintWorkingDirectoryEventListener> _responderEvents;
    OutputListener* _output;
};

}  // namespace _zyr::node
