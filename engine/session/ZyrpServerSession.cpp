/*
 * Runs the accepting half of a session handshake on a network socket or an in-process loop-back. A
 * builder creates the handler and its primary channel, and negotiate then drives the steps:
 * messages come from the handler or the channel, the intercepter is called around them, and the
 * handler is told how they went. The handler's flags decide which later steps run and when the
 * waits end. The steps share two deadlines, the two message filters and the record that a RESPONSE
 * went out. Ownership of the handler moves from this object to the built session and, on success,
 * to the caller.
 */
#include "engine/session/ZyrpServerSession.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <utility>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/session/channels/ZyrpSecondaryChannelBoundException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

using msg::ZyrpHelloMessage;
using msg::ZyrpMessage;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSecureMessage;
using msg::ZyrpSignalMessage;
using msg::ZyrpWelcomeMessage;
using Intercepter = ZyrpSessionNegotiationIntercepter;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpServerSession";
constexpr const char* NOT_ESTABLISHED = "Unexpected state of the session negotiated, not established.";
// The longest wait for a change of the handler's flags before they are
// looked at again.
constexpr std::chrono::microseconds WAIT_INTERVAL{ZyrpSession::NEGOTIATED_INTERVAL_};
}  // namespace

// ---- building

ZyrpServerSession::ZyrpServerSession(ZyrpSessionHandler* handler, Intercepter* intercepter)
    : _primaryChannel(handler->getPrimaryChannel()),
      _ownedHandler(handler),
      _handler(handler),
      _intercepter(intercepter) {}

// Deleting both pointers cannot free the handler twice: _negotiate clears _ownedHandler as soon as
// _builtSession has taken the handler over. After a successful negotiation both are null and the
// handler lives on in the caller's session. The intercepter is borrowed and is not deleted.
ZyrpServerSession::~ZyrpServerSession() {
    _primaryChannel = nullptr;
    _intercepter = nullptr;
    delete _builtSession;
    delete _ownedHandler;
}

