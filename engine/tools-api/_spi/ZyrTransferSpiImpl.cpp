#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"

#include <typeinfo>

#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnException.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/_mod/ZyrTransferQuestionAPIHandlers.h"
#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"
#include "engine/tools-api/_mod/ZyrdtrEventListenerAPI.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/interaction/ZyrTransferInteractionHandler.h"
#include "engine/transfer/ZyrdtOutputParser.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_spi {

using sefo::_rt::SefoException;
using U = ZyrSpiUtility;

ZyrTransferSpiImpl* ZyrTransferSpiImpl::createInstance(
    const terminal::ZyrTerminalTransferOperationProperties& properties,
    const terminal::ZyrTerminalProperties& terminalProperties, const terminal::ZyrTerminalConnectProperties&,
    _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint, ZyrRecordContextImpl* recordContext) {
    if (terminalEndPoint == nullptr || recordContext == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    std::unique_ptr<ZyrTransferSpiImpl> spi(U::allocate<ZyrTransferSpiImpl>(CLAZZ_, terminalEndPoint, recordContext));
    spi->_setup(properties, terminalProperties);
    return spi.release();
}

// A transfer inside a terminal's session asks no security question: the
// session was authenticated at its login.
ZyrTransferSpiImpl::ZyrTransferSpiImpl(_zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                                       ZyrRecordContextImpl* recordContext)
    : _adapters(false, nullptr), _context(recordContext), _terminal(terminalEndPoint) {}

ZyrTransferSpiImpl::~ZyrTransferSpiImpl() {
    _point.store(nullptr);
    _endpoint.reset();
}

uint16_t ZyrTransferSpiImpl::getSequence() const {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    if (point == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return point->getSequence();
}

void ZyrTransferSpiImpl::_refuseSecondRun() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transfer is already prepared.");
}

void ZyrTransferSpiImpl::_prepare() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transfer is already prepared.");
    _output = _context->createOutputLog();
    _context->setupRecordContext(_properties, _output.get());
    _SEFOOLog(_output.get(), CLAZZ_, 0, __LINE__, "TRANSFER %s:%u", _properties.getHost().c_str(),
              static_cast<unsigned>(_properties.getPort()));
    const _zyr::node::ZyrnListeners l = _adapters.listeners();
    _listeners.reset(_zyr::node::ZyrnTransferListeners::createInstance(
        _mirroring, _initiatorEvents.get(), _responderEvents.get(), nullptr, nullptr,
        l.getAuthenticationEventListener(), l.getConnectionEventListener(), l.getHostnameResolutionEventListener(),
        l.getSessionEventListener(), l.getMessageEventListener(), l.getOperationEventListener(), nullptr, nullptr,
        nullptr, l.getApplicationStatisticsListener(), false, false));
    const _zyr::node::ZyrnHandlers h = _adapters.handlers();
    const auto overwrite = [](const auto& questions) { return questions ? questions->overwrite() : nullptr; };
    const auto fileFilter = [](const auto& questions) { return questions ? questions->fileFilter() : nullptr; };
    _handlers.reset(_zyr::node::ZyrnTransferHandlers::createInstance(
        overwrite(_initiatorQuestions), overwrite(_responderQuestions), fileFilter(_initiatorQuestions),
        fileFilter(_responderQuestions), _resumeParser.get(), h.getKnownHostsKeyConfirmationEventHandler(),
        h.getPassphraseInputEventHandler(), h.getUsernameInputEventHandler()));
    _endpoint = _terminal->createOperationEndPoint(_properties, _listeners.get(), _handlers.get());
    _point.store(_endpoint.get());
}

void ZyrTransferSpiImpl::start() {
    _refuseSecondRun();
    try {
        _prepare();
        _endpoint->start();
    } catch (const _zyr::node::ZyrnException& e) {
        _handleException(e);
        _onFinished();
        throw;
    } catch (const SefoException& e) {
        U::logCaught(CLAZZ_, __LINE__, "Building a point was failed. %s", e);
        _handleException(e, U::REASON_SETUP_FAILURE_);
        _onFinished();
        throw;
    }
}

