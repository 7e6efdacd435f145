#pragma once

#include "engine/transport/ZyrtSocketUtilStatistics.h"
#include "engine/transport/ZyrtSocketUtilStatisticsFamily.h"
#include "engine/transport/ZyrtSocketUtilStatisticsListener.h"
#include "engine/transport/ZyrtTransportStatisticsDefaultListener.h"

namespace _zyr::transport {

// Writes a TCP connection's samples to the transport statistics file
// "transport.tcp".
class ZyrtSocketUtilStatisticsDefaultListener
    : public ZyrtTransportStatisticsDefaultListener<ZyrtSocketUtilStatisticsFamily> {
public:
    static constexpr const char* const& HEADER_ = ZyrtSocketUtilStatisticsFamily::HEADER_;
    static ZyrtSocketUtilStatisticsDefaultListener* createInstance();
};

}  // namespace _zyr::transport
