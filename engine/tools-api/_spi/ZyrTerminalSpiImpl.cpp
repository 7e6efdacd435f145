#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"

#include <typeinfo>

#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointFactory.h"
#include "engine/transfer/node/ZyrnTerminalEndPointHandlers.h"
#include "engine/transfer/node/ZyrnTerminalEndPointListeners.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyr::_spi {

using sefo::_rt::SefoException;
using U = ZyrSpiUtility;

namespace {

constexpr uint32_t packed(uint8_t exitCode, uint16_t reason) {
    return uint32_t{exitCode} << 16 | reason;
}

}  // namespace

ZyrTerminalSpiImpl* ZyrTerminalSpiImpl::createInstance(const terminal::ZyrTerminalProperties& terminalProperties,
                                                       const terminal::ZyrTerminalConnectProperties& connectProperties,
                                                       ZyrRecordContext* recordContext) {
    if (recordContext != nullptr && typeid(*recordContext) != typeid(ZyrRecordContextImpl)) {
        throw sefo::_rt::SefoIllegalArgumentException(U::CLAZZ_, __LINE__);
    }
    std::unique_ptr<ZyrTerminalSpiImpl> spi(
        U::allocate<ZyrTerminalSpiImpl>(CLAZZ_, terminalProperties, connectProperties));
    if (recordContext != nullptr) {
        spi->_context = static_cast<ZyrRecordContextImpl*>(recordContext);
    } else {
        spi->_ownedContext.reset(ZyrRecordContextImpl::createInstanceSingleRun(
            terminalProperties.getStatisticsLogPath(), terminalProperties.isStatisticsLogApplication(),
            terminalProperties.isStatisticsLogTransport(), terminalProperties.getStatisticsLogTransportAmountOfCache(),
            terminalProperties.isOutputLogging(), terminalProperties.getOutputLoggingPath()));
        spi->_context = spi->_ownedContext.get();
    }
    spi->_setup(terminalProperties, connectProperties);
    return spi.release();
}

ZyrTerminalSpiImpl::ZyrTerminalSpiImpl(const terminal::ZyrTerminalProperties&,
                                       const terminal::ZyrTerminalConnectProperties& connectProperties)
    : _adapters(!connectProperties.getPassphrase().empty(), &_aborted) {}

ZyrTerminalSpiImpl::~ZyrTerminalSpiImpl() {
    // A session its owner did not close ends in order here.
    if (_endpoint && !_closed.load()) {
        try {
            shutdown();
        } catch (const std::exception& e) {
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Closing the session was failed. %s", e.what());
        }
    }
    _point.store(nullptr);
    _endpoint.reset();
}

void ZyrTerminalSpiImpl::_prepare() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transfer is already prepared.");
    const _zyr::node::ZyrnListeners l = _adapters.listeners();
    _listeners.reset(_zyr::node::ZyrnTerminalEndPointListeners::createInstance(
        l.getAuthenticationEventListener(), l.getConnectionEventListener(), l.getHostnameResolutionEventListener(),
        l.getSessionEventListener(), l.getMessageEventListener(), l.getOperationEventListener(),
        l.getSocketStatisticsListener(), l.getKelvStatisticsListener(), l.getWebSocketStatisticsListener(),
        l.getApplicationStatisticsListener()));
    const _zyr::node::ZyrnHandlers h = _adapters.handlers();
    _handlers.reset(_zyr::node::ZyrnTerminalEndPointHandlers::createInstance(
        h.getKnownHostsKeyConfirmationEventHandler(), h.getPassphraseInputEventHandler(),
        h.getUsernameInputEventHandler(), _adapters.proxyCredentialsHandler()));
    _endpoint =
        _zyr::node::ZyrnTerminalEndPointFactory::build(_properties, _listeners.get(), _handlers.get(), &_connectAbort);
    _point.store(_endpoint.get());
}

void ZyrTerminalSpiImpl::start() {
    // A second start is refused and leaves the session alone.
    if (_started.exchange(true)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "Transfer is already prepared.");
    }
    try {
        _prepare();
        _endpoint->start();
        if (_aborted.load()) {
            // The abort came while the session was being built.
            const uint16_t reason = _abortReason.load();
            _endpoint->abort(reason);
            throw _zyr::node::ZyrnException(CLAZZ_, __LINE__, "The connect was aborted.");
        }
    } catch (const _zyr::node::ZyrnException& e) {
        const uint16_t aborted = _aborted.load() ? _abortReason.load() : 0;
        _setExitCodeAndReason(aborted != 0 ? aborted : U::toReason(e), false);
        _finished.store(true);
        _throwFailure(e);
    } catch (const SefoException& e) {
        U::logCaught(CLAZZ_, __LINE__, "Building a point was failed. %s", e);
        const uint16_t aborted = _aborted.load() ? _abortReason.load() : 0;
        _setExitCodeAndReason(
            aborted != 0 ? aborted : U::toReason(_point.load(), ZyrpReasonCodes::REASON_SETUP_FAILURE), true);
        _finished.store(true);
        _throwFailure(e);
    }
}

void ZyrTerminalSpiImpl::_throwFailure(const SefoException& cause) const {
    const uint32_t result = _result.load();
    const auto exitCode = static_cast<uint8_t>(result >> 16);
    const auto reason = static_cast<uint16_t>(result & 0xFFFF);
    if (U::isIOErrorReason(reason)) throw terminal::ZyrTerminalIOException(CLAZZ_, __LINE__, &cause, exitCode, reason);
    throw terminal::ZyrTerminalException(CLAZZ_, __LINE__, &cause, exitCode, reason);
}