void ZyrTransferSpiImpl::execute() {
    _refuseSecondRun();
    try {
        _prepare();
    } catch (const _zyr::node::ZyrnException& e) {
        _handleException(e);
        _onFinished();
        return;
    } catch (const SefoException& e) {
        U::logCaught(CLAZZ_, __LINE__, "Building a point was failed. %s", e);
        _handleException(e, U::REASON_SETUP_FAILURE_);
        _onFinished();
        return;
    }
    _collect(true);
}

void ZyrTransferSpiImpl::shutdown() {
    if (_point.load() == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transfer is not prepared yet.");
    }
    if (_finished.load()) return;
    _collect(false);
}

void ZyrTransferSpiImpl::_collect(bool executing) {
    try {
        if (executing) {
            _endpoint->execute();
        } else {
            _endpoint->shutdown();
        }
        _setResult(_endpoint->getExitCode(), true);
    } catch (const _zyr::node::ZyrnException& e) {
        _handleException(e);
    } catch (const SefoException& e) {
        _SEFOLogErr(CLAZZ_, 0, __LINE__, "Executing an application of ZYR tool was failed. %s", e.what());
        _handleException(e, U::REASON_GENERAL_ERROR_);
    }
    _endpoint->printStatistics();
    _onFinished();
}

uint8_t ZyrTransferSpiImpl::_toExitCode(uint16_t reason) const {
    if (_mirroring && reason == REASON_SOURCE_DIRECTORY_WITHOUT_RECURSION_) return 0;
    if (reason == REASON_FILE_TOO_LARGE_) return 21;
    return U::toExitCode(reason);
}

void ZyrTransferSpiImpl::_setResult(uint16_t reason, bool logReason) {
    if (_mirroring && reason == REASON_SOURCE_DIRECTORY_WITHOUT_RECURSION_) reason = 0;
    if (logReason) U::logReason(reason);
    _reason.store(reason);
    _exitCode.store(_toExitCode(reason));
}

void ZyrTransferSpiImpl::_handleException(const _zyr::node::ZyrnException& failure) {
    if (_reason.load() == 0) _setResult(U::toReason(failure), false);
    if (_point.load() == nullptr) _zyr::node::ZyrnEndPointUtility::recordApplicationStatistics(_properties, _reason);
    if (_terminal->canAcceptFurtherOperation()) return;
    _onFinished();
    _terminal->_setAbortReason(_reason);
    if (U::isIOErrorReason(_reason)) {
        throw terminal::ZyrTerminalIOException(CLAZZ_, __LINE__, &failure, _exitCode, _reason);
    }
    throw terminal::ZyrTerminalException(CLAZZ_, __LINE__, &failure, _exitCode, _reason);
}

void ZyrTransferSpiImpl::_handleException(const SefoException& failure, uint16_t fallback) {
    if (_reason.load() == 0) _setResult(U::toReason(_point.load(), fallback), true);
    if (_point.load() == nullptr) _zyr::node::ZyrnEndPointUtility::recordApplicationStatistics(_properties, _reason);
    if (_terminal->canAcceptFurtherOperation()) return;
    _onFinished();
    _terminal->_setAbortReason(_reason);
    if (U::isIOErrorReason(_reason)) {
        throw terminal::ZyrTerminalIOException(CLAZZ_, __LINE__, &failure, _exitCode, _reason);
    }
    throw terminal::ZyrTerminalException(CLAZZ_, __LINE__, &failure, _exitCode, _reason);
}

void ZyrTransferSpiImpl::_onFinished() {
    if (_finished.exchange(true)) return;
    ZyrRecordContextImpl::recordOnFinished(_output.get(), _reason, _exitCode);
}

bool ZyrTransferSpiImpl::isWorking() {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    return point != nullptr && point->isWorking();
}

