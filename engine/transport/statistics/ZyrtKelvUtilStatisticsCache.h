#pragma once

#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a Kelv connection's statistics held until it is written.
using ZyrtKelvUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtKelvUtilStatistics>;

}  // namespace _zyr::transport
