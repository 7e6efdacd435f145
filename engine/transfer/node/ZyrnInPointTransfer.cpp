/*
 * Runs a copy inside one process by giving each half of a transfer its own session on one end of a
 * loop-back channel. The builder negotiates the client side on the caller's thread while run()
 * sets up the server side on a second thread; a ready flag under the mutex hands the server
 * session, or the reason it failed, back to the builder. Each side loads a driver that yields
 * either the initiator or the responder. Afterwards execute() starts, waits and closes in one
 * call, whereas start(), isWorking() and shutdown() let the caller take the same steps one by one.
 */
#include "engine/transfer/node/ZyrnInPointTransfer.h"

#include <new>
#include <utility>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/ZyrpAccessRights.h"
#include "engine/runtime/ZyrException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/ZyrdtFactory.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/node/ZyrnEndPointTransferStatistics.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/rt/threads/SefoThread.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::node {

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using _zyr::driver::transfer::ZyrdtFactory;
using _zyr::driver::transfer::ZyrdtInitiator_;
using _zyr::driver::transfer::ZyrdtResponder_;
using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::proto::ZyrpSessionProperties;

namespace {

// Longest single wait in _waitWhileWorking() before both halves are looked at again: 16000
// microseconds are 16 ms, so roughly 62 looks a second while nothing changes.
constexpr uint32_t POLL_USEC = 16000;

// The accepting half's session properties: what the requesting half offers,
// the same working and home directories.
std::unique_ptr<ZyrpSessionProperties> serverProperties(const ZyrnInitiatorTransferProperties& p) {
    std::unique_ptr<ZyrpSessionProperties> s(ZyrpSessionProperties::createInstance(1));
    s->setBufferSizeToNotify(p.getBufferSize());
    s->setRecordApplicationStatisticsSecurityEx(p.isStatisticsLogApplicationSecurityEx());
    s->setWorkingDirectory(!p.getWorkingDirectoryModifier().empty() ? p.getWorkingDirectoryModifier()
                                                                    : sefo::_rt::SefoSystem::getCurrentDirectory());
    s->setUserHomeDirectory(!p.getUserHomeDirectoryModifier().empty()
                                ? p.getUserHomeDirectoryModifier()
                                : sefo::_rt::SefoSystem::getHomeDirectory(nullptr));
    // The three loops keep the order of the caller's lists, and an empty list adds nothing. An
    // entry that has no transport form raises SefoIllegalArgumentException, which leaves as a
    // ZyrnException; the builder calls this before it starts the set-up thread, so nothing has to
    // be wound down then.
    try {
        for (uint32_t i = 0; i < p.getNumberOfCharacterTransferEncodings(); ++i) {
            s->addCharacterTransferEncoding(
                VuriSessionNegotiationIntercepter::toCodePageOnTransport(p.getCharacterTransferEncoding(i)));
        }
        for (uint32_t i = 0; i < p.getNumberOfDigestMethod(); ++i) {
            s->addMessageDigestAlgorithm(
                VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport(p.getDigestMethod(i)));
        }
        for (uint32_t i = 0; i < p.getNumberOfCryptMethod(); ++i) {
            s->addBlockCipherTransformation(
                VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport(p.getCryptMethod(i)));
            // Set once, along with the first cipher: three methods still make one call, at i == 0,
            // and a copy without ciphers leaves the flags as they were created.
            if (i == 0) s->setBlockCipherFlagsToNotify(0xC0);
        }
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw ZyrnException(ZyrnInPointTransfer::CLAZZ_, __LINE__, &e);
    }
    return s;
}

// A half that acts for a user applies that user's rights, as a session
// that authenticated it would: its managers give its worker threads the
// user's file-system identity and withhold what only root may do.
void actFor(ZyrpSessionProperties& session, const _zyr::proto::security::ZyrpAccessRights* user) {
    // Without a user the session keeps its properties as they are, and no user permission is
    // switched on here.
    if (user == nullptr) return;
    session.setUnixUserPermission(user->getUID(), user->getGID(), 0, nullptr, true, user->getUsername());
    session.setApplyUserPermission(true);
}

// Runs step and rethrows a ZyrpException as a ZyrnException that carries it as the cause. The
// caller passes its own __LINE__, so the reported position is the call and not this template.
template <class Step>
void asInPointFailure(int line, Step step) {
    try {
        step();
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(ZyrnInPointTransfer::CLAZZ_, line, &e);
    }
}

}  // namespace

