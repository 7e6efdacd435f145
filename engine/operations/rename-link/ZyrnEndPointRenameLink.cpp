#include "engine/operations/rename-link/ZyrnEndPointRenameLink.h"

#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <new>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/ZyrnApplicationStatisticsGenerator.h"
#include "engine/operations/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/ZyrnCallbackScript.h"
#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnException.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkLoader.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkInitiator.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkResponder.h"
#include "engine/operations/rename-link/ZyrnEndPointRenameLinkStatistics.h"
#include "engine/operations/rename-link/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/operations/rename-link/ZyrnRenameLinkEventListener.h"
#include "engine/operations/rename-link/ZyrnRenameLinkSets.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpTransportStatistics.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

using Self = ZyrnEndPointRenameLink;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkLoader;
using _zyr::driver::renamelink::VuriRenameLinkWire;
using SessionManager = _zyr::driver::renamelink::session::VuriRenameLinkSessionManager;
using RenameLinkIntercepter = _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;

namespace {

constexpr uint32_t HANDSHAKE_PER_IO_SECONDS = 3;

void sleepUsec(uint32_t usec) {
    std::this_thread::sleep_for(std::chrono::microseconds(usec));
}

_zyr::util::ZyruStatisticsRecorderDefaultParameters recordingParameters(const ZyrnInitiatorProperties& properties) {
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(
        properties.getStatisticsLogPath(), properties.isMultiRun(), properties.getMultiRunIdentifier());
    loadRecordingProperties(parameters, properties);
    return parameters;
}

}  // namespace

Self::ZyrnEndPointRenameLink(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                             const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                             ZyrnRenameLinkListeners* listeners)
    : ZyrnSessionOperationEndPoint(CLAZZ_, session, intercepter, acceptingSide, inSession),
      _operationHandler(std::move(handler)),
      _properties(properties) {
    const Kind kind = _operationHandler != nullptr ? _operationHandler->getKind() : VuriRenameLinkKind::RENAME;
    if (listeners == nullptr) {
        _ownInitiatorEvents = std::make_unique<ZyrnRenameLinkEventListener>(kind, true, nullptr, false);
        _ownResponderEvents = std::make_unique<ZyrnRenameLinkEventListener>(kind, false, nullptr, false);
    }
    _initiatorEvents = listeners != nullptr ? listeners->getInitiatorEventListener() : _ownInitiatorEvents.get();
    _responderEvents = listeners != nullptr ? listeners->getResponderEventListener() : _ownResponderEvents.get();
}

Self::~ZyrnEndPointRenameLink() {
    // The half reaches the handler and the session through its adapter: it
    // goes first, then the handler, then (in the base) an owned session.
    _setInitiator(nullptr);
    _setResponder(nullptr);
    delete _initiator;
    delete _responder;
    _initiator = nullptr;
    _responder = nullptr;
    _operationHandler.reset();
}

