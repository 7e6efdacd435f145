#pragma once

#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsRecording.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

// Samples a connection's live counters at an interval and hands each sample,
// with the one before it, to a listener: the application's, when the
// parameters carry one for this transport, else a default listener that
// writes the transport's CSV file. Family names the transport's statistics,
// listener and default listener classes, where the parameters keep its
// listener, how a sample is taken and the recorder's class text. Set-up,
// runs and teardown come from one thread at a time.
template <class Family>
class ZyrtTransportStatisticsRecorder : public ZyrtTransportStatisticsRecording {
public:
    using Statistics = typename Family::Statistics;
    using Listener = typename Family::Listener;
    using DefaultListener = typename Family::DefaultListener;

    ZyrtTransportStatisticsRecorder() { _clockError = ZyrtClock::now(&_lastRunTime); }
    ZyrtTransportStatisticsRecorder(const ZyrtTransportStatisticsRecorder&) = delete;
    ZyrtTransportStatisticsRecorder& operator=(const ZyrtTransportStatisticsRecorder&) = delete;
    ~ZyrtTransportStatisticsRecorder() override = default;

    // The live counters; not owned, they must outlive the recording.
    void setMasterStatistics(const Statistics* master) noexcept { _masterStatistics = master; }

    // Chooses the listener and delivers a first sample at once.
    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override {
        const Now now = _now();
        _intervalUsec = static_cast<int32_t>(interval * 1000000U);
        const std::string identifier =
            _masterStatistics != nullptr ? _masterStatistics->getIdentifier() : std::string();
        _listener = Family::listenerOf(parameters);
        if (_listener == nullptr) {
            _ownedListener.reset(DefaultListener::createInstance());
            _listener = _ownedListener.get();
        }
        _recording = _listener->onSetup(parameters, identifier);
        _record(now.wall, 0, false);
    }
    uint32_t getStatisticsRecordingInterval() override { return static_cast<uint32_t>(_intervalUsec / 1000000); }
    // Samples when recording and the interval has passed (or force); next
    // receives the time until the next sample is due.
    bool runStatisticsRecording(struct timeval* next, bool force) override {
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
            _quietInterval();
            _setNextInterval(_intervalUsec, next);
            return false;
        }
        _setNextInterval(_intervalUsec - elapsed, next);
        return false;
    }
    void teardownStatisticsRecording() override {
        _ownedListener.reset();
        _intervalUsec = 0;
        _recording = false;
        _listener = nullptr;
    }
    const std::string& getStatisticsRecordingDestination() const override {
        if (_listener == nullptr) throw sefo::_rt::SefoIllegalStateException(Family::RECORDER_CLAZZ_, __LINE__);
        return _listener->getDestination();
    }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) override {
        refuseHandOver(Family::RECORDER_CLAZZ_, __LINE__);
    }
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) override {
        refuseHandOver(Family::RECORDER_CLAZZ_, __LINE__);
    }

protected:
    // After each sample has gone to the listener.
    virtual void _recorded(const Statistics& /*sample*/) {}
    // When an interval passes while nothing is recorded.
    virtual void _quietInterval() {}

    const Statistics* _masterStatistics = nullptr;

private:
    // The monotonic time for intervals and the wall-clock time that is
    // printed; throws SefoStdException when either cannot be read.
    struct Now {
        struct timeval monotonic;
        struct timeval wall;
    };
    Now _now() const {
        if (_clockError != 0) throw sefo::_rt::SefoStdException(Family::RECORDER_CLAZZ_, __LINE__, _clockError);
        Now now{};
        const int error = ZyrtClock::now(&now.monotonic);
        if (error != 0) throw sefo::_rt::SefoStdException(Family::RECORDER_CLAZZ_, __LINE__, error);
        if (::gettimeofday(&now.wall, nullptr) != 0) {
            throw sefo::_rt::SefoStdException(Family::RECORDER_CLAZZ_, __LINE__, errno);
        }
        return now;
    }
    void _record(const struct timeval& wall, long long elapsedUsec, bool isFinal) {
        if (_masterStatistics == nullptr || _listener == nullptr) {
            throw sefo::_rt::SefoIllegalStateException(Family::RECORDER_CLAZZ_, __LINE__);
        }
        struct tm local {};
        const time_t seconds = wall.tv_sec;
        const int error = _localtime_s(&local, &seconds);
        if (error != 0) throw sefo::_rt::SefoStdException(Family::RECORDER_CLAZZ_, __LINE__, error);
        Statistics sample;
        _masterStatistics->query(sample);
        sample.makeDiff(_lastStatistics);
        Family::merge(sample, _lastStatistics);
        _listener->onUpdate(&local, static_cast<int>(wall.tv_usec), sample, _lastStatistics, elapsedUsec, isFinal);
        _lastStatistics = sample;
        _recorded(sample);
    }
    static void _setNextInterval(long long usec, struct timeval* next) noexcept {
        if (next == nullptr) return;
        next->tv_sec = static_cast<time_t>(usec / 1000000);
        next->tv_usec = static_cast<suseconds_t>(usec % 1000000);
    }

    struct timeval _lastRunTime {};
    int32_t _clockError = 0;
    int32_t _intervalUsec = 1000000;
    Statistics _lastStatistics;
    bool _recording = false;
    std::unique_ptr<DefaultListener> _ownedListener;
    Listener* _listener = nullptr;
};

}  // namespace _zyr::transport