ZyrnInPointTransfer::ZyrnInPointTransfer() = default;

ZyrnInPointTransfer::~ZyrnInPointTransfer() {
    // The sessions' threads call into both halves through their drivers, so
    // a copy let go without a shutdown (after an abort on an error path, or
    // still running) has its halves unloaded and its sessions halted and
    // joined before the halves go; the halves then reach the sessions and
    // the handlers, which go after them. Nothing waits for the copy to wind
    // down: an abort that came as the copy started may leave one side
    // waiting for an answer the other never sends.
    if (_serverSessionRunning || _clientSessionRunning) {
        // A destructor is noexcept by default, so a SefoException leaving it would end the
        // process. It is logged instead, and the release of the halves and sessions goes on.
        try {
            _unloadAndCloseSessions(true);
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The copy's sessions could not be ended (%s).", e.what());
        }
    }
    // Takes back the pointers that _loadDriverInSession() handed over through the same setters,
    // before the objects behind them are deleted.
    _setInitiator(nullptr);
    _setResponder(nullptr);
    delete _initiator;
    delete _responder;
    _initiator = nullptr;
    _responder = nullptr;
    // These resets are spelled out because members are otherwise destroyed in reverse order of
    // declaration: _loopback, declared last, would go first, while the sessions built on its two
    // ends still exist.
    _clientSession.reset();
    _serverSession.reset();
    _clientIntercepter.reset();
    _serverIntercepter.reset();
    _clientOperationHandler.reset();
    _serverOperationHandler.reset();
    _loopback.reset();
    _serverSessionProperties.reset();
    _listeners.reset();
    _handlers.reset();
}

