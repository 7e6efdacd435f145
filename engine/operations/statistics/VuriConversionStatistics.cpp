#include "engine/operations/statistics/VuriConversionStatistics.h"

#include <cstdio>

namespace _zyr::driver {

void VuriConversionStatistics::_end(const Clock::time_point& start, uint64_t& count, uint64_t& microseconds) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    ++count;
    if (elapsed > 0) microseconds += static_cast<uint64_t>(elapsed);
}

void VuriConversionStatistics::printToStd() const {
    std::printf("%s statistics : conv %llu usec/%llu times, inv %llu usec/%llu times\n", _title,
                static_cast<unsigned long long>(_counters.conversionMicroseconds),
                static_cast<unsigned long long>(_counters.conversions),
                static_cast<unsigned long long>(_counters.inversionMicroseconds),
                static_cast<unsigned long long>(_counters.inversions));
}

}  // namespace _zyr::driver
