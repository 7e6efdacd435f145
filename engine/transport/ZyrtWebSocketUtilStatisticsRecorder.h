#pragma once

#include "engine/transport/ZyrtTransportStatisticsRecorder.h"
#include "engine/transport/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/ZyrtWebSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/ZyrtWebSocketUtilStatisticsFamily.h"

namespace _zyr::transport {

// Samples a WebSocket connection's live counters for its statistics listener.
class ZyrtWebSocketUtilStatisticsRecorder : public ZyrtTransportStatisticsRecorder<ZyrtWebSocketUtilStatisticsFamily> {
};

}  // namespace _zyr::transport
