// The file responder's looking-ahead thread: the destination's look at each
// offer, made before the worker judges it.

#include <exception>
#include <mutex>
#include <system_error>

#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* LOOK_AHEAD_TAG = ZyrdtrFileResponder::TAG_;
}  // namespace

void ZyrdtrFileResponder::run() {
    _startLookingAhead();
    _runLoop(TAG_);
    _stopLookingAhead();
}

void ZyrdtrFileResponder::_startLookingAhead() {
    if (!_lookAheadWanted) return;
    _lookingAhead = true;
    try {
        _looker = std::thread([this] { _lookAhead(); });
    } catch (const std::system_error& e) {
        // The worker passes the offers on without a look, as without a
        // second thread.
        _lookingAhead = false;
        _SEFOLogDebug(LOOK_AHEAD_TAG, 0, __LINE__, "look_ahead not started (%s).", e.what());
    }
}

void ZyrdtrFileResponder::_stopLookingAhead() {
    if (!_looker.joinable()) return;
    _lookAheadEnds = true;
    _lookerWake.wake();
    _looker.join();
    _lookingAhead = false;
}

void ZyrdtrFileResponder::_lookAhead() {
    // Once the worker's loop is over nothing judges the offers left, so
    // none is looked at or passed on any more.
    while (!_lookAheadEnds) {
        const uint64_t seen = _lookerWake.soFar();
        bool passed = false;
        {
            std::lock_guard<std::mutex> taking(_takingUnlooked);
            if (ZyrdtFileRef file = _unlooked.poll()) {
                if (file->getAbortReason() == 0 && !_hasAbort()) {
                    try {
                        _fileRecords().lookAhead(*file);
                    } catch (const std::exception& e) {
                        // The judgement then takes its own look.
                        _SEFOLogDebug(LOOK_AHEAD_TAG, 0, __LINE__, "look_ahead failed (%s).", e.what());
                    }
                }
                _passLooked(*file);
                passed = true;
            }
        }
        if (passed) continue;
        _lookerIdle = true;
        _lookerWake.waitAfter(seen, IDLE_WAIT_MICROSECONDS_);
        _lookerIdle = false;
    }
}

void ZyrdtrFileResponder::_passLooked(ZyrdtFile& file) {
    // The worker's queue is unbounded: the offer is always taken.
    while (!_preConfirm.offer(&file)) _preConfirm.waitForOffer(0);
    --_unlookedCount;
    _wake();
}

void ZyrdtrFileResponder::_takeUnlooked() {
    if (!_lookingAhead) {
        while (ZyrdtFileRef file = _unlooked.poll()) _passLooked(*file);
        return;
    }
    const uint64_t behind = _unlookedCount.load();
    if (behind == 0) return;
    if (behind >= LOOK_AHEAD_BACKLOG_ && _lookerIdle) _lookerWake.wake();
    if (_preConfirm.size() != 0) return;
    std::unique_lock<std::mutex> taking(_takingUnlooked, std::try_to_lock);
    if (!taking.owns_lock()) return;
    if (ZyrdtFileRef file = _unlooked.poll()) _passLooked(*file);
}

}  // namespace _zyr::driver::transfer::responder
