#pragma once

#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsRecorder.h"

namespace _zyr::transport {

// Samples a TCP connection's live counters for its statistics listener.
class ZyrtSocketUtilStatisticsRecorder : public ZyrtTransportStatisticsRecorder<ZyrtSocketUtilStatisticsFamily> {};

}  // namespace _zyr::transport
