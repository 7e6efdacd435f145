#pragma once

#include "engine/operations/endpoint/ZyrnListeners.h"

namespace _zyr::node {

// The listeners of a terminal's session: its authentication, connection,
// host-name resolution, session, message and operation events, and the
// statistics of its transports and of its application. Each is borrowed
// and may be null.
class ZyrnTerminalEndPointListeners : public ZyrnListeners {
public:
    // A new set owned by the caller. Memory running out throws
    // SefoStdException.
    static ZyrnTerminalEndPointListeners* createInstance(
        AuthenticationListener* authentication, ConnectionListener* connection,
        HostnameResolutionListener* hostnameResolution, SessionListener* session, MessageListener* message,
        OperationListener* operation, SocketStatisticsListener* socketStatistics,
        KelvStatisticsListener* kelvStatistics, WebSocketStatisticsListener* webSocketStatistics,
        ZyrnApplicationStatisticsListener* applicationStatistics);

private:
    explicit ZyrnTerminalEndPointListeners(const ZyrnListeners& listeners) : ZyrnListeners(listeners) {}
};

}  // namespace _zyr::node
