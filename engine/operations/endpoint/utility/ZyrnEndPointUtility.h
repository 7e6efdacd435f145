#pragma once

#include <cstdint>
#include <string>

struct addrinfo;

namespace _zyr::proto::interaction::listener {
class ZyrpHostnameResolutionEventListener;
}

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionOperationHandler;
class ZyrpSessionProperties;
}  // namespace _zyr::proto

namespace _zyr::node {

class ZyrnEndPoint;
class ZyrnHandlers;
class ZyrnInitiatorProperties;
class ZyrnListeners;
class ZyrnProperties;

// The static services that every operation endpoint shares: turning an
// initiator property set into session properties and a connected session,
// name resolution, the display names of a session's negotiated settings and
// the application-statistics records of operations that failed before an
// endpoint existed.
class ZyrnEndPointUtility {
public:
    // The reason of every failure to connect.
    // The seconds a handshake waits for each read or write of its session.
    static constexpr uint32_t HANDSHAKE_PER_IO_SECONDS_ = 3;

    virtual ~ZyrnEndPointUtility() = default;

    // New session properties for an operation of the given type, owned by
    // the caller, with the connection settings, offers and switches of the
    // initiator set and the user-name and passphrase handlers of handlers
    // (may be null). A name of an encoding, digest or cipher that the
    // negotiation does not know throws ZyrnException with the refusal as
    // cause. isInitiator tells whether the local side drives the operation.
    static _zyr::proto::ZyrpSessionProperties* createSessionProperties(uint8_t operationType, bool isInitiator,
                                                                       ZyrnInitiatorProperties& properties,
                                                                       ZyrnHandlers* handlers);
    // Connects to host and port over the transport the initiator names
    // ("sock", "kelv" or "ws", in any letter case) and builds the requesting
    // side's session over the connection: a new session owned by the caller,
    // which takes sessionProperties (freed here when the connect fails) and
    // works with intercepter for its whole life.
    // Listeners and handlers may be null; without a proxy-credential handler
    // a WebSocket session gets a default one that it owns. Another name is
    // refused before anything is opened; a connector's ZyrnException passes
    // through, a session builder's ZyrpException becomes a ZyrnException.
    static _zyr::proto::ZyrpSession* createConnect(const std::string& host, uint16_t port,
                                                   ZyrnInitiatorProperties& properties, ZyrnListeners* listeners,
                                                   ZyrnHandlers* handlers,
                                                   _zyr::proto::ZyrpSessionProperties* sessionProperties,
                                                   _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter);
    // The initiator's environment-variable modifiers, in order, as the
    // session's fixed request set.
    static void loadEnvironmentVariableModifiers(_zyr::proto::ZyrpSessionProperties& session,
                                                 ZyrnInitiatorProperties& properties);
    // The application name, when set, as the session's own application name.
    static void loadApplicationAttributes(_zyr::proto::ZyrpSessionProperties& session,
                                          const ZyrnProperties& properties);

    // Display names of what a session negotiated, for its statistics
    // record; each is empty without properties. The user name ("anonymous"
    // when none) with the authentication module in brackets; the transfer
    // encoding; the cipher transformation ("None" without one); the digest
    // with its uses in brackets (MAC when the session uses security, chunk
    // and file digests) and, when the extended record is asked for, the
    // block and key sizes and the MAC algorithm (empty: refused); the
    // compression level and what it covers ("None" without compression).
    // A value that cannot be named gives "Unknown" and a log line.
    static std::string getUsername(_zyr::proto::ZyrpSessionProperties* properties);
    static std::string getTransportCharEncodingName(_zyr::proto::ZyrpSessionProperties* properties);
    static std::string getCipherName(_zyr::proto::ZyrpSessionProperties* properties);
    static std::string getMessageDigestName(_zyr::proto::ZyrpSessionProperties* properties, bool usingSecurity,
                                            const std::string& macAlgorithm, bool chunkDigest, bool fileDigest);
    static std::string getCompressionSpec(_zyr::proto::ZyrpSessionProperties* properties);
    // The same of a session (null: empty); the digest name asks the session
    // whether it uses security and which MAC.
    static std::string getUsername(_zyr::proto::ZyrpSession* session);
    static std::string getTransportCharEncodingName(_zyr::proto::ZyrpSession* session);
    static std::string getCipherName(_zyr::proto::ZyrpSession* session);
    static std::string getMessageDigestName(_zyr::proto::ZyrpSession* session, bool chunkDigest, bool fileDigest);
    static std::string getCompressionSpec(_zyr::proto::ZyrpSession* session);
    // The session's callback script and its checks and the operation's two
    // saved files, when the session uses a callback script; otherwise the
    // outputs are left as they are. Failures are logged.
    static void queryCallbackScriptParameters(_zyr::proto::ZyrpSession* session,
                                              _zyr::proto::ZyrpSessionOperationHandler* handler,
                                              std::string& scriptPath, std::string& parametersSavedPath,
                                              std::string& outputSavedPath, bool& homeIsolation,
                                              bool& homeIsolationLogical, bool& noSymbolicLink);

    // Resolves host and port for a TCP stream of any family, telling the
    // listener (may be null) before and after. The resolver's result code;
    // the list is the caller's to free.
    static int getAddrinfo(const std::string& host, uint16_t port, struct addrinfo** result,
                           _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* listener);
    // The numeric text of an IPv4 or IPv6 address, fallback for any other
    // family (an empty fallback: SefoIllegalArgumentException) or a null
    // address (with an empty fallback: SefoNullPointerException).
    static std::string getInetAddressAsString(const struct addrinfo* address, const std::string& fallback);
    // The port after p, 1 after 65535: 0 is never given.
    static uint16_t nextPortNumber(uint16_t p) { return p == 65535 ? 1 : static_cast<uint16_t>(p + 1); }
    static void setEffectiveUidToProcess() {}
    // Throws ZyrnException naming clazz with the message and, as its cause,
    // a ZyrpException with the connection-failure reason that says why (the
    // transport's words, or that the connection could not be made).
    [[noreturn]] static void _throwConnectionFailure(const char* clazz, int32_t line, const std::string& message,
                                                     const std::string& why = std::string());

    // The failure record of an operation that could not be set up: the
    // configured transport's protocol name, the foreign "host:port" and the
    // host alone as remote host.
    static void recordApplicationStatistics(const ZyrnInitiatorProperties& properties, uint16_t exitCode);
    // The same from loose transport texts; with stripPort the remote host is
    // foreign cut before its last ":". Written only when the property set
    // asks for application statistics; failures are logged.
    static void recordApplicationStatistics(const ZyrnProperties& properties, uint16_t exitCode,
                                            const std::string& proto, const std::string& local,
                                            const std::string& foreign, bool stripPort);

    // Acts on the last signal caught: an application signal (SIGINT,
    // SIGTERM, SIGUSR1) aborts the endpoint once with 0x9FFD, a
    // resource-limit signal (SIGXCPU, SIGXFSZ, SIGUSR2) with 0xBFF9, SIGWINCH
    // flushes the progress line, and SIGHUP ends the process with the
    // signal's default action. The endpoint may be null.
    static void checkSignal(ZyrnEndPoint* endPoint);
    // The abort reason a pending signal asks for, 0 for none; changes nothing.
    static uint16_t checkReasonBySignal();
};

}  // namespace _zyr::node
