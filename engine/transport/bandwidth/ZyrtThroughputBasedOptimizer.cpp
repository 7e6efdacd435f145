/*
 * Searches for transmit unit sizes by comparing measured throughput. An evaluation opens once
 * notifyTxUnitSizeUsing has a size for each counted kind; notifyThroughput only stores the latest
 * rate, and perform judges the sizes against the best result so far. It then either moves on
 * toward the maximums or falls back to the best sizes. The caller must report the sizes it takes
 * from getTxUnitSize, because the next evaluation opens only through such reports. One mutex
 * guards the state shared by these four calls.
 */
#include "engine/transport/bandwidth/ZyrtThroughputBasedOptimizer.h"

#include "engine/transport/ZyrtClock.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtThroughputBasedOptimizer";

// A step that would end closer than this to the maximum goes to the maximum.
constexpr uint32_t LAST_STEP_ = 1024;

// Halfway between two sizes, rounded down; summed in 64 bits so that sizes
// near the top of the range do not wrap to a small value.
uint32_t midpoint(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>((static_cast<uint64_t>(a) + b) / 2);
}

// The next size to try after size, halfway toward the maximum.
uint32_t nextSize(uint32_t size, uint32_t minimum, uint32_t maximum) {
    // With bounds 1000 and 9000, size 4000 gives 6500, then 7750; the next midpoint, 8375, is only
    // 625 short of the maximum, so 9000 is returned. A size above the maximum also comes back as
    // the maximum.
    if (size == 0) return midpoint(minimum, maximum);
    const uint32_t mid = midpoint(size, maximum);
    if (maximum < mid || maximum - mid < LAST_STEP_) return maximum;
    return mid;
}

}  // namespace

void ZyrtThroughputBasedOptimizer::setupForTxUnitSize(unsigned int minimum, unsigned int maximum, uint8_t kind) {
    const auto enable = [&](uint32_t& current, bool& enabled, uint32_t& lowest, uint32_t& highest) {
        current = minimum;
        enabled = true;
        lowest = minimum;
        highest = maximum;
    };
    switch (kind) {
        case TX_US_T_HEADER_:
            enable(_current.header, _conf.headerEnabled, _conf.headerMinimum, _conf.headerMaximum);
            return;
        case TX_US_T_CONTENT_:
            enable(_current.content, _conf.contentEnabled, _conf.contentMinimum, _conf.contentMaximum);
            return;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
}

ZyrtThroughputBasedOptimizer::Counted ZyrtThroughputBasedOptimizer::_countedKinds() const {
    const Counted counted{_conf.headerMinimum != 0, _conf.contentMaximum != 0};
    // With neither kind counted, the checks built on this result would hold without any size
    // having been given, so that state is refused.
    if (!counted.header && !counted.content) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return counted;
}

void ZyrtThroughputBasedOptimizer::notifyTxUnitSizeUsing(unsigned int size, uint8_t kind) {
    std::lock_guard<std::mutex> held(_mutex);
    if (!_conf.headerEnabled && !_conf.contentEnabled) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The sizes and start time stay fixed until perform closes the evaluation, so the throughput
    // is judged against the sizes it was opened with.
    if (_eval.evaluating) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "The given size was ignored since now optimization is on performing for unit size to transfer.");
        return;
    }
    // Each accepted report restamps the start, so the waiting time runs from the report that
    // completes the set. If the clock fails, the size is not stored and must be reported again.
    if (ZyrtClock::now(&_eval.startTime) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Querying a current timestamp by gettimeofday was failed in setting up for performing "
                     "optimization of unit size to transfer.");
        return;
    }
    uint32_t* evaluated = nullptr;
    uint32_t current = 0;
    switch (kind) {
        case TX_US_T_HEADER_:
            evaluated = &_eval.header;
            current = _current.header;
            break;
        case TX_US_T_CONTENT_:
            evaluated = &_eval.content;
            current = _current.content;
            break;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    *evaluated = size;
    // A mismatch is only logged; the evaluation goes on with the size the session says it uses,
    // not the one suggested here.
    if (size != current) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A different size with providing a current size was notified as using one (cur=%u, "
                     "notified=%u, type=%u).",
                     current, size, static_cast<unsigned int>(kind));
    }
    const Counted counted = _countedKinds();
    // Zero means not reported yet. With both kinds counted, the first report leaves this false and
    // the second makes it true.
    _eval.evaluating = (!counted.header || _eval.header != 0) && (!counted.content || _eval.content != 0);
}

void ZyrtThroughputBasedOptimizer::notifyThroughput(double throughput, bool valid) {
    std::lock_guard<std::mutex> held(_mutex);
    _throughput = throughput;
    _throughputValid = valid;
}