std::unique_ptr<Self> Self::build(Kind kind, const ZyrnInitiatorRenameLinkProperties& properties,
                                  ZyrnRenameLinkListeners* listeners, ZyrnRenameLinkHandlers* handlers) {
    auto parameters = recordingParameters(properties);
    ZyrnListeners::AuthenticationListener* authentication = nullptr;
    if (listeners != nullptr) {
        parameters.setSocketStatisticsListener(listeners->getSocketStatisticsListener());
        parameters.setKelvStatisticsListener(listeners->getKelvStatisticsListener());
        parameters.setWebSocketStatisticsListener(listeners->getWebSocketStatisticsListener());
        parameters.setApplicationStatisticsListener(listeners->getApplicationStatisticsListener());
        authentication = listeners->getAuthenticationEventListener();
    }
    std::unique_ptr<ZyrnInitiatorRenameLinkProperties> options(
        static_cast<ZyrnInitiatorRenameLinkProperties*>(properties.createClone()));
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> sessionProperties(
        ZyrnEndPointUtility::createSessionProperties(VuriRenameLinkWire::typeOf(kind), false, *options, handlers));
    std::unique_ptr<OperationHandler> handler;
    std::unique_ptr<RenameLinkIntercepter> intercepter;
    try {
        handler = std::make_unique<OperationHandler>(
            kind, 0, sessionProperties.get(), nullptr, nullptr, *options,
            handlers != nullptr ? handlers->getResponderConfirmationEventHandler() : nullptr,
            listeners != nullptr ? listeners->getResponderOutputListener() : nullptr);
        intercepter =
            std::make_unique<RenameLinkIntercepter>(sessionProperties.get(), handler.get(), *options, authentication);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    sessionProperties->setRemoteHostname(options->getHost());
    // The connect takes the session properties over, also when it fails.
    std::unique_ptr<ZyrpSession> session(
        ZyrnEndPointUtility::createConnect(options->getHost(), options->getPort(), *options, listeners, handlers,
                                           sessionProperties.release(), intercepter.get()));
    session->setTransportTimeout(options->getTransportTimeout(), HANDSHAKE_PER_IO_SECONDS);
    session->setBandwidthManagement(options->getBandwidthLimitationSend(), options->getBandwidthLimitationRecv(),
                                    options->getBandwidthLimitationSendConnection(),
                                    options->getBandwidthLimitationRecvConnection(), options->isDisableRateControl());
    session->setupStatisticsRecording(1, parameters);
    try {
        session->negotiate(handler.get());
        session->validateNegotiatedOperation(handler.get());
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrnException(CLAZZ_, __LINE__, &e);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(CLAZZ_, __LINE__, &e);
    }
    session->setTransportTimeout(options->getTransportTimeout(), 0);
    std::unique_ptr<Self> endPoint;
    try {
        endPoint = std::make_unique<Self>(session.get(), intercepter.get(), std::move(handler), *options, false, false,
                                          listeners);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    session.release();
    intercepter.release();
    endPoint->setupStatisticsRecording(parameters);
    endPoint->notifyKelvCongestionMode(options->getKelvCongControl());
    return endPoint;
}

std::unique_ptr<Self> Self::buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                           std::unique_ptr<OperationHandler> handler,
                                           const ZyrnInitiatorRenameLinkProperties& properties,
                                           ZyrnRenameLinkListeners* listeners) {
    auto parameters = recordingParameters(properties);
    if (handler != nullptr) parameters.setApplicationStatisticsListener(handler->getApplicationStatisticsListener());
    auto endPoint =
        std::make_unique<Self>(session, intercepter, std::move(handler), properties, false, true, listeners);
    endPoint->setupStatisticsRecording(parameters);
    return endPoint;
}

std::unique_ptr<Self> Self::buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                           std::unique_ptr<OperationHandler> handler,
                                           const ZyrnResponderProperties& properties, bool sessionBorrowed) {
    return std::make_unique<Self>(session, intercepter, std::move(handler), properties, true, sessionBorrowed, nullptr);
}

_zyr::proto::ZyrpSessionOperationHandler* Self::_sessionOperationHandler() const {
    return _operationHandler.get();
}

