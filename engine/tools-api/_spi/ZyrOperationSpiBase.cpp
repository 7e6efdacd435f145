#include "engine/tools-api/_spi/ZyrOperationSpiBase.h"

#include <typeinfo>

#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyr::_spi {

using sefo::_rt::SefoException;
using U = ZyrSpiUtility;

// An operation inside a terminal's session asks no security question: the
// session was authenticated at its login.
ZyrOperationSpiBase::ZyrOperationSpiBase(const char* clazz, _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                                         ZyrRecordContextImpl* recordContext)
    : _clazz(clazz), _adapters(false, nullptr), _context(recordContext), _terminal(terminalEndPoint) {
    if (terminalEndPoint == nullptr || recordContext == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
    }
}

namespace {

ZyrRecordContextImpl* contextOf(const command::ZyrCommandProperties& c, ZyrRecordContext* given,
                                std::unique_ptr<ZyrRecordContextImpl>& owned) {
    if (given != nullptr) {
        if (typeid(*given) != typeid(ZyrRecordContextImpl)) {
            throw sefo::_rt::SefoIllegalArgumentException(U::CLAZZ_, __LINE__);
        }
        return static_cast<ZyrRecordContextImpl*>(given);
    }
    owned.reset(ZyrRecordContextImpl::createInstanceSingleRun(
        c.getStatisticsLogPath(), c.isStatisticsLogApplication(), c.isStatisticsLogTransport(),
        c.getStatisticsLogTransportAmountOfCache(), c.isOutputLogging(), c.getOutputLoggingPath()));
    return owned.get();
}

}  // namespace

ZyrOperationSpiBase::ZyrOperationSpiBase(const char* clazz, const command::ZyrCommandProperties& command,
                                         ZyrRecordContext* recordContext)
    : _clazz(clazz),
      _adapters(!command.getPassphrase().empty(), &_aborted),
      _context(contextOf(command, recordContext, _ownedContext)),
      _terminal(nullptr) {}

ZyrOperationSpiBase::~ZyrOperationSpiBase() {
    _releaseEndPoint();
}

void ZyrOperationSpiBase::_releaseEndPoint() {
    _point.store(nullptr);
    _endpoint.reset();
}

uint16_t ZyrOperationSpiBase::getSequence() const {
    _zyr::node::ZyrnPoint* point = _point.load();
    if (point == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    return point->getSequence();
}

void ZyrOperationSpiBase::_refuseWhenPrepared(const char* what) const {
    if (_endpoint) {
        throw sefo::_rt::SefoIllegalStateException(
            _clazz, __LINE__, std::string("Already session is connected. So giving ") + what + " is ignored.");
    }
}

void ZyrOperationSpiBase::_refuseSecondRun() {
    if (_started.exchange(true)) {
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "Transfer is already prepared.");
    }
}

void ZyrOperationSpiBase::_prepare() {
    std::lock_guard<std::mutex> hold(_lock);
    if (_endpoint) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "Transfer is already prepared.");
    _output = _context->createOutputLog();
    _context->setupRecordContext(_nodeProperties(), _output.get());
    _writeHeader(_output.get());
    _endpoint = _createEndPoint(_terminal, _adapters.listeners(), _adapters.handlers());
    _point.store(_endpoint.get());
}

void ZyrOperationSpiBase::start() {
    _refuseSecondRun();
    try {
        _prepare();
        _endpoint->start();
        _forwardEarlyAbort();
    } catch (const _zyr::node::ZyrnException& e) {
        _handleException(e);
        _onFinished();
        throw;
    } catch (const SefoException& e) {
        U::logCaught(_clazz, __LINE__, "Building a point was failed. %s", e);
        _handleException(e, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        _onFinished();
        throw;
    }
}

void ZyrOperationSpiBase::execute() {
    _refuseSecondRun();
    // An abort that came while the endpoint was built ends a run started
    // as start starts one, instead of a whole run on this thread.
    bool started = false;
    try {
        _prepare();
        if (_aborted.load()) {
            _endpoint->start();
            started = true;
            _forwardEarlyAbort();
        }
    } catch (const _zyr::node::ZyrnException& e) {
        _handleException(e);
        _onFinished();
        return;
    } catch (const SefoException& e) {
        U::logCaught(_clazz, __LINE__, "Building a point was failed. %s", e);
        _handleException(e, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        _onFinished();
        return;
    }
    _collect(!started);
}

void ZyrOperationSpiBase::shutdown() {
    if (_point.load() == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "Transfer is not prepared yet.");
    }
    if (_finished.load()) return;
    _collect(false);
}

void ZyrOperationSpiBase::_collect(bool executing) {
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
        _SEFOLogErr(_clazz, 0, __LINE__, "Executing an application of ZYR tool was failed. %s", e.what());
        _handleException(e, ZyrpReasonCodes::REASON_GENERAL_ERROR);
    }
    _endpoint->printStatistics();
    _onFinished();
}

uint8_t ZyrOperationSpiBase::_toExitCode(uint16_t reason) const {
    return U::toExitCode(reason);
}

void ZyrOperationSpiBase::_logReason(uint16_t reason) const {
    U::logReason(reason);
}

