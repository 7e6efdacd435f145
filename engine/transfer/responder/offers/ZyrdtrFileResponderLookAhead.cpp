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
    // Taken before the looking-ahead thread starts, which takes it over.
    _zyr::util::ZyruFileSystemIdentity::Scope asUser;
    _actAsUser(asUser);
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
            // A run of the offers waiting is looked at together and handed
            // on with one wake-up: the looks' directories' watches are read
            // once for the run.
            std::lock_guard<std::mutex> taking(_takingUnlooked);
            _aheadRun.clear();
            _aheadLooked.clear();
            _unlooked.pollUpTo(LOOK_AHEAD_RUN_, _aheadRun);
            for (const ZyrdtFileRef& file : _aheadRun)
                if (file->getAbortReason() == 0) _aheadLooked.push_back(file);
            if (!_aheadLooked.empty() && !_hasAbort()) {
                try {
                    _fileRecords().lookAhead(_aheadLooked);
                } catch (const std::exception& e) {
                    // The judgements then take their own looks.
                    _SEFOLogDebug(LOOK_AHEAD_TAG, 0, __LINE__, "look_ahead failed (%s).", e.what());
                }
            }
            _passLooked(_aheadRun);
            passed = !_aheadRun.empty();
            _aheadLooked.clear();
            _aheadRun.clear();
        }
        if (passed) {
            _wake();
            continue;
        }
        // Said before the queue and the end are looked at again: an offer
        // that came before this is found in the queue, one after it finds
        // the thread idle and wakes it; the end, said before its wake-up,
        // is found here or ends the wait.
        _lookerIdle = true;
        if (_unlooked.size() == 0 && !_lookAheadEnds) _lookerWake.waitAfter(seen);
        _lookerIdle = false;
    }
}

void ZyrdtrFileResponder::_passLooked(const std::vector<ZyrdtFileRef>& files) {
    _appendWaiting(_preConfirm, files, __LINE__);
    // Counted off once in the worker's queue, so that the worker's end
    // check finds each offer in the one or the other.
    _unlookedCount -= files.size();
}

void ZyrdtrFileResponder::_takeUnlooked() {
    if (!_lookingAhead) {
        bool passed = false;
        _taken.clear();
        while (_unlooked.pollUpTo(STEP_RUN_, _taken) != 0) {
            _passLooked(_taken);
            _taken.clear();
            passed = true;
        }
        if (passed) _wake();
        return;
    }
    if (_unlookedCount.load() == 0 || _preConfirm.size() != 0) return;
    std::unique_lock<std::mutex> taking(_takingUnlooked, std::try_to_lock);
    if (!taking.owns_lock()) return;
    _taken.clear();
    if (_unlooked.pollUpTo(1, _taken) != 0) {
        _passLooked(_taken);
        _taken.clear();
        _wake();
    }
}

}  // namespace _zyr::driver::transfer::responder
