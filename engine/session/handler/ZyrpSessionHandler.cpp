/*
 * Carries one session from negotiation to its end, on the client, the server or a local loopback,
 * and owns its properties, channels, filters and security state. Authentication leads to the
 * directories and then to _finishNegotiation, which decides whether the session is established;
 * operations and events are passed on to the operation manager. The session ends either completed,
 * once no further operations are due and the final one has exchanged its FIN answers, or aborted,
 * with the first reason kept. Changes that may end a wait go through _wakeWaiters, which wakes
 * both the threads waiting here and the operation manager.
 */
#include "engine/session/handler/ZyrpSessionHandler.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cstring>
#include <new>
#include <optional>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEvent.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEventListener.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventDefaultHandler.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/ZyrpSessionExceptionLog.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/operations/ZyrpSessionOperationGeneralHandler.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

using _zyr::_rt::ZyrSystem;
using msg::_struct::body::ZyrpStructBlockCipherExtensionBody;
using msg::_struct::body::ZyrpStructMessageDigestExtensionBody;

namespace {

constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

// Setting the pointer to null lets a later pass over the same member do nothing:
// noFurtherOperations may already have deleted the general handler when _destruct comes to it.
template <class Object>
void deleteAndClear(Object*& object) noexcept {
    delete object;
    object = nullptr;
}

// A driver status of the event queue that needs attention is a failure;
// "no driver" (254) is one only where it is not accepted.
void raiseOnEventStatus(int code, bool acceptNoDriver, int line) {
    // Code 254 passes for nextEvent and notifyEvent; for completeEvent and failEvent it throws if
    // the manager flags it for checking. The exception carries reason 0, not the driver's code.
    if (!ZyrpSessionOperationManager::shouldCheckStatus(code) || (acceptNoDriver && code == 254)) return;
    throw ZyrpException(CLAZZ, line, uint16_t{0});
}

// Stores the first version; which names it in the log line of a different
// one.
void setVersionOnce(bool& present, uint8_t& current, uint8_t version, const char* which, int32_t line) {
    // The separate flag marks whether a version is stored, so no version value has to stand for
    // "none". Setting the same version again has no effect; a different one throws and leaves the
    // stored one unchanged.
    if (!present) {
        current = version;
        present = true;
        return;
    }
    if (version == current) return;
    _SEFOLogInfo(CLAZZ, 0, line, "Different %s protocol version is found (current=%u.%u, new=%u.%u).", which,
                 ZyrpProtocolVersion::getVersionNumber(current), ZyrpProtocolVersion::getVersionRevised(current),
                 ZyrpProtocolVersion::getVersionNumber(version), ZyrpProtocolVersion::getVersionRevised(version));
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
}

}  // namespace

// --- Construction