void ZyrTransferSpiImpl::onAbort(uint16_t reason, const ZyrAbortOptionsSpi& options) {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    if (point == nullptr) return;
    _zyr::node::ZyrnAbortOptions framework;
    framework.setImmediately(options.isImmediately());
    point->onAbort(reason, framework);
}

void ZyrTransferSpiImpl::abort(uint16_t reason, const ZyrAbortOptionsSpi& options) {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    if (point == nullptr) return;
    _zyr::node::ZyrnAbortOptions framework;
    framework.setImmediately(options.isImmediately());
    point->abort(reason, framework);
}

void ZyrTransferSpiImpl::addSource(const std::string& path) {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    if (point == nullptr || typeid(*point) != typeid(_zyr::node::ZyrnEndPointTransfer)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    static_cast<_zyr::node::ZyrnEndPointTransfer*>(point)->addSource(path);
}

void ZyrTransferSpiImpl::finishAddingSources() {
    _zyr::node::ZyrnEndPoint* point = _point.load();
    if (point == nullptr || typeid(*point) != typeid(_zyr::node::ZyrnEndPointTransfer)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    static_cast<_zyr::node::ZyrnEndPointTransfer*>(point)->finishAddingSource();
}

template <class Setter>
void ZyrTransferSpiImpl::_whilePreparable(const char* what, Setter set) {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) {
        throw sefo::_rt::SefoIllegalStateException(
            CLAZZ_, __LINE__, std::string("Already session is connected. So giving ") + what + " is ignored.");
    }
    set();
}

void ZyrTransferSpiImpl::setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) {
    _whilePreparable("security handler", [&] { _adapters.setSecurityInteractionHandler(handler); });
}
void ZyrTransferSpiImpl::setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) {
    _whilePreparable("authentication event listener", [&] { _adapters.setAuthenticationEventListener(listener); });
}
void ZyrTransferSpiImpl::setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) {
    _whilePreparable("connection event listener", [&] { _adapters.setConnectionEventListener(listener); });
}
void ZyrTransferSpiImpl::setSessionEventListener(evt::session::ZyrSessionEventListener* listener) {
    _whilePreparable("session event listener", [&] { _adapters.setSessionEventListener(listener); });
}
void ZyrTransferSpiImpl::setOperationEventListener(evt::session::ZyrOperationEventListener* listener) {
    _whilePreparable("operation event listener", [&] { _adapters.setOperationEventListener(listener); });
}
void ZyrTransferSpiImpl::setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) {
    _whilePreparable("application statistics listener", [&] { _adapters.setApplicationStatisticsListener(listener); });
}
void ZyrTransferSpiImpl::setInitiatorEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener) {
    _whilePreparable("initiator event listener",
                     [&] { _initiatorEvents = std::make_unique<_mod::ZyrdtiEventListenerAPI>(listener); });
}
void ZyrTransferSpiImpl::setResponderEventListener(evt::transfer::ZyrTransferResponderEventListener* listener) {
    _whilePreparable("responder event listener",
                     [&] { _responderEvents = std::make_unique<_mod::ZyrdtrEventListenerAPI>(listener); });
}
void ZyrTransferSpiImpl::setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler) {
    _whilePreparable("overwriting confirmation handler", [&] {
        _initiatorQuestions = _mod::ZyrTransferQuestionAPIHandlers::createInstance(
            handler, "zyr::_mod::ZyrdtiOverwriteConfirmationEventAPIHandler",
            "zyr::_mod::ZyrdiTransferFileFilterEventHandlerAPI", std::move(_initiatorQuestions));
    });
}
void ZyrTransferSpiImpl::setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler) {
    _whilePreparable("overwriting confirmation handler", [&] {
        _responderQuestions = _mod::ZyrTransferQuestionAPIHandlers::createInstance(
            handler, "zyr::_mod::ZyrdtrOverwriteConfirmationEventAPIHandler",
            "zyr::_mod::ZyrdrTransferFileFilterEventHandlerAPI", std::move(_responderQuestions));
    });
}

}  // namespace zyr::_spi