// The mutex is not recursive, so the private helpers called from here rely on this lock and must
// not take it themselves.
bool ZyrtThroughputBasedOptimizer::perform() {
    std::lock_guard<std::mutex> held(_mutex);
    return _performOnTxUnitSize();
}

unsigned int ZyrtThroughputBasedOptimizer::getTxUnitSize(uint8_t kind) {
    std::lock_guard<std::mutex> held(_mutex);
    switch (kind) {
        case TX_US_T_HEADER_:
            return _current.header;
        case TX_US_T_CONTENT_:
            return _current.content;
        default:
            return 0;
    }
}

bool ZyrtThroughputBasedOptimizer::_isTimeToEvalOnTxUnitSize(const struct timeval& now) const {
    // Two spans of 3000000 microseconds make 6 seconds: at 5.9 seconds the answer is still no.
    const long long elapsed = ZyrtClock::elapsedMicros(_eval.startTime, now);
    // A clock that went back counts as due.
    if (elapsed >= 0 && elapsed < 2LL * MI_) return false;
    // An incomplete measurement only postpones the decision, since the evaluation stays open and a
    // later perform can judge it.
    return _throughputValid;
}

// True while no counted kind has a best size, which marks the first result of the search.
bool ZyrtThroughputBasedOptimizer::_isNotDecidedTxUnitSizePI() const {
    const Counted counted = _countedKinds();
    return (!counted.header || _pi.header == 0) && (!counted.content || _pi.content == 0);
}

// Best sizes are recorded together, so with both kinds counted, one present without the other is
// an inconsistent state. Ask this only after _isNotDecidedTxUnitSizePI has returned false, as both
// being zero would match here too.
bool ZyrtThroughputBasedOptimizer::_isUnexpectedStateTxUnitSizePI() const {
    const Counted counted = _countedKinds();
    return counted.header && counted.content && (_pi.header == 0 || _pi.content == 0);
}

void ZyrtThroughputBasedOptimizer::_stepTxUnitSize(uint32_t header, uint32_t content, bool fromMidpoint) {
    // The sizes just judged become the reference that the next evaluation has to reach.
    _pi = {_throughput, header, content};
    if (fromMidpoint) {
        // The first result jumps to the middle of the bounds whatever sizes were measured: bounds
        // 1000 and 9000 give 5000.
        _current = {midpoint(_conf.headerMinimum, _conf.headerMaximum),
                    midpoint(_conf.contentMinimum, _conf.contentMaximum)};
    } else {
        _current = {nextSize(header, _conf.headerMinimum, _conf.headerMaximum),
                    nextSize(content, _conf.contentMinimum, _conf.contentMaximum)};
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  fromMidpoint ? "perform_usize_evt intial_perf_indicator determined (PI[h=%u, c=%u, %f], NEXT[h=%u, "
                                 "c=%u])."
                               : "perform_usize_evt perf_indicator updated (PI[h=%u, c=%u, %f], NEXT[h=%u, c=%u]).",
                  header, content, static_cast<double>(static_cast<float>(_throughput)), _current.header,
                  _current.content);
}

bool ZyrtThroughputBasedOptimizer::_performOnTxUnitSize() {
    // Both kinds must have been set up, even if only one of them is counted.
    if (!_conf.headerEnabled || !_conf.contentEnabled || !_eval.evaluating) return false;
    struct timeval now {};
    if (ZyrtClock::now(&now) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Querying a current timestamp by gettimeofday was failed for performing optimization of unit "
                     "size to transfer.");
        return false;
    }
    if (!_isTimeToEvalOnTxUnitSize(now)) return false;

    // The sizes are copied out before the evaluation is cleared. Clearing comes ahead of every
    // outcome below, so that the session's next reports are accepted and can open a new
    // evaluation.
    const uint32_t header = _eval.header;
    const uint32_t content = _eval.content;
    _eval.header = 0;
    _eval.content = 0;
    _eval.evaluating = false;

    // These sizes were judged already.
    if (header == _pi.header && content == _pi.content) return false;
    if (_isNotDecidedTxUnitSizePI()) {
        _stepTxUnitSize(header, content, true);
        return true;
    }
    if (_isUnexpectedStateTxUnitSizePI()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The best result stays as it is and its sizes become current again. If 5000 gave 8 Mbit/s and
    // 7000 gives 6, the session returns to 5000; when it reports 5000 again, the sizes equal the
    // best ones and the search rests.
    if (_throughput < _pi.performanceIndicator) {
        _current = {_pi.header, _pi.content};
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Stop optimization since the performance became worse (%f <= %f).",
                     static_cast<double>(static_cast<float>(_throughput)),
                     static_cast<double>(static_cast<float>(_pi.performanceIndicator)));
        return true;
    }
    // Equal throughput counts as an improvement.
    _stepTxUnitSize(header, content, false);
    return true;
}

}  // namespace _zyr::transport
