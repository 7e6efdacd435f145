#pragma once

#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a WebSocket connection's statistics held until it is written.
using ZyrtWebSocketUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtWebSocketUtilStatistics>;

}  // namespace _zyr::transport
