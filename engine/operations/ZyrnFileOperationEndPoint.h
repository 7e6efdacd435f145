#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriFileOperationStatistics.h"
#include "engine/operations/ZyrnApplicationStatisticsGenerator.h"
#include "engine/operations/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/ZyrnCallbackParameters.h"
#include "engine/operations/ZyrnCallbackScript.h"
#include "engine/operations/ZyrnEndPointFileOperationStatistics.h"
#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnException.h"
#include "engine/operations/ZyrnInitiatorProperties.h"
#include "engine/operations/ZyrnListeners.h"
#include "engine/operations/ZyrnProperties.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/ZyrnSessionOperationEndPoint.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpTransportStatistics.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

// One file operation over a protocol session: it owns or borrows the
// session, owns the operation's handler, loads the half this side plays
// (the owning half on the side that accepted the operation, the requesting
// half on the other), runs it to its end or aborts it, and derives the exit
// code: the half's error, else the most telling reason of its files.
//
// Ops names the operation's classes (OperationHandler, SessionDriver,
// Loader, InitiatorHalf, ResponderHalf, EventListener, Listeners,
// Handlers, InitiatorProperties, NegotiationIntercepter) and answers
// eventListener(handler, owningSide) and applicationName(handler,
// inSession). Derived is the concrete endpoint, which inherits the
// constructor.
template <class Derived, class Ops>
class ZyrnFileOperationEndPoint : public ZyrnSessionOperationEndPoint {
public:
    using OperationHandler = typename Ops::OperationHandler;
    using InitiatorHalf = typename Ops::InitiatorHalf;
    using ResponderHalf = typename Ops::ResponderHalf;
    using EventListener = typename Ops::EventListener;
    using Listeners = typename Ops::Listeners;
    using Handlers = typename Ops::Handlers;
    using InitiatorProperties = typename Ops::InitiatorProperties;

    static constexpr uint16_t REASON_SETUP_FAILURE_ = 0xBFFB;

