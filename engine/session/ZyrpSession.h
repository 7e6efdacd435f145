#pragma once

#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorder.h"
#include "engine/transport/ZyrtReceived.h"

namespace _zyr::transport {
class ZyrtLocalLoopback;
class ZyrtTxCtrlEndPoint;
namespace io {
class ZyrtIOException;
}
}  // namespace _zyr::transport

namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpSecureMessage;
namespace filter {
class ZyrpMessageIOFilter;
}
}  // namespace _zyr::proto::msg

namespace _zyr::proto::interaction {
namespace listener {
class ZyrpAuthenticationEventListener;
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
class ZyrpSessionEventListener;
}  // namespace listener
namespace handler {
class ZyrpKnownHostsKeyConfirmationEventHandler;
class ZyrpWebSocketProxyAuthenticationEventHandler;
class ZyrpWebSocketProxyAuthenticationEventDefaultHandler;
}  // namespace handler
}  // namespace _zyr::proto::interaction

namespace _zyr::proto::filter {
class ZyrpSessionChannelBondingFilter;
}

struct _ZFMP_SESS_DRIVER;

namespace _zyr::proto {

class ZyrpMessageEventListener;
class ZyrpOperationEventListener;
class ZyrpProtocolChannelsEstablishedInfo;
class ZyrpServerSession;
class ZyrpSessionOperationGeneralHandler;
class ZyrpSessionRxStatistics;
class ZyrpSessionTxStatistics;
class ZyrpTransportStatistics;
class ZyrpSessionEndPoint;
class ZyrpSessionEventHandler;
class ZyrpSessionHandler;
class ZyrpSessionIdentifier;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionOperationHandler;
class ZyrpSessionPrimaryChannel;
class ZyrpSessionProperties;

// The requesting side's protocol session: built over a transport that is
// already connected, it runs the requesting half of the handshake step by
// step on the caller's thread (calling the operation's negotiation
// intercepter at every step), then starts the session's channels and
// threads, lets operations join and finally shuts down and joins. All state
// lives in its session handler; the session sequences the handshake, seals
// the REQUESTs and opens the RESPONSEs that follow the first RESPONSE, and
// forwards to the handler and the primary channel.
//
// Every wait for the peer during the handshake ends: each step and the wait
// for the negotiated state end after the handshake time-out with reason
// 0x9009 ("negotiation failed").
//
// The class also keeps the process-wide registry of endpoints that own a
// session, through which an accepting side finds a session by its
// identifier.
class ZyrpSession : public _zyr::ipc::ZyrInterProcessSharedData, public _zyr::util::ZyruStatisticsRecorder {
public:
    using KnownHostsHandler = interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler;
    using AuthenticationListener = interaction::listener::ZyrpAuthenticationEventListener;
    using ConnectionListener = interaction::listener::ZyrpConnectionEventListener;
    using ResolutionListener = interaction::listener::ZyrpHostnameResolutionEventListener;
    using SessionListener = interaction::listener::ZyrpSessionEventListener;
    using WebSocketProxyHandler = interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler;
    using WebSocketProxyDefaultHandler = interaction::handler::ZyrpWebSocketProxyAuthenticationEventDefaultHandler;

    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpSession";
    // How long the handshake waits for the peer when the transport has no
    // time-out of its own, in seconds.
    static constexpr uint32_t HANDSHAKE_TIMEOUT_DEFAULT_ = 120;
    // The longest wait between two checks of the negotiated state, in
    // microseconds.
    static constexpr int64_t NEGOTIATED_INTERVAL_ = 1000000;
    // An endpoint's registration lock that is not obtained in this time
    // fails with 0xB801, in microseconds.
    static constexpr int64_t REGISTRY_LOCK_LIMIT_ = 30000000;

