#include "engine/session/channels/ZyrpSessionSecondaryChannelConnector.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEventListener.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyCredentials.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtSocketConnector.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/ws/ws_api.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

namespace {

const char* const CLAZZ = "_zyr::proto::ZyrpSessionSecondaryChannelConnector";
const std::string LABEL = "for creating connection";

[[noreturn]] void fail(const char* text, int error, int32_t line) {
    throw ZyrpException(CLAZZ, line, std::string(text) + " (errno=" + std::to_string(error) + ").",
                        ZyrpReasonCodes::REASON_CONNECTION_FAILURE);
}

int askProxyCredentials(char* user, char* password, const char* proxy, const char* realm, void* context) {
    return interaction::answerProxyCredentials(CLAZZ, user, password, proxy, realm, context);
}

const char* orNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

struct AddressList {
    addrinfo* list = nullptr;
    ~AddressList() {
        if (list != nullptr) ::freeaddrinfo(list);
    }
    int resolve(const std::string& host, uint16_t port, int type) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = type;
        return ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    }
};

}  // namespace

_zyr::transport::ZyrtTxCtrlEndPoint* ZyrpSessionSecondaryChannelConnector::connect(
    const ZyrpSessionProperties& properties, const ZyrpSessionSecondaryChannelCluster& cluster, const std::string& host,
    uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws) {
    interaction::listener::ZyrpConnectionEventListener* listener = cluster.getConnectionEventListener();
    interaction::ZyrpConnectionEvent event;
    event.setHostname(host);
    event.setPortNumber(port);
    if (listener != nullptr) listener->onConnecting(event);
    _zyr::transport::ZyrtTxCtrlEndPoint* tep;
    try {
        if (kelv) {
            tep = _connectKelv(properties, host, port, kelvPort);
        } else if (wss || ws) {
            // A service that offers both kinds is reached over TLS.
            tep = _connectWebSocket(properties, cluster, host, port, wss);
        } else if (tcp) {
            tep = _connectTcp(properties, host, port);
        } else {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
    } catch (...) {
        // Not a scope guard: the listener hears of the failure here and may
        // throw, which a destructor while unwinding must not.
        event.setErrno(errno);
        if (listener != nullptr) listener->onConnectFailed(event);
        throw;
    }
    if (listener != nullptr) listener->onConnected(event);
    return tep;
}

_zyr::transport::ZyrtTxCtrlEndPoint* ZyrpSessionSecondaryChannelConnector::_connectTcp(
    const ZyrpSessionProperties& properties, const std::string& host, uint16_t port) {
    const uint32_t timeout = properties.getConnectionTimeout();
    const int sock = _zyr::transport::ZyrtSocketConnector::connect(
        host, port, _zyr::transport::ZyrtSocketConnector::deadlineIn(timeout));
    if (sock == -1) fail("connect failed.", errno, __LINE__);
    _zyr::transport::ZyrtSocketUtil::_set_congestion_control(sock, properties.getTcpCongestionControl(), LABEL);
    int error = 0;
    if ((properties.getTcpSocketSendBuffer() != 0 &&
         _zyr::transport::ZyrtSocketUtil::_set_sndbuf(sock, static_cast<long long>(properties.getTcpSocketSendBuffer()),
                                                      LABEL) != 0) ||
        _zyr::transport::ZyrtSocketUtil::_set_timeout(sock, timeout, 3, LABEL, &error) != 0) {
        error = errno;
        ::close(sock);
        fail("socket setup failed.", error, __LINE__);
    }
    return _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sock);
}

