#include "engine/transport/ZyrtSocketUtilStatisticsRecorder.h"

#include <cerrno>
#include <ctime>

#include "engine/runtime/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtilStatisticsRecorder";
}

ZyrtSocketUtilStatisticsRecorder::ZyrtSocketUtilStatisticsRecorder() {
    _clockError = ZyrtClock::now(&_lastRunTime);
}

ZyrtSocketUtilStatisticsRecorder::~ZyrtSocketUtilStatisticsRecorder() = default;

ZyrtSocketUtilStatisticsRecorder::Now ZyrtSocketUtilStatisticsRecorder::_now() const {
    if (_clockError != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, _clockError);
    Now now{};
    const int error = ZyrtClock::now(&now.monotonic);
    if (error != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
    if (::gettimeofday(&now.wall, nullptr) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    return now;
}

void ZyrtSocketUtilStatisticsRecorder::setupStatisticsRecording(
    uint32_t interval, const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    const Now now = _now();
    _intervalUsec = static_cast<int32_t>(interval * 1000000U);
    const std::string identifier = _masterStatistics != nullptr ? _masterStatistics->getIdentifier() : std::string();
    _listener = parameters.getSocketStatisticsListener();
    if (_listener == nullptr) {
        _ownedListener.reset(ZyrtSocketUtilStatisticsDefaultListener::createInstance());
        _listener = _ownedListener.get();
    }
    _recording = _listener->onSetup(parameters, identifier);
    _record(now.wall, 0, false);
}

uint32_t ZyrtSocketUtilStatisticsRecorder::getStatisticsRecordingInterval() {
    return static_cast<uint32_t>(_intervalUsec / 1000000);
}

bool ZyrtSocketUtilStatisticsRecorder::runStatisticsRecording(struct timeval* next, bool force) {
    const Now now = _now();
    const long long elapsed = ZyrtClock::elapsedMicros(_lastRunTime, now.monotonic);
    if (_recording && (force || elapsed >= _intervalUsec)) {
        _record(now.wall, elapsed, force);
        _lastRunTime = now.monotonic;
        _setNextInterval(_intervalUsec, next);
        return true;
    }
    if (!_recording && elapsed >= _intervalUsec) {
        _lastRunTime = now.monotonic;
        _setNextInterval(_intervalUsec, next);
        return false;
    }
    _setNextInterval(_intervalUsec - elapsed, next);
    return false;
}

void ZyrtSocketUtilStatisticsRecorder::teardownStatisticsRecording() {
    _ownedListener.reset();
    _intervalUsec = 0;
    _recording = false;
    _listener = nullptr;
}

const std::string& ZyrtSocketUtilStatisticsRecorder::getStatisticsRecordingDestination() const {
    if (_listener == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _listener->getDestination();
}

void ZyrtSocketUtilStatisticsRecorder::_record(const struct timeval& wall, long long elapsedUsec, bool isFinal) {
    if (_masterStatistics == nullptr || _listener == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    struct tm local {};
    const time_t seconds = wall.tv_sec;
    const int error = _localtime_s(&local, &seconds);
    if (error != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
    ZyrtSocketUtilStatistics sample;
    _masterStatistics->query(sample);
    sample.makeDiff(_lastStatistics);
    sample.mergeStateTcpStat(_lastStatistics);
    _listener->onUpdate(&local, static_cast<int>(wall.tv_usec), sample, _lastStatistics, elapsedUsec, isFinal);
    _lastStatistics = sample;
}

void ZyrtSocketUtilStatisticsRecorder::_setNextInterval(long long usec, struct timeval* next) noexcept {
    if (next == nullptr) return;
    next->tv_sec = static_cast<time_t>(usec / 1000000);
    next->tv_usec = static_cast<suseconds_t>(usec % 1000000);
}

void ZyrtSocketUtilStatisticsRecorder::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

void ZyrtSocketUtilStatisticsRecorder::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::transport
