#pragma once

#include "engine/transport/ZyrtSocketUtilStatistics.h"
#include "engine/transport/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "engine/transport/ZyrtSocketUtilStatisticsFamily.h"
#include "engine/transport/ZyrtTransportStatisticsRecorder.h"

namespace _zyr::transport {

// Samples a TCP connection's live counters for its statistics listener.
class ZyrtSocketUtilStatisticsRecorder : public ZyrtTransportStatisticsRecorder<ZyrtSocketUtilStatisticsFamily> {};

}  // namespace _zyr::transport