ZyrpSessionHandler* ZyrpSessionHandler::createInstanceAsClient(
    ZyrpSessionProperties* properties, ZyrpSessionChannelHandler* channelHandler, KnownHostsHandler* knownHostsHandler,
    AuthenticationListener* authenticationListener, ZyrpMessageEventListener* messageListener,
    ZyrpOperationEventListener* operationListener, ConnectionListener* connectionListener,
    ResolutionListener* resolutionListener, WebSocketProxyHandler* webSocketProxyHandler,
    WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionHandler* handler = nullptr;
    try {
        // The two false arguments select the connecting side and a session that is not a loopback;
        // the null is the server authentication handler, which a client does not have.
        handler = new ZyrpSessionHandler(false, properties, channelHandler, nullptr, false, knownHostsHandler,
                                         authenticationListener, messageListener, operationListener, connectionListener,
                                         resolutionListener, webSocketProxyHandler, webSocketProxyDefaultHandler);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // The directories are determined after construction, because that step works on the finished
    // handler and may throw.
    return _withClientDirectories(handler);
}

ZyrpSessionHandler* ZyrpSessionHandler::createInstanceAsServer(ZyrpSessionProperties* properties,
                                                               ZyrpSessionChannelHandler* channelHandler,
                                                               security::ZyrpServerAuthHandler* serverAuthHandler) {
    // A server needs its authentication handler for the security part; the loopback server does
    // without one because the constructor skips that part for a loopback.
    if (properties == nullptr || serverAuthHandler == nullptr)
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    try {
        // All listeners are null on this side, so _finishAuthentication has nobody to report to
        // and goes straight on to the directories.
        return new ZyrpSessionHandler(true, properties, channelHandler, serverAuthHandler, false, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionHandler* ZyrpSessionHandler::createInstanceAsLocalLoopbackClient(ZyrpSessionProperties* properties,
                                                                            ZyrpSessionChannelHandler* channelHandler,
                                                                            KnownHostsHandler* knownHostsHandler) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrpSessionHandler* handler = nullptr;
    try {
        handler = new ZyrpSessionHandler(false, properties, channelHandler, nullptr, true, knownHostsHandler, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return _withClientDirectories(handler);
}

ZyrpSessionHandler* ZyrpSessionHandler::_withClientDirectories(ZyrpSessionHandler* handler) {
    // The handler is held while the directories are determined, so a throw there deletes it
    // together with the properties and channels it owns. release() then passes ownership to the
    // caller.
    std::unique_ptr<ZyrpSessionHandler> held(handler);
    held->_clientHandshake._determineDirectoriesAsClient();
    return held.release();
}

ZyrpSessionHandler* ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(ZyrpSessionProperties* properties,
                                                                            ZyrpSessionChannelHandler* channelHandler) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    try {
        // The first true selects the accepting side and the second the loopback, for which no key
        // or digest is asked when establishment is checked.
        return new ZyrpSessionHandler(true, properties, channelHandler, nullptr, true, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Takes over the properties, the channel handler and the default web-socket proxy handler, which
// _destruct deletes. The listeners and the other proxy handler are borrowed and must outlive their
// use here.
ZyrpSessionHandler::ZyrpSessionHandler(
    bool acceptingSide, ZyrpSessionProperties* properties, ZyrpSessionChannelHandler* channelHandler,
    security::ZyrpServerAuthHandler* serverAuthHandler, bool loopback, KnownHostsHandler* knownHostsHandler,
    AuthenticationListener* authenticationListener, ZyrpMessageEventListener* messageListener,
    ZyrpOperationEventListener* operationListener, ConnectionListener* connectionListener,
    ResolutionListener* resolutionListener, WebSocketProxyHandler* webSocketProxyHandler,
    WebSocketProxyDefaultHandler* webSocketProxyDefaultHandler)
    : _loopback(loopback), _acceptingSide(acceptingSide) {
    if (properties == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _properties = properties;
    _channelHandler = channelHandler;
    _authenticationListener = authenticationListener;
    _messageListener = messageListener;
    _connectionListener = connectionListener;
    _resolutionListener = resolutionListener;
    _webSocketProxyHandler = webSocketProxyHandler;
    _webSocketProxyDefaultHandler = webSocketProxyDefaultHandler;
    // The operation listener is handed on and not kept here, while the message listener goes to
    // the manager and is kept as well.
    _operationManager.init(properties, this, &_pauseHandler, operationListener, messageListener, false);
    _privilegeSeparationManager.init(properties, this);
    // A loopback session gets no security part, so code that reaches for its authentication
    // handlers has to test them for null.
    if (_loopback) return;
    // The destructor does not run for an object whose constructor throws. The guard therefore
    // calls _destruct if the security part can't be created, and is dismissed once it exists.
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _security.create(_acceptingSide, *_properties, knownHostsHandler, serverAuthHandler);
    undo.dismiss();
}

ZyrpSessionHandler::~ZyrpSessionHandler() {
    _destruct();
}

void ZyrpSessionHandler::_destruct() noexcept {
    // The handler's thread goes first, before the members it could reach are freed.
    _threadManager.teardown();
    _wipePassphraseCache();
    // The channels go first, the secondary ones before the primary channel
    // they lean on: they may still reach the properties and the channel
    // handler while they wind down.
    deleteAndClear(_secondaryChannelCluster);
    deleteAndClear(_primaryChannel);
    deleteAndClear(_channelBondingFilter);
    deleteAndClear(_properties);
    deleteAndClear(_channelHandler);
    _security.destroy();
    deleteAndClear(_encryptionFilter);
    deleteAndClear(_decryptionFilter);
    {
        // The same lock guards loading and dropping the general handler elsewhere, so the pointer
        // is not swapped while it is being deleted. It is recursive, so a thread that already
        // holds it may enter again.
        const std::lock_guard<std::recursive_mutex> guard(_generalHandlerLock);
        deleteAndClear(_operationGeneralHandler);
    }
    // The atomic exchange takes the pending NOP out of its slot in one move, so a NOP has one
    // owner at a time and is not deleted twice.
    delete _pendingNop.exchange(nullptr);
    // The identifier is given back to its registry, not deleted here.
    if (_sessionIdentifier != nullptr) {
        ZyrpSessionIdentifier::unregisterUniqueIdentifier(_sessionIdentifier);
        _sessionIdentifier = nullptr;
    }
    deleteAndClear(_webSocketProxyDefaultHandler);
    // What follows is borrowed, so the pointers are cleared and nothing is deleted.
    _authenticationListener = nullptr;
    _messageListener = nullptr;
    _connectionListener = nullptr;
    _resolutionListener = nullptr;
    _webSocketProxyHandler = nullptr;
}

void ZyrpSessionHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// --- State queries

uint16_t ZyrpSessionHandler::getAbortReason() const {
    // A negotiation failure outranks a later abort: with 5 recorded in negotiation and 9 by
    // _abort, the result is 5. Without either it is 0.
    return _reasonOnNegotiationFailure != 0 ? _reasonOnNegotiationFailure : _abortReason;
}

uint32_t ZyrpSessionHandler::countQuestionsAsked() const {
    // Adds the questions counted by the properties to those of the server certificate handler,
    // where there is one: 2 and 1 give 3. Missing parts count as 0, so this can be asked of a
    // session without security.
    uint32_t asked = _properties != nullptr ? _properties->countQuestionsAsked() : 0;
    if (_security.sessServerCertHandler() != nullptr) asked += _security.sessServerCertHandler()->countQuestionsAsked();
    return asked;
}

bool ZyrpSessionHandler::supportsAuthenticationRetry() const {
    return _checkProps().getAuthenticationRetrySupport();
}

uint8_t ZyrpSessionHandler::getNegotiatingProtocolVersion() const {
    // An unset version throws instead of returning a default that could be mistaken for a
    // negotiated one.
    if (!_hasNegotiatingProtocolVersion) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _negotiatingProtocolVersion;
}

uint8_t ZyrpSessionHandler::getValidatedProtocolVersion() const {
    if (!_hasValidatedProtocolVersion) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _validatedProtocolVersion;
}

void ZyrpSessionHandler::_setNegotiatingProtocolVersion(uint8_t version) {
    setVersionOnce(_hasNegotiatingProtocolVersion, _negotiatingProtocolVersion, version, "negotiating", __LINE__);
}

void ZyrpSessionHandler::_setValidatedProtocolVersion(uint8_t version) {
    setVersionOnce(_hasValidatedProtocolVersion, _validatedProtocolVersion, version, "validated", __LINE__);
}

ZyrpSessionProperties& ZyrpSessionHandler::_checkProps() const {
    // The properties are given up in _destruct alone, so a null here means the call came during or
    // after the teardown.
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_properties;
}

bool ZyrpSessionHandler::isCompleted() {
    // While further operations are possible the session can't be complete, and the operation table
    // is not asked.
    if (!_noFurtherOperations) return false;
    ZyrpSessionOperationHandler* final = _operationManager.getFinalOperationHandler();
    // No final operation means that no FIN answer is outstanding, so the session counts as
    // complete.
    if (final == nullptr) return true;
    const bool completed = final->isFinRespReceived() && final->isFinRespSent();
    // The lookup's hold on the handler is given back here. The answer is worked out first because
    // the handler must not be touched after the release. With the FIN answer received but not yet
    // sent, it is false.
    final->release();
    return completed;
}

// An aborted session is not finished at once: what is still queued gets its chance to go out.
// force skips that wait, but it doesn't turn a running session into a finished one.
bool ZyrpSessionHandler::isFinished(bool force) {
    if (isCompleted()) return true;
    if (!isAborted()) return false;
    if (force) return true;
    // A NOP still waiting to be sent holds the session open; the acquire load matches its being
    // handed over by another thread.
    if (_pendingNop.load(std::memory_order_acquire) != nullptr) return false;
    int code = 0;
    const bool noMoreRequests = _operationManager.isNotAnyMoreRequestesPerformed(code);
    // A flagged status replaces the manager's answer: 254, no driver, means that nothing can be
    // left to perform and counts as finished, while any other flagged code counts as not finished.
    if (ZyrpSessionOperationManager::shouldCheckStatus(code)) return code == 254;
    return noMoreRequests;
}

bool ZyrpSessionHandler::waitForFinished(uint32_t microseconds) {
    // The test reaches the operation table, which has a lock of its own.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    // The deadline is fixed once on the steady clock, so neither repeated wake-ups nor a change of
    // the system time stretches the wait. An abort alone may not end it, as isFinished(false) also
    // asks for the remaining requests.
    return _changes.waitUntilOutsideLock(until, [this] { return isFinished(false); });
}

bool ZyrpSessionHandler::canAcceptFurtherOperation() const {
    // isCompleted asks the operation table, which is not const.
    return !const_cast<ZyrpSessionHandler*>(this)->isCompleted() && !isAborted();
}

// --- State changes

void ZyrpSessionHandler::finishNegotiation() {
    // This entry is for application isolation, where negotiation is closed by a separate call.
    // Calling it again after negotiation has ended does nothing; a recorded failure reason or a
    // missing authentication makes the outcome negative.
    if (!_applicationIsolationOnSessionNegotiation) throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
    if (_negotiated) return;
    _finishNegotiation(_reasonOnNegotiationFailure == 0 && _authenticationSucceeded);
}

bool ZyrpSessionHandler::_finishNegotiation(bool positive) {
    // The client's private key is dropped whatever the outcome, since authentication no longer
    // needs it.
    if (_security.sessClientAuthHandler() != nullptr) _security.sessClientAuthHandler()->removeClientPrivateKey();
    _negotiated = true;
    // The check runs even for a negative outcome, and its result is kept. Being established takes
    // both: a positive outcome with no usable cipher still gives false.
    const bool establishable = _checkEstablished();
    _established = positive && establishable;
    ZyrpSessionProperties& properties = _checkProps();
    // The properties learn the version when the session is established; after a failure they keep
    // what they had.
    if (_established) properties.setNegotiatedProtocolVersion(_negotiatingProtocolVersion);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "finish_neg negotiated %d, %02x", _established ? 1 : 0,
                  properties.getNegotiatedProtocolVersion());
    _wakeWaiters();
    return _established;
}

bool ZyrpSessionHandler::_checkEstablished() {
    // The first answer is final: a key or digest set up later does not change it. The cipher,
    // digest and protection key must therefore be in place before the first call.
    if (_establishmentDone) return _establishmentResult;
    _establishmentDone = true;
    // Set to false up front, so each early return below leaves a negative result for later calls.
    _establishmentResult = false;
    if (_properties == nullptr) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Session property was not found in checking establishment.");
        return false;
    }
    // After a failed authentication a missing cipher or key is a consequence, so the log lines
    // about it are left out.
    const bool quiet = isAuthenticationFailed();
    const uint8_t transformation = _properties->getBlockCipherTransformation();
    // Plain mode counts as a defined transformation; what fails here is a session in which no
    // choice was made at all.
    if (!ZyrpStructBlockCipherExtensionBody::isDefined(transformation)) {
        if (!quiet)
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "You could not decide a cipher for communication security including plain mode.");
        return false;
    }
    // A loopback has no security part, so the defined transformation is enough and the digest and
    // key tests are skipped.
    if (_loopback) return _establishmentResult = true;
    // The digest is tested just for transformations that need a separate one; others pass on to
    // the key test with whatever digest is set.
    if (ZyrpStructBlockCipherExtensionBody::isCryptographicTransformationRequiringCryptographicDigest(transformation) &&
        !ZyrpStructMessageDigestExtensionBody::isSafeCryptographic(_properties->getMessageDigestAlgorithm())) {
        if (!quiet)
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "A cipher is available, but any secure message digest for it is not available.");
        return false;
    }
    // Plain mode is not cryptographic and passes without a key; a real cipher without a loaded
    // protection key is refused.
    if (ZyrpStructBlockCipherExtensionBody::isCryptographicTransformation(transformation) && !isProtectedKeyLoaded()) {
        if (!quiet)
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "A cipher is chosen, but no protection key for session messages was setup.");
        return false;
    }
    return _establishmentResult = true;
}

void ZyrpSessionHandler::resumeNegotiation() {
    // All four conditions must hold: the accepting side, process separation in use, that
    // separation not yet initialized, and application isolation. If one is missing, the call is
    // unsupported in this set-up, whatever the session's progress.
    if (!_acceptingSide || !ZyrSystem::useProcessSeparation() || ZyrSystem::isProcessSeparationInitialized() ||
        !_applicationIsolationOnSessionNegotiation)
        throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
    // The call belongs between the end of authentication and the end of negotiation; outside that
    // span it throws.
    if (_negotiated || !isAuthenticationCompleted()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Determines the server directories that _finishAuthentication holds back under privilege
    // separation with application isolation.
    _serverHandshake._determineDirectoriesAsServer();
}

void ZyrpSessionHandler::_wipePassphraseCache() noexcept {
    if (_passphraseCache == nullptr) return;
    // OPENSSL_cleanse is used because a plain memset before delete may be optimized away. The
    // length comes from strlen, so the cache must end in a null character; for an eight-character
    // passphrase eight bytes are overwritten.
    OPENSSL_cleanse(_passphraseCache, std::strlen(_passphraseCache));
    delete[] _passphraseCache;
    _passphraseCache = nullptr;
}

bool ZyrpSessionHandler::_finishAuthentication(bool succeeded) {
    // Both flags are set before the listener is called, so a listener that asks the session
    // already sees the outcome.
    _authenticationFinished = true;
    _authenticationSucceeded = succeeded;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "finish_auth performed %d", succeeded ? 1 : 0);
    if (_authenticationListener != nullptr) {
        interaction::ZyrpAuthenticationEvent event;
        event.setHostname(_properties->getRemoteHostname());
        event.setUsername(_properties->getUsername());
        // The passphrase is wiped before the callback, so it does not stay in memory while the
        // listener runs. A second wipe in the destructor finds null and does nothing.
        _wipePassphraseCache();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "finish_auth passphrase_cache_cleared [auth_evt_listener].");
        event.setReason(succeeded ? 0 : ZyrpReasonCodes::REASON_AUTH_FAILED);
        if (succeeded) {
            _authenticationListener->onAuthenticated(event);
        } else {
            _authenticationListener->onFailed(event);
        }
    }
    // Under privilege separation with application isolation the directories
    // wait until the process has taken the user's identity.
    if (succeeded && (!_applicationIsolationOnSessionNegotiation || !ZyrSystem::usePrivilegeSeparation()))
        _serverHandshake._determineDirectoriesAsServer();
    // Waiters are woken last, when the flags are set and any directories due at this point are
    // determined.
    _wakeWaiters();
    return succeeded;
}

void ZyrpSessionHandler::_setAbortReasonOnNegotiation(uint16_t reason) {
    // The first reason wins, as later failures tend to follow from it: after 2 is recorded, a call
    // with 7 is logged and dropped. A reason of 0 leaves the field open for the next call.
    if (_reasonOnNegotiationFailure != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_abort_reason_on_nego skipped [already_set] (%04X).",
                      _reasonOnNegotiationFailure);
        return;
    }
    _reasonOnNegotiationFailure = reason;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_abort_reason_on_nego error set (%04X).", reason);
}

void ZyrpSessionHandler::_abort(uint16_t reason) {
    bool changed = false;
    {
        // The lock makes the test and the change one step, so of two threads that abort at once
        // just one sets the reason. A reason of 0 does not abort.
        std::lock_guard<std::mutex> guard(_abortLock);
        if (reason != 0 && !_aborted.load(std::memory_order_relaxed)) {
            // The reason is written before the release store, so a thread that sees the flag
            // through an acquire load also sees the reason.
            _abortReason = reason;
            _aborted.store(true, std::memory_order_release);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "abort done %u", reason);
            changed = true;
        }
    }
    // The waiters are woken outside the lock, so _abortLock is not held while the operation
    // manager takes locks of its own. A repeated abort wakes nobody.
    if (changed) _wakeWaiters();
}

