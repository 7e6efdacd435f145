#pragma once

#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsGenerator.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/callback-script/ZyrnCallbackScript.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

// What a file operation's endpoint is made of, as its Traits name it:
//   OperationHandler, SessionManager, Loader (its static load(manager,
//     properties, converter) gives {initiator, responder}),
//   Initiator, Responder (the halves), InitiatorStatistics,
//   ResponderStatistics, PointStatistics (a ZyrnEndPointHalvesStatistics),
//   InitiatorEventListener, ResponderEventListener (the node-level event
//   listeners of the two sides), Listeners, Handlers, InitiatorProperties;
//   reasonOf(the side's event listener): the most telling reason of its
//   items; completedOf(statistics): how many items ended;
//   COUNTS_DIRECTORIES_: whether those are directories rather than files in
//   the application statistics.
//
// The endpoint owns or borrows the protocol session, owns the operation's
// handler, loads the half this side plays (the owning half on the side
// that accepted the operation, the requesting half on the other), runs it
// to its end or aborts it, and derives the exit code: the half's error,
// else the most telling reason of its items.
template <class Derived, class Traits>
class ZyrnFileOperationEndPoint : public ZyrnSessionOperationEndPoint {
public:
    using OperationHandler = typename Traits::OperationHandler;
    using Initiator = typename Traits::Initiator;
    using Responder = typename Traits::Responder;
    using InitiatorEventListener = typename Traits::InitiatorEventListener;
    using ResponderEventListener = typename Traits::ResponderEventListener;
    using Listeners = typename Traits::Listeners;
    using Handlers = typename Traits::Handlers;
    using InitiatorProperties = typename Traits::InitiatorProperties;

