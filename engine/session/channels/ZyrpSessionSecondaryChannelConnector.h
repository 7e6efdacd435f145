#pragma once

#include <cstdint>
#include <string>

namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
}

namespace _zyr::proto {

class ZyrpSessionProperties;
class ZyrpSessionSecondaryChannelCluster;

// Opens the connection of a requesting-side secondary channel with the
// session's connection settings: Kelv when the service offers it, else
// WebSocket (over TLS when WSS is offered, plain when only WS is), else TCP. Each
// attempt is bounded by the session's connection time-out. Failures are
// ZyrpException with reason 0xB002 (connection failure).
class ZyrpSessionSecondaryChannelConnector {
public:
    // A new endpoint owned by the caller.
    static _zyr::transport::ZyrtTxCtrlEndPoint* connect(const ZyrpSessionProperties& properties,
                                                        const ZyrpSessionSecondaryChannelCluster& cluster,
                                                        const std::string& host, uint16_t port, bool tcp, bool kelv,
                                                        uint16_t kelvPort, bool wss, bool ws);

private:
    static _zyr::transport::ZyrtTxCtrlEndPoint* _connectTcp(const ZyrpSessionProperties& properties,
                                                            const std::string& host, uint16_t port);
    static _zyr::transport::ZyrtTxCtrlEndPoint* _connectKelv(const ZyrpSessionProperties& properties,
                                                             const std::string& host, uint16_t port, uint16_t kelvPort);
    // A proxy's question for credentials goes to the cluster's
    // proxy-authentication handler.
    static _zyr::transport::ZyrtTxCtrlEndPoint* _connectWebSocket(const ZyrpSessionProperties& properties,
                                                                  const ZyrpSessionSecondaryChannelCluster& cluster,
                                                                  const std::string& host, uint16_t port, bool secure);
};

}  // namespace _zyr::proto
