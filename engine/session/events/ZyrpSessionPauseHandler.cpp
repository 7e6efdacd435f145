#include "engine/session/events/ZyrpSessionPauseHandler.h"

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/session/threads/ZyrpKeepAliveSender.h"
#include "engine/transport/ZyrtEndPoint.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto {

using msg::ZyrpNopMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionPauseHandler";

std::unique_ptr<ZyrpNopMessage> pauseNop(uint8_t flags) {
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    nop->setFlags(flags);
    return nop;
}
}  // namespace

ZyrpSessionPauseHandler::ZyrpSessionPauseHandler() = default;
ZyrpSessionPauseHandler::~ZyrpSessionPauseHandler() = default;

bool ZyrpSessionPauseHandler::isPausingByLocal() {
    std::lock_guard<std::mutex> guard(_lock);
    return _localPauses != 0;
}

bool ZyrpSessionPauseHandler::pause(bool local) {
    const bool passed = _pause(local);
    if (passed && _endpoint != nullptr) _endpoint->setTimeoutMonitorSending(false);
    return passed;
}

bool ZyrpSessionPauseHandler::unpause(bool local) {
    return _unpaused(_unpause(local, true));
}

bool ZyrpSessionPauseHandler::endLocalPause() {
    return _unpaused(_unpause(true, false));
}

bool ZyrpSessionPauseHandler::_unpaused(bool passed) {
    if (passed && _endpoint != nullptr) _endpoint->setTimeoutMonitorSending(true);
    return passed;
}

bool ZyrpSessionPauseHandler::_pause(bool local) {
    std::lock_guard<std::mutex> guard(_lock);
    const bool wasPaused = _isPaused();
    if (local) {
        if (_localPauses != 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _pauseNop = pauseNop(ZyrpNopMessage::FLAGS_PAUSE_);
        ++_localPauses;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pause local (%u).", _localPauses);
    } else {
        ++_remotePauses;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "pause remote (%u).", _remotePauses);
    }
    return !wasPaused;
}

bool ZyrpSessionPauseHandler::_unpause(bool local, bool required) {
    std::lock_guard<std::mutex> guard(_lock);
    const bool wasPaused = _isPaused();
    if (local && _localPauses == 0 && !required) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause local ignored (no local pause).");
        return false;
    }
    if (local) {
        if (_localPauses != 1) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _resumeNop = pauseNop(ZyrpNopMessage::FLAGS_RESUME_);
        --_localPauses;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause local (%u).", _localPauses);
    } else if (_remotePauses == 0) {
        // The peer ends a pause it never announced: the count stays at 0
        // instead of wrapping to a pause that would never end.
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause remote ignored (no remote pause).");
        return false;
    } else {
        --_remotePauses;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause remote (%u).", _remotePauses);
    }
    return wasPaused && !_isPaused();
}

ZyrpNopMessage* ZyrpSessionPauseHandler::transportIdling(uint32_t idle, ZyrpKeepAliveSender* sender) {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_isPaused()) return nullptr;
    if (sender != nullptr) return sender->transportIdling(idle);
    _transportIdling(idle);
    _lastIdleReport = _now();
    return nullptr;
}

void ZyrpSessionPauseHandler::_transportIdling(uint32_t idle) {
    const Clock::duration interval = std::chrono::seconds(idle / 16 != 0 ? idle / 16 : 3);
    const Clock::time_point now = _now();
    if (!_idleStarted) {
        _idleStart = now;
        _idleStarted = true;
        return;
    }
    // A negative difference counts as longer than any interval.
    const auto longer = [&](Clock::time_point since) { return now < since || now - since > interval; };
    if (longer(_lastIdleReport)) {
        _idleStarted = false;
        _idleStart = {};
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "transport_idling nop_for_keepalive_reset.");
    } else if (now < _idleStart || now - _idleStart >= interval) {
        _keepAliveNop.reset(ZyrpNopMessage::createInstance(true));
        _idleStarted = false;
        _idleStart = {};
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "transport_idling keepalive_set.");
    }
}

ZyrpNopMessage* ZyrpSessionPauseHandler::takeNextMessage() {
    std::lock_guard<std::mutex> guard(_lock);
    if (_pauseNop) return _pauseNop.release();
    if (_resumeNop) return _resumeNop.release();
    return _keepAliveNop.release();
}

}  // namespace _zyr::proto
