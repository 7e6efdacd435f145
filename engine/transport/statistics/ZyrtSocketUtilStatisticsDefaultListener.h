/*
 * Binds the shared CSV listener to the TCP family, which supplies the file name, header and row.
 */
#pragma once

#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsListener.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsDefaultListener.h"

namespace _zyr::transport {

// Writes a TCP connection's samples to the transport statistics file
// "transport.tcp".
class ZyrtSocketUtilStatisticsDefaultListener
    : public ZyrtTransportStatisticsDefaultListener<ZyrtSocketUtilStatisticsFamily> {
public:
    // Refers to the family's pointer instead of copying it, so it can be constexpr although the
    // text is defined in a source file.
    static constexpr const char* const& HEADER_ = ZyrtSocketUtilStatisticsFamily::HEADER_;
    static ZyrtSocketUtilStatisticsDefaultListener* createInstance();
};

}  // namespace _zyr::transport
