#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"

#include <sys/time.h>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/driver/VuriResponder.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

namespace {
constexpr uint32_t POLL_USEC = 128000;
constexpr uint32_t ABORT_POLL_USEC = 16000;

void endExemption(_zyr::proto::ZyrpSession* session, uint16_t sequence) noexcept {
    if (session == nullptr) return;
    try {
        session->endBandwidthExemption(sequence);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug("_zyr::node::ZyrnSessionOperationEndPoint", 0, __LINE__, "%s", e.what());
    }
}

// A scope in which the messages of one operation take no bandwidth grants;
// none without a session.
class BandwidthExemption {
public:
    BandwidthExemption(_zyr::proto::ZyrpSession* session, uint16_t sequence) : _session(session), _sequence(sequence) {
        if (_session != nullptr) _session->beginBandwidthExemption(_sequence);
    }
    ~BandwidthExemption() { endExemption(_session, _sequence); }
    BandwidthExemption(const BandwidthExemption&) = delete;
    BandwidthExemption& operator=(const BandwidthExemption&) = delete;

private:
    _zyr::proto::ZyrpSession* _session;
    const uint16_t _sequence;
};
}  // namespace

ZyrnSessionOperationEndPoint::ZyrnSessionOperationEndPoint(const char* clazz, ZyrpSession* session,
                                                           Intercepter* intercepter, bool acceptingSide, bool inSession)
    : _clazz(clazz),
      _acceptingSide(acceptingSide),
      _inSession(inSession),
      _session(session),
      _intercepter(intercepter) {}

ZyrnSessionOperationEndPoint::~ZyrnSessionOperationEndPoint() {
    // A borrowed session may be gone by now; the operation's end (_finish,
    // _finishAborted) has given its exemption back.
    if (!_inSession) {
        _haltOwnedSession();
        _endAbortExemption();
        delete _session;
        delete _intercepter;
    }
    _session = nullptr;
    _intercepter = nullptr;
}

void ZyrnSessionOperationEndPoint::_checkSess() const {
    if (_session == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "No session.");
}

void ZyrnSessionOperationEndPoint::_startOwnedSession() {
    _checkSess();
    // Marked first: a start that fails half way may have threads running.
    _ownedSessionRunning = true;
    _session->start();
}

void ZyrnSessionOperationEndPoint::_joinOwnedSession() {
    _session->join();
    _ownedSessionRunning = false;
}

void ZyrnSessionOperationEndPoint::_haltOwnedSession() noexcept {
    if (_inSession || _session == nullptr || !_ownedSessionRunning) return;
    _ownedSessionRunning = false;
    try {
        _session->halt();
        _session->join();
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "The session could not be ended (%s).", e.what());
    }
}

void ZyrnSessionOperationEndPoint::_checkSessNegIntercepter() const {
    if (_intercepter == nullptr)
        throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "No negotiation intercepter.");
}

void ZyrnSessionOperationEndPoint::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void ZyrnSessionOperationEndPoint::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void ZyrnSessionOperationEndPoint::notifyKelvCongestionMode(const std::string& mode) {
    _checkSess();
    _session->notifyKelvCongestionMode(mode);
}

void ZyrnSessionOperationEndPoint::performPrivilegeSeparation() {
    _checkSess();
    _session->performPrivilegeSeparation();
    _onPostPrivilegeSeparationPerformed();
}

void ZyrnSessionOperationEndPoint::performSessionNegotiationAfterPrivilegeSeparation() {
    _checkSess();
    try {
        _session->negotiateAfterPrivilegeSeparation(_sessionOperationHandler(), false);
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrnException(_clazz, __LINE__, &e);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(_clazz, __LINE__, &e);
    }
}

void ZyrnSessionOperationEndPoint::revertPrivilegeSeparation() {
    _checkSess();
    _onPrePrivilegeSeparationReverting();
    _session->revertPrivilegeSeparation();
    _onPostPrivilegeSeparationReverted();
}

void ZyrnSessionOperationEndPoint::createPerformProcessSeparation(int& processId) {
    _checkSess();
    _session->createPerformProcessSeparation(processId);
}

void ZyrnSessionOperationEndPoint::onProcessSeparationFinished() {
    _checkSess();
    _session->onProcessSeparationFinished();
    _onPostProcessSeparationPerformed();
}

void ZyrnSessionOperationEndPoint::waitForProcessTerminated() {
    _checkSess();
    _session->waitForProcessTerminated();
}

