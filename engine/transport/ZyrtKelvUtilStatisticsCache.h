#pragma once

#include "engine/transport/ZyrtKelvUtilStatistics.h"
#include "engine/transport/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a Kelv connection's statistics held until it is written.
using ZyrtKelvUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtKelvUtilStatistics>;

}  // namespace _zyr::transport
