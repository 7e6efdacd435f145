#pragma once

#include <memory>

#include "engine/operations/endpoint/ZyrnListeners.h"

namespace _zyr::driver::transfer::initiator {
class ZyrdiTransferOutputListener;
class ZyrdtiEventListener;
}  // namespace _zyr::driver::transfer::initiator
namespace _zyr::driver::transfer::responder {
class ZyrdrTransferOutputListener;
class ZyrdtrEventListener;
}  // namespace _zyr::driver::transfer::responder

namespace _zyr::node {

class ZyrnTransferInitiatorEventListener;
class ZyrnTransferResponderEventListener;

// The listeners of a transfer: the node event listeners of both sides,
// which the set creates and deletes, both sides' output listeners and the
// operation's framework listeners, which are borrowed and may be null.
class ZyrnTransferListeners : public ZyrnListeners {
public:
    using InitiatorEventListener = driver::transfer::initiator::ZyrdtiEventListener;
    using ResponderEventListener = driver::transfer::responder::ZyrdtrEventListener;
    using InitiatorOutputListener = driver::transfer::initiator::ZyrdiTransferOutputListener;
    using ResponderOutputListener = driver::transfer::responder::ZyrdrTransferOutputListener;

    // A new set owned by the caller. The node event listeners pass events on
    // to the caller's event listener of their side (may be null); with its
    // replace flag set, a caller's listener takes the place of the side's
    // default listener. ignoreSourceDirectoryWithoutRecursion keeps 0xA013
    // from counting as a failed file (a synchronising transfer). Memory
    // running out throws SefoStdException.
    static ZyrnTransferListeners* createInstance(
        bool ignoreSourceDirectoryWithoutRecursion, InitiatorEventListener* initiatorEvents,
        ResponderEventListener* responderEvents, InitiatorOutputListener* initiatorOutput,
        ResponderOutputListener* responderOutput, AuthenticationListener* authentication,
        ConnectionListener* connection, HostnameResolutionListener* hostnameResolution, SessionListener* session,
        MessageListener* message, OperationListener* operation, SocketStatisticsListener* socketStatistics,
        KelvStatisticsListener* kelvStatistics, WebSocketStatisticsListener* webSocketStatistics,
        ZyrnApplicationStatisticsListener* applicationStatistics, bool replaceInitiatorDefault,
        bool replaceResponderDefault);
    ~ZyrnTransferListeners() override;
    ZyrnTransferListeners(const ZyrnTransferListeners&) = delete;
    ZyrnTransferListeners& operator=(const ZyrnTransferListeners&) = delete;

    // The node event listeners, owned by the set.
    ZyrnTransferInitiatorEventListener* getInitiatorEventListener() const { return _initiatorEvents.get(); }
    ZyrnTransferResponderEventListener* getResponderEventListener() const { return _responderEvents.get(); }
    InitiatorOutputListener* getInitiatorOutputListener() const { return _initiatorOutput; }
    ResponderOutputListener* getResponderOutputListener() const { return _responderOutput; }

private:
    ZyrnTransferListeners(const ZyrnListeners& base, InitiatorOutputListener* initiatorOutput,
                          ResponderOutputListener* responderOutput);

    std::unique_ptr<ZyrnTransferInitiatorEventListener> _initiatorEvents;
    std::unique_ptr<ZyrnTransferResponderEventListener> _responderEvents;
    InitiatorOutputListener* _initiatorOutput;
    ResponderOutputListener* _responderOutput;
};

}  // namespace _zyr::node
