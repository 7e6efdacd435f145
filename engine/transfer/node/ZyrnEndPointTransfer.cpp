/*
 * Runs one file transfer with a peer: it connects or borrows a protocol session, loads the sending
 * or receiving half onto it, drives that half to its end and turns the outcome into an exit code.
 * The factories settle the session and the handler; execute() then does the whole run on the
 * calling thread, while start(), polls of isWorking() and shutdown() spread the same steps over
 * separate calls. The half is loaded before an owned session starts, and unloaded before the
 * operation is finished. An abort can end the run inside the wait, so the steps after it test for
 * that first.
 */
#include "engine/transfer/node/ZyrnEndPointTransfer.h"

#include <sys/time.h>
#include <unistd.h>

#include <new>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/ZyrdtFactory.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFactory;
using _zyr::driver::transfer::ZyrdtInitiator_;
using _zyr::driver::transfer::ZyrdtOverwriteMode;
using _zyr::driver::transfer::ZyrdtResponder_;
using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;

namespace {

// Transport and protocol failures of the set-up reach the caller as the
// endpoint's own failure, with the original as its cause.
template <class Step>
void asEndPointFailure(int line, Step step) {
    try {
        // Only the two exception types below are translated; anything else the step throws passes
        // through as it is. The line comes in as an argument so that the failure names the place
        // of the caller and not this template.
        step();
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrnException(ZyrnEndPointTransfer::CLAZZ_, line, &e);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(ZyrnEndPointTransfer::CLAZZ_, line, &e);
    }
}

// The flag is needed because validate() answers an empty destination and a missing parent with the
// same REASON_FILE_NOT_FOUND; only the wording tells the two apart.
[[noreturn]] void throwDestinationFailure(uint16_t reason, bool empty) {
    const char* message = empty ? "The destination is empty."
                          : reason == ZyrpReasonCodes::REASON_FILE_NOT_FOUND
                              ? "Destination dose not exist."
                              : "The parent of the destination is not directory.";
    // The numeric reason travels in this cause, while the outer exception carries the wording.
    const _zyr::proto::ZyrpException cause(ZyrnEndPointTransfer::CLAZZ_, __LINE__, reason);
    throw ZyrnException(ZyrnEndPointTransfer::CLAZZ_, __LINE__, message, &cause);
}

}  // namespace

// Both halves stay null until _loadSessionDriver(). The handler is owned from here on; inSession
// tells the base whether the session and the intercepter are borrowed.
ZyrnEndPointTransfer::ZyrnEndPointTransfer(ZyrpSession* session, Intercepter* intercepter,
                                           std::unique_ptr<OperationHandler> handler, bool acceptingSide,
                                           bool inSession)
    : ZyrnSessionOperationEndPoint(CLAZZ_, session, intercepter, acceptingSide, inSession),
      _operationHandler(std::move(handler)) {}

ZyrnEndPointTransfer::~ZyrnEndPointTransfer() {
    // An owned session still running calls into the half: it is halted and
    // joined first. The half then reaches the handler and the session
    // through its driver: it goes before them.
    _haltOwnedSession();
    // _loadSessionDriver() registered the halves through these two calls; the registration is
    // withdrawn before the objects are deleted, so that no pointer to a freed half stays behind.
    _setInitiator(nullptr);
    _setResponder(nullptr);
    delete _initiator;
    delete _responder;
    _initiator = nullptr;
    _responder = nullptr;
    // The handler holds the driver table that belongs to the half, so it goes after the half, and
    // before the base class destructor, which runs last.
    _operationHandler.reset();
}

// Prefixes a relative path with the working directory: in "/home/u" the path "a/b" becomes
// "/home/u/a/b", and in "/" the path "a" becomes "/a" without a doubled slash. An empty path would
// give "/home/u/", which is why validate() refuses it beforehand. When getcwd fails, for instance
// because the directory does not fit the buffer, the path comes back relative as it was.
std::string ZyrnEndPointTransfer::_makeDestination(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr) return path;
    std::string absolute(cwd);
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
    return absolute + path;
}