    // --- Builders: each returns a new session owned by the caller. The
    // properties, channel handler and default proxy handler go to the
    // session's handler; listeners, handlers and the intercepter are
    // borrowed.
    static ZyrpSession* buildInSocket(int sock, ZyrpSessionProperties* properties,
                                      ZyrpSessionNegotiationIntercepter* intercepter,
                                      KnownHostsHandler* knownHostsHandler,
                                      AuthenticationListener* authenticationListener,
                                      ZyrpMessageEventListener* messageListener,
                                      ZyrpOperationEventListener* operationListener,
                                      ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
                                      SessionListener* sessionListener);
    static ZyrpSession* buildInKelv(int sock, ZyrpSessionProperties* properties,
                                    ZyrpSessionNegotiationIntercepter* intercepter,
                                    KnownHostsHandler* knownHostsHandler,
                                    AuthenticationListener* authenticationListener,
                                    ZyrpMessageEventListener* messageListener,
                                    ZyrpOperationEventListener* operationListener,
                                    ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
                                    SessionListener* sessionListener);
    static ZyrpSession* buildInWebSocket(
        int sock, ZyrpSessionProperties* properties, ZyrpSessionNegotiationIntercepter* intercepter,
        KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
        ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
        ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
        WebSocketProxyHandler* webSocketProxyHandler, WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler,
        SessionListener* sessionListener);
    static ZyrpSession* buildAsLocalLoopback(transport::ZyrtLocalLoopback* loopback, ZyrpSessionProperties* properties,
                                             ZyrpSessionNegotiationIntercepter* intercepter,
                                             KnownHostsHandler* knownHostsHandler);
    // Takes over a handler that the accepting side negotiated.
    static ZyrpSession* buildByHandler(ZyrpSessionHandler* handler);

    ~ZyrpSession() override;
    ZyrpSession(const ZyrpSession&) = delete;
    ZyrpSession& operator=(const ZyrpSession&) = delete;

    // Refused: "Internal error." and ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // --- Negotiation, on the caller's thread
    // Throws ZyrpException with the reason when the session is not
    // established.
    void negotiate(ZyrpSessionOperationHandler* operation);
    void receiveWelcome();
    void sendHello(bool opParamExchange);
    void receiveResponse(bool opParamExchange);
    void sendRequest(bool opParamExchange);
    void receive2ndResponse(bool opParamExchange);
    msg::ZyrpSecureMessage* _encrypt(msg::ZyrpRequestMessage* request);
    msg::ZyrpResponseMessage* _decrypt(msg::ZyrpSecureMessage* secure);
    // The limit of each wait for the peer while the transport has no
    // time-out of its own; 0 is refused with SefoIllegalArgumentException.
    void setHandshakeTimeout(uint32_t seconds);

    // --- Operations
    // Loads the operation and waits until the peer has taken it. Once
    // cancelled (if given) reads true, the operation's messages pass the
    // bandwidth limit until the wait ends: its request and the peer's answer
    // are then the cancel's own traffic, and the operation, taken, is
    // stopped by its cancel instead of waiting on a limit that may pass
    // nothing.
    void negotiateOperation(ZyrpSessionOperationHandler* operation, const std::atomic<bool>* cancelled = nullptr);
    void validateNegotiatedOperation(ZyrpSessionOperationHandler* operation);
    void _validateNegotiatedOperation(ZyrpSessionOperationHandler* operation,
                                      const std::atomic<bool>* cancelled = nullptr);
    void joinOperation(ZyrpSessionOperationHandler* operation);
    ZyrpSessionOperationHandler* waitForNextOperation();
    bool waitForOperationTerminated(ZyrpSessionOperationHandler* operation);
    void noFurtherOperations();
    void loadOperationGeneralHandler(ZyrpSessionOperationGeneralHandler* handler);
    void loadSessionDriver(const _ZFMP_SESS_DRIVER* table);
    // Nothing while the session is isolated and the system separates
    // privileges (the operation then validates after the switch); otherwise
    // validateNegotiatedOperation, then the operation is unloaded when asked.
    void validateNegotiatedOperationAfterSessionNegotiationOnServiceProcess(ZyrpSessionOperationHandler* operation,
                                                                            bool unload);

