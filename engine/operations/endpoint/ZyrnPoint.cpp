#include "engine/operations/endpoint/ZyrnPoint.h"

#include <new>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/driver/VuriResponder.h"
#include "engine/operations/endpoint/ZyrnCaughtExceptions.h"
#include "engine/operations/statistics/ZyrnPointStatistics.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnPoint";
constexpr int64_t MICROS_PER_SECOND = 1000000;
}  // namespace

ZyrnPoint::ZyrnPoint() {
    _initDateAndTime();
}

ZyrnPoint::ZyrnPoint(_zyr::driver::VuriInitiator* initiator) : ZyrnPoint() {
    _initiator = initiator;
}

ZyrnPoint::ZyrnPoint(_zyr::driver::VuriResponder* responder) : ZyrnPoint() {
    _responder = responder;
}

bool ZyrnPoint::_printStatistics(const ZyrnPoint& point, ZyrnPointStatistics& statistics) {
    if (!ZYRLogVerboseEnabled()) return false;
    runLoggingExceptions(CLAZZ, __LINE__, [&] {
        point.queryStatistics(statistics);
        statistics.printToStd();
    });
    return true;
}

ZyrnPoint::~ZyrnPoint() {
    delete _initiator;
    delete _responder;
    _initiator = nullptr;
    _responder = nullptr;
}

void ZyrnPoint::_initDateAndTime() {
    _startTimeStatus = ::gettimeofday(&_startTime, nullptr);
    _started = std::chrono::steady_clock::now();
}

void ZyrnPoint::setupStatisticsRecording(const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    _statisticsParameters.reset(parameters.createClone());
}

// Aborts.

void ZyrnPoint::_setAbortReason(uint16_t reason) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_abortReason.load() == 0) _abortReason.store(reason);
}

void ZyrnPoint::onAbortSignaled(uint16_t reason) {
    if (!_onAbortSignaled(reason)) return;
    onAbort(reason);
}

bool ZyrnPoint::_onAbortSignaled(uint16_t) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_abortSignalCount > 0) return false;
    ++_abortSignalCount;
    return true;
}

// Run-time limits.

void ZyrnPoint::_setRuntimeLimitation(int seconds) {
    _runtimeLimit = seconds > 0 ? static_cast<int64_t>(seconds) * MICROS_PER_SECOND : -1;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_runtime_limit done %lld (%d secs)", static_cast<long long>(_runtimeLimit),
                  seconds);
}

void ZyrnPoint::_setRunUntil(const struct tm* deadline) {
    if (deadline == nullptr) {
        _runUntil.reset();
        return;
    }
    if (_runUntil == nullptr) {
        try {
            _runUntil = std::make_unique<struct tm>();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
    }
    *_runUntil = *deadline;
    _runUntil->tm_zone = nullptr;
}

void ZyrnPoint::_performAbortByRunTimeLimitation() {
    if (_runUntil != nullptr) {
        _checkRunUntil();
        return;
    }
    if (_runtimeLimit < 0 || _startTimeStatus != 0) return;
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(_monotonicNow() - _started).count();
    if (elapsed < _runtimeLimit) return;
    _runtimeLimit = -1;
    abort(ZyrpReasonCodes::REASON_ABORT_BY_APP);
}

void ZyrnPoint::_checkRunUntil() {
    timeval now{};
    if (_startTimeStatus != 0 || _wallClockNow(now) != 0) return;
    struct tm local = *_runUntil;
    const time_t deadline = ::mktime(&local);
    if (deadline == static_cast<time_t>(-1)) return;
    if (now.tv_sec < deadline) {
        if (now.tv_sec == _lastRunUntilCheck) return;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "check_run_until update_last_checked (%d < %d (%d/%d/%d %d:%d:%d)).",
                      static_cast<int>(now.tv_sec), static_cast<int>(deadline), _runUntil->tm_year + 1900,
                      _runUntil->tm_mon + 1, _runUntil->tm_mday, _runUntil->tm_hour, _runUntil->tm_min,
                      _runUntil->tm_sec);
        _lastRunUntilCheck = now.tv_sec;
        return;
    }
    _runUntil.reset();
    abort(ZyrpReasonCodes::REASON_ABORT_BY_APP);
}

}  // namespace _zyr::node
