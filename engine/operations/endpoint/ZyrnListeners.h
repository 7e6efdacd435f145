#pragma once

#include <memory>

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"

namespace _zyr::proto::interaction::listener {
class ZyrpAuthenticationEventListener;
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
class ZyrpSessionEventListener;
class ZyrpMessageEventListener;
class ZyrpOperationEventListener;
}  // namespace _zyr::proto::interaction::listener
namespace _zyr::transport {
class ZyrtSocketUtilStatisticsListener;
class ZyrtKelvUtilStatisticsListener;
class ZyrtWebSocketUtilStatisticsListener;
}  // namespace _zyr::transport

namespace _zyr::node {

class ZyrnApplicationStatisticsListener;

// The listeners handed to an operation endpoint; borrowed, any may be null.
class ZyrnListeners {
public:
    using AuthenticationListener = _zyr::proto::interaction::listener::ZyrpAuthenticationEventListener;
    using ConnectionListener = _zyr::proto::interaction::listener::ZyrpConnectionEventListener;
    using HostnameResolutionListener = _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener;
    using SessionListener = _zyr::proto::interaction::listener::ZyrpSessionEventListener;
    using MessageListener = _zyr::proto::interaction::listener::ZyrpMessageEventListener;
    using OperationListener = _zyr::proto::interaction::listener::ZyrpOperationEventListener;
    using SocketStatisticsListener = _zyr::transport::ZyrtSocketUtilStatisticsListener;
    using KelvStatisticsListener = _zyr::transport::ZyrtKelvUtilStatisticsListener;
    using WebSocketStatisticsListener = _zyr::transport::ZyrtWebSocketUtilStatisticsListener;

    ZyrnListeners(AuthenticationListener* authentication, ConnectionListener* connection,
                  HostnameResolutionListener* hostnameResolution, SessionListener* session, MessageListener* message,
                  OperationListener* operation, SocketStatisticsListener* socketStatistics,
                  KelvStatisticsListener* kelvStatistics, WebSocketStatisticsListener* webSocketStatistics,
                  ZyrnApplicationStatisticsListener* applicationStatistics)
        : _authentication(authentication),
          _connection(connection),
          _hostnameResolution(hostnameResolution),
          _session(session),
          _message(message),
          _operation(operation),
          _socketStatistics(socketStatistics),
          _kelvStatistics(kelvStatistics),
          _webSocketStatistics(webSocketStatistics),
          _applicationStatistics(applicationStatistics) {}
    ZyrnListeners(const ZyrnListeners&) = default;
    ZyrnListeners& operator=(const ZyrnListeners&) = default;
    virtual ~ZyrnListeners() = default;

    AuthenticationListener* getAuthenticationEventListener() const { return _authentication; }
    ConnectionListener* getConnectionEventListener() const { return _connection; }
    HostnameResolutionListener* getHostnameResolutionEventListener() const { return _hostnameResolution; }
    SessionListener* getSessionEventListener() const { return _session; }
    MessageListener* getMessageEventListener() const { return _message; }
    OperationListener* getOperationEventListener() const { return _operation; }
    SocketStatisticsListener* getSocketStatisticsListener() const { return _socketStatistics; }
    KelvStatisticsListener* getKelvStatisticsListener() const { return _kelvStatistics; }
    WebSocketStatisticsListener* getWebSocketStatisticsListener() const { return _webSocketStatistics; }
    ZyrnApplicationStatisticsListener* getApplicationStatisticsListener() const { return _applicationStatistics; }
    // The transport and application statistics listeners into a session's
    // recording parameters.
    void loadStatisticsListeners(_zyr::util::ZyruStatisticsRecorderParameters& parameters) const {
        parameters.setSocketStatisticsListener(_socketStatistics);
        parameters.setKelvStatisticsListener(_kelvStatistics);
        parameters.setWebSocketStatisticsListener(_webSocketStatistics);
        parameters.setApplicationStatisticsListener(_applicationStatistics);
    }

private:
    AuthenticationListener* _authentication;
    ConnectionListener* _connection;
    HostnameResolutionListener* _hostnameResolution;
    SessionListener* _session;
    MessageListener* _message;
    OperationListener* _operation;
    SocketStatisticsListener* _socketStatistics;
    KelvStatisticsListener* _kelvStatistics;
    WebSocketStatisticsListener* _webSocketStatistics;
    ZyrnApplicationStatisticsListener* _applicationStatistics;
};

// The createInstance of an operation's listener set Set, whose constructor
// takes the two sides' event listeners, the output listener and the
// connection's listeners; a new set owned by the caller, every listener
// borrowed and any of them null.
template <class Set, class InitiatorEvents, class ResponderEvents, class Output>
struct ZyrnListenerSetFactory {
    using L = ZyrnListeners;

    static std::unique_ptr<Set> createInstance(
        InitiatorEvents* initiatorEvents, ResponderEvents* responderEvents, Output* output,
        L::AuthenticationListener* authentication, L::ConnectionListener* connection,
        L::HostnameResolutionListener* hostnameResolution, L::SessionListener* session, L::MessageListener* message,
        L::OperationListener* operation, L::SocketStatisticsListener* socketStatistics,
        L::KelvStatisticsListener* kelvStatistics, L::WebSocketStatisticsListener* webSocketStatistics,
        ZyrnApplicationStatisticsListener* applicationStatistics) {
        return std::make_unique<Set>(initiatorEvents, responderEvents, output,
                                     L(authentication, connection, hostnameResolution, session, message, operation,
                                       socketStatistics, kelvStatistics, webSocketStatistics, applicationStatistics));
    }
};

}  // namespace _zyr::node