void ZyrpSessionHandler::noTransportWorkAnyMore(uint16_t reason) {
    _SEFOLogInfo(CLAZZ, 0, __LINE__,
                 "Failure in transport was detected.The session will abort in a reason (reason=0x%04X).", reason);
    // The operations are told before the session is marked as aborted. A failure to tell them is
    // logged and does not keep _abort from running.
    try {
        int code = 0;
        _operationManager.noTransportWorkAnyMore(code);
        // Code 254 means there is no driver to tell, which is expected here; other flagged codes
        // are logged without stopping the abort.
        if (ZyrpSessionOperationManager::shouldCheckStatus(code) && code != 254)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected driver status on calling noTransportWorkAnyMore : %d", code);
    } catch (const sefo::_rt::SefoException& e) {
        logFoundationException(CLAZZ, __LINE__, "%s", e);
    }
    _abort(reason);
}

void ZyrpSessionHandler::noFurtherOperations() {
    if (!_noFurtherOperations) _SEFOLogDebug(CLAZZ, 0, __LINE__, "no_further_op ...");
    // The flag is set before the general handler goes, and calling this again is harmless: the log
    // line is skipped and the pointer is already null.
    _noFurtherOperations = true;
    {
        const std::lock_guard<std::recursive_mutex> guard(_generalHandlerLock);
        deleteAndClear(_operationGeneralHandler);
    }
    // With no final operation around, isCompleted turns true through the flag alone, so threads in
    // waitForFinished have to look again.
    _wakeWaiters();
}