void ZyrnSessionOperationEndPoint::unbindTransport() {
    if (_session != nullptr) _session->unbindTransport();
}

void ZyrnSessionOperationEndPoint::closeTransport() {
    if (_session != nullptr) _session->closeTransport();
}

bool ZyrnSessionOperationEndPoint::isTransportClosed() {
    return _session != nullptr && _session->isTransportClosed();
}

const _zyr::proto::ZyrpSessionIdentifier* ZyrnSessionOperationEndPoint::getSessionIdentifier() const {
    if (_inSession) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "The session is borrowed.");
    _checkSess();
    return _session->getIdentifier();
}

void ZyrnSessionOperationEndPoint::waitForTransportBoundOnSecondaryChannelCluster() {
    _checkSess();
    _session->waitForTransportBoundOnSecondaryChannelCluster();
}

void ZyrnSessionOperationEndPoint::bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint,
                                                                    uint16_t index, void* encrypted,
                                                                    size_t encryptedLength, void* mac,
                                                                    size_t macLength) {
    if (_inSession) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "The session is borrowed.");
    if (endPoint == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    _checkSess();
    _session->bindTransportOnSecondaryChannels(endPoint, index, static_cast<const uint8_t*>(encrypted), encryptedLength,
                                               static_cast<const uint8_t*>(mac), macLength);
}

void ZyrnSessionOperationEndPoint::setupBoundTransportOnSecondaryChannels(uint16_t index) {
    if (_inSession) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "The session is borrowed.");
    _checkSess();
    _session->setupBoundTransportOnSecondaryChannels(index);
}

void ZyrnSessionOperationEndPoint::_onPostOperationPerformed() {
    _checkSess();
    ZyrnEndPoint::_onPostOperationPerformed(_session->getUsername(), _session->getHomeDirectory(),
                                            _session->getWorkingDirectory());
}

void ZyrnSessionOperationEndPoint::onAbort(uint16_t reason, const ZyrnAbortOptions& options) {
    auto* initiator = _getInitiator();
    auto* responder = _getResponder();
    if (initiator == nullptr && responder == nullptr) {
        _setAbortReason(reason);
        return;
    }
    // As in _stopHalf, though nobody waits here: until the half is seen to
    // have stopped, what it left queued in the session leaves at once
    // instead of at the limited rate. The half hears of the abort first, as there: a
    // receiving half would otherwise write what the exemption lets in at
    // once before it stops, and a transfer the abort cut short could end
    // with its destination whole.
    if (initiator != nullptr) initiator->abort(reason, options.isImmediately());
    if (responder != nullptr) responder->abort(reason, options.isImmediately());
    _beginAbortExemption();
}

bool ZyrnSessionOperationEndPoint::_exemptionSequence(uint16_t& sequence) const {
    if (_session == nullptr) return false;
    sequence = 0;
    if (!_inSession) return true;
    const auto* handler = _sessionOperationHandler();
    if (handler == nullptr) return false;
    sequence = handler->getSequence();
    return true;
}

void ZyrnSessionOperationEndPoint::_beginAbortExemption() {
    uint16_t sequence = 0;
    if (!_exemptionSequence(sequence) || _abortExempt.exchange(true)) return;
    _abortExemptSequence = sequence;
    sefo::_rt::SefoScopeGuard undo([&] { _abortExempt = false; });
    _session->beginBandwidthExemption(sequence);
    undo.dismiss();
}

void ZyrnSessionOperationEndPoint::_endAbortExemption() noexcept {
    if (_abortExempt.exchange(false)) endExemption(_session, _abortExemptSequence);
}

bool ZyrnSessionOperationEndPoint::_isHalfPerforming() {
    bool performing = false;
    if (auto* half = _getInitiator()) {
        performing = half->isPerforming();
    } else if (auto* half = _getResponder()) {
        performing = half->isPerforming();
    }
    if (!performing) _endAbortExemption();
    return performing;
}

void ZyrnSessionOperationEndPoint::_waitWhileHalfPerforming(uint32_t microseconds) const {
    if (auto* half = _getInitiator()) {
        half->waitWhilePerforming(microseconds);
    } else if (auto* half = _getResponder()) {
        half->waitWhilePerforming(microseconds);
    }
}

