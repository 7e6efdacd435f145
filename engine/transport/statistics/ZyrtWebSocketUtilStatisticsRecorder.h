#pragma once

#include "engine/transport/statistics/ZyrtTransportStatisticsRecorder.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsFamily.h"

namespace _zyr::transport {

// Samples a WebSocket connection's live counters for its statistics listener.
class ZyrtWebSocketUtilStatisticsRecorder : public ZyrtTransportStatisticsRecorder<ZyrtWebSocketUtilStatisticsFamily> {
};

}  // namespace _zyr::transport