// --- Operations

void ZyrpSessionHandler::loadOperationHandler(ZyrpSessionOperationHandler* handler) {
    _loadOperationHandler(handler);
}

void ZyrpSessionHandler::_loadOperationHandler(ZyrpSessionOperationHandler* handler) {
    const bool completed = isCompleted();
    // An abort takes precedence over completion, so the caller gets the abort reason when both
    // hold. A session that merely completed is reported with reason 0.
    if (isAborted()) throw ZyrpException(CLAZZ, __LINE__, getAbortReason());
    if (completed) throw ZyrpException(CLAZZ, __LINE__, uint16_t{0});
    _operationManager.loadOperationHandlerNegotiating(handler);
    _wakeWaiters();
}

void ZyrpSessionHandler::validateOperationHandler(ZyrpSessionOperationHandler* handler) {
    _operationManager.validateOperationHandlerEstablished(handler);
    // The woken threads test their own conditions again, so a wake-up that changes nothing for
    // them costs one more look.
    _wakeWaiters();
}

ZyrpSessionOperationHandler* ZyrpSessionHandler::waitForNextOperation() {
    return _operationManager.waitForNextOperation();
}

void ZyrpSessionHandler::unloadOperationHandler(ZyrpSessionOperationHandler* handler) {
    _operationManager.unloadOperationHandler(handler);
    // Removing an operation may be what leaves no more requests, on which isFinished depends after
    // an abort.
    _wakeWaiters();
}