void ZyrTerminalSpiImpl::_setExitCodeAndReason(uint16_t reason, bool logReason) {
    if (reason == 0) return;
    std::lock_guard<std::mutex> hold(_resultLock);
    if (_result.load() != 0) return;
    if (logReason) U::logReason(reason);
    const uint8_t exitCode = U::toExitCode(reason);
    _result.store(packed(exitCode, reason));
    _SEFOLogInfo(CLAZZ_, 0, __LINE__, "TerminalSpiImpl : exit=%u, reason=%u", static_cast<unsigned>(exitCode),
                 static_cast<unsigned>(reason));
}

_zyr::node::ZyrnTerminalEndPoint& ZyrTerminalSpiImpl::_checkPoint() const {
    _zyr::node::ZyrnTerminalEndPoint* point = _point.load();
    if (point == nullptr) {
        _SEFOLogUnexpected(CLAZZ_, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    return *point;
}

void ZyrTerminalSpiImpl::shutdown() {
    _zyr::node::ZyrnTerminalEndPoint& point = _checkPoint();
    if (_closed.exchange(true)) return;
    try {
        point.shutdown();
        _setExitCodeAndReason(point.getExitCode(), true);
        point.printStatistics();
    } catch (const _zyr::node::ZyrnException& e) {
        _setExitCodeAndReason(U::toReason(e), false);
    } catch (const SefoException& e) {
        _SEFOLogErr(CLAZZ_, 0, __LINE__, "Executing an application of ZYR tool was failed. %s", e.what());
        _setExitCodeAndReason(U::toReason(&point, ZyrpReasonCodes::REASON_GENERAL_ERROR), true);
    }
    _finished.store(true);
}

bool ZyrTerminalSpiImpl::isWorking() {
    _zyr::node::ZyrnTerminalEndPoint* point = _point.load();
    return point != nullptr && point->isWorking();
}

uint8_t ZyrTerminalSpiImpl::getExitCode() {
    if (_zyr::node::ZyrnTerminalEndPoint* point = _point.load()) _setExitCodeAndReason(point->getExitCode(), false);
    return static_cast<uint8_t>(_result.load() >> 16);
}

uint16_t ZyrTerminalSpiImpl::getReason() {
    if (_zyr::node::ZyrnTerminalEndPoint* point = _point.load()) _setExitCodeAndReason(point->getExitCode(), false);
    return static_cast<uint16_t>(_result.load() & 0xFFFF);
}

void ZyrTerminalSpiImpl::onAbort(uint16_t reason) {
    uint16_t none = 0;
    _abortReason.compare_exchange_strong(none, reason);
    _aborted.store(true);
    if (_zyr::node::ZyrnTerminalEndPoint* point = _point.load()) point->onAbort(reason);
}

void ZyrTerminalSpiImpl::abort(uint16_t reason) {
    uint16_t none = 0;
    _abortReason.compare_exchange_strong(none, reason);
    _aborted.store(true);
    // A connect that still negotiates has no point yet: its transport is
    // closed, which ends the wait on the server now.
    _connectAbort.abort();
    if (_zyr::node::ZyrnTerminalEndPoint* point = _point.load()) point->abort(reason);
}

void ZyrTerminalSpiImpl::updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                                   int64_t receivePerConnection) {
    if (_zyr::node::ZyrnTerminalEndPoint* point = _point.load())
        point->updateBandwidthManagement(send, receive, sendPerConnection, receivePerConnection);
}

template <class Setter>
void ZyrTerminalSpiImpl::_whileNotConnected(const char* what, Setter set) {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) {
        throw sefo::_rt::SefoIllegalStateException(
            CLAZZ_, __LINE__, std::string("Already session is connected. So giving ") + what + " is ignored.");
    }
    set();
}

void ZyrTerminalSpiImpl::setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) {
    _whileNotConnected("security handler", [&] { _adapters.setSecurityInteractionHandler(handler); });
}
void ZyrTerminalSpiImpl::setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) {
    _whileNotConnected("authentication event listener", [&] { _adapters.setAuthenticationEventListener(listener); });
}
void ZyrTerminalSpiImpl::setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) {
    _whileNotConnected("connection event listener", [&] { _adapters.setConnectionEventListener(listener); });
}
void ZyrTerminalSpiImpl::setSessionEventListener(evt::session::ZyrSessionEventListener* listener) {
    _whileNotConnected("session event listener", [&] { _adapters.setSessionEventListener(listener); });
}
void ZyrTerminalSpiImpl::setOperationEventListener(evt::session::ZyrOperationEventListener* listener) {
    _whileNotConnected("operation event listener", [&] {
        _adapters.setOperationEventListener(listener);
        _operationListener = listener;
    });
}
void ZyrTerminalSpiImpl::setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) {
    _whileNotConnected("TCP statistics listener", [&] { _adapters.setTcpStatisticsListener(listener); });
}
void ZyrTerminalSpiImpl::setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) {
    _whileNotConnected("Kelv statistics listener", [&] { _adapters.setKelvStatisticsListener(listener); });
}
void ZyrTerminalSpiImpl::setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) {
    _whileNotConnected("WS statistics listener", [&] { _adapters.setWsStatisticsListener(listener); });
}
void ZyrTerminalSpiImpl::setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) {
    _whileNotConnected("application statistics listener", [&] {
        _adapters.setApplicationStatisticsListener(listener);
        _applicationStatisticsListener = listener;
    });
}

terminal::ZyrTerminalOperation* ZyrTerminalSpiImpl::createOperation(
    const terminal::ZyrTerminalOperationProperties& properties) {
    _zyr::node::ZyrnTerminalEndPoint& point = _checkPoint();
    const ZyrTerminalOperationCreator create = creatorOf(typeid(properties));
    if (create == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    return create(properties, {&point, *_terminalProperties, *_connectProperties, _operationListener,
                               _applicationStatisticsListener, _context});
}

}  // namespace zyr::_spi
