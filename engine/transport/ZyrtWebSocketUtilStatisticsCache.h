#pragma once

#include "engine/transport/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/ZyrtTransportStatisticsCache.h"

namespace _zyr::transport {

// One sample of a WebSocket connection's statistics held until it is written.
using ZyrtWebSocketUtilStatisticsCache = ZyrtTransportStatisticsCache<ZyrtWebSocketUtilStatistics>;

}  // namespace _zyr::transport
