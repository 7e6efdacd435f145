#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/time.h>

#include "engine/operations/endpoint/properties/ZyrnAbortOptions.h"

namespace _zyr::driver {
class VuriInitiator;
class VuriResponder;
}  // namespace _zyr::driver
namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}

namespace _zyr::node {

class ZyrnPointStatistics;

// The root of every operation endpoint: it owns the operation's driver
// halves and its copy of the statistics-recording parameters, keeps the
// first abort reason, delivers a signal-driven abort once, and enforces the
// run-time limits. The concrete endpoints run the operation.
class ZyrnPoint {
public:
    ZyrnPoint();
    explicit ZyrnPoint(_zyr::driver::VuriInitiator* initiator);
    explicit ZyrnPoint(_zyr::driver::VuriResponder* responder);
    ZyrnPoint(const ZyrnPoint&) = delete;
    ZyrnPoint& operator=(const ZyrnPoint&) = delete;
    virtual ~ZyrnPoint();

    virtual uint16_t getSequence() const = 0;
    virtual void execute() = 0;
    virtual void start() = 0;
    virtual void shutdown() = 0;
    virtual bool isWorking() = 0;
    virtual uint16_t getExitCode() const = 0;
    virtual void abort(uint16_t reason) { abort(reason, ZyrnAbortOptions()); }
    virtual void abort(uint16_t reason, const ZyrnAbortOptions& options) = 0;
    virtual void onAbort(uint16_t reason) { onAbort(reason, ZyrnAbortOptions()); }
    // An abort asked for by a signal or the run-time limit.
    virtual void onAbort(uint16_t reason, const ZyrnAbortOptions& options) = 0;
    // Keeps a clone of the parameters.
    virtual void setupStatisticsRecording(const _zyr::util::ZyruStatisticsRecorderParameters& parameters);
    virtual void queryStatistics(ZyrnPointStatistics&) const {}
    virtual void printStatistics() const {}
    // With verbose logging on, queries the point's statistics into
    // statistics and prints them on standard output (a failure is logged);
    // true when it did. The endpoints' printStatistics go through it.
    static bool _printStatistics(const ZyrnPoint& point, ZyrnPointStatistics& statistics);
    virtual bool _isAvailableForInteraction() { return false; }
    // The longest run in seconds; 0 or less means no limit.
    virtual void _setRuntimeLimitation(int seconds);
    // A local wall-clock deadline, copied; null removes it.
    virtual void _setRunUntil(const struct tm* deadline);
    // Aborts with 0x9FFD once the deadline or the limit has passed; the
    // deadline, while set, takes precedence.
    virtual void _performAbortByRunTimeLimitation();

    void _setInitiator(_zyr::driver::VuriInitiator* initiator) { _initiator = initiator; }
    void _setResponder(_zyr::driver::VuriResponder* responder) { _responder = responder; }
    // The first non-zero reason stays.
    void _setAbortReason(uint16_t reason);
    uint16_t _getAbortReason() const { return _abortReason.load(); }
    // Calls onAbort once per point, however often a signal is seen.
    void onAbortSignaled(uint16_t reason);
    // Claims the one signal-driven abort: true the first time.
    bool _onAbortSignaled(uint16_t reason);
    void _initDateAndTime();

    _zyr::driver::VuriInitiator* _getInitiator() const { return _initiator; }
    _zyr::driver::VuriResponder* _getResponder() const { return _responder; }
    const _zyr::util::ZyruStatisticsRecorderParameters* _getStatisticsParameters() const {
        return _statisticsParameters.get();
    }
    const timeval& _getStartTime() const { return _startTime; }
    int _getStartTimeStatus() const { return _startTimeStatus; }
    int64_t _getRuntimeLimitation() const { return _runtimeLimit; }
    bool _hasRunUntil() const { return _runUntil != nullptr; }

protected:
    // The clocks the run-time check reads; a test endpoint may move them.
    virtual std::chrono::steady_clock::time_point _monotonicNow() const { return std::chrono::steady_clock::now(); }
    virtual int _wallClockNow(timeval& now) const { return ::gettimeofday(&now, nullptr); }

private:
    void _checkRunUntil();

    _zyr::driver::VuriInitiator* _initiator = nullptr;
    _zyr::driver::VuriResponder* _responder = nullptr;
    std::atomic<uint16_t> _abortReason{0};
    timeval _startTime{};
    int _startTimeStatus = -1;
    std::chrono::steady_clock::time_point _started;
    std::unique_ptr<_zyr::util::ZyruStatisticsRecorderParameters> _statisticsParameters;
    std::mutex _lock;
    int _abortSignalCount = 0;
    int64_t _runtimeLimit = -1;
    std::unique_ptr<struct tm> _runUntil;
    int64_t _lastRunUntilCheck = 0;
};

}  // namespace _zyr::node