void ZyrOperationSpiBase::_setResult(uint16_t reason, bool logReason) {
    reason = _toFinalReason(reason);
    if (logReason) _logReason(reason);
    _reason.store(reason);
    _exitCode.store(_toExitCode(reason));
}

uint16_t ZyrOperationSpiBase::_failureReason(uint16_t reason) const {
    return _aborted.load() && _abortReason.load() != 0 ? _abortReason.load() : reason;
}

void ZyrOperationSpiBase::_handleException(const _zyr::node::ZyrnException& failure) {
    if (_reason.load() == 0) _setResult(_failureReason(U::toReason(failure)), false);
    _afterFailure(failure);
}

void ZyrOperationSpiBase::_handleException(const SefoException& failure, uint16_t fallback) {
    if (_reason.load() == 0) _setResult(_failureReason(U::toReason(_point.load(), fallback)), true);
    _afterFailure(failure);
}

// An operation that never got an endpoint still leaves its application
// statistics; a session that can take no further operation ends the
// terminal with the reason, thrown.
void ZyrOperationSpiBase::_afterFailure(const SefoException& failure) {
    if (_point.load() == nullptr)
        _zyr::node::ZyrnEndPointUtility::recordApplicationStatistics(_nodeProperties(), _reason);
    if (_terminal == nullptr || _terminal->canAcceptFurtherOperation()) return;
    _onFinished();
    _terminal->_setAbortReason(_reason);
    if (U::isIOErrorReason(_reason)) {
        throw terminal::ZyrTerminalIOException(_clazz, __LINE__, &failure, _exitCode, _reason);
    }
    throw terminal::ZyrTerminalException(_clazz, __LINE__, &failure, _exitCode, _reason);
}

void ZyrOperationSpiBase::_onFinished() {
    if (_finished.exchange(true)) return;
    ZyrRecordContextImpl::recordOnFinished(_output.get(), _reason, _exitCode);
}

bool ZyrOperationSpiBase::isWorking() {
    _zyr::node::ZyrnPoint* point = _point.load();
    return point != nullptr && point->isWorking();
}

void ZyrOperationSpiBase::_abortPoint(_zyr::node::ZyrnPoint& point, uint16_t reason, const ZyrAbortOptionsSpi& options,
                                      bool on) const {
    _zyr::node::ZyrnAbortOptions framework;
    framework.setImmediately(options.isImmediately());
    if (on) {
        point.onAbort(reason, framework);
    } else {
        point.abort(reason, framework);
    }
}

// The first abort is kept before the endpoint is looked at, so that one the
// endpoint is not yet there for is found by _forwardEarlyAbort once it is.
void ZyrOperationSpiBase::onAbort(uint16_t reason, const ZyrAbortOptionsSpi& options) {
    _keepAbort(reason, options, true);
    if (_zyr::node::ZyrnPoint* point = _point.load()) _abortPoint(*point, reason, options, true);
}

void ZyrOperationSpiBase::abort(uint16_t reason, const ZyrAbortOptionsSpi& options) {
    _keepAbort(reason, options, false);
    if (_zyr::node::ZyrnPoint* point = _point.load()) _abortPoint(*point, reason, options, false);
}

void ZyrOperationSpiBase::_keepAbort(uint16_t reason, const ZyrAbortOptionsSpi& options, bool on) {
    uint16_t none = 0;
    if (_abortReason.compare_exchange_strong(none, reason)) {
        _abortImmediately.store(options.isImmediately());
        _abortIsOn.store(on);
    }
    _aborted.store(true);
}

void ZyrOperationSpiBase::_forwardEarlyAbort() {
    if (!_aborted.load()) return;
    ZyrAbortOptionsSpi options;
    options.setImmediately(_abortImmediately.load());
    _abortPoint(*_endpoint, _abortReason.load(), options, _abortIsOn.load());
}

void ZyrOperationSpiBase::setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) {
    _whilePreparable("security handler", [&] { _adapters.setSecurityInteractionHandler(handler); });
}
void ZyrOperationSpiBase::setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) {
    _whilePreparable("authentication event listener", [&] { _adapters.setAuthenticationEventListener(listener); });
}
void ZyrOperationSpiBase::setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) {
    _whilePreparable("connection event listener", [&] { _adapters.setConnectionEventListener(listener); });
}
void ZyrOperationSpiBase::setSessionEventListener(evt::session::ZyrSessionEventListener* listener) {
    _whilePreparable("session event listener", [&] { _adapters.setSessionEventListener(listener); });
}
void ZyrOperationSpiBase::setOperationEventListener(evt::session::ZyrOperationEventListener* listener) {
    _whilePreparable("operation event listener", [&] { _adapters.setOperationEventListener(listener); });
}
void ZyrOperationSpiBase::setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) {
    _whilePreparable("TCP statistics listener", [&] { _adapters.setTcpStatisticsListener(listener); });
}
void ZyrOperationSpiBase::setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) {
    _whilePreparable("Kelv statistics listener", [&] { _adapters.setKelvStatisticsListener(listener); });
}
void ZyrOperationSpiBase::setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) {
    _whilePreparable("WS statistics listener", [&] { _adapters.setWsStatisticsListener(listener); });
}
void ZyrOperationSpiBase::setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) {
    _whilePreparable("application statistics listener", [&] { _adapters.setApplicationStatisticsListener(listener); });
}

}  // namespace zyr::_spi
