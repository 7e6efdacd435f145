#include "engine/transfer/node/ZyrnTerminalEndPoint.h"

#include <sys/time.h>

#include <new>
#include <typeinfo>

#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/logout/VuriLogoutSessionOperationHandler.h"
#include "engine/operations/logout/ZyrnInitiatorLogoutProperties.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeSets.h"
#include "engine/operations/chattr/node/ZyrnEndPointChangeAttribute.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectorySets.h"
#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"
#include "engine/operations/remove/node/ZyrnEndPointRemove.h"
#include "engine/operations/remote-transfer/node/ZyrnEndPointRemoteOperation.h"
#include "engine/operations/working-directory/node/ZyrnEndPointChangeWorkingDirectory.h"
#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkSets.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnConnectAbort.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnTerminalEndPointHandlers.h"
#include "engine/transfer/node/ZyrnTerminalEndPointListeners.h"
#include "engine/transfer/node/ZyrnTerminalOperationAcceptor.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

using _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
using _zyr::driver::login::session::VuriLoginSessionOperationHandler;
using _zyr::driver::logout::session::VuriLogoutSessionOperationHandler;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::proto::ZyrpProtocolVersionUtility;

namespace {

constexpr const char* CLAZZ = ZyrnTerminalEndPoint::CLAZZ_;
constexpr uint8_t TYPE_LOGIN = 0x7e;

// The accepting side's endpoint of next when it is EndPoint's operation.
template <class EndPoint>
bool acceptInSession(_zyr::proto::ZyrpSessionOperationHandler* next, _zyr::proto::ZyrpSession* session,
                     ZyrnSessionOperationEndPoint::Intercepter* intercepter, const ZyrnResponderProperties& responder,
                     std::unique_ptr<ZyrnSessionOperationEndPoint>& point) {
    using Handler = typename EndPoint::OperationHandler;
    if (typeid(*next) != typeid(Handler)) return false;
    point = EndPoint::buildInSession(session, intercepter, std::unique_ptr<Handler>(static_cast<Handler*>(next)),
                                     responder, true);
    return true;
}

// The operation's own kind of a listener or handler set given as the common
// base; a set of another kind is refused.
template <class Kind, class Base>
Kind* asKind(Base* set) {
    if (set == nullptr) return nullptr;
    auto* kind = dynamic_cast<Kind*>(set);
    if (kind == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return kind;
}

}  // namespace

ZyrnTerminalEndPoint::ZyrnTerminalEndPoint(ZyrpSession* session, LoginIntercepter* intercepter, LoginHandler* handler,
                                           bool acceptingSide)
    : _acceptingSide(acceptingSide), _session(session), _intercepter(intercepter), _loginHandler(handler) {}

ZyrnTerminalEndPoint::~ZyrnTerminalEndPoint() {
    delete _session;
    delete _intercepter;
    delete _loginHandler;
    _session = nullptr;
    _intercepter = nullptr;
    _loginHandler = nullptr;
    _acceptingSide = false;
}

std::unique_ptr<ZyrnTerminalEndPoint> ZyrnTerminalEndPoint::createBuild(
    const ZyrnTerminalEndPointInitiatorProperties& properties, ZyrnTerminalEndPointListeners* listeners,
    ZyrnTerminalEndPointHandlers* handlers, ZyrnConnectAbort* abort) {
    ZyrnTerminalEndPointInitiatorProperties options(properties);
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(options.getStatisticsLogPath(), options.isMultiRun(),
                                                                   options.getMultiRunIdentifier());
    loadRecordingProperties(parameters, options);
    ZyrnListeners::AuthenticationListener* authentication = nullptr;
    if (listeners != nullptr) {
        listeners->loadStatisticsListeners(parameters);
        authentication = listeners->getAuthenticationEventListener();
    }

    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> sessionProperties(
        ZyrnEndPointUtility::createSessionProperties(TYPE_LOGIN, true, options, handlers));
    std::unique_ptr<VuriLoginSessionOperationHandler> handler(
        VuriLoginSessionOperationHandler::createInstance(sessionProperties.get(), nullptr, nullptr, options));
    std::unique_ptr<VuriLoginSessionNegotiationIntercepter> intercepter;
    try {
        intercepter = std::make_unique<VuriLoginSessionNegotiationIntercepter>(sessionProperties.get(), handler.get(),
                                                                               options, authentication);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    intercepter->setPauseRequiredOutOfOperation(true);
    sessionProperties->setRemoteHostname(options.getHost());

    // The connect takes the session properties over, also when it fails.
    std::unique_ptr<ZyrpSession> session(
        ZyrnEndPointUtility::createConnect(options.getHost(), options.getPort(), options, listeners, handlers,
                                           sessionProperties.release(), intercepter.get()));
    session->setTransportTimeout(options.getTransportTimeout(), ZyrnEndPointUtility::HANDSHAKE_PER_IO_SECONDS_);
    session->setBandwidthManagement(options.getBandwidthLimitationSend(), options.getBandwidthLimitationRecv(),
                                    options.getBandwidthLimitationSendConnection(),
                                    options.getBandwidthLimitationRecvConnection(), options.isDisableRateControl());
    session->setupStatisticsRecording(1, parameters);
    // Attached while the session waits on the server; detached before it
    // is handed over or goes.
    struct Attached {
        ZyrnConnectAbort* abort;
        ~Attached() {
            if (abort != nullptr) abort->detach();
        }
    } attached{abort};
    if (abort != nullptr && !abort->attach(session.get())) {
        throw ZyrnException(CLAZZ, __LINE__, "The connect was aborted.");
    }
    try {
        session->negotiate(handler.get());
        session->validateNegotiatedOperation(handler.get());
        session->joinOperation(handler.get());
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
    session->setTransportTimeout(options.getTransportTimeout(), 0);
    if (abort != nullptr) abort->detach();
    attached.abort = nullptr;

    std::unique_ptr<ZyrnTerminalEndPoint> terminal;
    try {
        terminal = std::make_unique<ZyrnTerminalEndPoint>(session.get(), intercepter.get(), handler.get(), false);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    session.release();
    intercepter.release();
    handler.release();
    terminal->setupStatisticsRecording(parameters);
    terminal->notifyKelvCongestionMode(options.getKelvCongControl());
    return terminal;
}

std::unique_ptr<ZyrnTerminalEndPoint> ZyrnTerminalEndPoint::createBuildInSession(
    ZyrpSession* session, LoginIntercepter* intercepter, LoginHandler* handler,
    const ZyrnResponderProperties& responder) {
    auto terminal = std::make_unique<ZyrnTerminalEndPoint>(session, intercepter, handler, true);
    terminal->_responder = responder;
    terminal->_checkSess();
    terminal->_checkIntercepter();
    session->loadOperationGeneralHandler(
        new ZyrnTerminalOperationAcceptor(intercepter->getSessionProperties(), intercepter->getSessionHandler(),
                                          intercepter->getStringConverter(), terminal->_responder));
    return terminal;
}

void ZyrnTerminalEndPoint::_checkSess() const {
    if (_session == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrnTerminalEndPoint::_checkIntercepter() const {
    if (_intercepter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrnTerminalEndPoint::start() {
    _checkSess();
    try {
        _session->start();
    } catch (const _zyr::proto::ZyrpException& e) {
        _abortSessionInSetupFailure(e.getReason() == 0 ? ZyrpReasonCodes::REASON_SETUP_FAILURE : e.getReason(), false,
                                    _session, nullptr);
        throw ZyrnException(CLAZZ, __LINE__, &e);
    } catch (const sefo::_rt::SefoException& e) {
        _abortSessionInSetupFailure(ZyrpReasonCodes::REASON_SETUP_FAILURE, false, _session, nullptr);
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
}

std::unique_ptr<ZyrnEndPoint> ZyrnTerminalEndPoint::createOperationEndPoint(ZyrnInitiatorProperties& properties,
                                                                            ZyrnListeners* listeners,
                                                                            ZyrnHandlers* handlers,
                                                                            const std::atomic<bool>* cancelled) {
    if (typeid(properties) == typeid(ZyrnInitiatorLinkProperties)) {
        auto& link = static_cast<ZyrnInitiatorLinkProperties&>(properties);
        _checkIntercepter();
        if (_intercepter->hasCompromizedFeature(ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_))
            link.setSymlinkTargetExpandRelativeToAbsolute(true);
        return _createFileOperationEndPoint<ZyrnEndPointRenameLink>(link, listeners, handlers, cancelled,
                                                                    VuriRenameLinkKind::LINK);
    }
    if (typeid(properties) == typeid(ZyrnInitiatorRenameProperties))
        return _createFileOperationEndPoint<ZyrnEndPointRenameLink>(
            static_cast<ZyrnInitiatorRenameProperties&>(properties), listeners, handlers, cancelled,
            VuriRenameLinkKind::RENAME);
    if (typeid(properties) == typeid(ZyrnInitiatorMakeDirectoryProperties))
        return _createFileOperationEndPoint<ZyrnEndPointMakeDirectory>(
            static_cast<ZyrnInitiatorMakeDirectoryProperties&>(properties), listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorChangeAttributeProperties))
        return _createFileOperationEndPoint<ZyrnEndPointChangeAttribute>(
            static_cast<ZyrnInitiatorChangeAttributeProperties&>(properties), listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorRemoveProperties))
        return _createFileOperationEndPoint<ZyrnEndPointRemove>(static_cast<ZyrnInitiatorRemoveProperties&>(properties),
                                                                listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorListRawProperties))
        return _createFileOperationEndPoint<ZyrnEndPointListRaw>(
            static_cast<ZyrnInitiatorListRawProperties&>(properties), listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorPrintWorkingDirectoryProperties))
        return _createFileOperationEndPoint<ZyrnEndPointPrintWorkingDirectory>(
            static_cast<ZyrnInitiatorPrintWorkingDirectoryProperties&>(properties), listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorChangeWorkingDirectoryProperties))
        return _createFileOperationEndPoint<ZyrnEndPointChangeWorkingDirectory>(
            static_cast<ZyrnInitiatorChangeWorkingDirectoryProperties&>(properties), listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorTransferProperties))
        return _createTransferEndPoint(properties, listeners, handlers, cancelled);
    if (typeid(properties) == typeid(ZyrnInitiatorRemoteOperationProperties))
        return _createRemoteOperationEndPoint(static_cast<ZyrnInitiatorRemoteOperationProperties&>(properties),
                                              listeners, cancelled);
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

std::unique_ptr<ZyrnEndPoint> ZyrnTerminalEndPoint::_createTransferEndPoint(ZyrnInitiatorProperties& properties,
                                                                            ZyrnListeners* listeners,
                                                                            ZyrnHandlers* handlers,
                                                                            const std::atomic<bool>* cancelled) {
    auto& transfer = static_cast<ZyrnInitiatorTransferProperties&>(properties);
    auto* transferListeners = asKind<ZyrnTransferListeners>(listeners);
    auto* transferHandlers = asKind<ZyrnTransferHandlers>(handlers);
    _checkSess();
    _checkIntercepter();
    // Only the empty destination is refused here; the rest of the check is
    // the operation's own, in the session.
    if (transfer.getDestination().empty()) ZyrnEndPointTransfer::checkDestination(transfer);
    if (_intercepter->hasCompromizedFeature(ZyrpProtocolVersionUtility::FEATURE_CP_DEREF_SRC_))
        transfer.setDereferenceSource(false);
    if (_intercepter->hasCompromizedFeature(ZyrpProtocolVersionUtility::FEATURE_TRANSFER_NO_DEAD_SYMLINK_))
        transfer.setNoDeadSymbolicLink(false);
    const uint16_t sequence = _generator.nextSequence();
    std::unique_ptr<VuriTransferSessionOperationHandler> handler(
        VuriTransferSessionOperationHandler::createInstanceOverSession(
            sequence, _intercepter->getSessionProperties(), _intercepter->getSessionHandler(),
            _intercepter->getStringConverter(), transfer, transferListeners, transferHandlers));
    _negotiateOperation(handler.get(), cancelled);
    return ZyrnEndPointTransfer::buildInSession(_session, _intercepter, std::move(handler), transfer);
}

std::unique_ptr<ZyrnEndPoint> ZyrnTerminalEndPoint::_createRemoteOperationEndPoint(
    ZyrnInitiatorRemoteOperationProperties& properties, ZyrnListeners* listeners, const std::atomic<bool>* cancelled) {
    using Handler = ZyrnEndPointRemoteOperation::OperationHandler;
    auto* operationListeners = asKind<ZyrnRemoteOperationListeners>(listeners);
    _checkSess();
    _checkIntercepter();
    const uint16_t sequence = _generator.nextSequence();
    auto handler =
        std::make_unique<Handler>(sequence, _intercepter->getSessionProperties(), _intercepter->getSessionHandler(),
                                  _intercepter->getStringConverter(), properties);
    _negotiateOperation(handler.get(), cancelled);
    return ZyrnEndPointRemoteOperation::buildInSession(_session, _intercepter, std::move(handler), properties,
                                                       operationListeners);
}

template <class EndPoint, class... Leading>
std::unique_ptr<ZyrnEndPoint> ZyrnTerminalEndPoint::_createFileOperationEndPoint(
    typename EndPoint::InitiatorProperties& properties, ZyrnListeners* listeners, ZyrnHandlers* handlers,
    const std::atomic<bool>* cancelled, Leading... leading) {
    using Handlers = typename EndPoint::Handlers;
    auto* operationListeners = asKind<typename EndPoint::Listeners>(listeners);
    auto* output = operationListeners != nullptr ? operationListeners->getResponderOutputListener() : nullptr;
    _checkSess();
    const uint16_t sequence = _generator.nextSequence();
    _checkIntercepter();
    // An operation that asks the user takes its confirmation handler before
    // the output listener.
    const auto make = [&](auto... questions) {
        return std::make_unique<typename EndPoint::OperationHandler>(
            leading..., sequence, _intercepter->getSessionProperties(), _intercepter->getSessionHandler(),
            _intercepter->getStringConverter(), properties, questions..., output);
    };
    std::unique_ptr<typename EndPoint::OperationHandler> handler;
    try {
        if constexpr (requires(Handlers & h) { h.getResponderConfirmationEventHandler(); }) {
            auto* operationHandlers = asKind<Handlers>(handlers);
            handler = make(operationHandlers != nullptr ? operationHandlers->getResponderConfirmationEventHandler()
                                                        : nullptr);
        } else {
            handler = make();
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    _negotiateOperation(handler.get(), cancelled);
    return EndPoint::buildInSession(_session, _intercepter, std::move(handler), properties, operationListeners);
}

void ZyrnTerminalEndPoint::_negotiateOperation(_zyr::proto::ZyrpSessionOperationHandler* handler,
                                               const std::atomic<bool>* cancelled) {
    try {
        _session->negotiateOperation(handler, cancelled);
    } catch (const _zyr::proto::ZyrpException& e) {
        if (e.getReason() == 0) throw ZyrnException(CLAZZ, __LINE__);
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
}

std::unique_ptr<ZyrnSessionOperationEndPoint> ZyrnTerminalEndPoint::createWaitForNextOperationEndPoint() {
    _checkSess();
    _zyr::proto::ZyrpSessionOperationHandler* next = _session->waitForNextOperation();
    if (next == nullptr) return nullptr;
    std::unique_ptr<ZyrnSessionOperationEndPoint> point;
    if (acceptInSession<ZyrnEndPointTransfer>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointRenameLink>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointMakeDirectory>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointChangeAttribute>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointRemove>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointListRaw>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointRemoteOperation>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointPrintWorkingDirectory>(next, _session, _intercepter, _responder, point) ||
        acceptInSession<ZyrnEndPointChangeWorkingDirectory>(next, _session, _intercepter, _responder, point)) {
    } else if (typeid(*next) == typeid(VuriLogoutSessionOperationHandler)) {
        // The peer logs out: its last operation ends here.
        std::unique_ptr<_zyr::proto::ZyrpSessionOperationHandler> logout(next);
        _session->waitForOperationTerminated(logout.get());
        _session->joinOperation(logout.get());
        return nullptr;
    } else {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (const auto* own = _getStatisticsParameters()) {
        point->setupStatisticsRecording(*own);
    } else {
        _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(_responder.getStatisticsLogPath(), "");
        loadRecordingProperties(parameters, _responder);
        point->setupStatisticsRecording(parameters);
    }
    return point;
}

bool ZyrnTerminalEndPoint::canAcceptFurtherOperation() const {
    _checkSess();
    return _session->canAcceptFurtherOperation();
}

void ZyrnTerminalEndPoint::_runStatisticsRecording(bool force) {
    if (_session == nullptr) return;
    struct timeval next {};
    _session->runStatisticsRecording(&next, force);
}

void ZyrnTerminalEndPoint::_logout() {
    const uint16_t sequence = _generator.nextSequence();
    std::unique_ptr<VuriLogoutSessionOperationHandler> logout(VuriLogoutSessionOperationHandler::createInstance(
        sequence, _intercepter->getSessionProperties(), _intercepter->getSessionHandler(),
        _intercepter->getStringConverter(), ZyrnInitiatorLogoutProperties()));
    _session->negotiateOperation(logout.get());
    _session->waitForOperationTerminated(logout.get());
    _session->joinOperation(logout.get());
}

void ZyrnTerminalEndPoint::shutdown() {
    _runStatisticsRecording(true);
    _checkSess();
    // A failed logout still leaves the session closed and joined; the
    // failure goes on to the caller afterwards.
    std::exception_ptr failure;
    if (!_acceptingSide && _getAbortReason() == 0) {
        _checkIntercepter();
        // The logout is what the session still has to say: its messages go
        // whatever the limit, which a limit of nothing would otherwise hold
        // back for good, and with them the close's answer.
        _session->updateBandwidthManagement(-1, -1, -1, -1);
        try {
            _logout();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    _session->noFurtherOperations();
    _session->shutdown(!_acceptingSide, false, false);
    _session->join();
    if (failure) std::rethrow_exception(failure);
}

void ZyrnTerminalEndPoint::abort(uint16_t reason, const ZyrnAbortOptions&) {
    _checkSess();
    _setAbortReason(reason);
    _session->abort(reason);
}

void ZyrnTerminalEndPoint::onAbort(uint16_t reason, const ZyrnAbortOptions& options) {
    abort(reason, options);
}

bool ZyrnTerminalEndPoint::isWorking() {
    _runStatisticsRecording(false);
    ZyrnEndPointUtility::checkSignal(this);
    // Differs from the documented answer, which is always false: the
    // terminal's is-working is the one thing the client asks an idle
    // session, and the engine tells it nothing else when the connection
    // to the server goes. So it says whether the session still carries
    // operations (its transport open, nothing ended or aborted it).
    return _session != nullptr && !_session->isTransportClosed() && _session->canAcceptFurtherOperation();
}

uint16_t ZyrnTerminalEndPoint::getSequence() const {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void ZyrnTerminalEndPoint::execute() {
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__, "");
}

void ZyrnTerminalEndPoint::updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                                     int64_t receivePerConnection) {
    if (_session != nullptr)
        _session->updateBandwidthManagement(send, receive, sendPerConnection, receivePerConnection);
}

}  // namespace _zyr::node
