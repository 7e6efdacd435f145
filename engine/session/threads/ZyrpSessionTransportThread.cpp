#include "engine/session/threads/ZyrpSessionTransportThread.h"

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/threads/ZyrpTransportFailure.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

ZyrpSessionTransportThread::ZyrpSessionTransportThread(const char* tag, const char* threadName, const char* startFailed,
                                                       transport::ZyrtTxCtrlEndPoint* tep,
                                                       transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler,
                                                       ZyrpSessionChannel* channel,
                                                       filter::ZyrpChannelBondingHub* bonding)
    : _tag(tag),
      _tep(tep),
      _loopback(loopback),
      _endpoint(tep != nullptr ? static_cast<transport::ZyrtEndPoint*>(tep) : loopback),
      _handler(handler),
      _channel(channel),
      _sessionBonding(bonding),
      _listener(handler != nullptr ? handler->getMessageEventListener() : nullptr),
      _threadName(threadName),
      _startFailed(startFailed) {}

ZyrpSessionTransportThread::~ZyrpSessionTransportThread() {
    _thread.teardown();
}

void ZyrpSessionTransportThread::start() {
    try {
        _thread.start(this, _threadName);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(_tag, __LINE__, _startFailed, e);
        throw;
    }
}

void ZyrpSessionTransportThread::stop() {
    _thread.stop();
}

void ZyrpSessionTransportThread::halt() {
    _halted.store(true, std::memory_order_release);
    _thread.stop();
}

void ZyrpSessionTransportThread::join() {
    _thread.join();
}

void ZyrpSessionTransportThread::abort(const sefo::_rt::SefoException& e) {
    const ZyrpTransportFailure failure = ZyrpTransportFailure::ofAborted(e);
    _endOnFailure(failure.reason, failure.transport);
    _aborted.store(true, std::memory_order_release);
}

void ZyrpSessionTransportThread::run() {
    _SEFOLogDebug(_tag, 0, __LINE__, "run ...");
    try {
        _run();
    } catch (...) {
        if (_endedInOrder()) {
            // The session's orderly end closed the transport under the loop.
            logCaughtAtDebug(_tag, __LINE__, "run ended with its session (%s).");
        } else {
            const ZyrpTransportFailure failure = ZyrpTransportFailure::ofCaught(_tag, __LINE__);
            _endOnFailure(failure.reason, failure.transport);
        }
    }
    _stateChanged([this] { _finished.store(true, std::memory_order_release); });
    _onRunFinished();
}

bool ZyrpSessionTransportThread::_endedInOrder() noexcept {
    if (_isAborted() || _isHalted()) return false;
    const bool transport = ZyrpTransportFailure::isTransportInFlight();
    try {
        if (_isFinished()) return true;
        if (!transport) return false;
        // Once the final operation's FIN responses have passed both ways the
        // peer has said all it will and heard all this side had to say, and
        // it closes its connection as soon as its own session has ended: a
        // failure from then on (a message this side still sends, or the
        // closed or reset connection under a read) loses nothing, although
        // this side's session ends only once it has said that no operation
        // follows.
        if (_handler != nullptr && _handler->isClosingExchangeOver()) return true;
        // A connection of a session with several channels that fails while
        // the session is about to end was closed by a peer whose session
        // ended first.
        return _sessionBonding != nullptr && _sessionEndsInGrace();
    } catch (...) {
        return false;
    }
}

bool ZyrpSessionTransportThread::_sessionEndsInGrace() {
    _checkHandler();
    const auto deadline = std::chrono::steady_clock::now() + ORDERLY_END_GRACE_;
    // Each wait ends at the session's next change; its bound lets a halt,
    // which the session does not ring for, end the grace soon.
    while (!_handler->waitForFinished(GRACE_WAIT_USEC_)) {
        if (_isHalted() || std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

void ZyrpSessionTransportThread::_endOnFailure(uint16_t reason, bool transport) {
    if (transport) _beforeTransportFailure();
    _noTransportWorkAnyMore(reason);
    if (transport) {
        transportUnavailable(_tag, _tep, _loopback);
    } else {
        abortEndPoints(_tag, _tep, _loopback, _handler, reason);
    }
}

void ZyrpSessionTransportThread::_checkHandler() const {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
}

void ZyrpSessionTransportThread::_attachBonding(filter::ZyrpChannelBondingHub*& slot, ZyrpSessionHub*& plainEnd,
                                                filter::ZyrpChannelBondingHub* filter, const char* role) {
    if (filter == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    if (slot != nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    slot = filter;
    plainEnd = nullptr;
    _SEFOLogDebug(_tag, 0, __LINE__, "set_chbond_filter done (%p, %s=%p).", static_cast<void*>(filter), role,
                  static_cast<void*>(this));
}

}  // namespace _zyr::proto