std::unique_ptr<ZyrnInPointTransfer> ZyrnInPointTransfer::buildAsLocalLoopback(
    const ZyrnInitiatorTransferProperties& properties, std::unique_ptr<ZyrnTransferListeners> listeners,
    std::unique_ptr<ZyrnTransferHandlers> handlers, _zyr::driver::VuriDocumentRoots* documentRoots,
    const _zyr::proto::security::ZyrpAccessRights* user) {
    std::unique_ptr<ZyrnInPointTransfer> self;
    try {
        self = std::make_unique<ZyrnInPointTransfer>();
        self->_loopback = std::make_unique<_zyr::transport::ZyrtLocalLoopbackChannel>();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    self->_documentRoots = documentRoots;
    self->_listeners = std::move(listeners);
    self->_handlers = std::move(handlers);
    // The point keeps its own copy of the options. The set-up thread and the later steps read this
    // copy, so the caller's object need not outlive the call.
    self->_properties = properties;
    ZyrnInitiatorTransferProperties& options = self->_properties;
    // Must be filled before the set-up thread starts, because _run() picks these properties up as
    // its first step.
    self->_serverSessionProperties = serverProperties(options);
    actFor(*self->_serverSessionProperties, user);

    // The requesting half offers what a networked transfer would.
    std::unique_ptr<ZyrpSessionProperties> clientProperties(
        ZyrnEndPointUtility::createSessionProperties(1, options.isInitiator(), options, self->_handlers.get()));
    // A plain pointer for the handler and the intercepter built below. clientProperties stays the
    // owner until release() passes the object on to the session.
    ZyrpSessionProperties* client = clientProperties.get();
    actFor(*client, user);
    // Both handlers report to the caller's sets, so that the caller hears of
    // every file and the exit code counts the files that failed.
    self->_clientOperationHandler.reset(OperationHandler::createInstanceAsSession(
        false, client, options, self->_listeners.get(), self->_handlers.get()));
    // With no set from the caller, the handler is asked to set up event listeners itself;
    // _loadDriverInSession() later fetches the listeners from the handler in either case. _run()
    // makes the same choice for the server side.
    if (self->_listeners == nullptr) self->_clientOperationHandler->setupEventListeners();
    self->_clientIntercepter =
        std::make_unique<Intercepter>(client, self->_clientOperationHandler.get(), options, nullptr);

    // The set-up thread never outlives this call: whatever happens here, the
    // loop-back is closed (ending a negotiation still waiting on it) and the
    // thread joined before the builder returns or throws.
    std::unique_ptr<sefo::_rt::SefoThread> setup(sefo::_rt::SefoThread::createInstance(self.get(), THREAD_NAME_));
    // From here run() works on the same object at the same time. It fills _serverOperationHandler,
    // _serverIntercepter and one of the two halves, so the builder must keep away from them until
    // _waitForServerReady() has returned.
    setup->start();
    // Declared after self and setup, so it is destroyed before both: when something below throws,
    // the thread is joined while the object it runs on still exists. It refers to the object and
    // not to the unique_ptr, and therefore stays valid when the return hands self to the caller.
    struct JoinSetup {
        ZyrnInPointTransfer& self;
        sefo::_rt::SefoThread& thread;
        bool clientReady = false;
        // The close has to come before the join, or the join could wait on a thread that is itself
        // waiting for the loop-back. After a good set-up the channel must stay open, since the
        // copy runs over it.
        ~JoinSetup() {
            if (!clientReady) self._loopback->close();
            thread.join();
        }
    } joinSetup{*self, *setup};

    asInPointFailure(__LINE__, [&] {
        self->_clientSession.reset(ZyrpSession::buildAsLocalLoopback(
            self->_loopback->getClient(), clientProperties.release(), self->_clientIntercepter.get(), nullptr));
    });
    ZyrpSession& clientSession = *self->_clientSession;
    clientSession.setTransportTimeout(options.getTransportTimeout(), 0);
    clientSession.setBandwidthManagement(options.getBandwidthLimitationSend(), options.getBandwidthLimitationRecv(),
                                         options.getBandwidthLimitationSendConnection(),
                                         options.getBandwidthLimitationRecvConnection(),
                                         options.isDisableRateControl());
    try {
        asInPointFailure(__LINE__, [&] {
            clientSession.negotiate(self->_clientOperationHandler.get());
            clientSession.validateNegotiatedOperation(self->_clientOperationHandler.get());
        });
    } catch (const sefo::_rt::SefoException&) {
        // The accepting half that failed first closed the loop-back under
        // this negotiation: the copy ends for that half's reason.
        self->_throwServerFailure();
        throw;
    }
    self->_waitForServerReady();
    // Set even if the server session turns out to be null: _run() closes the loop-back itself in
    // that case, so only the join is left to do.
    joinSetup.clientReady = true;
    if (self->_serverSession == nullptr) {
        // A reason other than 0 is thrown here as the cause. With 0, as after a plain
        // std::exception in _run(), the call returns and the general message below is used.
        self->_throwServerFailure();
        throw ZyrnException(CLAZZ_, __LINE__, "No server session was initialized.");
    }

    auto driver = ZyrdtSessionDriver::createInstance(
        self->_clientIntercepter.get(), self->_clientOperationHandler.get(), self->_clientOperationHandler.get(),
        clientSession.getProperties(), true, false, true, self->_clientOperationHandler->getOutputParser(),
        self->_documentRoots);
    // The server side loaded its half before it reported ready, so this call has to bring the
    // other one. If that side holds the responder, an initiator fits, while a second responder
    // makes _loadDriverInSession() throw and the build fail.
    try {
        self->_loadDriverInSession(&clientSession, self->_clientOperationHandler.get(), std::move(driver),
                                   self->_clientIntercepter->getStringConverter());
    } catch (const sefo::_rt::SefoException& e) {
        throw ZyrnException(CLAZZ_, __LINE__, &e);
    }
    return self;
}

void ZyrnInPointTransfer::run() {
    _run();
}

// Sets the server side up stage by stage. Its catch clauses take everything derived from
// std::exception, because the builder waits without a time-out and has to be told of a failure
// just as of a success. Control then reaches _setServerReady() with either a complete session or
// null and a reason.
void ZyrnInPointTransfer::_run() {
    ZyrpSession* negotiated = nullptr;
    // Names the stage about to run, for the log line in the catch clauses, where %s receives the
    // exception's text. It must be updated before each new stage; while it is still null nothing
    // is logged.
    const char* failure = nullptr;
    uint16_t reason = 0;
    try {
        // Read as a plain pointer because release() below gives the properties to the server
        // object, after which _serverSessionProperties is null.
        ZyrpSessionProperties* properties = _serverSessionProperties.get();
        _serverOperationHandler.reset(OperationHandler::createInstanceAsSession(true, properties, _properties,
                                                                                _listeners.get(), _handlers.get()));
        if (_listeners == nullptr) _serverOperationHandler->setupEventListeners();
        failure = "Creating a negotiation intercepter at server side was failed (%s).";
        _serverIntercepter =
            std::make_unique<Intercepter>(properties, _serverOperationHandler.get(), _properties, nullptr);
        failure = "Creating a session for local loop-back at server side was failed (%s).";
        std::unique_ptr<_zyr::proto::ZyrpServerSession> server(_zyr::proto::ZyrpServerSession::buildAsLocalLoopback(
            _loopback->getServer(), _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(),
            _serverSessionProperties.release(), _serverIntercepter.get()));
        failure = "Setting limits for bandwidth consumed on transport at server side was failed (%s).";
        server->setTransportTimeout(_properties.getTransportTimeout());
        server->setBandwidthManagement(
            _properties.getBandwidthLimitationSend(), _properties.getBandwidthLimitationRecv(),
            _properties.getBandwidthLimitationSendConnection(), _properties.getBandwidthLimitationRecvConnection(),
            _properties.isDisableRateControl());
        failure = "Negotiation at server side was failed (%s).";
        // The negotiated session is held in a local unique_ptr until every later stage has passed,
        // so a failed validation or driver load destroys it and negotiated stays null.
        std::unique_ptr<ZyrpSession> session(server->negotiate(_serverOperationHandler.get()));
        session->validateNegotiatedOperation(_serverOperationHandler.get());
        const auto* converter = _serverIntercepter->getStringConverter();
        // The server object is needed only to negotiate; the copy goes on with the session it
        // returned. The converter was taken from the intercepter, a member that lives on.
        server.reset();
        failure = "Loading a file transfer driver at server side was failed (%s).";
        auto driver = ZyrdtSessionDriver::createInstance(_serverIntercepter.get(), _serverOperationHandler.get(),
                                                         _serverOperationHandler.get(), session->getProperties(), true,
                                                         false, false, nullptr, _documentRoots);
        _loadDriverInSession(session.get(), _serverOperationHandler.get(), std::move(driver), converter);
        negotiated = session.release();
    } catch (const sefo::_rt::SefoSecurityException& e) {
        // The user the copy acts for may not reach its directories.
        if (failure != nullptr) _SEFOLogInfo(CLAZZ_, 0, __LINE__, failure, e.what());
        reason = _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
    } catch (const _zyr::proto::ZyrpException& e) {
        // A refusal the RESPONSE carried: the requesting half may meet the
        // loop-back closed before it reads it, and then ends for this reason.
        if (failure != nullptr) _SEFOLogInfo(CLAZZ_, 0, __LINE__, failure, e.what());
        reason = e.getReason();
    } catch (const std::exception& e) {
        // The reason stays 0 here, so the builder reports its own negotiation failure or its
        // general message.
        if (failure != nullptr) _SEFOLogInfo(CLAZZ_, 0, __LINE__, failure, e.what());
    }
    _setServerReady(negotiated, reason);
    // The requesting half's negotiation ends now, not at its time-out.
    if (negotiated == nullptr) _loopback->close();
}

// Takes ownership of the session. Session, reason and flag change under one lock, so a waiter that
// sees the flag also sees the other two. The flag is not set back, and later waits return at once.
void ZyrnInPointTransfer::_setServerReady(ZyrpSession* session, uint16_t failure) {
    std::lock_guard<std::mutex> guard(_mutex);
    _serverSession.reset(session);
    _serverFailure = failure;
    _serverReady = true;
    _serverReadyChanged.notify_all();
}

// Builds a ZyrpException merely to carry the reason, then wraps it: a server side denied its
// directories thus reaches the builder's caller as a ZyrnException whose cause holds
// REASON_FILE_ACCESS_DENIED. The fields can be read without the lock after the wait, because the
// set-up thread writes them once, before it raises the flag.
void ZyrnInPointTransfer::_throwServerFailure() {
    _waitForServerReady();
    if (_serverSession != nullptr || _serverFailure == 0) return;
    const _zyr::proto::ZyrpException failure(CLAZZ_, __LINE__, "The accepting half failed.", _serverFailure);
    throw ZyrnException(CLAZZ_, __LINE__, &failure);
}

void ZyrnInPointTransfer::_waitForServerReady() {
    std::unique_lock<std::mutex> lock(_mutex);
    // The predicate covers both a wake-up without a notification and a server side that reported
    // before this wait began.
    _serverReadyChanged.wait(lock, [this] { return _serverReady; });
}

// Runs once for each side, on the set-up thread for the server and on the builder's thread for the
// client. The factory's result decides which slot is filled, not the side that calls.
void ZyrnInPointTransfer::_loadDriverInSession(ZyrpSession* session, OperationHandler* handler,
                                               std::unique_ptr<ZyrdtSessionDriver> driver,
                                               const _zyr::driver::VuriStringConverter* converter) {
    if (session == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    // The handle has to be fetched first, since the driver is moved into the factory two steps
    // later and the pointer is null from then on.
    handler->loadDriver(driver->getSessionDriverHandle());
    std::unique_ptr<ZyrdtInitiator_> initiator;
    std::unique_ptr<ZyrdtResponder_> responder;
    ZyrdtFactory::loadDriver(std::move(driver), _properties, converter, &initiator, &responder);

    // Guards the two slots, which both threads use. The mutex is not recursive, so a caller must
    // not hold it; _run() enters _setServerReady() only after this method has returned. A half
    // refused below is still owned by its local unique_ptr and is freed by the throw.
    std::lock_guard<std::mutex> guard(_mutex);
    if (initiator != nullptr) {
        if (_initiator != nullptr) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "An initiator to transfer is already setup.");
        }
        _initiator = initiator.release();
        _setInitiator(_initiator);
    } else if (responder != nullptr) {
        if (_responder != nullptr) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "A responder to transfer is already setup.");
        }
        _responder = responder.release();
        _setResponder(_responder);
    } else {
        throw ZyrnException(CLAZZ_, __LINE__, "Neither initiator nor responder to transfer is setup.");
    }
    if (_initiator != nullptr) {
        _initiator->setEventListener(handler->getInitiatorEventListener());
        _initiator->setOutputListener(handler->getInitiatorOutputListener());
        _initiator->setOverwriteConfirmationEventHandler(handler->getInitiatorOverwriteConfirmationEventHandler());
        _initiator->setFileFilterEventHandler(handler->getInitiatorTransferFileFilterEventHandler());
    }
    if (_responder != nullptr) {
        _responder->setEventListener(handler->getResponderEventListener());
        _responder->setOutputListener(handler->getResponderOutputListener());
        _responder->setOverwriteConfirmationEventHandler(handler->getResponderOverwriteConfirmationEventHandler());
        _responder->setFileFilterEventHandler(handler->getResponderTransferFileFilterEventHandler());
    }
}