void ZyrpSessionHandler::loadOperationGeneralHandler(ZyrpSessionOperationGeneralHandler* handler) {
    const std::lock_guard<std::recursive_mutex> guard(_generalHandlerLock);
    // Loading the handler that is already in place must return before the delete, or the stored
    // pointer would refer to a freed object. Otherwise the old handler is deleted and the new one
    // is owned here; null just removes it.
    if (handler == _operationGeneralHandler) return;
    delete _operationGeneralHandler;
    _operationGeneralHandler = handler;
}

bool ZyrpSessionHandler::waitForOperationTerminated(ZyrpSessionOperationHandler* handler) {
    if (handler == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // An empty result means keep waiting. An operation that is neither session-level nor loaded in
    // the driver gives false at once. After an abort the answer is still isFinished, so an
    // operation that ended in time gives true and one cut off gives false.
    return _changes.pollCapped([&]() -> std::optional<bool> {
        if (!handler->isSessionLevel() && !handler->isDriverLoaded()) return false;
        if (handler->isFinished() || isAborted()) return handler->isFinished();
        return std::nullopt;
    });
}

// Call this after the change is stored, since the woken threads read the state again. The callers
// here hold neither _abortLock nor the general handler's lock at that point.
void ZyrpSessionHandler::_wakeWaiters() {
    _changes.changed();
    // What changed may be a message the session makes itself (a NOP, a FIN
    // answer, a negotiation message), which no operation's driver knows of.
    _operationManager.wakeForNextMessage();
}

// --- Event queue

void ZyrpSessionHandler::nextEvent(evt::ZyrpEvent** event) {
    if (event == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *event = nullptr;
    // With no event queued or no driver loaded, the call returns normally and the caller's pointer
    // stays null, which the event thread takes as an idle step.
    int code = 0;
    _operationManager.nextEvent(event, code);
    raiseOnEventStatus(code, true, __LINE__);
}

void ZyrpSessionHandler::notifyEvent(evt::ZyrpEvent* event) {
    // Null is ignored, and a missing driver is accepted too: without a driver nobody is there to
    // receive the announcement.
    if (event == nullptr) return;
    int code = 0;
    _operationManager.notifyEvent(event, code);
    raiseOnEventStatus(code, true, __LINE__);
}

void ZyrpSessionHandler::completeEvent(evt::ZyrpEvent* event) {
    // Null is ignored so that the event thread can pass on the result of nextEvent untested. Code
    // 254 is not accepted here, because an event to complete must have come from a driver.
    if (event == nullptr) return;
    int code = 0;
    _operationManager.completeEvent(event, code);
    raiseOnEventStatus(code, false, __LINE__);
}

void ZyrpSessionHandler::failEvent(evt::ZyrpEvent* event) {
    // Follows the same rules as completeEvent, for an event that could not be carried out.
    if (event == nullptr) return;
    int code = 0;
    _operationManager.failEvent(event, code);
    raiseOnEventStatus(code, false, __LINE__);
}

// --- The handler's own thread

void ZyrpSessionHandler::start() {
    try {
        _threadManager.start(this, THREAD_NAME_);
    } catch (const sefo::_rt::SefoException& e) {
        // Logged here for the context and thrown on, so the caller knows that no thread is
        // running.
        logFoundationException(CLAZZ, __LINE__, "Starting a thread on session handler was failed. %s", e);
        throw;
    }
}

void ZyrpSessionHandler::stop() {
    _threadManager.stop();
}

void ZyrpSessionHandler::join() {
    _threadManager.join();
}

void ZyrpSessionHandler::run() {
    try {
        _run();
    } catch (const sefo::_rt::SefoException& e) {
        // The exception stops here, because one that leaves a thread's entry function would end
        // the process. _runFinished is then reached after a failure as well as after a normal
        // return.
        logFoundationException(CLAZZ, __LINE__, "%s", e);
    }
    _runFinished();
}

void ZyrpSessionHandler::_run() {
    _waitForSecondaryChannels();
}

void ZyrpSessionHandler::_waitForSecondaryChannels() {
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
