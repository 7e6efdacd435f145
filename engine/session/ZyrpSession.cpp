/*
 * Drives a session from its creation over a transport, through the handshake, to its operations
 * and its end. The build methods tie a handler, its primary channel and an event handler together;
 * most other calls are passed on to these three. negotiate runs on the client side only: each step
 * receives or sends one message, lets the intercepter see it and moves the handler's state on, and
 * later steps read that state to decide what comes next. The waits of the handshake share one
 * deadline field, restarted at the beginning of each wait. After the handshake, operations are
 * loaded, waited for and unloaded through the handler.
 */
#include "engine/session/ZyrpSession.h"

#include <time.h>

#include <cerrno>
#include <memory>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpSessionEventListener.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/handler/ZyrpHandshakeCipher.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionEventHandler.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

using msg::ZyrpHelloMessage;
using msg::ZyrpMessage;
using msg::ZyrpReasonCodes;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSecureMessage;
using msg::ZyrpWelcomeMessage;
using Step = ZyrpSessionNegotiationIntercepter;

std::set<ZyrpSessionEndPoint*> ZyrpSession::EP_REGISTRY_;
std::mutex ZyrpSession::EP_REGISTRY_MUTEX_;
std::condition_variable ZyrpSession::EP_REGISTRY_COND_;

namespace {

const char* const CLAZZ = ZyrpSession::CLASS_NAME_;
// In microseconds, so at least 5 s lie between two progress lines.
constexpr int64_t PROGRESS_INTERVAL = 5000000;

// The monotonic clock does not jump when the time of day is set, so a deadline built on it keeps
// its length. Nanoseconds are cut down, not rounded: 12 s and 345678901 ns give 12345678.
int64_t monotonicMicros() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Runs one receive from the peer. What the peer sent that the handshake
// cannot take (a message that does not parse, one of a kind the step does
// not accept) is a protocol error.
template <class Receive>
void fromPeer(Receive receive) {
    // Only these three kinds of exception are translated. Others, such as the time-out that
    // callers throw from inside the receive, pass through as they are, and negotiate relies on
    // this to recognise a transport failure.
    try {
        receive();
    } catch (const msg::ZyrpMessageException& e) {
        throw ZyrpException(CLAZZ, __LINE__, "The server sent a message that could not be read.", &e,
                            ZyrpReasonCodes::REASON_PROTO_ERROR);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        // An illegal argument is blamed on the server here, so the callable should hold little
        // more than the receive itself: a mistake of the session's own inside it would be reported
        // as the peer's.
        throw ZyrpException(CLAZZ, __LINE__, "The server sent a message that does not belong to the handshake.", &e,
                            ZyrpReasonCodes::REASON_PROTO_ERROR);
    } catch (const sefo::_rt::SefoNullPointerException& e) {
        throw ZyrpException(CLAZZ, __LINE__, "The server sent a message that does not belong to the handshake.", &e,
                            ZyrpReasonCodes::REASON_PROTO_ERROR);
    }
}

}  // namespace

// ---- building

ZyrpSession::ZyrpSession(ZyrpSessionHandler* handler, ZyrpSessionPrimaryChannel* channel,
                         ZyrpSessionEventHandler* events, ZyrpSessionNegotiationIntercepter* intercepter,
                         SessionListener* sessionListener, bool serverSide)
    : _handler(handler),
      _intercepter(intercepter),
      _sessionListener(sessionListener),
      _serverSide(serverSide),
      _eventHandler(events),
      _primaryChannel(channel) {
    // Starts the progress interval at construction, so the first progress line comes no sooner
    // than one interval later.
    transport::ZyrtClock::now(&_lastProgressPrinted);
}

ZyrpSession::~ZyrpSession() {
    // The event handler's thread works on the handler: it goes first.
    delete _eventHandler;
    // The primary channel came from the handler and is not deleted by the session. Neither are the
    // intercepter and the session listener, which the session merely points to.
    delete _handler;
    delete _serverSession;
}