uint16_t ZyrnInPointTransfer::getSequence() const {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ_, __LINE__);
}

// The four _check methods turn a call made before the set-up was complete into a
// SefoIllegalStateException instead of a null dereference.
void ZyrnInPointTransfer::_checkSessServer() const {
    if (_serverSession == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No server session.");
}

void ZyrnInPointTransfer::_checkSessClient() const {
    if (_clientSession == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No client session.");
}

void ZyrnInPointTransfer::_checkInitiator() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No initiator.");
}

void ZyrnInPointTransfer::_checkResponder() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No responder.");
}

void ZyrnInPointTransfer::_startSessionsAndHalves() {
    _checkSessServer();
    _checkSessClient();
    _serverSession->start();
    // Raised only after start() has returned. If the client session then fails to start, the
    // destructor halts and joins the server session alone.
    _serverSessionRunning = true;
    _clientSession->start();
    _clientSessionRunning = true;
    // A throw from here leaves both sessions running; their flags make the destructor halt and
    // join them.
    if (_initiator == nullptr || _responder == nullptr) throw _zyr::_rt::ZyrException(CLAZZ_, __LINE__);
    // The sending half reads only as far ahead of the writer as the window
    // allows.
    auto window = std::make_shared<_zyr::driver::transfer::ZyrdtLocalCopyWindow>();
    // Both halves receive the same window object, made anew for this start. The window and the
    // pairing have to be in place before either half starts.
    _initiator->setLocalCopyWindow(window);
    _responder->setLocalCopyWindow(window);
    _initiator->pairLocally(*_responder);
    _initiator->start();
    _responder->start();
}