void Self::_checkSessOperationHandler() const {
    if (_operationHandler == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No operation handler.");
}

uint16_t Self::getSequence() const {
    _checkSessOperationHandler();
    return _operationHandler->getSequence();
}

void Self::_failSetup(uint16_t reason, const sefo::_rt::SefoException& cause) {
    _abortSessionInSetupFailure(reason, _inSession, _session, _operationHandler.get());
    throw ZyrnException(CLAZZ_, __LINE__, &cause);
}

void Self::_loadSessionDriver() {
    _checkSess();
    _checkSessNegIntercepter();
    _checkSessOperationHandler();
    const auto* converter = _intercepter->getStringConverter();
    auto manager = std::make_unique<SessionManager>(_intercepter, _operationHandler.get(), _session->getProperties(),
                                                    _acceptingSide);
    _operationHandler->loadDriver(manager->getSessionDriverHandle());
    try {
        auto half = VuriRenameLinkLoader::load(std::move(manager), _properties, converter);
        _initiator = half.initiator.release();
        _responder = half.responder.release();
    } catch (const _zyr::driver::VuriException& e) {
        _failSetup(e.getReason(), e);
    } catch (const sefo::_rt::SefoException& e) {
        _failSetup(REASON_SETUP_FAILURE_, e);
    }
    _setInitiator(_initiator);
    _setResponder(_responder);
    if (_initiator != nullptr) _initiator->setEventListener(_initiatorEvents);
    if (_responder != nullptr) _responder->setEventListener(_responderEvents);
}

void Self::_startHalf() {
    if (_initiator != nullptr) {
        _initiator->start();
    } else if (_responder != nullptr) {
        _responder->start();
    }
}

void Self::_unloadHalf() {
    if (_initiator != nullptr) {
        _initiator->unload();
    } else if (_responder != nullptr) {
        _responder->unload();
    }
}

void Self::start() {
    _onStartCalled();
    _loadSessionDriver();
    if (!_inSession) {
        _checkSess();
        try {
            _session->start();
        } catch (const _zyr::proto::ZyrpException& e) {
            _failSetup(e.getReason(), e);
        } catch (const sefo::_rt::SefoException& e) {
            _failSetup(REASON_SETUP_FAILURE_, e);
        }
    }
    _initDateAndTime();
    _startHalf();
}

void Self::execute() {
    start();
    while (_isHalfPerforming()) {
        _checkSess();
        sleepUsec(_runStatisticsRecording(false));
        ZyrnEndPointUtility::checkSignal(this);
    }
    shutdown();
}

bool Self::isWorking() {
    _checkSess();
    _runStatisticsRecording(false);
    ZyrnEndPointUtility::checkSignal(this);
    return _isHalfPerforming();
}

void Self::shutdown() {
    _unloadHalf();
    _checkSess();
    _finish();
}

void Self::abort(uint16_t reason, const ZyrnAbortOptions& options) {
    _finishAborted(reason, _stopHalf(reason, options.isImmediately()));
}

uint16_t Self::getExitCode() const {
    if (_initiator != nullptr) return _resolveInitiatorExitCode(_initiator->getErrorCode());
    if (_responder != nullptr) return _resolveResponderExitCode(_responder->getErrorCode());
    return _getAbortReason();
}

uint16_t Self::_resolveInitiatorExitCode(uint16_t code) const {
    return code != 0 ? code : _initiatorEvents->getReasonFile();
}

uint16_t Self::_resolveResponderExitCode(uint16_t code) const {
    return code != 0 ? code : _responderEvents->getReasonFile();
}

void Self::queryStatistics(ZyrnPointStatistics& statistics) const {
    ZyrnEndPoint::queryStatistics(statistics);
    auto* renameLink = dynamic_cast<ZyrnEndPointRenameLinkStatistics*>(&statistics);
    if (renameLink == nullptr) return;
    if (_session != nullptr) renameLink->getSessionStatistics().queryFrom(*_session);
    if (_initiator != nullptr) _initiator->queryStatistis(renameLink->getInitiatorStatistics());
    if (_responder != nullptr) _responder->queryStatistics(renameLink->getResponderStatistics());
}

void Self::printStatistics() const {
    ZyrnEndPointRenameLinkStatistics statistics;
    _printStatistics(*this, statistics);
}

void Self::_generateApplicationStatistics(bool flush) {
    struct tm startTime {};
    struct tm endTime {};
    int64_t elapsed = 0;
    if (_getStartTimeStatus() != 0 || !_runTimes(_getStartTime(), startTime, endTime, elapsed)) return;
    _checkSess();
    _zyr::proto::ZyrpTransportStatistics transport;
    _session->queryTransportStatistics(transport);
    uint64_t bytes = 0;
    uint64_t files = 0;
    if (_initiator != nullptr) {
        _zyr::driver::VuriFileOperationInitiatorStatistics statistics;
        _initiator->queryStatistis(statistics);
        bytes = transport.getTx();
        files = statistics.getNumberOfFilesCompleted();
    } else if (_responder != nullptr) {
        _zyr::driver::VuriFileOperationResponderStatistics statistics;
        _responder->queryStatistics(statistics);
        bytes = transport.getRx();
        files = statistics.getNumberOfFilesCompleted();
    }
    const bool rename = _operationHandler == nullptr || _operationHandler->getKind() == VuriRenameLinkKind::RENAME;
    const char* name = rename ? (_inSession ? "rename" : "zmv") : (_inSession ? "link" : "zln");
    ZyrnApplicationStatisticsGenerator::generate(
        _applicationStatistics(), _callbackParameters, _session, _operationHandler.get(), _acceptingSide, false, false,
        name, &startTime, &endTime, elapsed, getExitCode(), bytes, 0, files, 0, static_cast<int>(::getpid()), flush);
}

void Self::_recordApplicationStatistics() {
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(_getStatisticsParameters(), _applicationStatistics());
    _onPostApplicationStatisticsRecorded();
}

void Self::_callback(const std::string& user, const std::string& home, const std::string& pwd) {
    ZyrnCallbackScript::run(_callbackParameters, user, home, pwd);
}

}  // namespace _zyr::node
