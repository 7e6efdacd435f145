/*
 * Assembles a transfer's listener set in two stages: first the object with its borrowed listeners,
 * then the two node event listeners it owns. Until both stages are done the set is incomplete, so
 * createInstance keeps it in a local unique_ptr and gives it out only at the end.
 */
#include "engine/transfer/node/ZyrnTransferListeners.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"

namespace _zyr::node {

// Copies the framework listener pointers out of base and leaves both owned event listeners null;
// createInstance fills them.
ZyrnTransferListeners::ZyrnTransferListeners(const ZyrnListeners& base, InitiatorOutputListener* initiatorOutput,
                                             ResponderOutputListener* responderOutput)
    : ZyrnListeners(base), _initiatorOutput(initiatorOutput), _responderOutput(responderOutput) {}

// Defaulted here rather than in the header because unique_ptr needs the complete event listener
// types to delete them, and the header only forward-declares those.
ZyrnTransferListeners::~ZyrnTransferListeners() = default;

ZyrnTransferListeners* ZyrnTransferListeners::createInstance(
    bool ignoreSourceDirectoryWithoutRecursion, InitiatorEventListener* initiatorEvents,
    ResponderEventListener* responderEvents, InitiatorOutputListener* initiatorOutput,
    ResponderOutputListener* responderOutput, AuthenticationListener* authentication, ConnectionListener* connection,
    HostnameResolutionListener* hostnameResolution, SessionListener* session, MessageListener* message,
    OperationListener* operation, SocketStatisticsListener* socketStatistics, KelvStatisticsListener* kelvStatistics,
    WebSocketStatisticsListener* webSocketStatistics, ZyrnApplicationStatisticsListener* applicationStatistics,
    bool replaceInitiatorDefault, bool replaceResponderDefault) {
    std::unique_ptr<ZyrnTransferListeners> set(
        driver::transfer::allocateOrThrow("_zyr::node::ZyrnTransferListeners", __LINE__, [&] {
            // A temporary that bundles the ten framework listeners; it may go once the constructor
            // has copied it.
            const ZyrnListeners base(authentication, connection, hostnameResolution, session, message, operation,
                                     socketStatistics, kelvStatistics, webSocketStatistics, applicationStatistics);
            return new ZyrnTransferListeners(base, initiatorOutput, responderOutput);
        }));
    // If this or the next creation throws, the local unique_ptr deletes the set along with any
    // event listener already stored in it.
    set->_initiatorEvents.reset(ZyrnTransferInitiatorEventListener::createInstance(
        ignoreSourceDirectoryWithoutRecursion, initiatorEvents, replaceInitiatorDefault));
    set->_responderEvents.reset(ZyrnTransferResponderEventListener::createInstance(
        ignoreSourceDirectoryWithoutRecursion, responderEvents, replaceResponderDefault));
    // Ownership passes to the caller as a raw pointer; nothing after this point can throw.
    return set.release();
}

}  // namespace _zyr::node
