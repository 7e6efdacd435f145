#include "engine/session/filter/ZyrpSessionStage.h"

#include <chrono>
#include <exception>
#include <new>
#include <thread>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/session/filter/ZyrpFilterMessageQueue.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::proto::filter {

namespace {
// A message offered wakes the wait at once; the cap bounds how often an
// idle stage looks at its other conditions.
constexpr uint32_t STAGE_MAX_WAIT_ = 250000;

uint32_t nextWait(uint32_t wait) {
    if (wait == 0) return 1000;
    return wait >= STAGE_MAX_WAIT_ / 2 ? STAGE_MAX_WAIT_ : wait * 2;
}
}  // namespace

ZyrpSessionStage::ZyrpSessionStage(const char* tag, const char* threadName, const char* startFailed, bool haltStops)
    : _tag(tag),
      _threadName(threadName),
      _startFailed(startFailed),
      _haltStops(haltStops),
      _outOfMemory(tag, __LINE__, std::bad_alloc()) {}

ZyrpSessionStage::~ZyrpSessionStage() {
    _thread.teardown();
    _slots.releaseAll();
}

void ZyrpSessionStage::start() {
    if (_inline) return;
    try {
        _thread.start(this, _threadName);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(_tag, __LINE__, _startFailed, e);
        throw;
    }
}

void ZyrpSessionStage::stop() {
    _thread.stop();
}

void ZyrpSessionStage::halt() {
    _halted.store(true, std::memory_order_release);
    if (_haltStops) _thread.stop();
}

void ZyrpSessionStage::join() {
    _thread.join();
}

void ZyrpSessionStage::run() {
    _SEFOLogDebug(_tag, 0, __LINE__, "run ...");
    try {
        _run();
    } catch (...) {
        _failed();
    }
    _runFinished();
}

void ZyrpSessionStage::_failed() {
    _slots.releaseAll();
    // Telling the failure takes memory (its class name as a string, what the
    // chain does with it), which a stage that failed for want of memory may
    // not find: that second failure escaped the stage's thread and ended the
    // whole engine ("terminate called after throwing an instance of
    // 'std::bad_alloc'"). The stage then ends on the one made with it.
    try {
        try {
            throw;
        } catch (const sefo::_rt::SefoException& e) {
            _zyr::security::logCaught(_tag, __LINE__, "%s", e);
            _abort(e);
        } catch (const std::exception& e) {
            _abort(sefo::_rt::SefoStdException(_tag, __LINE__, e));
        } catch (...) {
            _abort(sefo::_rt::SefoStdException(_tag, __LINE__,
                                               std::string("Unexpected something as exception was caught.")));
        }
    } catch (const std::bad_alloc&) {
        _abort(_outOfMemory);
    }
}

bool ZyrpSessionStage::_roundInline() {
    if (_finished.load(std::memory_order_acquire)) return false;
    try {
        _slots.clear();
        _pollNextMessage(_slots);
        if (!_slots.empty()) {
            _handle(_slots);
            _onHandled();
        }
        return true;
    } catch (...) {
        _failed();
    }
    _runFinished();
    return false;
}

void ZyrpSessionStage::_waitInline(uint32_t microseconds) {
    if (_finished.load(std::memory_order_acquire)) return;
    try {
        _waitForPollNextMessage(microseconds);
        return;
    } catch (...) {
        _failed();
    }
    _runFinished();
}

void ZyrpSessionStage::_run() {
    uint32_t wait = 0;
    while (!_isFinished()) {
        _slots.clear();
        _pollNextMessage(_slots);
        if (!_slots.empty()) {
            _handle(_slots);
            _onHandled();
            wait = 1000;
            continue;
        }
        _waitForPollNextMessage(wait);
        wait = nextWait(wait);
    }
}

bool ZyrpSessionStage::_offerMessage(ZyrpFilterMessageQueue& queue, msg::ZyrpMessage* message) {
    try {
        for (;;) {
            if (queue.offer(message, _inline)) return true;
            queue.waitForOffer(0);
            if (_thread.isStop()) break;
        }
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        // The queue was shut down: nothing takes messages any more.
    }
    releaseMessage(message);
    return false;
}

void ZyrpSessionStage::_waitForLengthBelow(ZyrpFilterMessageQueue& queue, uint64_t bound) {
    while (!queue.waitForLengthBelow(0, bound) && !_thread.isStop()) {}
}

// Nothing can wake a stage without a source (its poll has already failed):
// a plain pause.
void ZyrpSessionStage::_sleep(uint32_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void ZyrpSessionStage::_runFinished() {
    _finished.store(true, std::memory_order_release);
    _SEFOLogDebug(_tag, 0, __LINE__, "run done.");
}

}  // namespace _zyr::proto::filter