_zyr::transport::ZyrtTxCtrlEndPoint* ZyrpSessionSecondaryChannelConnector::_connectKelv(
    const ZyrpSessionProperties& properties, const std::string& host, uint16_t port, uint16_t kelvPort) {
    AddressList udp, logical;
    if (udp.resolve(host, kelvPort, SOCK_DGRAM) != 0 || udp.list == nullptr) {
        fail("getaddrinfo to retrieve address failed.", errno, __LINE__);
    }
    if (logical.resolve(host, port, SOCK_DGRAM) != 0 || logical.list == nullptr) {
        fail("getaddrinfo to retrieve logical address failed.", errno, __LINE__);
    }
    kelv_instance* instance =
        kelv_client_instance_init2(udp.list->ai_addr, 1, properties.getConnectionKelvExtensionBufferSize());
    if (instance == nullptr) fail("Kelv instance failed.", errno, __LINE__);
    const int sock = kelv_new_socket(instance);
    if (sock < 0) fail("Kelv session failed.", errno, __LINE__);
    using Kelv = _zyr::transport::ZyrtKelvUtil;
    const uint32_t timeout = properties.getConnectionTimeout();
    const int64_t throughput = properties.getConnectionKelvTargetThroughput();
    int error = 0;
    const bool setUp =
        (throughput < 0 ||
         Kelv::_set_target_throughput(sock, static_cast<unsigned long long>(throughput), LABEL) == 0) &&
        Kelv::_set_timeout(sock, timeout, 3, LABEL, &error) == 0 &&
        Kelv::_set_congctrl(sock, properties.getConnectionKelvCongControl(), LABEL, &error) == 0 &&
        Kelv::_set_sndbuf(sock, static_cast<long long>(properties.getConnectionKelvSendingBufferSize()), LABEL,
                          &error) == 0 &&
        Kelv::_set_rcvbuf(sock, static_cast<long long>(properties.getConnectionKelvReceivingBufferSize()), LABEL,
                          &error) == 0 &&
        Kelv::_set_mss(sock, static_cast<int>(properties.getConnectionKelvMss()), LABEL, &error) == 0 &&
        Kelv::_set_pace_ctrl(sock, properties.isConnectionKelvPaceControl(), LABEL, &error) == 0;
    if (!setUp) {
        kelv_socket_close(sock);
        fail("socket setup failed.", error, __LINE__);
    }
    // A blocking connect that the handle's send time-out ends.
    if (kelv_posix_connect(sock, logical.list->ai_addr, logical.list->ai_addrlen) != 0) {
        error = errno;
        kelv_socket_close(sock);
        fail("connect failed.", error, __LINE__);
    }
    return _zyr::transport::ZyrtTxCtrlEndPoint::createWithKelv(sock, throughput);
}

_zyr::transport::ZyrtTxCtrlEndPoint* ZyrpSessionSecondaryChannelConnector::_connectWebSocket(
    const ZyrpSessionProperties& properties, const ZyrpSessionSecondaryChannelCluster& cluster, const std::string& host,
    uint16_t port, bool secure) {
    const bool ignoreUnknownCA = properties.isWebSocketSecureIgnoreUnknownCA();
    ws_instance* instance = ws_client_instance_init(
        secure ? 1 : 0,
        static_cast<long>(
            _zyr::transport::ZyrtWebSocketUtil::_get_openssl_options(properties.getWebSocketSecureOptions())),
        ignoreUnknownCA ? 1 : 0, ignoreUnknownCA ? 1 : 0, properties.isWebSocketSecureIgnoreCertCNInvalid() ? 1 : 0,
        properties.isWebSocketSecureIgnoreCertDateAndTimeInvalid() ? 1 : 0, orNull(properties.getWebSocketCipherList()),
        orNull(properties.getWebSocketCipherSuites()), orNull(properties.getWebSocketCAFilePath()),
        orNull(properties.getWebSocketProxy()), orNull(properties.getWebSocketProxyBypassList()),
        properties.getWebSocketProxyDirect() ? 1 : 0, 0);
    if (instance == nullptr) fail("WebSocket instance failed.", errno, __LINE__);
    // A proxy that asks for credentials is answered as for the primary
    // connection, by the session's proxy-authentication handler.
    const int sock =
        ws_connect(instance, host.c_str(), port, askProxyCredentials,
                   cluster.getWebSocketProxyAuthenticationEventHandler(), properties.getConnectionTimeout());
    const int error = errno;
    ws_instance_release(instance);
    if (sock < 0) fail("connect failed.", error, __LINE__);
    int setError = 0;
    if (_zyr::transport::ZyrtWebSocketUtil::_set_timeout(sock, properties.getConnectionTimeout(), 3, LABEL,
                                                         &setError) != 0) {
        ws_close(sock);
        fail("socket setup failed.", setError, __LINE__);
    }
    return _zyr::transport::ZyrtTxCtrlEndPoint::createWithWebSocket(sock, secure);
}

}  // namespace _zyr::proto