// Takes ownership of the handler. The builders have already released their unique_ptr when they
// call this, so a failed allocation has to delete the handler here before the error goes on as a
// SefoStdException.
ZyrpServerSession* ZyrpServerSession::_assemble(ZyrpSessionHandler* handler, Intercepter* intercepter) {
    intercepter->setSessionHandler(handler);
    try {
        return new ZyrpServerSession(handler, intercepter);
    } catch (const std::bad_alloc& e) {
        delete handler;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpServerSession* ZyrpServerSession::_buildOverEndPoint(_zyr::transport::ZyrtTxCtrlEndPoint* endpoint,
                                                         ZyrpSessionChannelHandler* channelHandler,
                                                         ZyrpSessionProperties* properties, Intercepter* intercepter,
                                                         security::ZyrpServerAuthHandler* backEnd) {
    std::unique_ptr<_zyr::transport::ZyrtTxCtrlEndPoint> owned(endpoint);
    // Set before anything below can throw, so that destroying the endpoint, now or when the
    // session ends, leaves the socket open for the caller.
    owned->setCloseOnDestruct(false);
    std::unique_ptr<ZyrpSessionHandler> handler(
        ZyrpSessionHandler::createInstanceAsServer(properties, channelHandler, backEnd));
    // The endpoint stays in its unique_ptr until the handler exists; a throw from
    // createInstanceAsServer therefore frees it here.
    handler->buildPrimaryChannel(owned.release());
    return _assemble(handler.release(), intercepter);
}

ZyrpServerSession* ZyrpServerSession::buildInSocket(int sock, ZyrpSessionChannelHandler* channelHandler,
                                                    ZyrpSessionProperties* properties, Intercepter* intercepter,
                                                    security::ZyrpServerAuthHandler* backEnd) {
    // Tested before the endpoint is created, because _assemble uses the intercepter without a test
    // of its own.
    if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _buildOverEndPoint(_zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sock), channelHandler, properties,
                              intercepter, backEnd);
}

ZyrpServerSession* ZyrpServerSession::buildInKelv(int sock, ZyrpSessionChannelHandler* channelHandler,
                                                  ZyrpSessionProperties* properties, Intercepter* intercepter,
                                                  security::ZyrpServerAuthHandler* backEnd) {
    if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Null properties give a target throughput of 0.
    const long long throughput = properties != nullptr ? properties->getConnectionKelvTargetThroughput() : 0;
    return _buildOverEndPoint(_zyr::transport::ZyrtTxCtrlEndPoint::createWithKelv(sock, throughput), channelHandler,
                              properties, intercepter, backEnd);
}

ZyrpServerSession* ZyrpServerSession::buildInWebSocket(int sock, ZyrpSessionChannelHandler* channelHandler,
                                                       ZyrpSessionProperties* properties, Intercepter* intercepter,
                                                       security::ZyrpServerAuthHandler* backEnd) {
    if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Secure is the default: it is turned off only by properties that say so, and null properties
    // leave it on.
    const bool secure = properties == nullptr || !properties->isWebSocketNoSecure();
    return _buildOverEndPoint(_zyr::transport::ZyrtTxCtrlEndPoint::createWithWebSocket(sock, secure), channelHandler,
                              properties, intercepter, backEnd);
}

ZyrpServerSession* ZyrpServerSession::buildAsLocalLoopback(_zyr::transport::ZyrtLocalLoopback* loopback,
                                                           ZyrpSessionChannelHandler* channelHandler,
                                                           ZyrpSessionProperties* properties,
                                                           Intercepter* intercepter) {
    if (intercepter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // The loop-back is not wrapped in an owner here, so if creating the handler throws, it is
    // still the caller's. No authentication back end is involved on this path.
    std::unique_ptr<ZyrpSessionHandler> handler(
        ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(properties, channelHandler));
    handler->buildPrimaryChannel(loopback);
    return _assemble(handler.release(), intercepter);
}

void ZyrpServerSession::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpServerSession::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

// ---- settings

void ZyrpServerSession::setBandwidthManagement(int64_t sessionSend, int64_t sessionReceive, int64_t channelSend,
                                               int64_t channelReceive, bool disable) {
    _checkPrimaryChannel();
    // The channel takes its own limits first and the session's second, the reverse of this
    // method's parameters: (1, 2, 3, 4, false) is passed on as (3, 4, 1, 2, true, false).
    _primaryChannel->setupBandwidthManagement(channelSend, channelReceive, sessionSend, sessionReceive, true, disable);
}

void ZyrpServerSession::setTransportTimeout(uint32_t timeout) {
    _checkPrimaryChannel();
    _primaryChannel->setTransportTimeout(timeout, 0);
    // Remembered only after the channel has accepted it. _stepTimeout reads this copy, and a value
    // of 0 makes it fall back to the properties or the default.
    _transportTimeout = timeout;
}

void ZyrpServerSession::setHandshakeTimeout(uint32_t seconds) {
    // A time of 0 would put the deadline at the very start of the handshake. The value is read
    // once, when negotiate starts, so a change made during a handshake has no effect on it.
    if (seconds == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _handshakeTimeout = seconds;
}

void ZyrpServerSession::setHelloTimeout(uint32_t seconds) {
    // The HELLO time is capped by the handshake time when negotiate starts: 200 seconds here with
    // a handshake time of 120 gives 120.
    if (seconds == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _helloTimeout = seconds;
}

void ZyrpServerSession::setupStatisticsRecording(uint32_t interval,
                                                 const _zyr::util::ZyruStatisticsRecorderParameters& p) {
    _checkPrimaryChannel();
    _primaryChannel->setupStatisticsRecording(interval, p);
}

uint32_t ZyrpServerSession::getStatisticsRecordingInterval() {
    _checkPrimaryChannel();
    return _primaryChannel->getStatisticsRecordingInterval();
}

bool ZyrpServerSession::runStatisticsRecording(struct timeval* next, bool force) {
    _checkPrimaryChannel();
    return _primaryChannel->runStatisticsRecording(next, force);
}

void ZyrpServerSession::_checkHandler() const {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpServerSession::_checkPrimaryChannel() const {
    if (_primaryChannel == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

// ---- the intercepter's hooks

void ZyrpServerSession::_SNIValidate(int step) {
    // The builders refuse a null intercepter, but setApplicationSessionNegotiationIntercepter can
    // set one later; the hooks are then skipped. The properties are passed by reference, so the
    // handler must have them while an intercepter is set.
    if (_intercepter != nullptr) _intercepter->validate(*_handler->getProperties(), step);
}
void ZyrpServerSession::_SNISetup(int step) {
    if (_intercepter != nullptr) _intercepter->setup(*_handler->getProperties(), step);
}
void ZyrpServerSession::_SNIOnMessage(MessageHook hook, int step, ZyrpMessage* message, bool flag) {
    if (_intercepter != nullptr) (_intercepter->*hook)(*_handler->getProperties(), step, message, flag);
}

void ZyrpServerSession::_validateAndSetup(int step) {
    // Validation comes first, so that a throw from it keeps setup from acting on a step that was
    // turned down.
    _SNIValidate(step);
    _SNISetup(step);
}

void ZyrpServerSession::_reservePayloadBuffer() {
    const ZyrpSessionProperties* properties = _handler->getProperties();
    if (properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint64_t size = properties->getTotalRecvBufferSize();
    // The reservation is tried only for two or more connections. With 1 the test stops before
    // reservePayloadBuffer is called; with 4 the session's total receive size is asked for in one
    // call.
    if (properties->getTotalConnections() >= 2 &&
        !_zyr::_rt::ZyrSystem::reservePayloadBuffer(static_cast<int64_t>(size))) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Reserving a payload buffer in the size of %llu bytes was failed.",
                     static_cast<unsigned long long>(size));
        throw ZyrpException(CLAZZ, __LINE__, REASON_PAYLOAD_BUFFER_);
    }
}

// ---- time budget of the steps

std::chrono::steady_clock::duration ZyrpServerSession::_stepTimeout() const {
    // The first non-zero value wins, not the smallest: a transport time-out of 90 with a
    // connection time-out of 30 gives 90, while 0 and 30 give 30, and 0 and 0 give 60.
    uint32_t seconds = _transportTimeout;
    if (seconds == 0 && _handler->getProperties() != nullptr)
        seconds = _handler->getProperties()->getConnectionTimeout();
    if (seconds == 0) seconds = STEP_TIMEOUT_DEFAULT_SECONDS_;
    return std::chrono::seconds(seconds);
}

std::chrono::steady_clock::time_point ZyrpServerSession::_stepDeadline() const {
    // With a step time of 60 seconds, a step begun 100 seconds into a 120-second handshake gets
    // the remaining 20. Outside a running handshake _handshakeDeadline is the clock's maximum, so
    // the step time alone counts.
    return std::min(std::chrono::steady_clock::now() + _stepTimeout(), _handshakeDeadline);
}

// The line is the caller's, so that the log and the exception point at the wait that ran out and
// not at this helper.
void ZyrpServerSession::_timedOut(const char* what, int line) {
    _SEFOLogInfo(CLAZZ, 0, line, "The peer did not answer in time (%s).", what);
    _handler->_setAbortReasonOnNegotiation(ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
    throw ZyrpException(CLAZZ, line, std::string("Session negotiation timed out waiting for ") + what + ".",
                        ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
}

void ZyrpServerSession::_waitForHandler(bool authenticationOnly) {
    const auto deadline = _stepDeadline();
    auto done = [&] {
        return _handler->isNegotiated() || (authenticationOnly && _handler->isAuthenticationFinished());
    };
    // The flags are set by this thread's own steps or by the completion of a
    // RESPONSE on the sending thread, and each setting wakes the handler's
    // waiters; the interval only bounds a wait that no change ends.
    for (;;) {
        // The clock is read before the flags are tested, and the flags are tested before the
        // deadline. A handler that is done just as the time runs out therefore counts as done, and
        // the time left computed below is positive.
        const auto now = std::chrono::steady_clock::now();
        if (done()) return;
        if (now >= deadline) _timedOut("the end of the negotiation", __LINE__);
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
        // Capping by WAIT_INTERVAL comes before the narrowing to 32 bits: 5000 seconds left would
        // be 5,000,000,000 microseconds, more than a uint32_t holds. Waking early is harmless,
        // since the loop looks at the flags and the deadline again.
        _handler->waitForStateChange(static_cast<uint32_t>(std::min(left, WAIT_INTERVAL).count()), done);
    }
}

void ZyrpServerSession::_throwNotEstablished(int line) {
    // A handshake that ended without a recorded reason still names one.
    const uint16_t reason = _handler->getAbortReason();
    throw ZyrpException(CLAZZ, line, NOT_ESTABLISHED,
                        reason != 0 ? reason : ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
}

// ---- negotiation

ZyrpSession* ZyrpServerSession::negotiate(ZyrpSessionOperationHandler* operationHandler) {
    // The guard acts only when _negotiate throws. By then _negotiate's Restore has already lifted
    // the endpoint's deadline, so an expired handshake does not cut the drain short; the drain's
    // own time and byte limits bound it.
    sefo::_rt::SefoScopeGuard drain([this] { _drainAfterRefusal(); });
    ZyrpSession* session = _negotiate(operationHandler);
    drain.dismiss();
    return session;
}

bool ZyrpServerSession::negotiateAfterPrivilegeSeparation() {
    // _responseSent can still be set from negotiate, so a failure before this part sends anything
    // of its own is drained as well.
    sefo::_rt::SefoScopeGuard drain([this] { _drainAfterRefusal(); });
    const bool negotiated = _negotiateAfterPrivilegeSeparation();
    drain.dismiss();
    return negotiated;
}

void ZyrpServerSession::_drainAfterRefusal() {
    // Without a RESPONSE sent there is no message to protect from a reset, and a channel without
    // an endpoint has no connection to drain.
    if (!_responseSent || _primaryChannel == nullptr) return;
    _zyr::transport::ZyrtTxCtrlEndPoint* tep = _primaryChannel->getTxcTep();
    if (tep == nullptr) return;
    try {
        tep->shutdownSendingAndDrain(REFUSAL_DRAIN_TIME_, REFUSAL_DRAIN_BYTES_);
    } catch (const sefo::_rt::SefoException& e) {
        // This runs while the handshake's own exception is unwinding. An exception leaving here
        // would end the process, so a failed drain is only logged and the caller sees the original
        // failure.
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
    }
}

// The authentication's turns after the first RESPONSE: one for each
// answer where wrong ones may be tried again (which only an isolated
// session allows), else the second sequence where the handler asks for one.
void ZyrpServerSession::_authenticationTurns(bool isolation) {
    const bool retry = _handler->supportsAuthenticationRetry();
    // Cases by isolation and retry: false and true is refused here; true and true loops below;
    // with retry false, at most one more REQUEST and RESPONSE pair follows, with the flag true
    // unless the session is isolated.
    if (!isolation && retry) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__,
                                                   "Authentication retry requires application isolation.");
    }
    if (isolation && retry) {
        // Each pass takes one answer; the handler ends the authentication
        // after the configured number of wrong ones.
        while (!_handler->isNegotiated() && !_handler->isAuthenticationFinished()) {
            receiveRequest(false);
            _validateAndSetup(Intercepter::STEP_REQUEST_);
            send2ndResponse(false);
        }
    } else if (_handler->require2ndSequence()) {
        receiveRequest(!isolation);
        _validateAndSetup(Intercepter::STEP_REQUEST_);
        send2ndResponse(!isolation);
    }
}

ZyrpSession* ZyrpServerSession::_negotiate(ZyrpSessionOperationHandler* operationHandler) {
    _checkHandler();
    _checkPrimaryChannel();
    // A null operation handler leaves the session handler as it is.
    if (operationHandler != nullptr) _handler->loadOperationHandler(operationHandler);
    // Without a transport time-out of its own the handshake still has one,
    // given back when the handshake is over.
    const bool ownTimeout = _primaryChannel->getTransportTimeout() == 0;
    // The time-out is set on the channel directly, so _transportTimeout keeps its value and
    // _stepTimeout goes on deriving the same result. With a connection time-out of 30 the channel
    // has 30 during the handshake and 0 again afterwards.
    if (ownTimeout) {
        _primaryChannel->setTransportTimeout(
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(_stepTimeout()).count()), 0);
    }
    // Each step's time-out bounds one wait, which a peer that sends a byte
    // at a time renews again and again: the whole handshake, up to the end
    // of the authentication, has a time of its own, which the transport
    // holds every read and write to.
    const auto started = std::chrono::steady_clock::now();
    _handshakeDeadline = started + std::chrono::seconds(_handshakeTimeout);
    // By default HELLO must be complete 5 seconds after the start and the whole handshake 120
    // seconds after it. If the handshake time is set to 3, both deadlines fall at 3.
    _helloDeadline = std::min(started + std::chrono::seconds(_helloTimeout), _handshakeDeadline);
    // The endpoint starts with the shorter HELLO deadline, which also covers sending WELCOME.
    // receiveHello replaces it with the handshake's once HELLO is in.
    if (_zyr::transport::ZyrtTxCtrlEndPoint* tep = _primaryChannel->getTxcTep()) tep->setDeadline(_helloDeadline);
    // Runs on return and on a throw alike, so that neither the deadlines nor the borrowed time-out
    // outlive the handshake.
    struct Restore {
        ZyrpServerSession& session;
        bool ownTimeout;
        ~Restore() {
            // Back to the maximum, so that the steps run later by
            // negotiateAfterPrivilegeSeparation are bounded by their step time and not by a
            // deadline that has already passed.
            session._handshakeDeadline = std::chrono::steady_clock::time_point::max();
            session._helloDeadline = std::chrono::steady_clock::time_point::max();
            ZyrpSessionPrimaryChannel* channel = session._primaryChannel;
            if (channel == nullptr) return;
            // A connection that became another session's secondary channel
            // is no longer this channel's.
            if (_zyr::transport::ZyrtTxCtrlEndPoint* tep = channel->getTxcTep()) tep->setDeadline({});
            // Done only when the value was set here; a transport time-out chosen by the caller
            // stays in force.
            if (ownTimeout) channel->setTransportTimeout(0, 0);
        }
    } restore{*this, ownTimeout};

    sendWelcome();
    receiveHello();
    _validateAndSetup(Intercepter::STEP_HELLO_);
    const bool isolation = _handler->requiresApplicationIsolationOnSessionNegotiation();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "negotiate app_iso_on_sess_nego_required %d", isolation ? 1 : 0);
    sendResponse(!isolation);
    _authenticationTurns(isolation);

    // From here the session owns the handler; it stays this server
    // session's until the negotiation has succeeded.
    _builtSession = ZyrpSession::buildByHandler(_handler);
    // Cleared only after buildByHandler has returned: if that call throws, the destructor still
    // frees the handler through this pointer.
    _ownedHandler = nullptr;
    if (isolation) {
        if (_zyr::_rt::ZyrSystem::usePrivilegeSeparation()) {
            if (!_handler->isNegotiated()) _waitForHandler(true);
            // The wait above ends when the authentication has finished, which does not mean that
            // it succeeded; this test decides that.
            if (!_handler->isAuthenticationCompleted()) _throwNotEstablished(__LINE__);
            // The session returned here is authenticated but need not be established:
            // negotiateAfterPrivilegeSeparation does the rest. That method still works through
            // _handler, which the returned session now owns, so the caller must keep that session
            // alive until it is done.
            return std::exchange(_builtSession, nullptr);
        }
        // Isolation without privilege separation: the remaining exchange runs right here. If the
        // authentication was not completed, the REQUEST and RESPONSE pair is skipped, but
        // finishNegotiation is called all the same, and the wait and the test below decide the
        // outcome.
        if (!_handler->isNegotiated()) {
            if (_handler->isAuthenticationCompleted()) {
                receiveRequest(true);
                _validateAndSetup(Intercepter::STEP_REQUEST_);
                send2ndResponse(true);
            }
            _handler->finishNegotiation();
        }
    }
    _waitForHandler(false);
    // Being negotiated only ends the wait; a negotiation can also end without an established
    // session. Until this test has passed, the session stays in _builtSession and is freed by the
    // destructor.
    if (!_handler->isEstablished()) _throwNotEstablished(__LINE__);
    return std::exchange(_builtSession, nullptr);
}

bool ZyrpServerSession::_negotiateAfterPrivilegeSeparation() {
    _checkHandler();
    // Comes before the steps because they act on the handler's state: receiveRequest and
    // send2ndResponse return at once when the handler reads as negotiated.
    _handler->resumeNegotiation();
    receiveRequest(true);
    _validateAndSetup(Intercepter::STEP_REQUEST_);
    send2ndResponse(true);
    _handler->finishNegotiation();
    _waitForHandler(false);
    if (!_handler->isEstablished()) _throwNotEstablished(__LINE__);
    return true;
}

// ---- the steps

void ZyrpServerSession::sendWelcome() {
    _checkHandler();
    _checkPrimaryChannel();
    ZyrpWelcomeMessage* welcome = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    _handler->nextWelcome(&welcome, &signal);
    // Held before the test below, so that the signal is released on the throw as well. Without a
    // WELCOME the signal is shown to the intercepter but not sent from here, and the step fails
    // with reason 0.
    Held<ZyrpSignalMessage> heldSignal(signal);
    if (welcome == nullptr) {
        if (signal != nullptr) _SNIOnMessage(&Intercepter::onNextMessage, Intercepter::STEP_NONE_, signal, false);
        throw ZyrpException(CLAZZ, __LINE__, 0);
    }
    Held<ZyrpWelcomeMessage> heldWelcome(welcome);
    _SNIOnMessage(&Intercepter::onNextMessage, Intercepter::STEP_NONE_, welcome, false);
    _sendReported(
        welcome, Intercepter::STEP_NONE_, Intercepter::STEP_WELCOME_, false,
        [&] {
            welcome->_fix2send();
            _primaryChannel->sendWelcome(welcome);
        },
        [] {}, &ZyrpSessionHandler::completeWelcome, &ZyrpSessionHandler::failWelcome);
}

void ZyrpServerSession::receiveHello() {
    _checkHandler();
    _checkPrimaryChannel();
    // A step that finds the handler already negotiated returns without touching the channel.
    // negotiate can therefore run its sequence straight through without testing between the steps.
    if (_handler->isNegotiated()) return;
    // This copy does not enforce anything; it only tells a time-out from another failed read. With
    // a step time of 60 seconds and a HELLO time of 5 it is the HELLO deadline.
    const auto deadline = std::min(_stepDeadline(), _helloDeadline);
    ZyrpHelloMessage* hello = nullptr;
    try {
        _primaryChannel->receiveHello(&hello);
    } catch (const _zyr::transport::io::ZyrtIOException&) {
        // A network transport reports its time-out as a failed read.
        if (std::chrono::steady_clock::now() >= deadline) _timedOut("HELLO", __LINE__);
        throw;
    }
    if (hello == nullptr) throw ZyrpException(CLAZZ, __LINE__, "Hello message was not received.", 0);
    // The rest of the handshake has the whole handshake's time.
    if (_zyr::transport::ZyrtTxCtrlEndPoint* tep = _primaryChannel->getTxcTep()) tep->setDeadline(_handshakeDeadline);
    if (hello->hasSecondaryChannelRequest()) {
        // A bound connection serves the session it joins for as long as that
        // session lasts.
        if (_zyr::transport::ZyrtTxCtrlEndPoint* tep = _primaryChannel->getTxcTep()) tep->setDeadline({});
        // The guard that gives HELLO back to the channel is not set up yet on this path, so the
        // message is released by hand. The exception leaves negotiate whether the connection was
        // bound (reason 0) or refused (the reason sent).
        const uint16_t reason = _acceptSecondaryChannel(hello);
        releaseMessage(hello);
        throw ZyrpSecondaryChannelBoundException(CLAZZ, __LINE__, reason);
    }
    // Only now is it certain that the connection does not ask to join another session.
    _primaryChannel->fixAsPrimary();
    // Hands HELLO back to the channel on leaving the method, also when notifyHello or a hook
    // throws. The message must not be used after that.
    struct Notified {
        ZyrpSessionPrimaryChannel* channel;
        ZyrpHelloMessage* hello;
        ~Notified() { channel->helloOnNotified(hello); }
    } notified{_primaryChannel, hello};
    _SNIOnMessage(&Intercepter::onNotify, Intercepter::STEP_WELCOME_, hello, false);
    _handler->notifyHello(hello);
    _SNIOnMessage(&Intercepter::onNotified, Intercepter::STEP_HELLO_, hello,
                  !_handler->requiresApplicationIsolationOnSessionNegotiation());
}

ZyrpResponseMessage* ZyrpServerSession::_nextResponse() {
    Held<ZyrpResponseMessage> response =
        _handler->nextMessage(_zyr::transport::ZyrtMessageKind::RESPONSE).take<ZyrpResponseMessage>();
    if (response == nullptr) throw ZyrpException(CLAZZ, __LINE__, 0);
    return response.release();
}

// opParamExchange goes only to the intercepter's hooks; what the RESPONSE contains is up to the
// handler.
void ZyrpServerSession::sendResponse(bool opParamExchange) {
    _checkHandler();
    _checkPrimaryChannel();
    if (_handler->isNegotiated()) return;
    ZyrpResponseMessage* response = _nextResponse();
    Held<ZyrpResponseMessage> held(response);
    _SNIOnMessage(&Intercepter::onNextMessage, Intercepter::STEP_HELLO_, response, opParamExchange);
    // Done before anything is sent. A refusal throws outside _sendReported, so failResponse and
    // the failure hooks are not called, and _responseSent stays false, so nothing is drained.
    _reservePayloadBuffer();
    _sendReported(
        response, Intercepter::STEP_HELLO_, Intercepter::STEP_RESPONSE_, opParamExchange,
        [&] {
            response->_fix2send();
            _primaryChannel->sendResp(response);
        },
        [] {}, &ZyrpSessionHandler::completeResponse, &ZyrpSessionHandler::failResponse);
    _responseSent = true;
    // Fetched after completeResponse has run. The first RESPONSE itself has gone out unencrypted
    // by then; a null encryption filter means that later ones do too.
    _encryptionFilter = _handler->getEncryptionMessageIOFilter();
    _decryptionFilter = _handler->getDecryptionMessageIOFilter();
}

void ZyrpServerSession::receiveRequest(bool opParamExchange) {
    _checkHandler();
    _checkPrimaryChannel();
    if (_handler->isNegotiated()) return;
    _zyr::transport::ZyrtLocalLoopback* loopback = _primaryChannel->getLocalLoopback();
    // Fixed once for all passes of the loop, so an empty result that starts another pass does not
    // extend the time.
    const auto deadline = _stepDeadline();
    _zyr::transport::ZyrtReceived received;
    for (;;) {
        try {
            received = _primaryChannel->receiveNextMessage(_zyr::transport::ZyrtMessageKind::REQUEST |
                                                           _zyr::transport::ZyrtMessageKind::SECURE);
        } catch (const _zyr::transport::io::ZyrtIOException&) {
            // A network transport reports its time-out as a failed read.
            if (std::chrono::steady_clock::now() >= deadline) _timedOut("REQUEST", __LINE__);
            throw;
        }
        // The end of the connection is tested before the empty result, which by itself only means
        // that no message has come yet and leads to another pass.
        if (received.ended) {
            throw _zyr::transport::io::ZyrtIOException(CLAZZ, __LINE__, "The peer ended the connection.");
        }
        if (received) break;
        if (std::chrono::steady_clock::now() >= deadline) _timedOut("REQUEST", __LINE__);
        // The loop-back never blocks in receiving: wait for the next message
        // to arrive, at most the polling interval.
        if (loopback != nullptr) loopback->waitForReceive();
    }
    ZyrpRequestMessage* request = received.take<ZyrpRequestMessage>().release();
    // For a SECURE message the REQUEST comes out of the envelope and replaces the pointer taken
    // above. The envelope is kept until _decrypt has read all of it and is freed at the end of
    // this block.
    if (received.is<ZyrpSecureMessage>()) {
        std::unique_ptr<ZyrpSecureMessage> envelope(received.take<ZyrpSecureMessage>().release());
        request = _decrypt(envelope.get());
        if (request == nullptr) throw ZyrpException(CLAZZ, __LINE__, 0);
    }
    // Same arrangement as for HELLO: the channel gets the REQUEST back even when notifyRequest or
    // a hook throws.
    struct Notified {
        ZyrpSessionPrimaryChannel* channel;
        ZyrpRequestMessage* request;
        ~Notified() { channel->requestOnNotified(request); }
    } notified{_primaryChannel, request};
    _SNIOnMessage(&Intercepter::onNotify, Intercepter::STEP_RESPONSE_, request, opParamExchange);
    _handler->notifyRequest(request);
    _SNIOnMessage(&Intercepter::onNotified, Intercepter::STEP_REQUEST_, request, opParamExchange);
}

void ZyrpServerSession::send2ndResponse(bool opParamExchange) {
    _checkHandler();
    _checkPrimaryChannel();
    if (_handler->isNegotiated()) return;
    ZyrpResponseMessage* response = _nextResponse();
    Held<ZyrpResponseMessage> held(response);
    _SNIOnMessage(&Intercepter::onNextMessage, Intercepter::STEP_REQUEST_, response, opParamExchange);
    // Must come before the sending step, since _encrypt reads the finished RESPONSE.
    response->_fix2send();
    // A loop-back sends the plain RESPONSE even when there is a filter.
    const bool encrypted = _encryptionFilter != nullptr && !_primaryChannel->isLocalLoopback();
    // Declared outside the sending step so that the undo step can reach the envelope too.
    std::unique_ptr<ZyrpSecureMessage> secure;
    _sendReported(
        response, Intercepter::STEP_REQUEST_, Intercepter::STEP_2ND_RESPONSE_, opParamExchange,
        [&] {
            if (!encrypted) {
                _primaryChannel->sendResp(response);
                return;
            }
            secure.reset(_encrypt(response));
            if (!secure) throw ZyrpException(CLAZZ, __LINE__, 0);
            secure->_fix2send();
            _primaryChannel->sendSecure(secure.get());
            // Detaches the RESPONSE from the envelope. held still owns the RESPONSE, so the
            // envelope must not keep it when it is destroyed.
            secure->takeSource();
        },
        [&] {
            // The envelope is null when the failure came before or during encryption. This can
            // also run after the source was already taken, for instance when completeResponse
            // throws after a successful send.
            if (secure) secure->takeSource();
        },
        &ZyrpSessionHandler::completeResponse, &ZyrpSessionHandler::failResponse);
    _responseSent = true;
}

// Sends a handshake message and reports it: the intercepter hears of the
// completion or failure before (stepBefore) and after (stepAfter) the
// handler does. On a failure, undo runs first and the exception goes on.
template <class M, class Send, class Undo>
void ZyrpServerSession::_sendReported(M* message, int stepBefore, int stepAfter, bool flag, Send send, Undo undo,
                                      void (ZyrpSessionHandler::*complete)(M*), void (ZyrpSessionHandler::*fail)(M*)) {
    // The try covers the reports as well as the send. If completeResponse throws, the order is
    // onComplete, completeResponse, undo, onFail, failResponse, onFailed, and then the same
    // exception goes on.
    try {
        send();
        _SNIOnMessage(&Intercepter::onComplete, stepBefore, message, flag);
        (_handler->*complete)(message);
        _SNIOnMessage(&Intercepter::onCompleted, stepAfter, message, flag);
    } catch (...) {
        // Not a scope guard: the intercepter and the handler hear of the failure
        // here, and a throw of theirs from a destructor while unwinding would end
        // the process.
        undo();
        _SNIOnMessage(&Intercepter::onFail, stepBefore, message, flag);
        (_handler->*fail)(message);
        _SNIOnMessage(&Intercepter::onFailed, stepAfter, message, flag);
        throw;
    }
}

// ---- encryption of the handshake's later messages

ZyrpSecureMessage* ZyrpServerSession::_encrypt(ZyrpResponseMessage* response) {
    if (response == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_encryptionFilter == nullptr || _encryptionFilter->getEncryptionFilter() == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    try {
        // The RESPONSE writes itself into the filter, which collects the encrypted result;
        // takeEncrypted hands that over to the caller, who owns it. A message exception is turned
        // into a ZyrpException that carries it as the cause.
        response->s_send(_encryptionFilter);
        return _encryptionFilter->getEncryptionFilter()->takeEncrypted();
    } catch (const msg::ZyrpMessageException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
}

ZyrpRequestMessage* ZyrpServerSession::_decrypt(ZyrpSecureMessage* secure) {
    if (secure == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Without a decryption filter an encrypted message cannot be read at this point, and the step
    // fails with reason 0.
    if (_decryptionFilter == nullptr) throw ZyrpException(CLAZZ, __LINE__, 0);
    if (_decryptionFilter->getDecryptionFilter() == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        // Loads the envelope into the filter; the header and then the body are read from it
        // through the same filter, in that order. The caller must keep the envelope until both are
        // read.
        _decryptionFilter->getDecryptionFilter()->setEncrypted(secure);
        std::unique_ptr<msg::ZyrpMessageHeader> header(msg::ZyrpMessageHeader::createInstance(false));
        bool end = false;
        header->s_recv(_decryptionFilter, &end);
        if (end) throw ZyrpException(CLAZZ, __LINE__, "Unexpected end of stream in decrypting message.", 0);
        // Tested before a message is built from the header: only a REQUEST is accepted inside the
        // envelope.
        if (!header->isRequest()) throw ZyrpException(CLAZZ, __LINE__, 0);
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(header.get()));
        // The request has taken the header over. Releasing it only after createInstance has
        // succeeded means that a throw there still frees the header, and a throw while reading the
        // body frees it with the request.
        header.release();
        request->s_recv(_decryptionFilter);
        return request.release();
    } catch (const msg::ZyrpMessageException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
}

}  // namespace _zyr::proto