bool ZyrnSessionOperationEndPoint::_stopHalf(uint16_t reason, bool immediately) {
    bool stopped = false;
    const auto stop = [&](auto* half) {
        if (half == nullptr) return;
        half->abort(reason, immediately);
        // What the half left queued in the session goes out ahead of its
        // reset and need not wait for the bandwidth limit: the abort ends
        // once the peer has it, not when the limited rate would have sent it.
        // The session's other operations keep the limit.
        uint16_t sequence = 0;
        const bool exempting = _exemptionSequence(sequence);
        BandwidthExemption exempt(exempting ? _session : nullptr, sequence);
        // The half's wait ends as soon as it stops performing; the bound
        // lets the signal check run meanwhile.
        while (half->isPerforming()) {
            half->waitWhilePerforming(ABORT_POLL_USEC);
            ZyrnEndPointUtility::checkSignal(this);
        }
        half->unload();
        stopped = true;
    };
    stop(_getInitiator());
    stop(_getResponder());
    if (!stopped) _setAbortReason(reason);
    return stopped;
}

bool ZyrnSessionOperationEndPoint::_runTimes(const timeval& start, struct tm& startTime, struct tm& endTime,
                                             int64_t& elapsedUsec) const {
    struct timeval end {};
    if (::gettimeofday(&end, nullptr) != 0) return false;
    const time_t startSeconds = start.tv_sec;
    const time_t endSeconds = end.tv_sec;
    if (::localtime_r(&startSeconds, &startTime) == nullptr || ::localtime_r(&endSeconds, &endTime) == nullptr)
        return false;
    elapsedUsec = (static_cast<int64_t>(end.tv_sec) - start.tv_sec) * 1000000 +
                  (static_cast<int64_t>(end.tv_usec) - start.tv_usec);
    return true;
}

uint32_t ZyrnSessionOperationEndPoint::_runStatisticsRecording(bool flush) {
    struct timeval next {};
    _session->runStatisticsRecording(&next, flush && !_inSession);
    if (next.tv_sec >= 1) return POLL_USEC;
    return static_cast<uint32_t>(next.tv_usec > 0 ? next.tv_usec : 0);
}

void ZyrnSessionOperationEndPoint::_runStatisticsRecordingWithFlush() {
    struct timeval next {};
    _session->runStatisticsRecording(&next, !_inSession);
    _onPostTransportStatisticsFlushed();
}

void ZyrnSessionOperationEndPoint::_finish() {
    _endAbortExemption();
    _session->waitForOperationTerminated(_sessionOperationHandler());
    _runStatisticsRecordingWithFlush();
    _session->joinOperation(_sessionOperationHandler());
    _onPostOperationPerformed();
    if (!_inSession) {
        _session->noFurtherOperations();
        _session->shutdown(!_acceptingSide, false, false);
        _joinOwnedSession();
    }
}

void ZyrnSessionOperationEndPoint::_finishAborted(uint16_t reason, bool stopped) {
    _finishedByAbort = true;
    _endAbortExemption();
    if (_session == nullptr) return;
    if (auto* handler = _sessionOperationHandler()) {
        _session->waitForOperationTerminated(handler);
        _session->joinOperation(handler);
    }
    _onPostOperationPerformed();
    if (!_inSession) {
        _session->noFurtherOperations();
        if (stopped) {
            _session->shutdown(!_acceptingSide, false, false);
        } else {
            _session->abort(reason);
        }
        _joinOwnedSession();
    }
    _runStatisticsRecordingWithFlush();
}

void ZyrnSessionOperationEndPoint::failStart(uint16_t reason) {
    const uint16_t r = reason != 0 ? reason : ZyrpReasonCodes::REASON_SETUP_FAILURE;
    _setAbortReason(r);
    _zyr::proto::ZyrpSessionOperationHandler* handler = _sessionOperationHandler();
    if (_inSession && handler != nullptr) handler->abort(r);
    _idleDriver = std::make_unique<_zyr::driver::_session::VuriIdleSessionDriver>();
    if (handler != nullptr) handler->loadDriver(_idleDriver->getSessionDriverHandle());
}

void ZyrnSessionOperationEndPoint::joinFailedStart() {
    _abortSessionInSetupFailure(_getAbortReason(), _inSession, _session, _sessionOperationHandler());
}

void ZyrnSessionOperationEndPoint::_failHalfSetup(uint16_t reason, const sefo::_rt::SefoException& cause) {
    failStart(reason);
    joinFailedStart();
    throw ZyrnException(_clazz, __LINE__, &cause);
}

}  // namespace _zyr::node
