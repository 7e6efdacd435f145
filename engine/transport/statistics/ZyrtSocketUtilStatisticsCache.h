#pragma once

#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a TCP connection's statistics held until it is written.
using ZyrtSocketUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtSocketUtilStatistics>;

}  // namespace _zyr::transport