// Builds a client-side session and owns the handler from the call on: if a step throws, the
// handler is deleted here. The transport is not, so a caller that owns one must guard it itself.
template <class Transport>
ZyrpSession* ZyrpSession::_build(ZyrpSessionHandler* handler, Transport* transport,
                                 ZyrpSessionNegotiationIntercepter* intercepter, SessionListener* sessionListener) {
    // Taken over before the null check, which is harmless for a null pointer and leaves no path on
    // which the handler leaks.
    std::unique_ptr<ZyrpSessionHandler> owned(handler);
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionPrimaryChannel* channel = handler->buildPrimaryChannel(transport);
    if (channel == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    // Declared after the handler's guard, so on a throw the event handler is destroyed first, the
    // same order as in the destructor.
    std::unique_ptr<ZyrpSessionEventHandler> events(ZyrpSessionEventHandler::createInstance(handler));
    if (intercepter != nullptr) intercepter->setSessionHandler(handler);
    // With nothrow a failed allocation gives null instead of std::bad_alloc, and the next line
    // turns it into the library's own exception with ENOMEM. The guards still own both objects at
    // that point.
    auto* session = new (std::nothrow) ZyrpSession(handler, channel, events.get(), intercepter, sessionListener, false);
    if (session == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ENOMEM);
    // From here the session's destructor deletes both, so the guards have to let go or each would
    // be deleted twice.
    owned.release();
    events.release();
    return session;
}

// Common end of the builders that work on a socket descriptor. It takes over the endpoint just
// created and passes the handlers and listeners on to a new client handler.
ZyrpSession* ZyrpSession::_buildOverEndPoint(
    transport::ZyrtTxCtrlEndPoint* created, ZyrpSessionProperties* properties,
    ZyrpSessionNegotiationIntercepter* intercepter, KnownHostsHandler* knownHostsHandler,
    AuthenticationListener* authenticationListener, ZyrpMessageEventListener* messageListener,
    ZyrpOperationEventListener* operationListener, ConnectionListener* connectionListener,
    ResolutionListener* resolutionListener, WebSocketProxyHandler* webSocketProxyHandler,
    WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler, SessionListener* sessionListener) {
    // Guards the endpoint while the handler and the session are built: a throw from either deletes
    // it.
    std::unique_ptr<transport::ZyrtTxCtrlEndPoint> endpoint(created);
    ZyrpSessionHandler* handler = ZyrpSessionHandler::createInstanceAsClient(
        properties, ZyrpSessionChannelDefaultHandler::createInstance(), knownHostsHandler, authenticationListener,
        messageListener, operationListener, connectionListener, resolutionListener, webSocketProxyHandler,
        webSocketProxyDefaultHandler);
    ZyrpSession* session = _build(handler, endpoint.get(), intercepter, sessionListener);
    // Let go only once the session exists. An earlier release would leak the endpoint when _build
    // throws.
    endpoint.release();
    return session;
}

// Passes null for both web socket proxy handlers, since a plain socket has no use for them. The
// properties are not read here, so they are not checked here either.
ZyrpSession* ZyrpSession::buildInSocket(
    int sock, ZyrpSessionProperties* properties, ZyrpSessionNegotiationIntercepter* intercepter,
    KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
    ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
    ConnectionListener* connectionListener, ResolutionListener* resolutionListener, SessionListener* sessionListener) {
    return _buildOverEndPoint(transport::ZyrtTxCtrlEndPoint::createWithSocket(sock), properties, intercepter,
                              knownHostsHandler, authenticationListener, messageListener, operationListener,
                              connectionListener, resolutionListener, nullptr, nullptr, sessionListener);
}

ZyrpSession* ZyrpSession::buildInKelv(
    int sock, ZyrpSessionProperties* properties, ZyrpSessionNegotiationIntercepter* intercepter,
    KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
    ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
    ConnectionListener* connectionListener, ResolutionListener* resolutionListener, SessionListener* sessionListener) {
    // Checked before the endpoint is made, because the target throughput is read from the
    // properties. A throw here leaves the socket untouched.
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _buildOverEndPoint(
        transport::ZyrtTxCtrlEndPoint::createWithKelv(sock, properties->getConnectionKelvTargetThroughput()),
        properties, intercepter, knownHostsHandler, authenticationListener, messageListener, operationListener,
        connectionListener, resolutionListener, nullptr, nullptr, sessionListener);
}

ZyrpSession* ZyrpSession::buildInWebSocket(
    int sock, ZyrpSessionProperties* properties, ZyrpSessionNegotiationIntercepter* intercepter,
    KnownHostsHandler* knownHostsHandler, AuthenticationListener* authenticationListener,
    ZyrpMessageEventListener* messageListener, ZyrpOperationEventListener* operationListener,
    ConnectionListener* connectionListener, ResolutionListener* resolutionListener,
    WebSocketProxyHandler* webSocketProxyHandler, WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler,
    SessionListener* sessionListener) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // The property says "no secure" while the endpoint is given the opposite, hence the negation:
    // with isWebSocketNoSecure() false, the endpoint is created with true.
    return _buildOverEndPoint(
        transport::ZyrtTxCtrlEndPoint::createWithWebSocket(sock, !properties->isWebSocketNoSecure()), properties,
        intercepter, knownHostsHandler, authenticationListener, messageListener, operationListener, connectionListener,
        resolutionListener, webSocketProxyHandler, webSocketProxyDefaultHandler, sessionListener);
}

// The loop-back is not guarded here, so it stays with the caller when building fails. No session
// listener is set, so the negotiation of such a session is reported to nobody.
ZyrpSession* ZyrpSession::buildAsLocalLoopback(transport::ZyrtLocalLoopback* loopback,
                                               ZyrpSessionProperties* properties,
                                               ZyrpSessionNegotiationIntercepter* intercepter,
                                               KnownHostsHandler* knownHostsHandler) {
    ZyrpSessionHandler* handler = ZyrpSessionHandler::createInstanceAsLocalLoopbackClient(
        properties, ZyrpSessionChannelDefaultHandler::createInstance(), knownHostsHandler);
    return _build(handler, loopback, intercepter, nullptr);
}

