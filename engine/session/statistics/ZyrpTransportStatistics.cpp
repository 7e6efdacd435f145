/*
 * Prints a session's sent and received byte totals, cast to the type that %llu demands.
 */
#include "engine/session/statistics/ZyrpTransportStatistics.h"

#include <cstdio>

namespace _zyr::proto {

void ZyrpTransportStatistics::printToStd() const {
    std::printf("Transport statistics : tx/rx %llu bytes/%llu bytes\n", static_cast<unsigned long long>(_tx),
                static_cast<unsigned long long>(_rx));
}

}  // namespace _zyr::proto
