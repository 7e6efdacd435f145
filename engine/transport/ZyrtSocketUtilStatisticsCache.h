#pragma once

#include "engine/transport/ZyrtSocketUtilStatistics.h"
#include "engine/transport/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a TCP connection's statistics held until it is written.
using ZyrtSocketUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtSocketUtilStatistics>;

}  // namespace _zyr::transport
