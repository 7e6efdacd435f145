#pragma once

#include <cstdint>

#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsDefaultListener.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsRecorder.h"

namespace _zyr::transport {

// Samples a Kelv connection's live counters for its statistics listener and
// keeps the largest MSS seen, also while nothing is recorded: then each
// passed interval reads the master socket's record afresh.
class ZyrtKelvUtilStatisticsRecorder : public ZyrtTransportStatisticsRecorder<ZyrtKelvUtilStatisticsFamily> {
public:
    uint64_t getMaximumMSS() const noexcept { return _maximumMss; }
    // From a fresh record of the master's socket; SefoIllegalStateException
    // without a master.
    void _updateMaxMss();
    void _updateMaxMss(const ZyrtKelvUtilStatistics& sample);

protected:
    void _recorded(const ZyrtKelvUtilStatistics& sample) override { _updateMaxMss(sample); }
    void _quietInterval() override { _updateMaxMss(); }

private:
    uint64_t _maximumMss = 0;
};

}  // namespace _zyr::transport
