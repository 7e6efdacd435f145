#pragma once

#include <ctime>

#include "engine/transport/ZyrtSocketUtilStatistics.h"

namespace _zyr::transport {

// One sample of a TCP connection's statistics held in memory until the
// default listener writes it.
class ZyrtSocketUtilStatisticsCache {
public:
    // A null sample time is refused with SefoNullPointerException.
    static ZyrtSocketUtilStatisticsCache* createInstance(const struct tm* sampleTime, int sampleUsec,
                                                         long long elapsedUsec,
                                                         const ZyrtSocketUtilStatistics& statistics);

    ZyrtSocketUtilStatisticsCache(const struct tm* sampleTime, int sampleUsec, long long elapsedUsec,
                                  const ZyrtSocketUtilStatistics& statistics);
    ZyrtSocketUtilStatisticsCache(const ZyrtSocketUtilStatisticsCache&) = delete;
    ZyrtSocketUtilStatisticsCache& operator=(const ZyrtSocketUtilStatisticsCache&) = delete;
    virtual ~ZyrtSocketUtilStatisticsCache() = default;

    // Copies the sample out; the time into the date and clock members.
    void query(struct tm* sampleTime, int& sampleUsec, long long& elapsedUsec,
               ZyrtSocketUtilStatistics& statistics) const;

private:
    struct tm _sampleTime {};
    int _sampleUsec = 0;
    long long _elapsedUsec = 0;
    ZyrtSocketUtilStatistics _statistics;
};

}  // namespace _zyr::transport
