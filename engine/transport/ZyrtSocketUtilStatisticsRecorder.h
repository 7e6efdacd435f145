#pragma once

#include <sys/time.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/ZyrInterProcessSharedData.h"
#include "engine/runtime/ZyruStatisticsRecorder.h"
#include "engine/transport/ZyrtSocketUtilStatistics.h"

namespace _zyr::transport {

class ZyrtSocketUtilStatisticsListener;
class ZyrtSocketUtilStatisticsDefaultListener;

// Samples a TCP connection's live counters at an interval and hands each
// sample, with the one before it, to a listener: the application's, when the
// parameters carry one, else a default listener that writes the CSV file.
// Set-up, runs and teardown come from one thread at a time.
class ZyrtSocketUtilStatisticsRecorder : public _zyr::ipc::ZyrInterProcessSharedData,
                                         public _zyr::util::ZyruStatisticsRecorder {
public:
    ZyrtSocketUtilStatisticsRecorder();
    ZyrtSocketUtilStatisticsRecorder(const ZyrtSocketUtilStatisticsRecorder&) = delete;
    ZyrtSocketUtilStatisticsRecorder& operator=(const ZyrtSocketUtilStatisticsRecorder&) = delete;
    ~ZyrtSocketUtilStatisticsRecorder() override;

    // The live counters; not owned, they must outlive the recording.
    void setMasterStatistics(const ZyrtSocketUtilStatistics* master) noexcept { _masterStatistics = master; }

    // Chooses the listener and delivers a first sample at once.
    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override;
    uint32_t getStatisticsRecordingInterval() override;
    // Samples when recording and the interval has passed (or force); next
    // receives the time until the next sample is due.
    bool runStatisticsRecording(struct timeval* next, bool force) override;
    // Drops the default listener (and the samples it still holds).
    void teardownStatisticsRecording();
    // The listener's destination; SefoIllegalStateException without one.
    const std::string& getStatisticsRecordingDestination() const;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    // The monotonic time for intervals and the wall-clock time that is
    // printed; throws SefoStdException when either cannot be read.
    struct Now {
        struct timeval monotonic;
        struct timeval wall;
    };
    Now _now() const;
    void _record(const struct timeval& wall, long long elapsedUsec, bool isFinal);
    static void _setNextInterval(long long usec, struct timeval* next) noexcept;

    struct timeval _lastRunTime {};
    int32_t _clockError = 0;
    int32_t _intervalUsec = 1000000;
    const ZyrtSocketUtilStatistics* _masterStatistics = nullptr;
    ZyrtSocketUtilStatistics _lastStatistics;
    bool _recording = false;
    std::unique_ptr<ZyrtSocketUtilStatisticsDefaultListener> _ownedListener;
    ZyrtSocketUtilStatisticsListener* _listener = nullptr;
};

}  // namespace _zyr::transport
