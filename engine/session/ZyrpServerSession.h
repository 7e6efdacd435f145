#pragma once

#include <sys/time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}
namespace _zyr::transport {
class ZyrtLocalLoopback;
class ZyrtTxCtrlEndPoint;
}  // namespace _zyr::transport
namespace _zyr::proto::security {
class ZyrpServerAuthHandler;
}
namespace _zyr::proto::msg {
class ZyrpHelloMessage;
class ZyrpMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpSecureMessage;
namespace filter {
class ZyrpMessageIOFilter;
}
}  // namespace _zyr::proto::msg

namespace _zyr::proto {

class ZyrpSession;
class ZyrpSessionChannelHandler;
class ZyrpSessionHandler;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionOperationHandler;
class ZyrpSessionPrimaryChannel;
class ZyrpSessionProperties;

// The accepting side of a protocol session over an accepted connection or
// the server end of a loop-back. It owns its session handler until the
// handshake succeeds and runs the accepting half of the handshake in order:
// WELCOME, HELLO, the first RESPONSE, then the REQUEST and RESPONSE pairs the
// handler's state asks for, with the operation's negotiation intercepter
// around every step; the messages after the first RESPONSE travel encrypted
// once the session has keys. A connection whose HELLO asks to join another
// session as a secondary channel is handed over to that session instead.
//
// Every wait for the peer ends: each handshake step has a time-out (the
// transport time-out when one is set, else the properties' connection
// time-out, else 60 seconds) after which the negotiation fails with reason
// 0x9009. So has the whole handshake, up to the end of the authentication
// (setHandshakeTimeout, 120 seconds unless set): a peer that sends a byte
// now and then renews each wait, not that time. A connection that has sent
// no complete HELLO within the HELLO time-out (setHelloTimeout, 5 seconds
// unless set, counted from the start of the handshake) is ended the same
// way: a requesting side answers WELCOME at once, and a connection that
// does not holds one of the server's handshakes meanwhile.
//
// A handshake that fails after this side sent a RESPONSE, which then tells
// the peer why, ends the sending on a TCP connection and drains what the
// peer still sends, for at most REFUSAL_DRAIN_TIME_ and REFUSAL_DRAIN_BYTES_,
// before the failure goes on: what the peer pipelined and this side never
// read would otherwise make the close a reset, which can take the RESPONSE
// with it.
class ZyrpServerSession : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint32_t STEP_TIMEOUT_DEFAULT_SECONDS_ = 60;
    // How long the whole handshake may take, up to the end of the
    // authentication, by default: as long as the requesting side gives it.
    static constexpr uint32_t HANDSHAKE_TIMEOUT_DEFAULT_SECONDS_ = 120;
    // How long a connection may take to send its whole HELLO by default.
    static constexpr uint32_t HELLO_TIMEOUT_DEFAULT_SECONDS_ = 5;
    static constexpr uint16_t REASON_PAYLOAD_BUFFER_ = 0xBFF7;
    // Secondary-channel admission answers besides the table's
    // SESS_NOT_FOUND.
    static constexpr uint16_t ADMIT_SHUT_DOWN_ = 0xBFF3;
    static constexpr uint16_t ADMIT_REFUSED_ = 0xBFF5;
    static constexpr uint16_t ADMIT_NO_IDENTIFIER_ = 0xBFF6;
    // The largest proof a secondary channel's HELLO may carry: what the
    // requesting side's buffers hold.
    static constexpr uint16_t ADMIT_ENCRYPTED_MAX_ = 256;
    static constexpr uint16_t ADMIT_MAC_MAX_ = 128;
    static constexpr std::chrono::milliseconds REFUSAL_DRAIN_TIME_{2000};
    static constexpr size_t REFUSAL_DRAIN_BYTES_ = 1024 * 1024;

