/*
 * Runs a loop on its own thread that serves the session's event queue and tunes the transmit unit
 * sizes. Each step takes one event from the session handler, performs it, hands it back as
 * completed, then feeds the measured throughput to the optimizer, which also learns sizes and
 * limits from the events. When the optimizer asks for it, the header and content sizes go back
 * through the session handler as events. The idle counter and the last announced sizes are used by
 * the loop without a lock; the stop flag is shared with stop() and guarded by _paceLock.
 */
#include "engine/session/handler/ZyrpSessionEventHandler.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/session/events/ZyrpEvent.h"
#include "engine/session/events/ZyrpPauseEvent.h"
#include "engine/session/ZyrpSessionExceptionLog.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/session/events/ZyrpTxUnitSizeSetupEvent.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

using _zyr::transport::ZyrtThroughputBasedOptimizer;
using evt::ZyrpEvent;
using evt::ZyrpPauseEvent;
using evt::ZyrpTxUnitSizeEvent;
using evt::ZyrpTxUnitSizeSetupEvent;

namespace {

constexpr const char* CLAZZ = ZyrpSessionEventHandler::CLASS_NAME_;

}  // namespace

// A null session handler is accepted here: run() then leaves at once, while the steps that need
// the handler throw an illegal-state exception.
ZyrpSessionEventHandler* ZyrpSessionEventHandler::createInstance(ZyrpSessionHandler* sessionHandler) {
    try {
        return new ZyrpSessionEventHandler(sessionHandler);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionEventHandler::ZyrpSessionEventHandler(ZyrpSessionHandler* sessionHandler) : _sessionHandler(sessionHandler) {
    try {
        // Both events are made once and reused for each announcement; size and type stay 0 until
        // _notifyTxUnitSize fills them in. One event per kind keeps a content announcement from
        // overwriting the header's values.
        _headerEvent = std::make_unique<ZyrpTxUnitSizeEvent>(ZyrpEvent::FROM_SESS_, 0, 0);
        _contentEvent = std::make_unique<ZyrpTxUnitSizeEvent>(ZyrpEvent::FROM_SESS_, 0, 0);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionEventHandler::~ZyrpSessionEventHandler() {
    // The stop comes before the teardown so that a pause in progress ends at once instead of
    // lasting up to 250 ms.
    stop();
    _threadManager.teardown();
}

void ZyrpSessionEventHandler::start() {
    try {
        _threadManager.start(this, THREAD_NAME_);
    } catch (const sefo::_rt::SefoException& e) {
        logFoundationException(CLAZZ, __LINE__, "Starting a thread for handling events in a session was failed. %s", e);
        throw;
    }
}

void ZyrpSessionEventHandler::stop() {
    _threadManager.stop();
    {
        // The flag changes under the lock that _pace waits with; otherwise the notification could
        // fall between its test of the flag and its sleep, and be lost. Nothing clears the flag,
        // so a handler serves for one run.
        std::lock_guard<std::mutex> guard(_paceLock);
        _stopAsked = true;
    }
    _paceCondition.notify_all();
}

void ZyrpSessionEventHandler::join() {
    _threadManager.join();
}

bool ZyrpSessionEventHandler::_pace() {
    // The first fifteen idle steps in a row are each followed by 64 ms, 960 ms together; from the
    // sixteenth on the counter holds 16 and the pause is 250 ms. One busy step resets it to 0.
    const uint32_t pause = _idleSteps >= IDLE_STEPS_ ? IDLE_PACE_MICROSECONDS_ : PACE_MICROSECONDS_;
    std::unique_lock<std::mutex> lock(_paceLock);
    return _paceCondition.wait_for(lock, std::chrono::microseconds(pause), [this] { return _stopAsked; });
}

void ZyrpSessionEventHandler::run() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run...");
    try {
        // isFinished(false) can stay false after an abort, while a NOP is pending or requests
        // remain, so events are still served as the session winds down.
        while (!_threadManager.isStop() && _sessionHandler != nullptr && !_sessionHandler->isFinished(false)) {
            // An idle session's steps come further apart.
            _idleSteps = _step() ? 0 : std::min(_idleSteps + 1, IDLE_STEPS_);
            if (_pace()) break;
        }
    } catch (const sefo::_rt::SefoException& e) {
        // The loop is not resumed: an exception from one step ends event handling for the session.
        logFoundationException(CLAZZ, __LINE__, "An exception occurred in performing an event. %s", e);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run done.");
}

ZyrpSessionHandler& ZyrpSessionEventHandler::_checkSessionHandler() const {
    if (_sessionHandler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_sessionHandler;
}

bool ZyrpSessionEventHandler::_step() {
    ZyrpSessionHandler& handler = _checkSessionHandler();
    ZyrpEvent* event = nullptr;
    handler.nextEvent(&event);
    const bool performed = event != nullptr;
    _perform(event);
    // Ignored and unknown events are handed back too, since _perform returns normally for them; a
    // null event passes through without effect.
    handler.completeEvent(event);
    bool valid = false;
    const double throughput = _queryTransportThroughput(&valid);
    _optimizer.notifyThroughput(throughput, valid);
    if (_optimizer.perform()) _notifyTxUnitSize();
    // Throughput counts as activity even when it is not valid, so loopback traffic also keeps the
    // 64 ms pace.
    return performed || throughput > 0;
}

double ZyrpSessionEventHandler::_queryTransportThroughput(bool* valid) {
    if (valid == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const ZyrpSessionPrimaryChannel* channel = _checkSessionHandler().getPrimaryChannel();
    // Without a primary channel the rate is 0 and the caller's flag keeps the value it came with,
    // false in _step.
    if (channel == nullptr) return 0;
    if (transport::ZyrtTxCtrlEndPoint* endpoint = channel->getTxcTep())
        return endpoint->realt_tx(static_cast<int>(ZyrtThroughputBasedOptimizer::MI_), valid);
    if (transport::ZyrtLocalLoopback* loopback = channel->getLocalLoopback()) {
        // The loopback's own verdict is dropped: _step sees the traffic, but the optimizer is told
        // that the rate is not valid.
        bool ignored = false;
        return loopback->realt_tx(static_cast<int>(ZyrtThroughputBasedOptimizer::MI_), &ignored);
    }
    return 0;
}

// --- Events

void ZyrpSessionEventHandler::_perform(ZyrpEvent* event) {
    if (event == nullptr) return;
    // The session's own announcements carry FROM_SESS_, so this test keeps one of them from being
    // performed as a request.
    if (event->getDirection() != ZyrpEvent::TO_SESS_) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected direction of the given event being performed (id=%u, dir=%u).",
                     event->getId(), event->getDirection());
        return;
    }
    // The static casts rely on the id naming the concrete class; a new kind of event needs its own
    // id and case here.
    switch (event->getId()) {
        case ZyrpTxUnitSizeEvent::ID_:
            _perform(static_cast<ZyrpTxUnitSizeEvent*>(event));
            return;
        case ZyrpTxUnitSizeSetupEvent::ID_:
            _perform(static_cast<ZyrpTxUnitSizeSetupEvent*>(event));
            return;
        case ZyrpPauseEvent::ID_:
            _perform(static_cast<ZyrpPauseEvent*>(event));
            return;
        default:
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unknown event was received (id=%u, dir=%u).", event->getId(),
                         event->getDirection());
    }
}

void ZyrpSessionEventHandler::_perform(ZyrpTxUnitSizeEvent* event) {
    if (event == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _optimizer.notifyTxUnitSizeUsing(event->getSize(), event->getType());
    // The bonding filter follows the content size; a header size goes to the optimizer alone.
    if (event->getType() == ZyrpTxUnitSizeEvent::TYPE_CONTENT_ && _channelBondingFilter != nullptr)
        _channelBondingFilter->updateBlockSize(event->getSize());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_usize_evt done (size=%u, type=%u, notified_to_optimizer).",
                  event->getSize(), event->getType());
}

void ZyrpSessionEventHandler::_perform(ZyrpTxUnitSizeSetupEvent* event) {
    if (event == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _optimizer.setupForTxUnitSize(event->getMinimum(), event->getMaximum(), event->getType());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_usize_setup_evt done (min=%u, max=%u, type=%u, notified_to_optimizer).",
                  event->getMinimum(), event->getMaximum(), event->getType());
}

void ZyrpSessionEventHandler::_perform(ZyrpPauseEvent* event) {
    if (event == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (event->isPause()) {
        _checkSessionHandler().pause();
    } else {
        _checkSessionHandler().unpause();
    }
}

// --- Announcements

void ZyrpSessionEventHandler::_notifyTxUnitSize() {
    _notifyTxUnitSizeHeader();
    _notifyTxUnitSizeContent();
}

void ZyrpSessionEventHandler::_notifyTxUnitSizeHeader() {
    _notifyTxUnitSize(ZyrtThroughputBasedOptimizer::TX_US_T_HEADER_, ZyrpTxUnitSizeEvent::TYPE_HEADER_,
                      _headerEvent.get(), _lastHeaderSize, "notify_usize_header_evt done (size=%u).");
}

void ZyrpSessionEventHandler::_notifyTxUnitSizeContent() {
    _notifyTxUnitSize(ZyrtThroughputBasedOptimizer::TX_US_T_CONTENT_, ZyrpTxUnitSizeEvent::TYPE_CONTENT_,
                      _contentEvent.get(), _lastContentSize, "notify_usize_content_evt done (size=%u).");
}

void ZyrpSessionEventHandler::_notifyTxUnitSize(uint8_t optimizerKind, uint8_t eventType, ZyrpTxUnitSizeEvent* event,
                                                uint32_t& lastSize, const char* logLine) {
    ZyrpSessionHandler& handler = _checkSessionHandler();
    if (event == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint32_t size = _optimizer.getTxUnitSize(optimizerKind);
    // With lastSize at 0, a first size of 8192 is announced, a second 8192 is skipped and a later
    // 16384 is announced again. A size of 0 means there is nothing to announce.
    if (size == 0 || size == lastSize) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, logLine, size);
    event->setValues(size, eventType);
    handler.notifyEvent(event);
    // Recorded after notifyEvent returns, so a size whose announcement throws does not count as
    // announced.
    lastSize = size;
}

}  // namespace _zyr::proto
