/*
 * Binds the generic file-writing listener to the Kelv family and adds a factory.
 */
#pragma once

#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsListener.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsDefaultListener.h"

namespace _zyr::transport {

// Writes a Kelv connection's samples to the transport statistics file
// "transport.kelv".
class ZyrtKelvUtilStatisticsDefaultListener
    : public ZyrtTransportStatisticsDefaultListener<ZyrtKelvUtilStatisticsFamily> {
public:
    // Refers to the family's pointer instead of copying it: its value is set in a source file and
    // is no constant expression here.
    static constexpr const char* const& HEADER_ = ZyrtKelvUtilStatisticsFamily::HEADER_;
    static ZyrtKelvUtilStatisticsDefaultListener* createInstance();
};

}  // namespace _zyr::transport
