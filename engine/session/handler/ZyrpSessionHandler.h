#pragma once

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/handler/ZyrpSessionAlgorithmChoice.h"
#include "engine/session/handler/ZyrpSessionBandwidthExemptions.h"
#include "engine/session/handler/ZyrpSessionChangeSignal.h"
#include "engine/session/handler/ZyrpSessionClientHandshake.h"
#include "engine/session/handler/ZyrpSessionSecurityHandlers.h"
#include "engine/session/handler/ZyrpSessionServerHandshake.h"
#include "engine/session/channels/ZyrpSessionChannelInfo.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/properties/ZyrpSessionPrivilegeSeparationManager.h"
#include "engine/session/statistics/ZyrpSessionMessageCounters.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "sefo/rt/threads/SefoRunnable.h"

struct _ZFMP_SESS_DRIVER;

namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
class ZyrtLocalLoopback;
}  // namespace _zyr::transport

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::security {
class ZyrpKeyExchangeHandler;
class ZyrpProtectedKeyManager;
class ZyrpSessionServerCertHandler;
class ZyrpServerSessionServerCertHandler;
class ZyrpSessionClientAuthHandler;
class ZyrpServerSessionClientAuthHandler;
class ZyrpServerAuthHandler;
}  // namespace _zyr::proto::security

namespace _zyr::proto::interaction {
class ZyrpSessionEvent;
namespace listener {
class ZyrpAuthenticationEventListener;
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
}  // namespace listener
namespace handler {
class ZyrpKnownHostsKeyConfirmationEventHandler;
class ZyrpWebSocketProxyAuthenticationEventHandler;
class ZyrpWebSocketProxyAuthenticationEventDefaultHandler;
}  // namespace handler
}  // namespace _zyr::proto::interaction

