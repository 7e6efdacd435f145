#pragma once

#include <atomic>
#include <memory>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"

namespace zyr::evt::session {
class ZyrAuthenticationEventListener;
class ZyrConnectionEventListener;
class ZyrOperationEventListener;
class ZyrSessionEventListener;
}  // namespace zyr::evt::session
namespace zyr::interaction {
class ZyrSecurityInteractionHandler;
}
namespace zyr::stat {
class ZyrApplicationStatisticsListener;
class ZyrKelvStatisticsListener;
class ZyrTcpStatisticsListener;
class ZyrWsStatisticsListener;
}  // namespace zyr::stat

namespace zyr::_mod {
class ZyrnApplicationStatisticsListenerAPI;
class ZyrpAuthenticationEventListenerAPI;
class ZyrpConnectionEventListenerAPI;
class ZyrpOperationEventListenerAPI;
class ZyrpSecurityHandler;
class ZyrpSessionEventListenerAPI;
}  // namespace zyr::_mod
namespace _zyr::transport {
class ZyrtKelvUtilStatisticsListener;
class ZyrtSocketUtilStatisticsListener;
class ZyrtWebSocketUtilStatisticsListener;
}  // namespace _zyr::transport

namespace zyr::_spi {

// The adapters of a service object around the public session listeners and
// the security handler, which it owns and hands to the framework as borrowed
// pointers. Setting a listener replaces its adapter; a null listener leaves
// none. The service object refuses changes once its endpoint is built, since
// the endpoint keeps the adapters it was given.
class ZyrSessionAdapters {
public:
    // aborted is the owner's abort flag, which ends the security questions;
    // hasPassphrase whether the settings hold one (an answered question
    // gives one too).
    ZyrSessionAdapters(bool hasPassphrase, const std::atomic<bool>* aborted);
    ~ZyrSessionAdapters();
    ZyrSessionAdapters(const ZyrSessionAdapters&) = delete;
    ZyrSessionAdapters& operator=(const ZyrSessionAdapters&) = delete;

    void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler);
    void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener);
    void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener);
    void setSessionEventListener(evt::session::ZyrSessionEventListener* listener);
    void setOperationEventListener(evt::session::ZyrOperationEventListener* listener);
    void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener);
    void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener);
    void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener);
    void setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener);

    // The framework's listener set of a session from the adapters.
    _zyr::node::ZyrnListeners listeners() const;
    // The security questions, all null without a security handler; the
    // proxy's credentials are not among them (see proxyCredentialsHandler).
    _zyr::node::ZyrnHandlers handlers() const;
    // The proxy's credentials asked of the security handler, for a terminal
    // (null without a security handler).
    _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler* proxyCredentialsHandler() const;

private:
    std::atomic<bool> _hasPassphrase;
    const std::atomic<bool>* _aborted;
    std::unique_ptr<_mod::ZyrpSecurityHandler> _security;
    std::unique_ptr<_mod::ZyrpAuthenticationEventListenerAPI> _authentication;
    std::unique_ptr<_mod::ZyrpConnectionEventListenerAPI> _connection;
    std::unique_ptr<_mod::ZyrpSessionEventListenerAPI> _session;
    std::unique_ptr<_mod::ZyrpOperationEventListenerAPI> _operation;
    std::unique_ptr<_mod::ZyrnApplicationStatisticsListenerAPI> _applicationStatistics;
    std::unique_ptr<_zyr::transport::ZyrtSocketUtilStatisticsListener> _tcpStatistics;
    std::unique_ptr<_zyr::transport::ZyrtKelvUtilStatisticsListener> _kelvStatistics;
    std::unique_ptr<_zyr::transport::ZyrtWebSocketUtilStatisticsListener> _wsStatistics;
};

}  // namespace zyr::_spi