    // The requesting side inside a terminal session, which has loaded the
    // operation already; session and intercepter are borrowed, the handler
    // is taken over. The listener set may be null.
    static std::unique_ptr<Derived> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                   std::unique_ptr<OperationHandler> handler,
                                                   const InitiatorProperties& properties,
                                                   Listeners* listeners = nullptr) {
        auto parameters = _recordingParameters(properties);
        if (handler != nullptr)
            parameters.setApplicationStatisticsListener(handler->getApplicationStatisticsListener());
        auto endPoint =
            std::make_unique<Derived>(session, intercepter, std::move(handler), properties, false, true, listeners);
        endPoint->setupStatisticsRecording(parameters);
        return endPoint;
    }
    // The accepting side, which owns the files; the session and the
    // intercepter are the endpoint's unless sessionBorrowed.
    static std::unique_ptr<Derived> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                   std::unique_ptr<OperationHandler> handler,
                                                   const ZyrnResponderProperties& properties, bool sessionBorrowed) {
        return std::make_unique<Derived>(session, intercepter, std::move(handler), properties, true, sessionBorrowed,
                                         nullptr);
    }

    ZyrnFileOperationEndPoint(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                              const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                              Listeners* listeners)
        : ZyrnSessionOperationEndPoint(Derived::CLAZZ_, session, intercepter, acceptingSide, inSession),
          _operationHandler(std::move(handler)),
          _properties(properties) {
        if (listeners == nullptr) {
            _ownInitiatorEvents = Ops::eventListener(_operationHandler.get(), true);
            _ownResponderEvents = Ops::eventListener(_operationHandler.get(), false);
        }
        _initiatorEvents = listeners != nullptr ? listeners->getInitiatorEventListener() : _ownInitiatorEvents.get();
        _responderEvents = listeners != nullptr ? listeners->getResponderEventListener() : _ownResponderEvents.get();
    }
    ~ZyrnFileOperationEndPoint() override {
        // The half reaches the handler and the session through its adapter:
        // it goes first, then the handler, then (in the base) an owned
        // session.
        _setInitiator(nullptr);
        _setResponder(nullptr);
        _initiatorHalf.reset();
        _responderHalf.reset();
        _operationHandler.reset();
    }

    uint16_t getSequence() const override {
        _checkSessOperationHandler();
        return _operationHandler->getSequence();
    }
    void execute() override {
        start();
        while (_isHalfPerforming()) {
            _checkSess();
            std::this_thread::sleep_for(std::chrono::microseconds(_runStatisticsRecording(false)));
            ZyrnEndPointUtility::checkSignal(this);
        }
        shutdown();
    }
    void start() override {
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
        if (_initiatorHalf != nullptr) {
            _initiatorHalf->start();
        } else if (_responderHalf != nullptr) {
            _responderHalf->start();
        }
    }
    void shutdown() override {
        if (_initiatorHalf != nullptr) {
            _initiatorHalf->unload();
        } else if (_responderHalf != nullptr) {
            _responderHalf->unload();
        }
        _checkSess();
        _finish();
    }
    bool isWorking() override {
        _checkSess();
        _runStatisticsRecording(false);
        ZyrnEndPointUtility::checkSignal(this);
        return _isHalfPerforming();
    }
    // The loaded half's exit code as the two below resolve it; with none,
    // the endpoint's abort reason (a set-up failure's among them).
    uint16_t getExitCode() const override {
        if (_initiatorHalf != nullptr) return _resolveInitiatorExitCode(_initiatorHalf->getErrorCode());
        if (_responderHalf != nullptr) return _resolveResponderExitCode(_responderHalf->getErrorCode());
        return _getAbortReason();
    }
    // Into a ZyrnEndPointFileOperationStatistics: the session's and the
    // loaded half's.
    void queryStatistics(ZyrnPointStatistics& statistics) const override {
        ZyrnEndPoint::queryStatistics(statistics);
        auto* operation = dynamic_cast<ZyrnEndPointFileOperationStatistics*>(&statistics);
        if (operation == nullptr) return;
        if (_session != nullptr) operation->getSessionStatistics().queryFrom(*_session);
        if (_initiatorHalf != nullptr) _initiatorHalf->queryStatistis(operation->getInitiatorStatistics());
        if (_responderHalf != nullptr) _responderHalf->queryStatistics(operation->getResponderStatistics());
    }
    // With verbose logging on, to standard output.
    void printStatistics() const override {
        ZyrnEndPointFileOperationStatistics statistics;
        _printStatistics(*this, statistics);
    }
    // A half's own error code when it has one, else the most telling reason
    // of that side's files.
    uint16_t _resolveInitiatorExitCode(uint16_t code) const {
        return code != 0 ? code : _initiatorEvents->getReasonFile();
    }
    uint16_t _resolveResponderExitCode(uint16_t code) const {
        return code != 0 ? code : _responderEvents->getReasonFile();
    }
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override {
        _finishAborted(reason, _stopHalf(reason, options.isImmediately()));
    }
    bool _isAvailableForInteraction() override { return !_acceptingSide; }

    void _generateApplicationStatistics(bool flush) override {
        struct tm startTime {};
        struct tm endTime {};
        int64_t elapsed = 0;
        if (_getStartTimeStatus() != 0 || !_runTimes(_getStartTime(), startTime, endTime, elapsed)) return;
        _checkSess();
        _zyr::proto::ZyrpTransportStatistics transport;
        _session->queryTransportStatistics(transport);
        uint64_t bytes = 0;
        uint64_t files = 0;
        if (_initiatorHalf != nullptr) {
            _zyr::driver::VuriFileOperationInitiatorStatistics statistics;
            _initiatorHalf->queryStatistis(statistics);
            bytes = transport.getTx();
            files = statistics.getNumberOfFilesCompleted();
        } else if (_responderHalf != nullptr) {
            _zyr::driver::VuriFileOperationResponderStatistics statistics;
            _responderHalf->queryStatistics(statistics);
            bytes = transport.getRx();
            files = statistics.getNumberOfFilesCompleted();
        }
        ZyrnApplicationStatisticsGenerator::generate(
            _applicationStatistics(), _callbackParameters, _session, _operationHandler.get(), _acceptingSide, false,
            false, Ops::applicationName(_operationHandler.get(), _inSession), &startTime, &endTime, elapsed,
            getExitCode(), bytes, 0, files, 0, static_cast<int>(::getpid()), flush);
    }
    void _recordApplicationStatistics() override {
        ZyrnApplicationStatisticsWriter::writeEndPointRecord(_getStatisticsParameters(), _applicationStatistics());
        _onPostApplicationStatisticsRecorded();
    }
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override {
        ZyrnCallbackScript::run(_callbackParameters, user, home, pwd);
    }
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

    InitiatorHalf* getInitiatorHalf() const { return _initiatorHalf.get(); }
    ResponderHalf* getResponderHalf() const { return _responderHalf.get(); }