    // Each returns a new server session owned by the caller; a null
    // intercepter throws SefoNullPointerException before anything is made.
    // The network builders never close the given socket.
    static ZyrpServerSession* buildInSocket(int sock, ZyrpSessionChannelHandler* channelHandler,
                                            ZyrpSessionProperties* properties,
                                            ZyrpSessionNegotiationIntercepter* intercepter,
                                            security::ZyrpServerAuthHandler* backEnd);
    static ZyrpServerSession* buildInKelv(int sock, ZyrpSessionChannelHandler* channelHandler,
                                          ZyrpSessionProperties* properties,
                                          ZyrpSessionNegotiationIntercepter* intercepter,
                                          security::ZyrpServerAuthHandler* backEnd);
    static ZyrpServerSession* buildInWebSocket(int sock, ZyrpSessionChannelHandler* channelHandler,
                                               ZyrpSessionProperties* properties,
                                               ZyrpSessionNegotiationIntercepter* intercepter,
                                               security::ZyrpServerAuthHandler* backEnd);
    static ZyrpServerSession* buildAsLocalLoopback(_zyr::transport::ZyrtLocalLoopback* loopback,
                                                   ZyrpSessionChannelHandler* channelHandler,
                                                   ZyrpSessionProperties* properties,
                                                   ZyrpSessionNegotiationIntercepter* intercepter);

    ~ZyrpServerSession() override;
    ZyrpServerSession(const ZyrpServerSession&) = delete;
    ZyrpServerSession& operator=(const ZyrpServerSession&) = delete;

    // Refused: "Internal error." and ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    virtual void setupStatisticsRecording(uint32_t interval, const _zyr::util::ZyruStatisticsRecorderParameters& p);
    virtual uint32_t getStatisticsRecordingInterval();
    virtual bool runStatisticsRecording(struct timeval* next, bool force);

    void setBandwidthManagement(int64_t sessionSend, int64_t sessionReceive, int64_t channelSend,
                                int64_t channelReceive, bool disable);
    // Seconds; a non-zero time-out also bounds each handshake step.
    void setTransportTimeout(uint32_t timeout);
    // Seconds the whole handshake may take, however the peer spreads its
    // bytes over the steps (each of which has the step time-out as well);
    // 0 is refused with SefoIllegalArgumentException.
    void setHandshakeTimeout(uint32_t seconds);
    // Seconds from the start of the handshake within which the whole HELLO
    // must have come; 0 is refused with SefoIllegalArgumentException.
    void setHelloTimeout(uint32_t seconds);
    void setApplicationSessionNegotiationIntercepter(ZyrpSessionNegotiationIntercepter* intercepter) {
        _intercepter = intercepter;
    }

    // The negotiated session, owned by the caller, which then owns the
    // handler. ZyrpException "Unexpected state of the session negotiated,
    // not established." with the negotiation-failure reason when the
    // handshake ends without an established session;
    // ZyrpSecondaryChannelBoundException when the connection became a
    // secondary channel of another session.
    ZyrpSession* negotiate(ZyrpSessionOperationHandler* operationHandler);
    // The part of the handshake left for after the switch to the user's
    // identity; true when the session is established.
    bool negotiateAfterPrivilegeSeparation();

    // The steps, in the order negotiate runs them.
    void sendWelcome();
    void receiveHello();
    void sendResponse(bool opParamExchange);
    void receiveRequest(bool opParamExchange);
    void send2ndResponse(bool opParamExchange);

    ZyrpSessionHandler* getSessionHandler() const { return _handler; }