void ZyrnInPointTransfer::_unloadAndCloseSessions(bool abandoned) {
    if (_initiator != nullptr) _initiator->unload();
    if (_responder != nullptr) _responder->unload();
    // Each session travels with a pointer to its flag, so the loop clears the member itself. A
    // session whose flag is down is skipped, which is why the destructor can follow a shutdown()
    // without ending a session twice.
    for (auto [session, running] : {std::pair{_clientSession.get(), &_clientSessionRunning},
                                    std::pair{_serverSession.get(), &_serverSessionRunning}}) {
        if (!*running) continue;
        *running = false;
        if (abandoned) {
            session->halt();
        } else {
            session->shutdown(false, false, false);
        }
        // Joined inside the loop: the client session has ended completely before the server
        // session is told to stop.
        session->join();
    }
}

void ZyrnInPointTransfer::_waitWhileWorking() {
    // Each look waits at most the polling interval, on the half still
    // performing, which wakes it as soon as its work ends.
    while (isWorking()) {
        // The initiator is waited on first, and the responder once the initiator has finished.
        // isWorking() looks at both again after each wait.
        if (_initiator->isPerforming()) {
            _initiator->waitWhilePerforming(POLL_USEC);
        } else {
            _responder->waitWhilePerforming(POLL_USEC);
        }
    }
}