    // --- Life cycle
    void start();
    void _startSetup();
    void _startSecondaryChannels();
    void shutdown(bool close, bool immediately, bool verbose);
    void abort(uint16_t reason);
    // Ends the session at once, whatever its operations still wait for:
    // the transport is closed and the threads of its channels are halted
    // and joined, for an owner about to free what its operations' drivers
    // reach. join then ends the rest.
    void halt();
    void join();
    void closeTransport();
    void unbindTransport();
    bool isTransportClosed() const;
    // Takes over the server session that negotiated this session's handler
    // (null: SefoNullPointerException) and hands it the intercepter.
    void setupAfterNegotiationOnServer(ZyrpServerSession* serverSession,
                                       ZyrpSessionNegotiationIntercepter* intercepter);
    // The accepting side's last handshake step once the process has taken
    // the user's identity: refused with SefoUnsupportedOperationException
    // off the server side or without (or after) process separation; nothing
    // when the session is not isolated.
    void negotiateAfterPrivilegeSeparation(ZyrpSessionOperationHandler* operation, bool unload);

    // --- Registry of the endpoints that own a session (process-wide). The
    // registry's errors are ZyrpException: 0xBFF4 an identifier registered
    // twice, 0xBFFE no such endpoint, 0xB801 a registration lock not had in
    // 30 seconds.
    static void registerEndPoint(ZyrpSessionEndPoint* endpoint);
    static void unregisterEndPoint(ZyrpSessionEndPoint* endpoint);
    // The endpoint whose session has the identifier, held shared (the
    // caller releases it with servReg_unlockShared), or null.
    static ZyrpSessionEndPoint* findEndPoint(const ZyrpSessionIdentifier* identifier);

    // --- Queries and settings forwarded to the handler and the channel
    ZyrpSessionProperties* getProperties() const;
    ZyrpSessionHandler* getHandler() const { return _handler; }
    bool isNegotiated() const;
    bool isEstablished() const;
    bool isAborted() const;
    uint16_t getAbortReason() const;
    bool canAcceptFurtherOperation() const;
    const ZyrpSessionIdentifier* getIdentifier() const;
    bool isUsingSecurity(bool requireMac) const;
    std::string getMacAlgorithm() const;
    void queryProtocolVersion(uint8_t& number, uint8_t& revision) const;
    const std::string& getUsername() const;
    const std::string& getHomeDirectory() const;
    const std::string& getWorkingDirectory() const;
    void waitForTransportBoundOnSecondaryChannelCluster();
    bool bindTransportOnSecondaryChannels(transport::ZyrtTxCtrlEndPoint* endpoint, uint16_t channelIndex,
                                          const uint8_t* encrypted, size_t encryptedLength, const uint8_t* mac,
                                          size_t macLength);
    bool setupBoundTransportOnSecondaryChannels(uint16_t channelIndex);
    uint16_t getNumberOfChannelsEstablished() const;
    void queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp, ZyrpProtocolChannelsEstablishedInfo& kelv,
                                  ZyrpProtocolChannelsEstablishedInfo& webSocket) const;
    bool queryStartedDateAndTime(struct timeval* startedAt) const;
    // The statistics queries leave target alone without a handler.
    void queryRxStatistics(ZyrpSessionRxStatistics& target) const;
    void queryTxStatistics(ZyrpSessionTxStatistics& target) const;
    void queryRxStatisticsMultipleSupported(ZyrpSessionRxStatistics& target) const;
    void queryTxStatisticsMultipleSupported(ZyrpSessionTxStatistics& target) const;
    // The primary channel's figures plus the secondary channels'.
    void queryTransportStatistics(ZyrpTransportStatistics& statistics);
    void updateBandwidthManagement(int64_t a, int64_t b, int64_t c, int64_t d);
    // While an exemption lasts the messages of the operation with that
    // sequence (0: of the whole session) take no grant from the transports'
    // bandwidth buckets (an aborted operation's queued messages leave at
    // once, and what the peer sends of it is read so), and the session's
    // other messages keep the limit; exemptions nest.
    void beginBandwidthExemption(uint16_t operationSequence);
    void endBandwidthExemption(uint16_t operationSequence);
    void notifyKelvCongestionMode(const std::string& mode);
    void performPrivilegeSeparation();
    void revertPrivilegeSeparation();
    void createPerformProcessSeparation(int& out);
    void onProcessSeparationFinished();
    void waitForProcessTerminated();
    void setTransportTimeout(uint32_t timeout, uint32_t second);
    void setBandwidthManagement(int64_t sessionSend, int64_t sessionReceive, int64_t transportSend,
                                int64_t transportReceive, bool disable);
    void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& foreign);
    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override;
    uint32_t getStatisticsRecordingInterval() override;
    bool runStatisticsRecording(struct timeval* next, bool force) override;