protected:
    _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const override {
        return _operationHandler.get();
    }

    // Connects, negotiates and validates the operation the handler made of
    // the session properties carries; the listener set and the handler set
    // may be null, neither is taken over.
    template <class MakeHandler>
    static std::unique_ptr<Derived> _connect(uint8_t operationType, const InitiatorProperties& properties,
                                             Listeners* listeners, Handlers* handlers, MakeHandler makeHandler) {
        constexpr uint32_t HANDSHAKE_PER_IO_SECONDS = 3;
        auto parameters = _recordingParameters(properties);
        ZyrnListeners::AuthenticationListener* authentication = nullptr;
        if (listeners != nullptr) {
            parameters.setSocketStatisticsListener(listeners->getSocketStatisticsListener());
            parameters.setKelvStatisticsListener(listeners->getKelvStatisticsListener());
            parameters.setWebSocketStatisticsListener(listeners->getWebSocketStatisticsListener());
            parameters.setApplicationStatisticsListener(listeners->getApplicationStatisticsListener());
            authentication = listeners->getAuthenticationEventListener();
        }
        std::unique_ptr<InitiatorProperties> options(static_cast<InitiatorProperties*>(properties.createClone()));
        std::unique_ptr<_zyr::proto::ZyrpSessionProperties> sessionProperties(
            ZyrnEndPointUtility::createSessionProperties(operationType, false, *options, handlers));
        std::unique_ptr<OperationHandler> handler;
        std::unique_ptr<typename Ops::NegotiationIntercepter> intercepter;
        try {
            handler = makeHandler(sessionProperties.get(), *options);
            intercepter = std::make_unique<typename Ops::NegotiationIntercepter>(sessionProperties.get(), handler.get(),
                                                                                 *options, authentication);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ_, __LINE__, e);
        }
        sessionProperties->setRemoteHostname(options->getHost());
        // The connect takes the session properties over, also when it fails.
        std::unique_ptr<ZyrpSession> session(
            ZyrnEndPointUtility::createConnect(options->getHost(), options->getPort(), *options, listeners, handlers,
                                               sessionProperties.release(), intercepter.get()));
        session->setTransportTimeout(options->getTransportTimeout(), HANDSHAKE_PER_IO_SECONDS);
        session->setBandwidthManagement(options->getBandwidthLimitationSend(), options->getBandwidthLimitationRecv(),
                                        options->getBandwidthLimitationSendConnection(),
                                        options->getBandwidthLimitationRecvConnection(),
                                        options->isDisableRateControl());
        session->setupStatisticsRecording(1, parameters);
        try {
            session->negotiate(handler.get());
            session->validateNegotiatedOperation(handler.get());
        } catch (const _zyr::transport::io::ZyrtIOException& e) {
            throw ZyrnException(Derived::CLAZZ_, __LINE__, &e);
        } catch (const _zyr::proto::ZyrpException& e) {
            throw ZyrnException(Derived::CLAZZ_, __LINE__, &e);
        }
        session->setTransportTimeout(options->getTransportTimeout(), 0);
        std::unique_ptr<Derived> endPoint;
        try {
            endPoint = std::make_unique<Derived>(session.get(), intercepter.get(), std::move(handler), *options, false,
                                                 false, listeners);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ_, __LINE__, e);
        }
        session.release();
        intercepter.release();
        endPoint->setupStatisticsRecording(parameters);
        endPoint->notifyKelvCongestionMode(options->getKelvCongControl());
        return endPoint;
    }

private:
    static _zyr::util::ZyruStatisticsRecorderDefaultParameters _recordingParameters(
        const ZyrnInitiatorProperties& properties) {
        _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(
            properties.getStatisticsLogPath(), properties.isMultiRun(), properties.getMultiRunIdentifier());
        loadRecordingProperties(parameters, properties);
        return parameters;
    }

    void _checkSessOperationHandler() const {
        if (_operationHandler == nullptr)
            throw sefo::_rt::SefoIllegalStateException(Derived::CLAZZ_, __LINE__, "No operation handler.");
    }
    // Records the reason and ends the operation (or the owned session),
    // then throws ZyrnException with the cause.
    [[noreturn]] void _failSetup(uint16_t reason, const sefo::_rt::SefoException& cause) {
        _abortSessionInSetupFailure(reason, _inSession, _session, _operationHandler.get());
        throw ZyrnException(Derived::CLAZZ_, __LINE__, &cause);
    }
    void _loadSessionDriver() {
        _checkSess();
        _checkSessNegIntercepter();
        _checkSessOperationHandler();
        const auto* converter = _intercepter->getStringConverter();
        auto driver = std::make_unique<typename Ops::SessionDriver>(_intercepter, _operationHandler.get(),
                                                                    _session->getProperties(), _acceptingSide);
        _operationHandler->loadDriver(driver->getSessionDriverHandle());
        try {
            auto half = Ops::Loader::load(std::move(driver), _properties, converter);
            _initiatorHalf = std::move(half.initiator);
            _responderHalf = std::move(half.responder);
        } catch (const _zyr::driver::VuriException& e) {
            _failSetup(e.getReason(), e);
        } catch (const sefo::_rt::SefoException& e) {
            _failSetup(REASON_SETUP_FAILURE_, e);
        }
        _setInitiator(_initiatorHalf.get());
        _setResponder(_responderHalf.get());
        if (_initiatorHalf != nullptr) _initiatorHalf->setEventListener(_initiatorEvents);
        if (_responderHalf != nullptr) _responderHalf->setEventListener(_responderEvents);
    }

    std::unique_ptr<InitiatorHalf> _initiatorHalf;
    std::unique_ptr<ResponderHalf> _responderHalf;
    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnProperties _properties;
    // The caller's node-level listeners, or the endpoint's own.
    EventListener* _initiatorEvents;
    EventListener* _responderEvents;
    std::unique_ptr<EventListener> _ownInitiatorEvents;
    std::unique_ptr<EventListener> _ownResponderEvents;
    ZyrnCallbackParameters _callbackParameters;
};

}  // namespace _zyr::node