// Looks at the file system only for a loopback or for a transfer in which this side is the
// responder; in other cases it returns 0 at once. build() gets here before it connects, so a
// refused destination costs no session.
uint16_t ZyrnEndPointTransfer::validate(const ZyrnInitiatorTransferProperties& properties) {
    if (!properties.isLoopback() && !(properties.isTransfer() && properties.isResponder())) return 0;
    // An empty destination names no file, as for cp and rsync; it is not
    // taken as the working directory.
    if (properties.getDestination().empty()) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The destination is empty.");
        return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    }
    const std::string destination = _makeDestination(properties.getDestination());
    const _zyr::_rt::ZyrFile file(destination);
    // "/data/in/" must itself be a directory, and its parent is not looked at. For "/data/in" only
    // "/data" is checked, and whether "in" exists plays no part in the answer.
    if (!destination.empty() && destination.back() == '/') {
        return file.isDirectory() ? 0 : ZyrpReasonCodes::REASON_NOT_DIR;
    }
    // createParent() hands over a new object, which the unique_ptr frees on each return below, or
    // null when there is no parent to name.
    const std::unique_ptr<_zyr::_rt::ZyrFile> parent(file.createParent());
    if (parent == nullptr) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A parent path is null in checking destination (%s).", destination.c_str());
        return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    }
    if (parent->getPath().empty()) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A parent path is empty in checking destination (%s).", destination.c_str());
        return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    }
    // Existence is asked first so that a missing parent and a parent that is a plain file give
    // different reasons, which throwDestinationFailure() words differently.
    if (!parent->exists()) return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    return parent->isDirectory() ? 0 : ZyrpReasonCodes::REASON_NOT_DIR;
}

void ZyrnEndPointTransfer::checkDestination(const ZyrnInitiatorTransferProperties& properties) {
    const uint16_t reason = validate(properties);
    if (reason != 0) throwDestinationFailure(reason, properties.getDestination().empty());
}

