// The connected session that an initiator property set asks for.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "engine/operations/endpoint/utility/ZyrnEndPointKelvUtility.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointSocketUtility.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointWebSocketUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/endpoint/ZyrnOwnedHandle.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventDefaultHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/ws/ws_api.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointUtility";

// The ports a server of each transport listens on unless told otherwise.
constexpr uint16_t SOCK_DEFAULT_PORT = 874;
constexpr uint16_t KELV_DEFAULT_PORT = 65520;
constexpr uint16_t WSS_DEFAULT_PORT = 443;
constexpr uint16_t WS_DEFAULT_PORT = 80;

uint16_t defaultPortOf(const std::string& transport, bool secure) {
    if (transport == ZyrnInitiatorProperties::TRANSPORT_KELV_) return KELV_DEFAULT_PORT;
    if (transport == ZyrnInitiatorProperties::TRANSPORT_WS_) return secure ? WSS_DEFAULT_PORT : WS_DEFAULT_PORT;
    return SOCK_DEFAULT_PORT;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A builder's protocol failure becomes the endpoint layer's; the builder
// owns the connection and the session properties from the call on.
template <class Build>
ZyrpSession* built(Build&& build) {
    try {
        return build();
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
}

}  // namespace

ZyrpSession* ZyrnEndPointUtility::createConnect(const std::string& host, uint16_t port, ZyrnInitiatorProperties& p,
                                                ZyrnListeners* listeners, ZyrnHandlers* handlers,
                                                ZyrpSessionProperties* properties,
                                                _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter) {
    // Ours until a builder takes them: a failed connect frees them.
    std::unique_ptr<ZyrpSessionProperties> owned(properties);
    const std::string transport = lowered(p.getTransportProto());
    owned->setKnownHostsName(
        _zyr::security::ZyrsKnownHost::hostnameOf(host, port, defaultPortOf(transport, !p.isWebSocketNoSecure())));
    auto* authentication = listeners ? listeners->getAuthenticationEventListener() : nullptr;
    auto* connection = listeners ? listeners->getConnectionEventListener() : nullptr;
    auto* resolution = listeners ? listeners->getHostnameResolutionEventListener() : nullptr;
    auto* session = listeners ? listeners->getSessionEventListener() : nullptr;
    // The listener set's message and operation listeners are the interaction
    // layer's kinds, which the session does not take: the session hears none.
    _zyr::proto::ZyrpMessageEventListener* message = nullptr;
    _zyr::proto::ZyrpOperationEventListener* operation = nullptr;
    auto* knownHosts = handlers ? handlers->getKnownHostsKeyConfirmationEventHandler() : nullptr;
    auto* proxyAuth = handlers ? handlers->getWebSocketProxyAuthHandler() : nullptr;

    if (transport == ZyrnInitiatorProperties::TRANSPORT_KELV_) {
        ZyrnOwnedHandle<kelv_socket_close> sock(ZyrnEndPointKelvUtility::_connect(
            host, port, p.getTransportTimeout(), p.getKelvPort(), p.getKelvCongControl(), p.getKelvSendingBufferSize(),
            p.getKelvReceivingBufferSize(), p.getKelvMss(), p.isKelvPaceControl(), p.getKelvExtensionBufferSize(),
            p.getKelvTargetThroughput(), resolution, connection));
        owned->setKelvCongestionModeToRequest(
            ZyrnEndPointKelvUtility::_get_congctrl_as_ZYRP_flags(p.getKelvCongControl()));
        ZyrpSession* s = built([&] {
            return ZyrpSession::buildInKelv(sock.release(), owned.release(), intercepter, knownHosts, authentication,
                                            message, operation, connection, resolution, session);
        });
        return s;
    }
    if (transport == ZyrnInitiatorProperties::TRANSPORT_WS_) {
        std::unique_ptr<ZyrpSession::WebSocketProxyDefaultHandler> defaultHandler;
        if (proxyAuth == nullptr) {
            defaultHandler.reset(ZyrpSession::WebSocketProxyDefaultHandler::createInstance());
            proxyAuth = defaultHandler.get();
        }
        ZyrnOwnedHandle<ws_close> sock(ZyrnEndPointWebSocketUtility::_connect(
            host, port, !p.isWebSocketNoSecure(), p.isWebSocketSecureIgnoreCertCNInvalid(),
            p.isWebSocketSecureIgnoreCertDateAndTimeInvalid(), p.isWebSocketSecureIgnoreUnknownCA(),
            p.isWebSocketSecureIgnoreRevocation(), p.getWebSocketSecureOptions(), p.getWebSocketCipherSuites(),
            p.getWebSocketCipherList(), p.getWebSocketCAFilePath(), p.isWebSocketProxyDirect(), p.getWebSocketProxy(),
            p.getWebSocketProxyBypassList(), p.getTransportTimeout(), resolution, connection, proxyAuth));
        ZyrpSession* s = built([&] {
            return ZyrpSession::buildInWebSocket(sock.release(), owned.release(), intercepter, knownHosts,
                                                 authentication, message, operation, connection, resolution, proxyAuth,
                                                 defaultHandler.get(), session);
        });
        defaultHandler.release();  // the session owns it now
        return s;
    }
    if (transport == ZyrnInitiatorProperties::TRANSPORT_SOCK_) {
        ZyrnOwnedHandle<::close> sock(
            ZyrnEndPointSocketUtility::_connect(host, port, p.getTransportTimeout(), p.getTcpCongControl(),
                                                p.getTcpSocketSendBuffer(), resolution, connection));
        ZyrpSession* s = built([&] {
            return ZyrpSession::buildInSocket(sock.release(), owned.release(), intercepter, knownHosts, authentication,
                                              message, operation, connection, resolution, session);
        });
        return s;
    }
    const _zyr::proto::ZyrpException cause(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_CONNECTION_FAILURE);
    throw ZyrnException(CLAZZ, __LINE__, "Unknown transport type was detected at a node.", &cause);
}

}  // namespace _zyr::node