namespace _zyr::proto {

class ZyrpMessageEventListener;
class ZyrpOperationEventListener;
class ZyrpProtocolChannelsEstablishedInfo;
class ZyrpSessionChannelHandler;
class ZyrpSessionPrimaryChannel;
class ZyrpSessionIdentifier;
class ZyrpSessionOperationGeneralHandler;
class ZyrpSessionOperationHandler;
class ZyrpSessionProperties;
class ZyrpSessionSecondaryChannelCluster;
class ZyrpKeepAliveSender;
class ZyrpSessionStringConverter;
class ZyrpString;
class ZyrpTransportStatistics;

// The hub of one protocol session. Each side of a session owns exactly one;
// it owns the session's settings, channels, security handlers and operation
// table, holds the handshake and authentication state that the handshake
// moves forward, decides when the session is negotiated and established,
// keeps the reasons for which the negotiation failed or the session was
// aborted, routes every message between the channels and the operations,
// builds the secure message filters and drives the secondary channels.
//
// Its files: ZyrpSessionHandler.cpp (construction, state, operations, the
// event queue, its thread), ZyrpSessionHandlerRouting.cpp (the messages),
// ZyrpSessionHandlerKeys.cpp (keys and secure filters),
// ZyrpSessionHandlerChannels.cpp (channels) and
// ZyrpSessionHandlerServices.cpp (queries and services). The jobs that
// stand apart are classes it owns: each side's handshake steps
// (ZyrpSessionClientHandshake, ZyrpSessionServerHandshake), its security
// handlers (ZyrpSessionSecurityHandlers), the algorithm choice
// (ZyrpSessionAlgorithmChoice), the operation table
// (ZyrpSessionOperationManager), the message statistics
// (ZyrpSessionMessageCounters), the bandwidth exemptions
// (ZyrpSessionBandwidthExemptions) and what its waits sleep on
// (ZyrpSessionChangeSignal).
//
// A handler plays one of four roles, fixed at construction: the requesting
// or the accepting side, over a network transport or over the in-process
// loop-back. A loop-back handler has no security machinery at all.
//
// Only the aborted flag and the abort reason are written under a lock; the
// other flags are written by the negotiating thread before the channel
// threads look at them.
class ZyrpSessionHandler : public _zyr::ipc::ZyrInterProcessSharedData,
                           public sefo::_rt::SefoRunnable,
                           public ZyrpSessionHub,
                           public ZyrpSessionChannelInfo {
public:
    using KnownHostsHandler = interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler;
    using AuthenticationListener = interaction::listener::ZyrpAuthenticationEventListener;
    using ConnectionListener = interaction::listener::ZyrpConnectionEventListener;
    using ResolutionListener = interaction::listener::ZyrpHostnameResolutionEventListener;
    using WebSocketProxyHandler = interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler;
    using WebSocketProxyDefaultHandler = interaction::handler::ZyrpWebSocketProxyAuthenticationEventDefaultHandler;

    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpSessionHandler";
    static constexpr const char* THREAD_NAME_ = "_zyr::proto::ZyrpSessionHandler_thread";
    // The stage value the routing passes to an operation's negotiation hooks.
    static constexpr int OPERATION_NEGOTIATION_STAGE_ = 2;
    // The upper bound of one sleep of the operation waits.
    static constexpr uint32_t OPERATION_WAIT_MAX_MICROSECONDS_ = 64000;
    // How long a peer's message waits for the completion of this side's
    // negotiation message that it answers.
    static constexpr int OWN_NEGOTIATION_MESSAGE_WAIT_SECONDS_ = 5;

    // --- Construction. Each takes ownership of the properties, the
    // channel handler and the default proxy handler; listeners are borrowed.
    // Null properties throw SefoNullPointerException.
    static ZyrpSessionHandler* createInstanceAsClient(
        ZyrpSessionProperties* properties, ZyrpSessionChannelHandler* channelHandler,
        KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
        ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
        ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
        WebSocketProxyHandler* webSocketProxyHandler, WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler);
    // A null back end throws SefoNullPointerException.
    static ZyrpSessionHandler* createInstanceAsServer(ZyrpSessionProperties* properties,
                                                      ZyrpSessionChannelHandler* channelHandler,
                                                      security::ZyrpServerAuthHandler* serverAuthHandler);
    static ZyrpSessionHandler* createInstanceAsLocalLoopbackClient(ZyrpSessionProperties* properties,
                                                                   ZyrpSessionChannelHandler* channelHandler,
                                                                   KnownHostsHandler* knownHostsHandler);
    static ZyrpSessionHandler* createInstanceAsLocalLoopbackServer(ZyrpSessionProperties* properties,
                                                                   ZyrpSessionChannelHandler* channelHandler);

    // Fills the working directory of a new requesting-side handler; the
    // handler is deleted when that fails.
    static ZyrpSessionHandler* _withClientDirectories(ZyrpSessionHandler* handler);
    ZyrpSessionHandler(bool acceptingSide, ZyrpSessionProperties* properties, ZyrpSessionChannelHandler* channelHandler,
                       security::ZyrpServerAuthHandler* serverAuthHandler, bool loopback,
                       KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
                       ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
                       ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
                       WebSocketProxyHandler* webSocketProxyHandler,
                       WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler);
    ~ZyrpSessionHandler() override;
    ZyrpSessionHandler(const ZyrpSessionHandler&) = delete;
    ZyrpSessionHandler& operator=(const ZyrpSessionHandler&) = delete;

    // Refused: "Internal error." and ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // --- State queries
    bool isLoopback() const { return _loopback; }
    bool isAcceptingSide() const { return _acceptingSide; }
    bool isNegotiated() const { return _negotiated; }
    bool isEstablished() const override { return _established; }
    bool isAborted() const { return _aborted.load(std::memory_order_acquire); }
    // The negotiation-failure reason when there is one, else the abort reason.
    uint16_t getAbortReason() const;
    uint16_t getReasonOnNegotiationFailure() const { return _reasonOnNegotiationFailure; }
    bool isOnAuthentication() const { return _authenticationRequired; }
    bool isOnChallenge() const { return _onChallenge; }
    bool isAuthenticationFinished() const { return _authenticationFinished; }
    bool isAuthenticationCompleted() const { return _authenticationFinished && _authenticationSucceeded; }
    bool isAuthenticationFailed() const override { return _authenticationFinished && !_authenticationSucceeded; }
    bool requiresApplicationIsolationOnSessionNegotiation() const override {
        return _applicationIsolationOnSessionNegotiation;
    }
    bool supportsAuthenticationRetry() const;
    // How many questions the user was asked for this session so far (the
    // server's key, the user name, passphrases).
    uint32_t countQuestionsAsked() const;
    bool require2ndSequence() const { return !_negotiated; }
    bool isNoFurtherOperations() const override { return _noFurtherOperations; }
    bool hasNegotiatingProtocolVersion() const override { return _hasNegotiatingProtocolVersion; }
    uint8_t getNegotiatingProtocolVersion() const override;
    bool hasValidatedProtocolVersion() const override { return _hasValidatedProtocolVersion; }
    uint8_t getValidatedProtocolVersion() const override;
    ZyrpSessionProperties* getProperties() const override { return _properties; }
    ZyrpSessionChannelHandler* getChannelHandler() const override { return _channelHandler; }
    ZyrpMessageEventListener* getMessageEventListener() const override { return _messageListener; }
    bool isCompleted();
    bool isFinished(bool force) override;
    bool waitForFinished(uint32_t microseconds) override;
    bool isClosingExchangeOver() const override { return _closingExchangeOver.load(std::memory_order_acquire); }
    bool canAcceptFurtherOperation() const override;
    ZyrpSessionProperties& _checkProps() const;

    // --- State changes
    void finishNegotiation();
    bool _finishNegotiation(bool positive);
    void resumeNegotiation();
    bool _finishAuthentication(bool succeeded);
    void _setAbortReasonOnNegotiation(uint16_t reason);
    void _abort(uint16_t reason);
    void noTransportWorkAnyMore(uint16_t reason) override;
    void noFurtherOperations();
    // The establishment check: runs once, then answers its cached result.
    bool _checkEstablished();

    // --- Operations on the session
    void loadOperationHandler(ZyrpSessionOperationHandler* handler);
    void _loadOperationHandler(ZyrpSessionOperationHandler* handler);
    void validateOperationHandler(ZyrpSessionOperationHandler* handler);
    ZyrpSessionOperationHandler* waitForNextOperation();
    bool waitForOperationTerminated(ZyrpSessionOperationHandler* handler);
    void unloadOperationHandler(ZyrpSessionOperationHandler* handler);
    // Takes ownership; a previous general handler is deleted.
    void loadOperationGeneralHandler(ZyrpSessionOperationGeneralHandler* handler);
    void loadSessionDriver(const _ZFMP_SESS_DRIVER* table) { (void)table; }

    // --- Event queue
    void nextEvent(evt::ZyrpEvent** event);
    void completeEvent(evt::ZyrpEvent* event);
    void failEvent(evt::ZyrpEvent* event);
    void notifyEvent(evt::ZyrpEvent* event);

    // --- The handler's own thread; nothing starts it.
    void start();
    void stop();
    void join();
    void run() override;
    void _run();
    void _runFinished() { _runFinishedFlag = true; }
    static void _setFinalizing(bool* finalizing) {
        if (finalizing != nullptr) *finalizing = true;
    }

    // --- Session keys and secure message filters
    void createSecureMessageIOFilters(msg::filter::ZyrpMessageIOFilter** encryption,
                                      msg::filter::ZyrpMessageIOFilter** decryption) override;
    void _createSecureMessageIOFilters(msg::filter::ZyrpMessageIOFilter** encryption,
                                       msg::filter::ZyrpMessageIOFilter** decryption);
    void _setupSecureMessageIOFilters();
    msg::filter::ZyrpMessageIOFilter* getEncryptionMessageIOFilter() override;
    msg::filter::ZyrpMessageIOFilter* getDecryptionMessageIOFilter() override;
    bool hasEncryptionMessageIOFilter(bool requireMac) const;
    bool hasDecryptionMessageIOFilter(bool requireMac) const;
    std::string getEncryptionMessageIOFilterMacAlgorithm() const;
    std::string getDecryptionMessageIOFilterMacAlgorithm() const;
    bool isSecureSessionAvailable() override;
    bool isSecureSessionNegotiated() const;
    bool _isCipherTransformationNegotiated() const;
    bool isSecureSessionChoosen() const;
    bool _isSecureCipherTransformationChoosen() const;
    bool isProtectedKeyLoaded() const;
    bool isOperationExchangeAvailable() const override;
    // The data-encryption key; a null or short buffer throws
    // SefoInsufficientBufferException with the key's length. 0 on the
    // loop-back.
    size_t getSharedKeyBytes(uint8_t* buffer, size_t length) override;
    // The eight bytes of additional authenticated data; 0 (nothing written)
    // for a null or short buffer.
    size_t queryAaData(uint8_t* buffer, size_t length) override;
    void _loadSharedKeyToSecondaryChannelsCluster();

    // --- Message routing. Messages are never released here.
    ZyrpNextMessages nextMessage(transport::ZyrtMessageKinds wanted) override;
    // Waits at most the given time for something to send.
    void waitForNextMessage(int microseconds) override;

    void completeWelcome(msg::ZyrpWelcomeMessage* message);
    void completeHello(msg::ZyrpHelloMessage* message);
    void completeRequest(msg::ZyrpRequestMessage* message) override;
    void completeResponse(msg::ZyrpResponseMessage* message) override;
    void completeFileRequest(msg::ZyrpFileRequestMessage* message) override;
    void completeDataChunk(msg::ZyrpDataChunkMessage* message) override;
    void completeFileResponse(msg::ZyrpFileResponseMessage* message) override;
    void completeFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) override;
    void completeFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) override;
    void completeTextBlock(msg::ZyrpTextBlockMessage* message) override;
    void completeSignal(msg::ZyrpSignalMessage* message) override;
    void completeNop(msg::ZyrpNopMessage* message) override { (void)message; }

    void failWelcome(msg::ZyrpWelcomeMessage* message);
    void failHello(msg::ZyrpHelloMessage* message);
    void failRequest(msg::ZyrpRequestMessage* message) override;
    void failResponse(msg::ZyrpResponseMessage* message) override;
    void failFileRequest(msg::ZyrpFileRequestMessage* message) override;
    void failDataChunk(msg::ZyrpDataChunkMessage* message) override;
    void failFileResponse(msg::ZyrpFileResponseMessage* message) override;
    void failFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) override;
    void failFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) override;
    void failTextBlock(msg::ZyrpTextBlockMessage* message) override;
    void failSignal(msg::ZyrpSignalMessage* message) override;
    void failNop(msg::ZyrpNopMessage* message) override { (void)message; }

    // Before the session is negotiated a REQUEST goes to the accepting
    // side's handshake and a RESPONSE to the requesting side's.
    void notifyRequest(msg::ZyrpRequestMessage* message) override;
    void notifyResponse(msg::ZyrpResponseMessage* message) override;
    void notifyFileRequest(msg::ZyrpFileRequestMessage* message) override;
    void notifyDataChunk(msg::ZyrpDataChunkMessage* message) override;
    void notifyFileResponse(msg::ZyrpFileResponseMessage* message) override;
    void notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) override;
    void notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) override;
    void notifyTextBlock(msg::ZyrpTextBlockMessage* message) override;
    void notifySignal(msg::ZyrpSignalMessage* message) override;
    void notifyNop(msg::ZyrpNopMessage* message) override;
    void noFurtherNotification() override;
    void noFurtherSending() override;

    // --- The handshake. Each side's steps are a class of their own
    // (ZyrpSessionClientHandshake, ZyrpSessionServerHandshake) that works on
    // the members below; notifyRequest and notifyResponse are the routing's,
    // and before the session is negotiated they hand the message to the
    // accepting side's or the requesting side's steps.
    void notifyWelcome(msg::ZyrpWelcomeMessage* message) { _clientHandshake.notifyWelcome(message); }
    void nextHello(msg::ZyrpHelloMessage** hello, msg::ZyrpSignalMessage** signal) {
        _clientHandshake.nextHello(hello, signal);
    }
    void nextWelcome(msg::ZyrpWelcomeMessage** welcome, msg::ZyrpSignalMessage** signal) {
        _serverHandshake.nextWelcome(welcome, signal);
    }
    void notifyHello(msg::ZyrpHelloMessage* hello) { _serverHandshake.notifyHello(hello); }
    // Each version is set once: the same version again changes nothing,
    // another one is SefoIllegalStateException (logged as an internal
    // error) and leaves the first.
    void _setNegotiatingProtocolVersion(uint8_t version);
    void _setValidatedProtocolVersion(uint8_t version);

    // --- Channels
    ZyrpSessionPrimaryChannel* buildPrimaryChannel(transport::ZyrtTxCtrlEndPoint* endpoint);
    ZyrpSessionPrimaryChannel* buildPrimaryChannel(transport::ZyrtLocalLoopback* loopback);
    ZyrpSessionPrimaryChannel* getPrimaryChannel() const { return _primaryChannel; }
    filter::ZyrpSessionChannelBondingFilter* getChannelBondingFilter() const override { return _channelBondingFilter; }
    void _loadSupposedSecondaryChannels(msg::ZyrpResponseMessage* response);
    bool hasSecondaryChannelCluster() const override { return _secondaryChannelCluster != nullptr; }
    // Null when the session has no secondary channels.
    ZyrpSessionSecondaryChannelCluster* getSecondaryChannelCluster() const { return _secondaryChannelCluster; }
    uint16_t getNumberOfSecondaryChannels() const;
    const ZyrpSessionIdentifier* getSessionIdentifier() const;
    void waitForSecondaryChannelClusterBound();
    bool bindTransportOnSecondaryChannels(transport::ZyrtTxCtrlEndPoint* endpoint, uint16_t channelIndex,
                                          const uint8_t* encrypted, size_t encryptedLength, const uint8_t* mac,
                                          size_t macLength);
    bool setupBoundTransportOnSecondaryChannels(uint16_t channelIndex);
    void startSecondaryChannelCluster();
    void shutdownAllSecondaryChannels(bool immediately, bool verbose);
    void joinAllSecondaryChannels();
    void unbindTransportAllSecondaryChannels();
    void closeTransportAllSecondaryChannels();
    bool isTransportClosedAllSecondaryChannels() const;
    bool querySecondaryChannelClusterStartedDateAndTime(timeval* startedAt) const;
    void querySecondaryChannelClusterTransportStatistics(ZyrpTransportStatistics& statistics) const;
    bool runStatisticsRecording(timeval& next, bool force);
    uint16_t getNumberOfChannelsEstablished() const;
    void queryChannelsEstablished(ZyrpProtocolChannelsEstablishedInfo& tcp, ZyrpProtocolChannelsEstablishedInfo& kelv,
                                  ZyrpProtocolChannelsEstablishedInfo& webSocket) const;
    void updateBandwidthManagement(int64_t a, int64_t b, int64_t c, int64_t d);
    // Each begin exempts the messages of the operation with that sequence
    // (0: every message of the session) from the transports' bandwidth
    // buckets until its end; exemptions nest. Each (a cancel's) also lets
    // every channel read without grants until its end, so that what the
    // peer sent of the operation ahead of the cancel's answer, and the
    // answer, are read at once.
    void beginBandwidthExemption(uint16_t operationSequence);
    void endBandwidthExemption(uint16_t operationSequence);
    bool isBandwidthExempt(uint16_t operationSequence, bool writing) const override;
    int64_t getSendPaceInForce() const override;
    void restartSendPace() override;
    void _checkPrimaryChannel() const;
    void _checkSecondaryChannelCluster() const;
    // Process separation carries secondary channels over IPC: this process
    // neither binds nor sets them up.
    bool _requireIPCForSecondaryChannels() const;
    [[noreturn]] void _waitForSecondaryChannels();

    // --- Queries and services
    const std::string& getUsername() const;
    const std::string& getHomeDirectory() const;
    const std::string& getWorkingDirectory() const;
    void queryRxStatistics(ZyrpSessionRxStatistics& target) const;
    void queryTxStatistics(ZyrpSessionTxStatistics& target) const;
    void queryRxStatisticsMultipleSupported(ZyrpSessionRxStatistics& target) const;
    void queryTxStatisticsMultipleSupported(ZyrpSessionTxStatistics& target) const;
    void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& foreign) const;
    void queryLoginUsernameDescription(std::string& text) const;
    void querySessionEvent(interaction::ZyrpSessionEvent& event) const;
    void pause();
    void unpause();
    msg::ZyrpNopMessage* transportSleeping(uint32_t idle, ZyrpKeepAliveSender* sender) override;
    void setStringConverter(ZyrpSessionStringConverter* converter);
    void applyAccessRights() override;
    void revertAccessRights() override;
    bool isPrivileged() const override;
    void createPerformProcessSeparation(int& out, int tcp, int kelv, int webSocket, bool isKelv,
                                        bool isWebSocket) override;
    void onProcessSeparationFinished() override;
    void waitForProcessTerminated() override;