// Returns an endpoint that is connected and negotiated but not yet running; the caller goes on
// with execute() or start(). What is built on the way sits in a unique_ptr until the step that
// takes it over, so an exception at an intermediate step frees the earlier pieces.
std::unique_ptr<ZyrnEndPointTransfer> ZyrnEndPointTransfer::build(const ZyrnInitiatorTransferProperties& properties,
                                                                  ZyrnTransferListeners* listeners,
                                                                  ZyrnTransferHandlers* handlers) {
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(
        properties.getStatisticsLogPath(), properties.isMultiRun(), properties.getMultiRunIdentifier());
    checkDestination(properties);
    loadRecordingProperties(parameters, properties);
    ZyrnListeners::AuthenticationListener* authentication = nullptr;
    if (listeners != nullptr) {
        listeners->loadStatisticsListeners(parameters);
        authentication = listeners->getAuthenticationEventListener();
    }

    // The steps below work on this copy, which the endpoint keeps at the end; the caller's
    // properties stay untouched.
    ZyrnInitiatorTransferProperties options(properties);
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> sessionProperties(
        ZyrnEndPointUtility::createSessionProperties(1, options.isInitiator(), options, handlers));
    std::unique_ptr<OperationHandler> handler(
        OperationHandler::createInstanceAsSession(false, sessionProperties.get(), options, listeners, handlers));
    // Declared after the handler and before the session: locals are destroyed in reverse, so on an
    // exception the session goes first, while the intercepter and the handler it was given still
    // exist.
    std::unique_ptr<ZyrdtSessionNegotiationIntercepter> intercepter;
    try {
        intercepter = std::make_unique<ZyrdtSessionNegotiationIntercepter>(sessionProperties.get(), handler.get(),
                                                                           options, authentication);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    // The remote end is the one this side does not play: a sender connects to the destination host
    // and port, a receiver to those of the source.
    const bool sending = options.isInitiator();
    const std::string host = sending ? options.getDstHost() : options.getSrcHost();
    const uint16_t port = sending ? options.getDstPort() : options.getSrcPort();
    sessionProperties->setRemoteHostname(host);

    // The connect takes the session properties over, also when it fails.
    std::unique_ptr<ZyrpSession> session(ZyrnEndPointUtility::createConnect(
        host, port, options, listeners, handlers, sessionProperties.release(), intercepter.get()));
    // HANDSHAKE_PER_IO_SECONDS_ applies to the negotiation only; once that is through, the call is
    // repeated with 0 in its place and the same transport time-out.
    session->setTransportTimeout(options.getTransportTimeout(), ZyrnEndPointUtility::HANDSHAKE_PER_IO_SECONDS_);
    session->setBandwidthManagement(options.getBandwidthLimitationSend(), options.getBandwidthLimitationRecv(),
                                    options.getBandwidthLimitationSendConnection(),
                                    options.getBandwidthLimitationRecvConnection(), options.isDisableRateControl());
    session->setupStatisticsRecording(1, parameters);
    // The negotiation has to come first, since the second call judges its result. The handler is
    // passed as a bare pointer because this function owns it until the endpoint is made.
    asEndPointFailure(__LINE__, [&] {
        session->negotiate(handler.get());
        session->validateNegotiatedOperation(handler.get());
    });
    session->setTransportTimeout(options.getTransportTimeout(), 0);

    std::unique_ptr<ZyrnEndPointTransfer> endPoint;
    try {
        endPoint =
            std::make_unique<ZyrnEndPointTransfer>(session.get(), intercepter.get(), std::move(handler), false, false);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    // Given up only once the endpoint exists, so that a failed allocation still frees both here.
    // The endpoint was built with inSession false and owns them already: nothing that can throw
    // may be put between its construction and these two releases, or both would be deleted twice.
    session.release();
    intercepter.release();
    endPoint->_properties = options;
    endPoint->setupStatisticsRecording(parameters);

    endPoint->notifyKelvCongestionMode(options.getKelvCongControl());
    endPoint->_takeRunBounds(options);
    return endPoint;
}

// The deadline is set only when the options hold one. The measuring time is kept in microseconds,
// and the widening comes before the multiplication: 5000 seconds give 5000000000, which no longer
// fits 32 bits. A time of 0 leaves the member at 0, which switches that check off.
void ZyrnEndPointTransfer::_takeRunBounds(const ZyrnInitiatorTransferProperties& options) {
    _setRuntimeLimitation(options.getRunTimeLimitation());
    struct tm until {};
    if (options.queryRunUntil(&until)) _setRunUntil(&until);
    if (options.getNoApplicationIOTimeToMeasureInSec() != 0) {
        _timeToMeasureUsec = static_cast<uint64_t>(options.getNoApplicationIOTimeToMeasureInSec()) * 1000000u;
    }
}

// Makes no check of the destination, no connection and no negotiation, unlike build(). A null
// handler gets through here, but the run then fails with SefoIllegalStateException when the half
// is loaded.
std::unique_ptr<ZyrnEndPointTransfer> ZyrnEndPointTransfer::buildInSession(
    ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
    const ZyrnInitiatorTransferProperties& properties) {
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(
        properties.getStatisticsLogPath(), properties.isMultiRun(), properties.getMultiRunIdentifier());
    loadRecordingProperties(parameters, properties);
    // Must stay ahead of the construction below, which moves the handler away and leaves this
    // variable null.
    if (handler != nullptr) parameters.setApplicationStatisticsListener(handler->getApplicationStatisticsListener());
    auto endPoint = std::make_unique<ZyrnEndPointTransfer>(session, intercepter, std::move(handler), false, true);
    endPoint->_properties = properties;
    endPoint->setupStatisticsRecording(parameters);
    // Differs from the documented behaviour, where only a transfer with a
    // session of its own takes these bounds: a terminal's transfer (the
    // engine program's and the tools API's) is given its run-time limit,
    // run-until deadline and measuring time too, which it is set up with
    // and is to be aborted by; without them it ran on to its end.
    endPoint->_takeRunBounds(properties);
    return endPoint;
}

// sessionNotOwned is passed on as inSession, so with false this endpoint starts and ends the
// session itself, as one from build() does. No run bounds are taken here: the measuring time stays
// 0 and its check does nothing.
std::unique_ptr<ZyrnEndPointTransfer> ZyrnEndPointTransfer::buildInSession(ZyrpSession* session,
                                                                           Intercepter* intercepter,
                                                                           std::unique_ptr<OperationHandler> handler,
                                                                           const ZyrnResponderProperties& properties,
                                                                           bool sessionNotOwned) {
    auto endPoint =
        std::make_unique<ZyrnEndPointTransfer>(session, intercepter, std::move(handler), true, sessionNotOwned);
    // Only the ZyrnProperties part, which both property types share, is assigned; the fields that
    // belong to the initiator's type keep their defaults.
    endPoint->_properties.ZyrnProperties::operator=(properties);
    return endPoint;
}

_zyr::proto::ZyrpSessionOperationHandler* ZyrnEndPointTransfer::_sessionOperationHandler() const {
    return _operationHandler.get();
}

// May be called while no half is loaded or while this side sends; both cases are passed over.
void ZyrnEndPointTransfer::_onPrePrivilegeSeparationReverting() {
    if (_responder != nullptr) _responder->onPrePrivilegeSeparationReverting();
}

// Neither the constructor nor the in-session factories refuse a null handler, so code about to
// dereference it comes through here and ends in an exception instead of a null access.
void ZyrnEndPointTransfer::_checkSessOperationHandler() const {
    if (_operationHandler == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No operation handler.");
    }
}

uint16_t ZyrnEndPointTransfer::getSequence() const {
    _checkSessOperationHandler();
    return _operationHandler->getSequence();
}

// Works in three stages: the driver is made from the intercepter, the handler and the session's
// properties, the factory turns it into a half, and the half is then registered and given its
// listeners. The member pointers are set only after the factory has returned.
void ZyrnEndPointTransfer::_loadSessionDriver() {
    _checkSess();
    _checkSessNegIntercepter();
    _checkSessOperationHandler();
    const auto* converter = _intercepter->getStringConverter();
    // A session over a local loop-back hands the message objects themselves
    // to the peer: the receiving half then takes each chunk's buffers over
    // from its message, which would otherwise give them back too.
    const bool loopback = _session->getHandler() != nullptr && _session->getHandler()->isLoopback();
    auto driver = ZyrdtSessionDriver::createInstance(
        _intercepter, _operationHandler.get(), _operationHandler.get(), _session->getProperties(), loopback,
        _acceptingSide, _isAvailableForInteraction(), _operationHandler->getOutputParser());
    // The table goes with the half that takes the driver over: the session
    // hears of it only once the half is set up.
    const _ZFMP_SESS_DRIVER* table = driver->getSessionDriverHandle();
    std::unique_ptr<ZyrdtInitiator_> initiator;
    std::unique_ptr<ZyrdtResponder_> responder;
    try {
        // The driver is moved away by this call, which is why its table was read beforehand.
        ZyrdtFactory::loadDriver(std::move(driver), _properties, converter, &initiator, &responder);
    } catch (const _zyr::driver::VuriException& e) {
        // A VuriException brings a reason of its own, which is kept; other SefoExceptions are put
        // down as REASON_SETUP_FAILURE.
        _failHalfSetup(e.getReason(), e);
    } catch (const sefo::_rt::SefoException& e) {
        _failHalfSetup(ZyrpReasonCodes::REASON_SETUP_FAILURE, e);
    }
    // The table lives as long as the half that owns the driver, so the handler must not use it
    // after the half is deleted.
    _operationHandler->loadDriver(table);
    _initiator = initiator.release();
    _responder = responder.release();
    _setInitiator(_initiator);
    _setResponder(_responder);
    // Comes before the next call, which reads the listeners out of the handler.
    if (_acceptingSide) _operationHandler->setupEventListeners();
    _setListenersOnHalves();
}

// Runs before _startHalf(), so the half has its listeners and its overwrite and filter handlers in
// place by the time it raises its first event.
void ZyrnEndPointTransfer::_setListenersOnHalves() {
    OperationHandler& handler = *_operationHandler;
    if (_initiator != nullptr) {
        _initiator->setEventListener(handler.getInitiatorEventListener());
        _initiator->setOutputListener(handler.getInitiatorOutputListener());
        _initiator->setOverwriteConfirmationEventHandler(handler.getInitiatorOverwriteConfirmationEventHandler());
        _initiator->setFileFilterEventHandler(handler.getInitiatorTransferFileFilterEventHandler());
    }
    if (_responder != nullptr) {
        _responder->setEventListener(handler.getResponderEventListener());
        _responder->setOutputListener(handler.getResponderOutputListener());
        _responder->setOverwriteConfirmationEventHandler(handler.getResponderOverwriteConfirmationEventHandler());
        _responder->setFileFilterEventHandler(handler.getResponderTransferFileFilterEventHandler());
    }
}

// Callers make sure that a half is loaded: with both pointers null the else branch would
// dereference a null responder.
void ZyrnEndPointTransfer::_startHalf() {
    if (!_inSession) {
        ZYRCLITerminalLogHandlerStartAnimation();
        // Remembered because either _unloadHalf() or abort() may be the one to stop the animation;
        // whichever comes first clears the flag, so it is stopped once.
        _animationStarted = true;
    }
    if (_initiator != nullptr) {
        _initiator->start();
    } else {
        _responder->start();
    }
}

void ZyrnEndPointTransfer::_unloadHalf() {
    if (_initiator != nullptr) {
        _initiator->unload();
    } else if (_responder != nullptr) {
        _responder->unload();
    }
    if (_animationStarted) {
        ZYRCLITerminalLogHandlerStopAnimation();
        _animationStarted = false;
    }
}

// Does nothing while no measuring time is set or the start time carries a non-zero status. It
// compares wall-clock times and acts only when called, so the run ends at the first check after
// the time has passed.
void ZyrnEndPointTransfer::_performAbortByTimeToMeasure() {
    if (_timeToMeasureUsec == 0 || _getStartTimeStatus() != 0) return;
    struct timeval now {};
    if (::gettimeofday(&now, nullptr) != 0) return;
    const timeval& started = _getStartTime();
    // The microsecond difference may be negative and corrects the seconds: from 100 s 900000 us to
    // 103 s 100000 us it is 3000000 - 800000 = 2200000, which ends a run measured for 2 seconds.
    const int64_t elapsed = (static_cast<int64_t>(now.tv_sec) - started.tv_sec) * 1000000 +
                            (static_cast<int64_t>(now.tv_usec) - started.tv_usec);
    // A clock set back during the run makes elapsed negative. The sign is tested before the cast,
    // which would otherwise turn it into a huge unsigned number and end the run at once.
    if (elapsed >= 0 && static_cast<uint64_t>(elapsed) >= _timeToMeasureUsec) {
        // The measuring time has passed: the run ends as one the
        // application aborted.
        ZyrnAbortOptions options;
        options.setImmediately(true);
        abort(ZyrpReasonCodes::REASON_ABORT_BY_APP, options);
    }
}

// Blocks until the half has ended or an abort has finished the run; the result is then read with
// getExitCode().
void ZyrnEndPointTransfer::execute() {
    _onStartCalled();
    _loadSessionDriver();
    _checkSess();
    // An owned session calls into the half as soon as it runs, so it is started only after the
    // half is loaded and wired.
    if (!_inSession) _startOwnedSession();
    _initDateAndTime();
    if (_initiator != nullptr || _responder != nullptr) {
        if (_initiator != nullptr && _initiator->isSourceAppendable()) {
            // A run on this thread cannot wait for sources fed later.
            abort(ZyrpReasonCodes::REASON_SETUP_FAILURE, ZyrnAbortOptions());
            // abort() has finished the operation already, so neither the unloading nor _finish()
            // follows.
            return;
        }
        _startHalf();
        _waitForHalf();
        // An abort from the loop has unloaded the half and finished the
        // operation (statistics, callback script, an owned session's end).
        if (_isFinishedByAbort()) return;
        _unloadHalf();
    }
    // Also reached when no half was loaded, so that the operation is still brought to its end.
    _finish();
}

// Does not tell why it ended: the half may be done or an abort may have stopped it, so callers ask
// _isFinishedByAbort() before they unload and finish.
void ZyrnEndPointTransfer::_waitForHalf() {
    while (_isHalfPerforming()) {
        _checkSess();
        // The statistics step runs first, as the argument, and its result is handed to the wait.
        // The bounds and signals are checked after each wait, so a limit that passes meanwhile is
        // noticed at the end of that turn.
        _waitWhileHalfPerforming(_runStatisticsRecording(false));
        _performAbortByTimeToMeasure();
        ZyrnEndPointUtility::checkSignal(this);
        _performAbortByRunTimeLimitation();
    }
}

// Returns once the half runs. From then on the bounds and signals are checked only while the
// caller polls isWorking() or waits in shutdown(). Appendable sources are accepted here, unlike in
// execute(), since the caller's thread stays free to feed them.
void ZyrnEndPointTransfer::start() {
    _onStartCalled();
    _loadSessionDriver();
    if (!_inSession) _startOwnedSession();
    _initDateAndTime();
    if (_initiator == nullptr && _responder == nullptr) return;
    _startHalf();
}

// More than a query: it does one turn of _waitForHalf() without the waiting, and may abort the
// run. The answer is taken last, so that it reflects the state after those checks.
bool ZyrnEndPointTransfer::isWorking() {
    _checkSess();
    _runStatisticsRecording(false);
    _performAbortByTimeToMeasure();
    ZyrnEndPointUtility::checkSignal(this);
    _performAbortByRunTimeLimitation();
    return _isHalfPerforming();
}

void ZyrnEndPointTransfer::shutdown() {
    if (_isFinishedByAbort()) return;
    // A half still performing (its question open, or files left) is waited
    // for first: unloaded now, its modules stopped before they ended its
    // operation in the session, and the wait for that end below never
    // returned. An abort meanwhile ends the half as it ends a run.
    _waitForHalf();
    // Asked a second time because the wait above may itself have aborted the run; the first test
    // covers an abort from an earlier isWorking() or a direct call. After either, a second finish
    // must not follow.
    if (_isFinishedByAbort()) return;
    _unloadHalf();
    _checkSess();
    _finish();
}

// The half is stopped before the operation is finished, and the finish is told whether that stop
// succeeded. Callers in this class must not unload or finish again afterwards.
void ZyrnEndPointTransfer::abort(uint16_t reason, const ZyrnAbortOptions& options) {
    const bool stopped = _stopHalf(reason, options.isImmediately());
    if (_animationStarted) {
        ZYRCLITerminalLogHandlerStopAnimation();
        _animationStarted = false;
    }
    _finishAborted(reason, stopped);
}

// The half's own error comes first and the reason its listener noted for a file counts only when
// the half has none: 0 and 5 give 5, 7 and 5 give 7. Without a loaded half the abort reason is the
// answer.
uint16_t ZyrnEndPointTransfer::getExitCode() const {
    if (_initiator == nullptr && _responder == nullptr) return _getAbortReason();
    uint16_t reason = _initiator != nullptr ? _initiator->getErrorCode() : _responder->getErrorCode();
    uint16_t reasonFile = 0;
    if (_operationHandler != nullptr) {
        const OperationHandler& handler = *_operationHandler;
        const bool synchronising = handler.isSyncEx() || handler.getCopyModeEnum() == ZyrdtCopyMode::SYNC ||
                                   handler.getOverwriteModeEnum() == ZyrdtOverwriteMode::SYNC;
        // A skipped source directory does not count as a failure when synchronising. Only the
        // half's reason is cleared; one noted for a file can still become the exit code.
        if (reason == ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED && synchronising) reason = 0;
        if (_initiator != nullptr) {
            if (const auto* listener = handler.getInitiatorEventListener()) reasonFile = listener->getReasonFile();
        } else if (const auto* listener = handler.getResponderEventListener()) {
            reasonFile = listener->getReasonFile();
        }
    }
    return reason != 0 ? reason : reasonFile;
}

// The sending half exists only once execute() or start() has loaded it, so sources fed earlier, or
// on the receiving side, end in the exception.
void ZyrnEndPointTransfer::addSource(const std::string& path) {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No sending half.");
    _initiator->addSource(path);
}

void ZyrnEndPointTransfer::finishAddingSource() {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No sending half.");
    _initiator->finishAddingSource();
}

}  // namespace _zyr::node
