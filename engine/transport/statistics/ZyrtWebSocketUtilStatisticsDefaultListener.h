#pragma once

#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsListener.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsDefaultListener.h"

namespace _zyr::transport {

// Writes a WebSocket connection's samples to the transport statistics file
// "transport.ws".
class ZyrtWebSocketUtilStatisticsDefaultListener
    : public ZyrtTransportStatisticsDefaultListener<ZyrtWebSocketUtilStatisticsFamily> {
public:
    static constexpr const char* const& HEADER_ = ZyrtWebSocketUtilStatisticsFamily::HEADER_;
    static ZyrtWebSocketUtilStatisticsDefaultListener* createInstance();
};

}  // namespace _zyr::transport