// Makes the server-side session around a handler that already has its primary channel. It has no
// intercepter and no listener, and negotiate refuses it because of the last constructor argument.
ZyrpSession* ZyrpSession::buildByHandler(ZyrpSessionHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionPrimaryChannel* channel = handler->getPrimaryChannel();
    // The channel must already be bound to its transport. Which one is looked at depends on the
    // kind: the loop-back for a loop-back channel, the endpoint for any other.
    if (channel == nullptr ||
        (channel->isLocalLoopback() ? channel->getLocalLoopback() == nullptr : channel->getTxcTep() == nullptr)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // Only the event handler is guarded. If this method throws, the handler still belongs to the
    // caller, unlike in _build; once it returns, the session owns it.
    std::unique_ptr<ZyrpSessionEventHandler> events(ZyrpSessionEventHandler::createInstance(handler));
    auto* session = new (std::nothrow) ZyrpSession(handler, channel, events.get(), nullptr, nullptr, true);
    if (session == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ENOMEM);
    events.release();
    return session;
}

// This and the import below do no transfer: both log the call as unexpected and throw, whatever
// filter they are given.
void ZyrpSession::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSession::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// ---- checks

ZyrpSessionHandler& ZyrpSession::_checkHandler() const {
    // The four check methods turn a missing part into an illegal state exception and return a
    // reference, so their callers need no null tests of their own.
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_handler;
}
ZyrpSessionPrimaryChannel& ZyrpSession::_checkPrimaryChannel() const {
    if (_primaryChannel == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_primaryChannel;
}
ZyrpSessionEventHandler& ZyrpSession::_checkEventHandler() const {
    if (_eventHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_eventHandler;
}
ZyrpSessionNegotiationIntercepter& ZyrpSession::_checkIntercepter() const {
    // Null from the start on a server-side session, and again after a successful negotiate. A
    // receiveWelcome called then stops here before it reads from the channel.
    if (_intercepter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_intercepter;
}

// ---- negotiation

void ZyrpSession::setHandshakeTimeout(uint32_t seconds) {
    // With zero, and no time-out on the transport, a deadline would already have passed when it
    // was set, and the wait for the negotiated state would give up at its first check.
    if (seconds == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _handshakeTimeout = seconds;
}

// Restarts the shared deadline. The transport's time-out goes first, so that the deadline agrees
// with the time the channel's own blocking receive takes to give up; the handshake time-out stands
// in when the transport has none.
void ZyrpSession::_startDeadline() {
    const uint32_t transportTimeout = _checkPrimaryChannel().getTransportTimeout();
    const uint32_t seconds = transportTimeout != 0 ? transportTimeout : _handshakeTimeout;
    // Widened before the multiplication: in 32 bits the product would wrap above 4294 s. With a
    // transport time-out of 5 s the deadline lies 5000000 microseconds from now.
    _deadlineMicros = monotonicMicros() + static_cast<int64_t>(seconds) * 1000000;
}

bool ZyrpSession::_deadlinePassed() const {
    return monotonicMicros() >= _deadlineMicros;
}

// Takes the line from the caller, so the log and the exception name the wait that ran out and not
// this helper.
void ZyrpSession::_throwTimedOut(int line) const {
    _SEFOLogInfo(CLAZZ, 0, line, "The server did not answer the handshake in time.");
    throw ZyrpException(CLAZZ, line, "The server did not answer the handshake in time.",
                        msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
}

// Remembers how many questions the user had been asked when the server last answered.
// _throwIfServerStoppedWaiting compares with this number, so it has to be called after each
// receive that worked.
void ZyrpSession::_serverAnswered() {
    _questionsWhenServerAnswered = _checkHandler().countQuestionsAsked();
}

// Returns quietly when no question was asked since the server's last answer; the caller then
// rethrows the failure unchanged. Example: one question had been asked when the welcome came, a
// password prompt makes it two, then the connection ends: 2 differs from 1, and the user is told
// that the server waited only so long.
void ZyrpSession::_throwIfServerStoppedWaiting(const transport::io::ZyrtIOException& failure, int line) const {
    if (_checkHandler().countQuestionsAsked() == _questionsWhenServerAnswered) return;
    static const char* const TEXT =
        "The server ended the connection while a question to the user was open: it waits for the login only so "
        "long. Please connect again.";
    _SEFOLogInfo(CLAZZ, 0, line, "%s", TEXT);
    throw ZyrpException(CLAZZ, line, TEXT, &failure, ZyrpReasonCodes::REASON_IDLE_TIMEOUT);
}

// Runs the whole client handshake and returns only when the session is established; any other end
// is an exception. The settings made on the channel for the handshake are taken back on success
// and failure alike.
void ZyrpSession::negotiate(ZyrpSessionOperationHandler* operation) {
    if (operation == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_serverSide) throw ZyrpException(CLAZZ, __LINE__, "The session is in server side.", 0);
    ZyrpSessionHandler& handler = _checkHandler();
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    handler.loadOperationHandler(operation);
    // Sent before any message is read, so a listener hears of the attempt even when the server
    // never answers.
    if (_sessionListener != nullptr) {
        interaction::ZyrpSessionEvent event;
        handler.querySessionEvent(event);
        _sessionListener->onNegotiating(event);
    }
    // A transport without a time-out of its own waits for the peer while
    // the handshake runs at most the transport time-out the user asked for
    // (the one its connect waited), else the handshake time-out. The
    // transport starts counting the time-out after its first blocking wait
    // (the second value) came back empty: a wait of a second keeps the whole
    // wait to the time asked for and at most a second or two more (a silent
    // server with 5 s was given up after 10 s, or 60 s with the default).
    const bool bounded = channel.getTransportTimeout() == 0;
    if (bounded) {
        // Example: a connection time-out of 5 gives the transport 5 s, and 0 gives it the
        // handshake time-out. _startDeadline then reads the same value back from the channel.
        const uint32_t asked = handler._checkProps().getConnectionTimeout();
        channel.setTransportTimeout(asked != 0 ? asked : _handshakeTimeout, 1);
    }
    channel.setSignalHandling(true);
    // Removes the time-out only if it was set above. One that the transport already had before the
    // handshake stays in force.
    const auto restore = [&] {
        channel.setSignalHandling(false);
        if (bounded) channel.setTransportTimeout(0, 0);
    };
    try {
        _negotiateSteps();
    } catch (const transport::io::ZyrtIOException& e) {
        restore();
        // The accepting side's handshake reads take its next handshake
        // message only (a NOP there ends the session), so a question cannot
        // keep it waiting: the user is told why the connection ended.
        _throwIfServerStoppedWaiting(e, __LINE__);
        // Reached when no question was open: the transport failure itself is then the best
        // explanation there is.
        throw;
    } catch (...) {
        // Not a scope guard: restore calls on the channel, which may throw, and
        // must run before an I/O failure above is translated.
        restore();
        throw;
    }
    restore();

    // The last message may be through before the handler's state says so. As a time-out set above
    // is removed again by now, this wait is bounded by the handshake time-out in that case.
    _waitForNegotiated();
    // Negotiated means that the handshake has come to an end, not that it succeeded. Whether the
    // session may be used is told by isEstablished alone.
    if (!handler.isEstablished()) {
        // The most telling reason wins: failed authentication first, then the handler's own reason
        // if it is not zero, else the general one. A handler with a failed authentication and
        // another reason set still reports REASON_AUTH_FAILED.
        uint16_t reason = msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED;
        if (handler.isAuthenticationFailed()) {
            reason = ZyrpReasonCodes::REASON_AUTH_FAILED;
        } else if (handler.getReasonOnNegotiationFailure() != 0) {
            reason = handler.getReasonOnNegotiationFailure();
        }
        // The listener's failure call belongs to a handshake that ran to its end without success.
        // An exception from a step, or from the wait above, reaches the caller of negotiate
        // without passing here.
        _reportNegotiation(false, reason);
        throw ZyrpException(CLAZZ, __LINE__,
                            reason == ZyrpReasonCodes::REASON_AUTH_FAILED
                                ? "Authentication failed: the server did not accept the user name and its password "
                                  "or key."
                                : "The session could not be negotiated.",
                            reason);
    }
    _reportNegotiation(true, 0);
    // The intercepter serves the handshake only and the session never deletes it. Dropping the
    // pointer means its owner may let it go after a successful negotiate.
    _intercepter = nullptr;
}

// The order of the handshake: welcome, hello, response, then no, one or several rounds of request
// and second response. The send and response steps return at once when the handler is already
// negotiated, so an early end needs no test between them.
void ZyrpSession::_negotiateSteps() {
    ZyrpSessionHandler& handler = _checkHandler();
    receiveWelcome();
    _validateAndSetup(Step::STEP_WELCOME_);
    // Asked only after the welcome has been handed to the handler and checked by the intercepter.
    const bool isolated = handler.requiresApplicationIsolationOnSessionNegotiation();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate app_iso_on_sess_nego_required %d", isolated ? 1 : 0);
    const bool exchange = !isolated;
    // The exchange flag does not change how a message is sent; it goes only to the intercepter's
    // callbacks. It is true at once without isolation, and held back until the final request with
    // it.
    sendHello(exchange);
    receiveResponse(exchange);
    _validateAndSetup(Step::STEP_RESPONSE_);
    const bool retry = handler.supportsAuthenticationRetry();
    if (isolated && retry) {
        // One round for each authentication attempt. The loop has no count of its own: it goes on
        // until the handler reports the negotiation or the authentication as finished, or until a
        // step throws.
        while (!handler.isNegotiated() && !handler.isAuthenticationFinished()) {
            sendRequest(false);
            receive2ndResponse(false);
            _validateAndSetup(Step::STEP_2ND_RESPONSE_);
        }
    } else if (retry) {
        // Retries use rounds with the exchange flag off, which exist only with isolation. A
        // handler asking for retries without it is in a state this sequence cannot serve.
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    } else if (handler.require2ndSequence()) {
        // Without retries there is at most this one further round.
        sendRequest(exchange);
        receive2ndResponse(exchange);
        _validateAndSetup(Step::STEP_2ND_RESPONSE_);
    }
    // With isolation the last round is the first with the flag on. A full run is: welcome, hello
    // (false), response, one or more requests (false) with their answers, then one request (true)
    // and its answer.
    if (isolated && !handler.isNegotiated()) {
        if (handler.isAuthenticationCompleted()) {
            sendRequest(true);
            receive2ndResponse(true);
            _validateAndSetup(Step::STEP_2ND_RESPONSE_);
        }
        // No step follows, so the handler is told that the negotiation is over. Left open, it
        // could keep _waitForNegotiated waiting until its deadline.
        if (!handler.isNegotiated()) handler.finishNegotiation();
    }
}

// Called after each received message. validate comes first, so setup does not run for a step whose
// properties were turned down with an exception.
void ZyrpSession::_validateAndSetup(int step) {
    ZyrpSessionNegotiationIntercepter& intercepter = _checkIntercepter();
    ZyrpSessionProperties& props = _checkHandler()._checkProps();
    intercepter.validate(props, step);
    intercepter.setup(props, step);
}

void ZyrpSession::_waitForNegotiated() {
    ZyrpSessionHandler& handler = _checkHandler();
    // A fresh deadline: time spent in the steps, including time the user took over questions, does
    // not count against this wait.
    _startDeadline();
    while (!handler.isNegotiated()) {
        if (_deadlinePassed()) _throwTimedOut(__LINE__);
        const int64_t left = _deadlineMicros - monotonicMicros();
        handler.waitForStateChange(static_cast<uint32_t>(left < NEGOTIATED_INTERVAL_ ? left : NEGOTIATED_INTERVAL_),
                                   [&] { return handler.isNegotiated() || handler.isAborted(); });
    }
}

// Does nothing without a listener. The reason is meant for the failure case; the successful call
// passes 0.
void ZyrpSession::_reportNegotiation(bool established, uint16_t reason) {
    if (_sessionListener == nullptr) return;
    interaction::ZyrpSessionEvent event;
    event.setReason(reason);
    _checkHandler().querySessionEvent(event);
    if (established) {
        _sessionListener->onNegotiated(event);
    } else {
        _sessionListener->onNegotiationFailed(event);
    }
}

void ZyrpSession::receiveWelcome() {
    ZyrpSessionHandler& handler = _checkHandler();
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    ZyrpSessionNegotiationIntercepter& intercepter = _checkIntercepter();
    ZyrpSessionProperties& props = handler._checkProps();
    ZyrpWelcomeMessage* received = nullptr;
    // Set before the blocking read, since the catch below tells a time-out from another transport
    // failure by this deadline alone.
    _startDeadline();
    fromPeer([&] {
        try {
            channel.receiveWelcome(&received);
        } catch (const transport::io::ZyrtIOException&) {
            // Example: with a time-out of 5 s, an I/O failure after 5.2 s is reported as the
            // server not answering in time, while one after 2 s goes on as the transport failure
            // it is.
            if (_deadlinePassed()) _throwTimedOut(__LINE__);
            throw;
        }
    });
    _serverAnswered();
    // The channel can return without an exception and without a message. This is taken as a
    // refusal by the server and reported as busy.
    if (received == nullptr) {
        throw ZyrpException(CLAZZ, __LINE__,
                            "No welcome message from the server was received. The server might refuse your request to "
                            "connect subject to its admission control or access control list.",
                            ZyrpReasonCodes::REASON_BUSY);
    }
    // The message goes back to the channel through welcomeOnNotified, not through delete. As a
    // deleter this also happens when the intercepter or the handler throws.
    auto handBack = [&channel](ZyrpWelcomeMessage* m) { channel.welcomeOnNotified(m); };
    std::unique_ptr<ZyrpWelcomeMessage, decltype(handBack)> welcome(received, handBack);
    // The first callback gets the step reached before this message, the second the step reached by
    // it. The exchange flag is a plain false here because isolation is asked about only once the
    // handler has the welcome.
    intercepter.onNotify(props, Step::STEP_NONE_, received, false);
    handler.notifyWelcome(received);
    intercepter.onNotified(props, Step::STEP_WELCOME_, received,
                           !handler.requiresApplicationIsolationOnSessionNegotiation());
}

void ZyrpSession::sendHello(bool exchange) {
    ZyrpSessionHandler& handler = _checkHandler();
    // Not an error: an earlier message may have ended the negotiation, and the remaining steps
    // then have nothing to do.
    if (handler.isNegotiated()) return;
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    ZyrpSessionNegotiationIntercepter& intercepter = _checkIntercepter();
    ZyrpSessionProperties& props = handler._checkProps();
    ZyrpHelloMessage* next = nullptr;
    handler.nextHello(&next, nullptr);
    if (next == nullptr) throw ZyrpException(CLAZZ, __LINE__, "No hello message to send.", 0);
    // Held outside the try block, because the failure calls in the catch block still use the
    // message.
    Held<ZyrpHelloMessage> hello(next);
    // The intercepter gets the message before _fix2send prepares it for sending; the order matters
    // if it changes the content.
    intercepter.onNextMessage(props, Step::STEP_WELCOME_, next, exchange);
    next->_fix2send();
    try {
        channel.sendHello(next);
        // These calls lie inside the try block too. A throw from one of them is therefore treated
        // like a failed send, although the hello has already gone out.
        intercepter.onComplete(props, Step::STEP_WELCOME_, next, exchange);
        handler.completeHello(next);
        intercepter.onCompleted(props, Step::STEP_HELLO_, next, exchange);
    } catch (...) {
        // Not a scope guard: the intercepter and the handler hear of the failure
        // here, and a throw of theirs from a destructor while unwinding would end
        // the process.
        intercepter.onFail(props, Step::STEP_WELCOME_, next, exchange);
        handler.failHello(next);
        intercepter.onFailed(props, Step::STEP_HELLO_, next, exchange);
        throw;
    }
}

// Waits for one message of the expected kinds. A receive has three results: a message, which is
// returned; the end of the transport, which throws; or nothing yet, which goes round again until
// the deadline. The returned object still owns the message.
transport::ZyrtReceived ZyrpSession::_receiveHandshakeResponse(transport::ZyrtMessageKinds expected) {
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    transport::ZyrtLocalLoopback* loopback = channel.isLocalLoopback() ? channel.getLocalLoopback() : nullptr;
    // Set once, outside the loop, so empty turns use up the same time and do not extend it.
    _startDeadline();
    for (;;) {
        transport::ZyrtReceived received;
        fromPeer([&] {
            try {
                received = channel.receiveNextMessage(expected);
            } catch (const transport::io::ZyrtIOException&) {
                if (_deadlinePassed()) _throwTimedOut(__LINE__);
                throw;
            }
        });
        if (received) {
            _serverAnswered();
            return received;
        }
        if (received.ended) {
            // Thrown as an I/O exception so that negotiate treats it like a broken connection and
            // can explain it by a question left open.
            throw transport::io::ZyrtIOException(CLAZZ, __LINE__,
                                                 "The transport ended while a response from the server was awaited.");
        }
        if (_deadlinePassed()) _throwTimedOut(__LINE__);
        // A network endpoint's receive blocks until a message comes; the
        // loop-back's returns at once, so wait for its next message.
        if (loopback != nullptr) loopback->waitForReceive();
    }
}

// Passes a response to the handler between the two intercepter calls, with the step before it and
// the step it leads to. It takes over the raw pointer and gives the message back to the channel at
// the end, also on a throw.
void ZyrpSession::_notifyResponse(ZyrpResponseMessage* response, int before, int after, bool exchange) {
    ZyrpSessionHandler& handler = _checkHandler();
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    ZyrpSessionNegotiationIntercepter& intercepter = _checkIntercepter();
    ZyrpSessionProperties& props = handler._checkProps();
    auto handBack = [&channel](ZyrpResponseMessage* m) { channel.responseOnNotified(m); };
    std::unique_ptr<ZyrpResponseMessage, decltype(handBack)> held(response, handBack);
    intercepter.onNotify(props, before, response, exchange);
    handler.notifyResponse(response);
    intercepter.onNotified(props, after, response, exchange);
}

void ZyrpSession::receiveResponse(bool exchange) {
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.isNegotiated()) return;
    // Only a plain response is accepted here, since the session takes its cipher filters from the
    // handler after this message. The released pointer has no owner until _notifyResponse takes
    // it, so nothing that may throw belongs in between.
    ZyrpResponseMessage* response =
        _receiveHandshakeResponse(transport::ZyrtMessageKind::RESPONSE).take<ZyrpResponseMessage>().release();
    _notifyResponse(response, Step::STEP_HELLO_, Step::STEP_RESPONSE_, exchange);
    // Read after the handler has taken the response. From here on a non-null encryption filter
    // makes sendRequest seal its message and receive2ndResponse refuse a plain one.
    _encryptionFilter = handler.getEncryptionMessageIOFilter();
    _decryptionFilter = handler.getDecryptionMessageIOFilter();
}

void ZyrpSession::sendRequest(bool exchange) {
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.isNegotiated()) return;
    ZyrpSessionPrimaryChannel& channel = _checkPrimaryChannel();
    ZyrpSessionNegotiationIntercepter& intercepter = _checkIntercepter();
    ZyrpSessionProperties& props = handler._checkProps();
    Held<ZyrpRequestMessage> request =
        handler.nextMessage(transport::ZyrtMessageKind::REQUEST).take<ZyrpRequestMessage>();
    if (request == nullptr) throw ZyrpException(CLAZZ, __LINE__, "No request message to send.", 0);
    ZyrpRequestMessage* next = request.get();
    intercepter.onNextMessage(props, Step::STEP_RESPONSE_, next, exchange);
    next->_fix2send();
    std::unique_ptr<ZyrpSecureMessage> secure;
    // A loop-back carries the request in plain form even when a filter is set; receive2ndResponse
    // makes the same exception.
    if (_encryptionFilter != nullptr && !channel.isLocalLoopback()) {
        secure.reset(_encrypt(next));
        if (!secure) throw ZyrpException(CLAZZ, __LINE__, "The request could not be encrypted.", 0);
    }
    try {
        if (secure) {
            secure->_fix2send();
            channel.sendSecure(secure.get());
            // The sealed message refers to the request as its source, while the request is also
            // held above. The source is taken out again so that the two do not both dispose of it,
            // and because the calls below still use it.
            secure->takeSource();
        } else {
            channel.sendReq(next);
        }
        intercepter.onComplete(props, Step::STEP_RESPONSE_, next, exchange);
        handler.completeRequest(next);
        intercepter.onCompleted(props, Step::STEP_REQUEST_, next, exchange);
    } catch (...) {
        // Not a scope guard: the intercepter and the handler hear of the failure
        // here, and a throw of theirs from a destructor while unwinding would end
        // the process.
        if (secure) secure->takeSource();
        intercepter.onFail(props, Step::STEP_RESPONSE_, next, exchange);
        handler.failRequest(next);
        intercepter.onFailed(props, Step::STEP_REQUEST_, next, exchange);
        throw;
    }
}

void ZyrpSession::receive2ndResponse(bool exchange) {
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.isNegotiated()) return;
    // Both kinds are let through, since a secure message is expected after a cipher was settled
    // and a plain one otherwise. The branches below sort them out.
    transport::ZyrtReceived answer =
        _receiveHandshakeResponse(transport::ZyrtMessageKind::RESPONSE | transport::ZyrtMessageKind::SECURE);
    // Gives null when the answer is a secure message; the branch below then fills the pointer with
    // the decrypted response.
    ZyrpResponseMessage* response = answer.take<ZyrpResponseMessage>().release();
    if (answer.is<ZyrpSecureMessage>()) {
        std::unique_ptr<ZyrpSecureMessage> secure(answer.take<ZyrpSecureMessage>().release());
        response = _decrypt(secure.get());
        if (response == nullptr) throw ZyrpException(CLAZZ, __LINE__, "No response in a secure message.", 0);
    } else if (_encryptionFilter != nullptr && !_checkPrimaryChannel().isLocalLoopback()) {
        // Once a cipher is settled the accepting side seals every handshake
        // message; a plain one is not the server's.
        _checkPrimaryChannel().responseOnNotified(response);
        // No guard holds the plain response at this point, which is why it was handed back to the
        // channel by hand just before this throw.
        throw ZyrpException(CLAZZ, __LINE__, "A plain response arrived after a cipher was settled.",
                            ZyrpReasonCodes::REASON_PROTO_ERROR);
    }
    _notifyResponse(response, Step::STEP_REQUEST_, Step::STEP_2ND_RESPONSE_, exchange);
}

// Gives a new sealed message that the caller has to own. Sealing uses the encryption filter,
// opening in _decrypt the other one, as each direction has its own.
ZyrpSecureMessage* ZyrpSession::_encrypt(ZyrpRequestMessage* request) {
    if (request == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return ZyrpHandshakeCipher::seal(_encryptionFilter, request, CLAZZ);
}

ZyrpResponseMessage* ZyrpSession::_decrypt(ZyrpSecureMessage* secure) {
    return ZyrpHandshakeCipher::openResponse(_decryptionFilter, secure, CLAZZ);
}

// ---- operations

void ZyrpSession::negotiateOperation(ZyrpSessionOperationHandler* operation, const std::atomic<bool>* cancelled) {
    // Loaded first, because the wait that follows depends on the handler moving the operation's
    // state on.
    _checkHandler().loadOperationHandler(operation);
    _validateNegotiatedOperation(operation, cancelled);
}

// For an operation whose negotiation is already over, so the wait loop in the shared method is
// passed without a turn. One still being negotiated is refused, not waited for.
void ZyrpSession::validateNegotiatedOperation(ZyrpSessionOperationHandler* operation) {
    if (operation == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!operation->isNegotiated()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _validateNegotiatedOperation(operation);
}

// Waits for the result and then either validates the operation or unloads it and throws. After an
// exception for an abort or a failed negotiation the handler no longer has it; the object itself
// is never deleted here.
void ZyrpSession::_validateNegotiatedOperation(ZyrpSessionOperationHandler* operation,
                                               const std::atomic<bool>* cancelled) {
    if (operation == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionHandler& handler = _checkHandler();
    bool exempting = false;
    // Ends the exemption on every way out, return or throw, if one was begun. It uses the
    // operation's sequence, so the operation has to outlive this call.
    sefo::_rt::SefoScopeGuard exempted([&] {
        if (exempting) handler.endBandwidthExemption(operation->getSequence());
    });
    // The back-off bounds each wait; the handler wakes it when the session
    // changes, and an aborted session ends it.
    uint32_t pause = 1000;
    while (!operation->isNegotiated()) {
        // A cancel does not break off the wait: the negotiation runs on to its result with the
        // bandwidth exemption in force. The flag of its own keeps the exemption from being begun
        // again at each turn. A cancel is noticed when the current pause ends, not at once.
        if (!exempting && cancelled != nullptr && cancelled->load()) {
            handler.beginBandwidthExemption(operation->getSequence());
            exempting = true;
        }
        // Looked at only while the negotiation is open. An operation that was already negotiated
        // goes on to the check below even if the session has been aborted since.
        if (handler.isAborted()) {
            // As for a failed negotiation, the session lets go of the
            // operation, which its holder may then delete.
            handler.unloadOperationHandler(operation);
            throw ZyrpException(CLAZZ, __LINE__, "The session was aborted.", handler.getAbortReason());
        }
        handler.waitForStateChange(pause, [&] { return operation->isNegotiated() || handler.isAborted(); });
        // The pauses grow as 1000, 2000, 4000 microseconds and so on up to the handler's maximum,
        // so a quick answer is seen soon and a long wait costs few wake-ups.
        pause = std::min<uint32_t>(pause * 2, ZyrpSessionHandler::OPERATION_WAIT_MAX_MICROSECONDS_);
    }
    if (operation->isEstablished()) {
        handler.validateOperationHandler(operation);
        return;
    }
    // Read before the operation is unloaded. A zero reason is replaced below by the general one,
    // so the exception always carries a reason.
    const uint16_t reason = operation->getNegotiationFailureReason();
    handler.unloadOperationHandler(operation);
    throw ZyrpException(CLAZZ, __LINE__, "The operation could not be negotiated.",
                        reason != 0 ? reason : msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
}

void ZyrpSession::joinOperation(ZyrpSessionOperationHandler* operation) {
    _checkHandler().unloadOperationHandler(operation);
}

// Returns the next operation that was negotiated with success, which the caller then owns, or null
// when the handler has no more to give. Failed ones are logged, deleted and skipped, so one bad
// operation does not end the caller's loop.
ZyrpSessionOperationHandler* ZyrpSession::waitForNextOperation() {
    ZyrpSessionHandler& handler = _checkHandler();
    for (;;) {
        ZyrpSessionOperationHandler* operation = handler.waitForNextOperation();
        if (operation == nullptr) return nullptr;
        try {
            _validateNegotiatedOperation(operation);
            return operation;
        } catch (const ZyrpException& e) {
            // An operation that failed its negotiation, or whose session
            // ended first, is unloaded by now, and nobody owns it but this
            // loop; a thread that was handing it its last message may still
            // hold it, so it goes once that thread has let go.
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
            operation->waitForUnloading();
            delete operation;
        }
    }
}

bool ZyrpSession::waitForOperationTerminated(ZyrpSessionOperationHandler* operation) {
    return _checkHandler().waitForOperationTerminated(operation);
}

void ZyrpSession::noFurtherOperations() {
    _checkHandler().noFurtherOperations();
}

// ---- life cycle

void ZyrpSession::start() {
    // The order counts: the filter and the channel are set up before any of them runs, then the
    // primary channel, the event thread, the secondary channels and last the bonding filter are
    // started.
    _startSetup();
    _checkPrimaryChannel().start();
    _checkEventHandler().start();
    _startSecondaryChannels();
    if (filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter()) bonding->start();
}

// Gives null both when the handler has no bonding filter and when it has one of another type, so
// each caller tests the result.
filter::ZyrpSessionChannelBondingFilter* ZyrpSession::_bondingFilter() const {
    return dynamic_cast<filter::ZyrpSessionChannelBondingFilter*>(_checkHandler().getChannelBondingFilter());
}

void ZyrpSession::_startSetup() {
    filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter();
    if (bonding != nullptr) {
        const ZyrpSessionProperties* props = _checkHandler().getProperties();
        if (props == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        // The filter takes its buffer size from the properties, which is why they are required
        // here, but only if there is a filter.
        bonding->updateBufferSize(props->getBufferSize());
    }
    // Also called with null, which tells the event handler that there is no bonding. It is done
    // before the event handler is started.
    _checkEventHandler().setChannelBondingFilter(bonding);
    _checkPrimaryChannel().setup();
}

void ZyrpSession::_startSecondaryChannels() {
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.hasSecondaryChannelCluster()) handler.startSecondaryChannelCluster();
}

// The three ways to end differ in what they tell the channels: this one passes on the caller's
// wishes, abort gives the primary channel a reason, and halt ends transport work at once. Waiting
// for the threads is left to join.
void ZyrpSession::shutdown(bool close, bool immediately, bool verbose) {
    ZyrpSessionHandler& handler = _checkHandler();
    // New operations are refused first, so that none is taken on while the channels go down.
    handler.noFurtherOperations();
    _checkPrimaryChannel().shutdown(close, immediately, verbose);
    if (handler.hasSecondaryChannelCluster()) handler.shutdownAllSecondaryChannels(immediately, verbose);
    if (filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter()) bonding->stop();
}

void ZyrpSession::abort(uint16_t reason) {
    ZyrpSessionHandler& handler = _checkHandler();
    // Only the primary channel is given the reason. The secondary channels are shut down, neither
    // immediately nor verbosely.
    _checkPrimaryChannel().abort(reason);
    if (handler.hasSecondaryChannelCluster()) handler.shutdownAllSecondaryChannels(false, false);
    if (filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter()) bonding->stop();
}

void ZyrpSession::halt() {
    ZyrpSessionHandler& handler = _checkHandler();
    handler.noFurtherOperations();
    // Unlike shutdown, the secondary channels are always stopped immediately here, and no reason
    // is passed on.
    _checkPrimaryChannel().noTransportWorkAnyMore(0, true);
    if (handler.hasSecondaryChannelCluster()) handler.shutdownAllSecondaryChannels(true, false);
    if (filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter()) bonding->stop();
}

void ZyrpSession::join() {
    ZyrpSessionHandler& handler = _checkHandler();
    // The primary channel is waited for first, since the event thread may be told to stop only
    // when the channel's work is done.
    _checkPrimaryChannel().join();
    // With its channels joined the session is over: the event thread need
    // not sleep out its pace before it notices.
    _checkEventHandler().stop();
    _checkEventHandler().join();
    if (handler.hasSecondaryChannelCluster()) handler.joinAllSecondaryChannels();
    if (filter::ZyrpSessionChannelBondingFilter* bonding = _bondingFilter()) bonding->join();
}

void ZyrpSession::closeTransport() {
    ZyrpSessionHandler& handler = _checkHandler();
    _checkPrimaryChannel().closeTransport();
    if (handler.hasSecondaryChannelCluster()) handler.closeTransportAllSecondaryChannels();
}

// Covers the secondary channels only and does nothing for a session without them; the primary
// channel keeps its transport.
void ZyrpSession::unbindTransport() {
    ZyrpSessionHandler& handler = _checkHandler();
    if (handler.hasSecondaryChannelCluster()) handler.unbindTransportAllSecondaryChannels();
}

// True only when the primary transport and, if there are any, all secondary ones are closed. A
// session without a primary channel answers false instead of throwing.
bool ZyrpSession::isTransportClosed() const {
    if (_primaryChannel == nullptr || !_primaryChannel->isTransportClosed()) return false;
    ZyrpSessionHandler& handler = _checkHandler();
    return !handler.hasSecondaryChannelCluster() || handler.isTransportClosedAllSecondaryChannels();
}

// ---- forwarding

ZyrpSessionProperties* ZyrpSession::getProperties() const {
    return _checkHandler().getProperties();
}
bool ZyrpSession::isNegotiated() const {
    return _checkHandler().isNegotiated();
}
bool ZyrpSession::isEstablished() const {
    return _checkHandler().isEstablished();
}
bool ZyrpSession::isAborted() const {
    return _checkHandler().isAborted();
}
uint16_t ZyrpSession::getAbortReason() const {
    return _checkHandler().getAbortReason();
}
bool ZyrpSession::canAcceptFurtherOperation() const {
    return _checkHandler().canAcceptFurtherOperation();
}
const ZyrpSessionIdentifier* ZyrpSession::getIdentifier() const {
    return _checkHandler().getSessionIdentifier();
}

// Both directions must have a filter, so a session protected in one direction only counts as not
// secured. With requireMac the handler is asked for filters that meet that demand too.
bool ZyrpSession::isUsingSecurity(bool requireMac) const {
    const ZyrpSessionHandler& handler = _checkHandler();
    return handler.hasEncryptionMessageIOFilter(requireMac) && handler.hasDecryptionMessageIOFilter(requireMac);
}

std::string ZyrpSession::getMacAlgorithm() const {
    // Requires MAC protection both ways, but the name comes from the encryption side alone.
    if (!isUsingSecurity(true)) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _checkHandler().getEncryptionMessageIOFilterMacAlgorithm();
}

void ZyrpSession::queryProtocolVersion(uint8_t& number, uint8_t& revision) const {
    // Reads the handler directly, so that a missing handler and missing properties end in the same
    // exception.
    const ZyrpSessionProperties* props = _handler == nullptr ? nullptr : _handler->getProperties();
    if (props == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The negotiated version is one value that holds both numbers; it is taken apart here.
    number = ZyrpProtocolVersion::getVersionNumber(props->getNegotiatedProtocolVersion());
    revision = ZyrpProtocolVersion::getVersionRevised(props->getNegotiatedProtocolVersion());
}

void ZyrpSession::setTransportTimeout(uint32_t timeout, uint32_t second) {
    _checkPrimaryChannel().setTransportTimeout(timeout, second);
}

void ZyrpSession::setBandwidthManagement(int64_t sessionSend, int64_t sessionReceive, int64_t transportSend,
                                         int64_t transportReceive, bool disable) {
    // The channel takes the transport limits before the session limits, the other way round from
    // this method. All four have the same type, so the compiler would not notice a mix-up.
    _checkPrimaryChannel().setupBandwidthManagement(transportSend, transportReceive, sessionSend, sessionReceive, false,
                                                    disable);
}

void ZyrpSession::queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& foreign) {
    _checkPrimaryChannel().queryTransportEndPointDescription(protocol, local, foreign);
}

void ZyrpSession::setupStatisticsRecording(uint32_t interval,
                                           const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    _checkPrimaryChannel().setupStatisticsRecording(interval, parameters);
}

uint32_t ZyrpSession::getStatisticsRecordingInterval() {
    return _checkPrimaryChannel().getStatisticsRecordingInterval();
}

bool ZyrpSession::runStatisticsRecording(struct timeval* next, bool force) {
    ZyrpSessionHandler& handler = _checkHandler();
    const bool recorded = _checkPrimaryChannel().runStatisticsRecording(next, force);
    if (handler.hasSecondaryChannelCluster()) {
        // The secondary channels write their next time into a throwaway value, so the caller's
        // next comes from the primary channel alone.
        struct timeval scratch {};
        handler.runStatisticsRecording(scratch, force);
    }
    if (recorded) _printProgress();
    return recorded;
}

void ZyrpSession::_printProgress() {
    struct timeval now {};
    if (transport::ZyrtClock::now(&now) != 0) return;
    // Example: last printed at 10 s and 900000 us, now 16 s and 100000 us: 6000000 - 800000 =
    // 5200000, which is past the interval. The negative difference of the microseconds needs no
    // special case.
    const int64_t elapsed = (static_cast<int64_t>(now.tv_sec) - _lastProgressPrinted.tv_sec) * 1000000 +
                            (now.tv_usec - _lastProgressPrinted.tv_usec);
    if (elapsed < PROGRESS_INTERVAL) return;
    // Progress is only a log line, so a failure to get the statistics is swallowed and does not
    // spoil the recording that called this. The time of the last print then stays as it was, and
    // the next recording tries again.
    try {
        ZyrpTransportStatistics statistics;
        queryTransportStatistics(statistics);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "progress (tx=%llu bytes, rx=%llu bytes).",
                      static_cast<unsigned long long>(statistics.getTx()),
                      static_cast<unsigned long long>(statistics.getRx()));
        _lastProgressPrinted = now;
    } catch (const sefo::_rt::SefoException&) {}
}

}  // namespace _zyr::proto
