#include "engine/transfer/node/ZyrnTerminalEndPointListeners.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::node {

ZyrnTerminalEndPointListeners* ZyrnTerminalEndPointListeners::createInstance(
    AuthenticationListener* authentication, ConnectionListener* connection,
    HostnameResolutionListener* hostnameResolution, SessionListener* session, MessageListener* message,
    OperationListener* operation, SocketStatisticsListener* socketStatistics, KelvStatisticsListener* kelvStatistics,
    WebSocketStatisticsListener* webSocketStatistics, ZyrnApplicationStatisticsListener* applicationStatistics) {
    return driver::transfer::allocateOrThrow("_zyr::node::ZyrnTerminalEndPointListeners", __LINE__, [&] {
        return new ZyrnTerminalEndPointListeners(ZyrnListeners(authentication, connection, hostnameResolution, session,
                                                               message, operation, socketStatistics, kelvStatistics,
                                                               webSocketStatistics, applicationStatistics));
    });
}

}  // namespace _zyr::node
