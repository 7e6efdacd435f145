#pragma once

#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorder.h"

namespace _zyr::transport {

// What a byte-stream utility asks of the periodic sampler of its connection's
// statistics, whichever transport's statistics family it records.
class ZyrtTransportStatisticsRecording : public _zyr::ipc::ZyrInterProcessSharedData,
                                         public _zyr::util::ZyruStatisticsRecorder {
public:
    // Drops the default listener (and the samples it still holds).
    virtual void teardownStatisticsRecording() = 0;
    // The listener's destination; SefoIllegalStateException without one.
    virtual const std::string& getStatisticsRecordingDestination() const = 0;
};

}  // namespace _zyr::transport
