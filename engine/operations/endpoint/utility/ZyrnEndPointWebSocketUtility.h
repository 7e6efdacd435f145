#pragma once

#include <cstdint>
#include <string>

struct ws_instance;

namespace _zyr::proto::interaction::listener {
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
}  // namespace _zyr::proto::interaction::listener

namespace _zyr::proto::interaction::handler {
class ZyrpWebSocketProxyAuthenticationEventHandler;
}

namespace _zyr::node {

// Opens the WebSocket connection of a session, with TLS when secure, and
// through an HTTP proxy when one is configured; the transport resolves the
// name itself. Proxy credentials are asked of the handler when the proxy
// demands them and never logged. Failures throw ZyrnException whose cause
// carries the connection-failure reason.
class ZyrnEndPointWebSocketUtility {
public:
    using ProxyAuthHandler = _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler;

    virtual ~ZyrnEndPointWebSocketUtility() = default;

    // A connected WebSocket handle with its time-outs set, owned by the
    // caller. The revocation setting has no transport switch and is not used.
    static int _connect(const std::string& host, uint16_t port, bool secure, bool ignoreCertCNInvalid,
                        bool ignoreCertDateAndTimeInvalid, bool ignoreUnknownCA, bool ignoreRevocation,
                        const std::string& secureOptions, const std::string& cipherSuites,
                        const std::string& cipherList, const std::string& caFilePath, bool proxyDirect,
                        const std::string& proxy, const std::string& proxyBypassList, uint32_t timeoutSeconds,
                        _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* resolutionListener,
                        _zyr::proto::interaction::listener::ZyrpConnectionEventListener* connectionListener,
                        ProxyAuthHandler* proxyAuthHandler);
    // The handle, or -1 with *err (0 when a stop signal is pending).
    static int __connect(ws_instance* instance, const char* host, uint16_t port, uint32_t timeoutSeconds,
                         ProxyAuthHandler* proxyAuthHandler, int* err);
    // The send and receive time-outs: 0, or -1 with *err.
    static int __setup(int sock, uint32_t timeoutSeconds, int* err);
    static long _toSecureOptionsAsLong(const std::string& secureOptions);
    // The proxy text for a log line: credentials in it are masked.
    static std::string _proxyForLog(const std::string& proxy);
};

}  // namespace _zyr::node

extern "C" {
// Fills the 256-byte user and password buffers with the credentials the
// handler in context answers for the proxy's name and realm: 0, or -1 when
// there is no handler or answer, an answer does not fit or the handler
// fails. Nothing is thrown and no credential is logged.
int _zyr_node_websock_set_id_pw_callback(char* userBuffer, char* passwordBuffer, const char* proxyName,
                                         const char* realm, void* context);
}