// A ZyrpException while starting leaves as a ZyrnException, and the sessions already started are
// then left to the destructor. An error code that a half ends with is not thrown here; the caller
// reads it from getExitCode().
void ZyrnInPointTransfer::execute() {
    asInPointFailure(__LINE__, [&] { _startSessionsAndHalves(); });
    _waitWhileWorking();
    _unloadAndCloseSessions();
}

// Returns without waiting for the copy and, unlike execute(), lets a ZyrpException through
// unchanged. The caller watches isWorking() and then calls shutdown().
void ZyrnInPointTransfer::start() {
    _startSessionsAndHalves();
}

// Throws when a half is missing instead of answering false, so a point that was never built is not
// taken for a finished copy.
bool ZyrnInPointTransfer::isWorking() {
    _checkInitiator();
    _checkResponder();
    return _initiator->isPerforming() || _responder->isPerforming();
}

// Does not wait for isWorking() to turn false; a caller that wants the whole copy has to do so
// before this call.
void ZyrnInPointTransfer::shutdown() {
    _checkInitiator();
    _checkResponder();
    _unloadAndCloseSessions();
}

// Passes the reason to whichever halves exist and throws nothing itself for a missing one. The
// sessions keep running until shutdown() or the destructor ends them.
void ZyrnInPointTransfer::abort(uint16_t reason, const ZyrnAbortOptions& options) {
    if (_initiator != nullptr) _initiator->abort(reason, options.isImmediately());
    if (_responder != nullptr) _responder->abort(reason, options.isImmediately());
}

// The first value other than 0 wins: the initiator's error, the responder's error, then the file
// reasons kept by the listeners. With errors 0 and 5 the result is 5 whatever the listeners hold;
// with both 0 and a file reason of 7 at the initiator's listener it is 7.
uint16_t ZyrnInPointTransfer::getExitCode() const {
    if (_initiator != nullptr && _initiator->getErrorCode() != 0) return _initiator->getErrorCode();
    if (_responder != nullptr && _responder->getErrorCode() != 0) return _responder->getErrorCode();
    // A copy that skipped or failed files does not end as a success.
    if (_clientOperationHandler != nullptr) {
        if (const auto* listener = _clientOperationHandler->getInitiatorEventListener()) {
            if (listener->getReasonFile() != 0) return listener->getReasonFile();
        }
    }
    if (_serverOperationHandler != nullptr) {
        if (const auto* listener = _serverOperationHandler->getResponderEventListener()) {
            return listener->getReasonFile();
        }
    }
    return 0;
}

// The base figures are filled for every kind of record. The cast then yields null for another
// type, which ends the query there without an error, and a missing session or half leaves its part
// of the record as it was passed in.
void ZyrnInPointTransfer::queryStatistics(ZyrnPointStatistics& statistics) const {
    ZyrnPoint::queryStatistics(statistics);
    auto* transfer = dynamic_cast<ZyrnInPointTransferStatistics*>(&statistics);
    if (transfer == nullptr) return;
    if (_clientSession != nullptr) transfer->getClientSessionStatistics().queryFrom(*_clientSession);
    if (_serverSession != nullptr) transfer->getServerSessionStatistics().queryFrom(*_serverSession);
    if (_initiator != nullptr) _initiator->queryStatistis(*transfer->getInitiatorStatistics());
    if (_responder != nullptr) _responder->queryStatistics(*transfer->getResponderStatistics());
}

void ZyrnInPointTransfer::printStatistics() const {
    // Has to be this derived type, because queryStatistics() adds the figures of sessions and
    // halves to no other.
    ZyrnInPointTransferStatistics statistics;
    _printStatistics(*this, statistics);
}

}  // namespace _zyr::node
