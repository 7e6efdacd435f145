/*
 * Sets up the initiating end point of a remove. build passes _connect a factory that makes the
 * operation handler and the negotiation intercepter for the session, and the constructor hands its
 * parts on to ZyrnFileOperationEndPoint, with default event listeners when the caller gave none.
 */
#include "engine/operations/remove/node/ZyrnEndPointRemove.h"

#include <utility>

#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"

namespace _zyr::node {

using RemoveIntercepter = _zyr::driver::remove::session::VuriRemoveSessionNegotiationIntercepter;

namespace {
// Null when the caller brought listeners; otherwise a default one for the side that initiator
// names, handed over to the end point's base.
std::unique_ptr<ZyrnRemoveEventListener> ownEvents(ZyrnRemoveListeners* listeners, bool initiator) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnRemoveEventListener>(initiator, nullptr, false);
}
}  // namespace

ZyrnEndPointRemove::ZyrnEndPointRemove(ZyrpSession* session, Intercepter* intercepter,
                                       std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                       bool acceptingSide, bool inSession, ZyrnRemoveListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

std::unique_ptr<ZyrnEndPointRemove> ZyrnEndPointRemove::build(const ZyrnInitiatorRemoveProperties& properties,
                                                              ZyrnRemoveListeners* listeners,
                                                              ZyrnRemoveHandlers* handlers) {
    // Both may be null, as handlers and listeners are optional. The factory captures the bare
    // pointers, so the objects behind them must outlive their use.
    auto* confirmation = handlers != nullptr ? handlers->getResponderConfirmationEventHandler() : nullptr;
    auto* output = listeners != nullptr ? listeners->getResponderOutputListener() : nullptr;
    return _connect(_zyr::driver::remove::VuriRemoveWire::TYPE_, properties, listeners, handlers,
                    [confirmation, output](_zyr::proto::ZyrpSessionProperties* sessionProperties,
                                           const ZyrnInitiatorRemoveProperties& options,
                                           ZyrnListeners::AuthenticationListener* authentication) {
                        auto handler = std::make_unique<OperationHandler>(0, sessionProperties, nullptr, nullptr,
                                                                          options, confirmation, output);
                        // Made after the handler because it takes the handler's address, which
                        // stays the same when the unique_ptr is moved into the pair.
                        auto intercepter = std::make_unique<RemoveIntercepter>(sessionProperties, handler.get(),
                                                                               options, authentication);
                        return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(
                            std::move(handler), std::move(intercepter));
                    });
}

}  // namespace _zyr::node