    // Admits the connection as a secondary channel of the session HELLO
    // names and answers it; returns the reason sent (0 when bound).
    uint16_t _acceptSecondaryChannel(msg::ZyrpHelloMessage* hello);
    void _sendResponseSecondaryChannel(uint16_t reason);
    msg::ZyrpSecureMessage* _encrypt(msg::ZyrpResponseMessage* response);
    msg::ZyrpRequestMessage* _decrypt(msg::ZyrpSecureMessage* secure);
    void _checkHandler() const;
    void _checkPrimaryChannel() const;

private:
    ZyrpServerSession(ZyrpSessionHandler* handler, ZyrpSessionNegotiationIntercepter* intercepter);
    static ZyrpServerSession* _buildOverEndPoint(_zyr::transport::ZyrtTxCtrlEndPoint* endpoint,
                                                 ZyrpSessionChannelHandler* channelHandler,
                                                 ZyrpSessionProperties* properties,
                                                 ZyrpSessionNegotiationIntercepter* intercepter,
                                                 security::ZyrpServerAuthHandler* backEnd);
    static ZyrpServerSession* _assemble(ZyrpSessionHandler* handler, ZyrpSessionNegotiationIntercepter* intercepter);

    void _SNIValidate(int step);
    void _SNISetup(int step);
    // One of the intercepter's message hooks (onNextMessage, onComplete,
    // onCompleted, onFail, onFailed, onNotify, onNotified), when there is an
    // intercepter.
    using MessageHook = void (ZyrpSessionNegotiationIntercepter::*)(ZyrpSessionProperties&, int, msg::ZyrpMessage*,
                                                                    bool);
    void _SNIOnMessage(MessageHook hook, int step, msg::ZyrpMessage* message, bool flag);
    template <class M, class Send, class Undo>
    void _sendReported(M* message, int stepBefore, int stepAfter, bool flag, Send send, Undo undo,
                       void (ZyrpSessionHandler::*complete)(M*), void (ZyrpSessionHandler::*fail)(M*));
    // The payload memory that a session of several connections receives
    // into; ZyrpException 0xBFF7 when the process refuses it.
    void _reservePayloadBuffer();
    // The next RESPONSE the handler makes; ZyrpException (0) without one.
    msg::ZyrpResponseMessage* _nextResponse();
    void _validateAndSetup(int step);
    // The steps' time budget.
    std::chrono::steady_clock::duration _stepTimeout() const;
    // When a step begun now must end: its time budget, or the end of the
    // whole handshake's when that comes first.
    std::chrono::steady_clock::time_point _stepDeadline() const;
    // Ends a handshake step that ran out of time: the reason is recorded in
    // the handler and thrown.
    [[noreturn]] void _timedOut(const char* what, int line);
    // Waits, bounded by the step time-out, until the handler is negotiated
    // or (when authenticationOnly) its authentication has finished.
    void _waitForHandler(bool authenticationOnly);
    [[noreturn]] void _throwNotEstablished(int line);
    void _authenticationTurns(bool isolation);
    ZyrpSession* _negotiate(ZyrpSessionOperationHandler* operationHandler);
    bool _negotiateAfterPrivilegeSeparation();
    void _drainAfterRefusal();

    ZyrpSessionPrimaryChannel* _primaryChannel = nullptr;
    ZyrpSessionHandler* _ownedHandler = nullptr;
    // The session built over the handler while the negotiation finishes.
    ZyrpSession* _builtSession = nullptr;
    ZyrpSessionHandler* _handler = nullptr;
    msg::filter::ZyrpMessageIOFilter* _encryptionFilter = nullptr;
    msg::filter::ZyrpMessageIOFilter* _decryptionFilter = nullptr;
    ZyrpSessionNegotiationIntercepter* _intercepter = nullptr;
    uint32_t _transportTimeout = 0;
    uint32_t _handshakeTimeout = HANDSHAKE_TIMEOUT_DEFAULT_SECONDS_;
    uint32_t _helloTimeout = HELLO_TIMEOUT_DEFAULT_SECONDS_;
    // The end of the whole handshake's time while it runs; none before.
    std::chrono::steady_clock::time_point _handshakeDeadline = std::chrono::steady_clock::time_point::max();
    // The end of the HELLO's time while the handshake runs; none before.
    std::chrono::steady_clock::time_point _helloDeadline = std::chrono::steady_clock::time_point::max();
    bool _responseSent = false;
};

}  // namespace _zyr::proto
