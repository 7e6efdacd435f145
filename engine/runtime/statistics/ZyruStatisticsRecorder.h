#pragma once

#include <sys/time.h>

#include <cstdint>

namespace _zyr::util {

class ZyruStatisticsRecorderParameters;

// An object that records statistics periodically.
class ZyruStatisticsRecorder {
public:
    virtual ~ZyruStatisticsRecorder() = default;

    // Interval in seconds and the parameters of the recording.
    virtual void setupStatisticsRecording(uint32_t interval, const ZyruStatisticsRecorderParameters& parameters) = 0;
    // The interval in seconds.
    virtual uint32_t getStatisticsRecordingInterval() = 0;
    // Takes a sample when due (or when forced) and stores the time to the
    // next run; answers whether a sample was taken.
    virtual bool runStatisticsRecording(struct timeval* next, bool force) = 0;
};

}  // namespace _zyr::util