private:
    ZyrpSession(ZyrpSessionHandler* handler, ZyrpSessionPrimaryChannel* channel, ZyrpSessionEventHandler* events,
                ZyrpSessionNegotiationIntercepter* intercepter, SessionListener* sessionListener, bool serverSide);
    // A requesting-side handler over the new endpoint, which it takes.
    static ZyrpSession* _buildOverEndPoint(
        transport::ZyrtTxCtrlEndPoint* created, ZyrpSessionProperties* properties,
        ZyrpSessionNegotiationIntercepter* intercepter, KnownHostsHandler* knownHostsHandler,
        AuthenticationListener* authenticationListener, ZyrpMessageEventListener* messageListener,
        ZyrpOperationEventListener* operationListener, ConnectionListener* connectionListener,
        ResolutionListener* resolutionListener, WebSocketProxyHandler* webSocketProxyHandler,
        WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler, SessionListener* sessionListener);
    // Builds the handler's primary channel over the endpoint or loop-back,
    // the event handler and the session around them.
    template <class Transport>
    static ZyrpSession* _build(ZyrpSessionHandler* handler, Transport* transport,
                               ZyrpSessionNegotiationIntercepter* intercepter, SessionListener* sessionListener);

    ZyrpSessionHandler& _checkHandler() const;
    ZyrpSessionPrimaryChannel& _checkPrimaryChannel() const;
    ZyrpSessionEventHandler& _checkEventHandler() const;
    // The handler's channel bonding filter; null while the session has no
    // secondary channels.
    filter::ZyrpSessionChannelBondingFilter* _bondingFilter() const;
    ZyrpSessionNegotiationIntercepter& _checkIntercepter() const;

    void _negotiateSteps();
    void _reportNegotiation(bool established, uint16_t reason);
    void _waitForNegotiated();
    // The next message of the handshake, of a kind in expected (RESPONSE,
    // or SECURE once a cipher may be settled), waiting at most the
    // handshake time-out.
    transport::ZyrtReceived _receiveHandshakeResponse(transport::ZyrtMessageKinds expected);
    void _notifyResponse(msg::ZyrpResponseMessage* response, int stepBefore, int stepAfter, bool opParamExchange);
    void _validateAndSetup(int step);
    [[noreturn]] void _throwTimedOut(int line) const;
    // Marks the server's handshake message just received.
    void _serverAnswered();
    // A connection that failed while a question kept the server waiting
    // fails with the idle time-out's reason: the server most likely stopped
    // waiting for the answer (no message the client may send keeps it
    // waiting longer before the login is done).
    void _throwIfServerStoppedWaiting(const transport::io::ZyrtIOException& failure, int line) const;
    bool _deadlinePassed() const;
    void _startDeadline();
    void _printProgress();

    ZyrpSessionHandler* _handler = nullptr;
    msg::filter::ZyrpMessageIOFilter* _encryptionFilter = nullptr;
    msg::filter::ZyrpMessageIOFilter* _decryptionFilter = nullptr;
    ZyrpSessionNegotiationIntercepter* _intercepter = nullptr;
    SessionListener* _sessionListener = nullptr;
    bool _serverSide = false;
    ZyrpServerSession* _serverSession = nullptr;
    ZyrpSessionEventHandler* _eventHandler = nullptr;
    ZyrpSessionPrimaryChannel* _primaryChannel = nullptr;
    struct timeval _lastProgressPrinted {};
    uint32_t _handshakeTimeout = HANDSHAKE_TIMEOUT_DEFAULT_;
    int64_t _deadlineMicros = 0;
    // The questions asked of the user when the server's last handshake
    // message came: any asked since kept the server waiting.
    uint32_t _questionsWhenServerAnswered = 0;

    static std::set<ZyrpSessionEndPoint*> EP_REGISTRY_;
    static std::mutex EP_REGISTRY_MUTEX_;
    static std::condition_variable EP_REGISTRY_COND_;
};

}  // namespace _zyr::proto