    // The requesting side inside a terminal session, which has loaded the
    // operation already; session and intercepter are borrowed, the handler
    // is taken over. The listener set may be null.
    static std::unique_ptr<Derived> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                   std::unique_ptr<OperationHandler> handler,
                                                   const InitiatorProperties& properties,
                                                   Listeners* listeners = nullptr) {
        auto parameters = _recordingParameters(properties);
        // The handler of an operation in a session holds no listener set:
        // the operation's own set has its application statistics listener.
        if (listeners != nullptr) {
            parameters.setApplicationStatisticsListener(listeners->getApplicationStatisticsListener());
        } else if (handler != nullptr) {
            parameters.setApplicationStatisticsListener(handler->getApplicationStatisticsListener());
        }
        auto endPoint =
            std::make_unique<Derived>(session, intercepter, std::move(handler), properties, false, true, listeners);
        endPoint->setupStatisticsRecording(parameters);
        return endPoint;
    }
    // The accepting side, which owns the items; the session and the
    // intercepter are the endpoint's unless sessionBorrowed.
    static std::unique_ptr<Derived> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                   std::unique_ptr<OperationHandler> handler,
                                                   const ZyrnResponderProperties& properties, bool sessionBorrowed) {
        return std::make_unique<Derived>(session, intercepter, std::move(handler), properties, true, sessionBorrowed,
                                         nullptr);
    }

    ~ZyrnFileOperationEndPoint() override {
        // An owned session still running calls into the half: it is halted
        // and joined first. The half reaches the handler and the session
        // through its adapter: it goes next, then the handler, then (in the
        // base) an owned session.
        _haltOwnedSession();
        _setInitiator(nullptr);
        _setResponder(nullptr);
        delete _initiator;
        delete _responder;
        _initiator = nullptr;
        _responder = nullptr;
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
            _waitWhileHalfPerforming(_runStatisticsRecording(false));
            ZyrnEndPointUtility::checkSignal(this);
        }
        shutdown();
    }
    void start() override {
        _onStartCalled();
        _loadSessionDriver();
        if (!_inSession) {
            try {
                _startOwnedSession();
            } catch (const _zyr::proto::ZyrpException& e) {
                _failSetup(e.getReason(), e);
            } catch (const sefo::_rt::SefoException& e) {
                _failSetup(_zyr::proto::msg::ZyrpReasonCodes::REASON_SETUP_FAILURE, e);
            }
        }
        _initDateAndTime();
        if (_initiator != nullptr) {
            _initiator->start();
        } else if (_responder != nullptr) {
            _responder->start();
        }
    }
    void shutdown() override {
        if (_isFinishedByAbort()) return;
        if (_initiator != nullptr) {
            _initiator->unload();
        } else if (_responder != nullptr) {
            _responder->unload();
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
        if (_initiator != nullptr) return _resolveInitiatorExitCode(_initiator->getErrorCode());
        if (_responder != nullptr) return _resolveResponderExitCode(_responder->getErrorCode());
        return _getAbortReason();
    }
    // Into the operation's PointStatistics: the session's and the loaded
    // half's.
    void queryStatistics(ZyrnPointStatistics& statistics) const override {
        ZyrnEndPoint::queryStatistics(statistics);
        auto* halves = dynamic_cast<typename Traits::PointStatistics*>(&statistics);
        if (halves == nullptr) return;
        if (_session != nullptr) halves->getSessionStatistics().queryFrom(*_session);
        if (_initiator != nullptr) _initiator->queryStatistis(halves->getInitiatorStatistics());
        if (_responder != nullptr) _responder->queryStatistics(halves->getResponderStatistics());
    }
    // With verbose logging on, to standard output.
    void printStatistics() const override {
        typename Traits::PointStatistics statistics;
        _printStatistics(*this, statistics);
    }
    // A half's own error code when it has one, else the most telling reason
    // of that side's items.
    uint16_t _resolveInitiatorExitCode(uint16_t code) const {
        return code != 0 ? code : Traits::reasonOf(*_initiatorEvents);
    }
    uint16_t _resolveResponderExitCode(uint16_t code) const {
        return code != 0 ? code : Traits::reasonOf(*_responderEvents);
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
        uint64_t completed = 0;
        if (_initiator != nullptr) {
            typename Traits::InitiatorStatistics statistics;
            _initiator->queryStatistis(statistics);
            bytes = transport.getTx();
            completed = Traits::completedOf(statistics);
        } else if (_responder != nullptr) {
            typename Traits::ResponderStatistics statistics;
            _responder->queryStatistics(statistics);
            bytes = transport.getRx();
            completed = Traits::completedOf(statistics);
        }
        const uint64_t files = Traits::COUNTS_DIRECTORIES_ ? 0 : completed;
        const uint64_t directories = Traits::COUNTS_DIRECTORIES_ ? completed : 0;
        ZyrnApplicationStatisticsGenerator::generate(_applicationStatistics(), _callbackParameters, _session,
                                                     _operationHandler.get(), _acceptingSide, false, false,
                                                     _applicationName(), &startTime, &endTime, elapsed, getExitCode(),
                                                     bytes, 0, files, directories, static_cast<int>(::getpid()), flush);
    }
    void _recordApplicationStatistics() override {
        ZyrnApplicationStatisticsWriter::writeEndPointRecord(_getStatisticsParameters(), _applicationStatistics());
        _onPostApplicationStatisticsRecorded();
    }
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override {
        ZyrnCallbackScript::run(_callbackParameters, user, home, pwd);
    }
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

    Initiator* getInitiatorHalf() const { return _initiator; }
    Responder* getResponderHalf() const { return _responder; }

protected:
    // Own event listeners stand in when the caller gave no listener set.
    // The handler is taken over.
    ZyrnFileOperationEndPoint(const char* clazz, ZyrpSession* session, Intercepter* intercepter,
                              std::unique_ptr<OperationHandler>&& handler, const ZyrnProperties& properties,
                              bool acceptingSide, bool inSession, Listeners* listeners,
                              std::unique_ptr<InitiatorEventListener> ownInitiatorEvents,
                              std::unique_ptr<ResponderEventListener> ownResponderEvents)
        : ZyrnSessionOperationEndPoint(clazz, session, intercepter, acceptingSide, inSession),
          _operationHandler(std::move(handler)),
          _properties(properties),
          _ownInitiatorEvents(std::move(ownInitiatorEvents)),
          _ownResponderEvents(std::move(ownResponderEvents)) {
        _initiatorEvents = listeners != nullptr ? listeners->getInitiatorEventListener() : _ownInitiatorEvents.get();
        _responderEvents = listeners != nullptr ? listeners->getResponderEventListener() : _ownResponderEvents.get();
    }

    // The name the application statistics give this run.
    virtual const char* _applicationName() const = 0;

    // An endpoint with a session of its own: connected, negotiated and the
    // operation validated. make(sessionProperties, options, authentication)
    // gives the {handler, intercepter} pair the session runs with. Either
    // set may be null; neither is taken over, both must outlive the
    // endpoint.
    template <class Make>
    static std::unique_ptr<Derived> _connect(uint16_t type, const InitiatorProperties& properties, Listeners* listeners,
                                             Handlers* handlers, Make&& make) {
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
            ZyrnEndPointUtility::createSessionProperties(type, false, *options, handlers));
        std::unique_ptr<OperationHandler> handler;
        std::unique_ptr<Intercepter> intercepter;
        try {
            std::tie(handler, intercepter) = make(sessionProperties.get(), *options, authentication);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ_, __LINE__, e);
        }
        sessionProperties->setRemoteHostname(options->getHost());
        // The connect takes the session properties over, also when it fails.
        std::unique_ptr<ZyrpSession> session(
            ZyrnEndPointUtility::createConnect(options->getHost(), options->getPort(), *options, listeners, handlers,
                                               sessionProperties.release(), intercepter.get()));
        session->setTransportTimeout(options->getTransportTimeout(), ZyrnEndPointUtility::HANDSHAKE_PER_IO_SECONDS_);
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

    // The same for an operation whose handler takes the listener set's
    // output listener and whose session's hook is OwnIntercepter.
    template <class OwnIntercepter>
    static std::unique_ptr<Derived> _connectWithOutput(uint16_t type, const InitiatorProperties& properties,
                                                       Listeners* listeners, Handlers* handlers) {
        auto* output = listeners != nullptr ? listeners->getResponderOutputListener() : nullptr;
        return _connect(
            type, properties, listeners, handlers,
            [output](_zyr::proto::ZyrpSessionProperties* sessionProperties, const InitiatorProperties& options,
                     ZyrnListeners::AuthenticationListener* authentication) {
                auto handler =
                    std::make_unique<OperationHandler>(0, sessionProperties, nullptr, nullptr, options, output);
                auto intercepter =
                    std::make_unique<OwnIntercepter>(sessionProperties, handler.get(), options, authentication);
                return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(
                    std::move(handler), std::move(intercepter));
            });
    }

    _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const override {
        return _operationHandler.get();
    }

    const OperationHandler* _handler() const { return _operationHandler.get(); }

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
    void _loadSessionDriver() {
        _checkSess();
        _checkSessNegIntercepter();
        _checkSessOperationHandler();
        const auto* converter = _intercepter->getStringConverter();
        auto manager = std::make_unique<typename Traits::SessionManager>(_intercepter, _operationHandler.get(),
                                                                         _session->getProperties(), _acceptingSide);
        // The table goes with the half that takes the manager over: the
        // session hears of it only once the half is set up.
        const _ZFMP_SESS_DRIVER* table = manager->getSessionDriverHandle();
        try {
            auto half = Traits::Loader::load(std::move(manager), _properties, converter);
            _initiator = half.initiator.release();
            _responder = half.responder.release();
        } catch (const _zyr::driver::VuriException& e) {
            _failHalfSetup(e.getReason(), e);
        } catch (const sefo::_rt::SefoException& e) {
            _failHalfSetup(_zyr::proto::msg::ZyrpReasonCodes::REASON_SETUP_FAILURE, e);
        }
        _operationHandler->loadDriver(table);
        _setInitiator(_initiator);
        _setResponder(_responder);
        if (_initiator != nullptr) _initiator->setEventListener(_initiatorEvents);
        if (_responder != nullptr) _responder->setEventListener(_responderEvents);
    }
    // Records the reason and ends the operation (or the owned session),
    // then throws ZyrnException with the cause.
    [[noreturn]] void _failSetup(uint16_t reason, const sefo::_rt::SefoException& cause) {
        _abortSessionInSetupFailure(reason, _inSession, _session, _operationHandler.get());
        throw ZyrnException(Derived::CLAZZ_, __LINE__, &cause);
    }

    // The loaded half; the point owns it.
    Initiator* _initiator = nullptr;
    Responder* _responder = nullptr;
    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnProperties _properties;
    // The caller's node-level listeners, or the endpoint's own.
    InitiatorEventListener* _initiatorEvents;
    ResponderEventListener* _responderEvents;
    std::unique_ptr<InitiatorEventListener> _ownInitiatorEvents;
    std::unique_ptr<ResponderEventListener> _ownResponderEvents;
    ZyrnCallbackParameters _callbackParameters;
};

}  // namespace _zyr::node