private:
    void _destruct() noexcept;
    void _wipePassphraseCache() noexcept;
    // Wakes the threads waiting for a state or for something to send,
    // also the sender waiting inside an operation's driver.
    void _wakeWaiters();

    // Routing steps. The steps place what they make into the holders of the
    // kinds wanted (null for the others), as the operations' drivers do.
    uint16_t _placeNextMessages(msg::ZyrpRequestMessage** request, msg::ZyrpResponseMessage** response,
                                msg::ZyrpFileRequestMessage** fileRequest, msg::ZyrpDataChunkMessage** dataChunk,
                                msg::ZyrpFileResponseMessage** fileResponse,
                                msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                                msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
                                msg::ZyrpTextBlockMessage** textBlock, msg::ZyrpSignalMessage** signal,
                                msg::ZyrpNopMessage** nop, bool* finalizing);
    void _nextMessage(msg::ZyrpRequestMessage** request, msg::ZyrpResponseMessage** response,
                      msg::ZyrpFileRequestMessage** fileRequest, msg::ZyrpDataChunkMessage** dataChunk,
                      msg::ZyrpFileResponseMessage** fileResponse, msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                      msg::ZyrpFileSyncResponseMessage** fileSyncResponse, msg::ZyrpTextBlockMessage** textBlock,
                      msg::ZyrpSignalMessage** signal, msg::ZyrpNopMessage** nop, bool* finalizing, uint16_t& count);
    void _nextSessionMessage(msg::ZyrpSignalMessage** signal, msg::ZyrpNopMessage** nop, uint16_t& count);
    void _nextNopMessage(msg::ZyrpNopMessage** nop, uint16_t& count);
    void _nextSignalMessage(msg::ZyrpSignalMessage** signal, uint16_t& count) {
        (void)signal;
        (void)count;
    }
    void _prepareNopMessage();
    void _messageEventListenerOnNextMessage(msg::ZyrpMessage* message) noexcept;
    void _messageEventListenerOnNotified(msg::ZyrpMessage* message) noexcept;
    bool _isAliveForMessaging() const { return _established && !isAborted(); }
    ZyrpSessionOperationHandler* _retainOperationHandler(uint16_t sequence, bool mustExist, bool allowNegotiating);
    void _prepareAfterNegotiated(msg::ZyrpResponseMessage* response) { (void)response; }
    void _checkChannelHandler() const;
    // A WELCOME, HELLO, REQUEST or RESPONSE of the handshake was written.
    void _countHandshakeMessage();
    void _onNegotiationMessagePlaced(msg::ZyrpMessage* message, uint16_t& count);
    template <class Fill>
    msg::ZyrpMessage* _placeNegotiationMessage(msg::ZyrpRequestMessage** request, msg::ZyrpResponseMessage** response,
                                               Fill fill);
    msg::ZyrpMessage* _placeOwnNegotiationMessage(ZyrpSessionOperationHandler& negotiating,
                                                  msg::ZyrpRequestMessage** request,
                                                  msg::ZyrpResponseMessage** response);
    class Notified;
    template <class Message>
    void _handOverSent(Message* message, void (ZyrpSessionOperationManager::*operation)(Message*, int&),
                       ZyrpSessionMessageCounters::Step step);
    bool _handToNegotiatingOperation(ZyrpSessionOperationHandler* op, msg::ZyrpMessage* message, bool written);
    bool _isNegotiatedOnceItsMessagesAreWritten(const ZyrpSessionOperationHandler& op);
    // After a FIN response of op passed: marks the closing exchange over
    // when op is the session's final operation (no sequence of its own, or
    // session level) and has both sent and received its FIN response.
    void _noteFinResponsePassed(const ZyrpSessionOperationHandler& op);
    template <class Message>
    void _notifyNegotiatingOperation(ZyrpSessionOperationHandler* op, Message* message);
    template <class Message>
    void _handOverReceived(Message* message, void (ZyrpSessionOperationHandler::*operation)(Message*, int&));

    friend class ZyrpSessionHandlerTestAccess;

    // --- Members, in the order of the session's record
    std::mutex _abortLock;
    bool _loopback = false;
    bool _acceptingSide = false;
    ZyrpSessionProperties* _properties = nullptr;
    ZyrpSessionChannelHandler* _channelHandler = nullptr;
    // The accepting side's maker of operation handlers: the receiver, the
    // sender and the threads that end the session each use it, so it is
    // used and replaced only under its lock, which a call of the handler's
    // that ends the session on the same thread takes again.
    std::recursive_mutex _generalHandlerLock;
    ZyrpSessionOperationGeneralHandler* _operationGeneralHandler = nullptr;
    ZyrpSessionOperationManager _operationManager;
    ZyrpSessionPrivilegeSeparationManager _privilegeSeparationManager;
    bool _negotiated = false;
    bool _keyExchangeConfigured = false;
    bool _usernameProtection = false;
    bool _authenticationRequired = false;
    bool _onChallenge = false;
    bool _keyExchangeResponsePending = false;
    bool _authenticationFinished = false;
    bool _authenticationSucceeded = false;
    bool _applicationIsolationOnSessionNegotiation = false;
    int32_t _failedAuthenticationTries = 0;
    uint16_t _reasonOnNegotiationFailure = 0;
    bool _establishmentDone = false;
    bool _establishmentResult = false;
    bool _established = false;
    bool _noFurtherOperations = false;
    // Set once the final operation has both sent and received its FIN
    // response; see isClosingExchangeOver.
    std::atomic<bool> _closingExchangeOver{false};
    std::atomic<bool> _aborted{false};
    uint16_t _abortReason = 0;
    uint16_t _handshakeMessageCount = 0;
    ZyrpSessionPauseHandler _pauseHandler;
    std::atomic<msg::ZyrpNopMessage*> _pendingNop{nullptr};
    // Set once the sender has ended (noFurtherSending): no NOP is kept
    // pending from then on, since none would go out.
    std::atomic<bool> _senderEnded{false};
    ZyrpSessionAlgorithmChoice _algorithms;
    bool _hasNegotiatingProtocolVersion = false;
    uint8_t _negotiatingProtocolVersion = 0;
    bool _hasValidatedProtocolVersion = false;
    uint8_t _validatedProtocolVersion = 0;
    ZyrpSessionSecurityHandlers _security;
    msg::filter::ZyrpMessageIOFilter* _encryptionFilter = nullptr;
    msg::filter::ZyrpMessageIOFilter* _decryptionFilter = nullptr;
    AuthenticationListener* _authenticationListener = nullptr;
    char* _passphraseCache = nullptr;
    ZyrpMessageEventListener* _messageListener = nullptr;
    ConnectionListener* _connectionListener = nullptr;
    ResolutionListener* _resolutionListener = nullptr;
    WebSocketProxyHandler* _webSocketProxyHandler = nullptr;
    WebSocketProxyDefaultHandler* _webSocketProxyDefaultHandler = nullptr;
    ZyrpSessionIdentifier* _sessionIdentifier = nullptr;
    ZyrpSessionPrimaryChannel* _primaryChannel = nullptr;
    void _setReceiveBandwidthExempt(bool exempt);
    ZyrpSessionBandwidthExemptions _exemptions{[this](bool exempt) { _setReceiveBandwidthExempt(exempt); }};
    ZyrpSessionSecondaryChannelCluster* _secondaryChannelCluster = nullptr;
    filter::ZyrpSessionChannelBondingFilter* _channelBondingFilter = nullptr;
    _zyr::util::ZyruThreadManager _threadManager;
    std::atomic<bool> _runFinishedFlag{false};
    ZyrpSessionMessageCounters _counters;
    ZyrpSessionChangeSignal _changes;

    ZyrpSessionClientHandshake _clientHandshake{*this};
    ZyrpSessionServerHandshake _serverHandshake{*this};
    friend class ZyrpSessionClientHandshake;
    friend class ZyrpSessionServerHandshake;

public:
    // Waits at most the given time until done() holds, tested again at each
    // change of the session's state (negotiated, aborted, an operation
    // loaded or negotiated). done() is tested under the lock every wake-up
    // takes, so a change between the caller's own test and this wait still
    // ends it.
    template <class Done>
    void waitForStateChange(uint32_t microseconds, Done&& done) {
        _changes.waitFor(std::chrono::microseconds(microseconds), done);
    }
};

}  // namespace _zyr::proto
