#include "engine/operations/endpoint/utility/ZyrnEndPointWebSocketUtility.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <memory>

#include "engine/operations/endpoint/ZyrnConnectLoop.h"
#include "engine/operations/endpoint/ZyrnConnectionEventSteps.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnOwnedHandle.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyCredentials.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/ws/ws_api.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::node {

using _zyr::proto::interaction::ZyrpConnectionEvent;
using _zyr::proto::interaction::listener::ZyrpConnectionEventListener;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointWebSocketUtility";

const char* orNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

int ZyrnEndPointWebSocketUtility::_connect(
    const std::string& host, uint16_t port, bool secure, bool ignoreCertCNInvalid, bool ignoreCertDateAndTimeInvalid,
    bool ignoreUnknownCA, bool /*ignoreRevocation*/, const std::string& secureOptions, const std::string& cipherSuites,
    const std::string& cipherList, const std::string& caFilePath, bool proxyDirect, const std::string& proxy,
    const std::string& proxyBypassList, uint32_t timeoutSeconds,
    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* /*resolutionListener*/,
    ZyrpConnectionEventListener* connectionListener, ProxyAuthHandler* proxyAuthHandler) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "connect ws_proxy direct=%d %s %s", proxyDirect ? 1 : 0,
                  _proxyForLog(proxy).c_str(), proxyBypassList.c_str());
    // Allow self-signed and allow insecure both follow the unknown-CA switch.
    ws_instance* instance = ws_client_instance_init(
        secure ? 1 : 0, _toSecureOptionsAsLong(secureOptions), ignoreUnknownCA ? 1 : 0, ignoreUnknownCA ? 1 : 0,
        ignoreCertCNInvalid ? 1 : 0, ignoreCertDateAndTimeInvalid ? 1 : 0, orNull(cipherList), orNull(cipherSuites),
        orNull(caFilePath), orNull(proxy), orNull(proxyBypassList), proxyDirect ? 1 : 0, 0);
    if (instance == nullptr)
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "WebSocket instance failed.");
    std::unique_ptr<ws_instance, void (*)(ws_instance*)> held(instance, ws_instance_release);

    ZyrpConnectionEvent event;
    event.setHostname(host);
    event.setPortNumber(port);
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnecting, event);
    int err = 0;
    ZyrnOwnedHandle<ws_close> sock(__connect(instance, host.c_str(), port, timeoutSeconds, proxyAuthHandler, &err));
    if (sock.get() < 0) {
        event.setErrno(err);
        // A failed connection has no cipher to describe: its description
        // carries the transport's words for the failure (a proxy that
        // refused the credentials, a certificate the check refused), so that
        // whoever follows the connect can tell the user why.
        event.setWssCipherDescription(ws_connect_failure());
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnectFailed, event);
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "connect failed.", ws_connect_failure());
    }
    if (connectionListener != nullptr) {
        const std::string name = _zyr::transport::ZyrtWebSocketUtil::_get_ssl_cipher_name(sock.get());
        const std::string description = _zyr::transport::ZyrtWebSocketUtil::_get_ssl_cipher_description(sock.get());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "connect wss_cipher_name %s, wss_cipher_desc %s", name.c_str(),
                      description.c_str());
        event.setWssCipherName(name);
        event.setWssCipherDescription(description);
        connectionListener->onConnected(event);
        connectionListener->onSettingUp(event);
    }
    if (__setup(sock.get(), timeoutSeconds, &err) != 0) {
        event.setErrno(err);
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "socket setup failed.");
    }
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onSetUp, event);
    return sock.release();
}

int ZyrnEndPointWebSocketUtility::__connect(ws_instance* instance, const char* host, uint16_t port,
                                            uint32_t timeoutSeconds, ProxyAuthHandler* proxyAuthHandler, int* err) {
    // The transport makes the connection in one call, within the time-out.
    const auto started = std::chrono::steady_clock::now();
    const int sock =
        ws_connect(instance, host, port, _zyr_node_websock_set_id_pw_callback, proxyAuthHandler, timeoutSeconds);
    if (sock >= 0) return sock;
    *err = errno;
    if (*err == ETIMEDOUT) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A transport on a socket connecting was timed out (elapsed=%lld sec).",
                     static_cast<long long>(elapsed.count()));
    }
    // A failure the transport put in words (a proxy's refusal, a failed
    // handshake) goes up in the exception; errno then says nothing more.
    if (*ws_connect_failure() == '\0') {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Error in connecting on a socket (errno=%d).", *err);
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "connect failed (%s).", ws_connect_failure());
    }
    if (const int signum = pendingStopSignal()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Stop connecting on a socket by a signal (signum=%d).", signum);
        endOnHangUp(signum);
        *err = 0;
    }
    return -1;
}

int ZyrnEndPointWebSocketUtility::__setup(int sock, uint32_t timeoutSeconds, int* err) {
    return _zyr::transport::ZyrtWebSocketUtil::_set_timeout(sock, timeoutSeconds, 3, CONNECT_LABEL, err);
}

long ZyrnEndPointWebSocketUtility::_toSecureOptionsAsLong(const std::string& secureOptions) {
    return static_cast<long>(_zyr::transport::ZyrtWebSocketUtil::_get_openssl_options(secureOptions));
}

std::string ZyrnEndPointWebSocketUtility::_proxyForLog(const std::string& proxy) {
    const size_t scheme = proxy.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = proxy.find('/', start);
    const size_t at = proxy.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < start) return proxy;
    return proxy.substr(0, start) + "***" + proxy.substr(at);
}

}  // namespace _zyr::node

extern "C" int _zyr_node_websock_set_id_pw_callback(char* userBuffer, char* passwordBuffer, const char* proxyName,
                                                    const char* realm, void* context) {
    return _zyr::proto::interaction::answerProxyCredentials(_zyr::node::CLAZZ, userBuffer, passwordBuffer, proxyName,
                                                            realm, context);
}
