#pragma once

#include <ctime>
#include <new>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

// One sample of a connection's statistics held in memory until the default
// listener writes it; Statistics is the transport's statistics class.
template <class Statistics>
class ZyrtTransportStatisticsCache {
public:
    // A null sample time is refused with SefoNullPointerException.
    static ZyrtTransportStatisticsCache* createInstance(const struct tm* sampleTime, int sampleUsec,
                                                        long long elapsedUsec, const Statistics& statistics) {
        try {
            return new ZyrtTransportStatisticsCache(sampleTime, sampleUsec, elapsedUsec, statistics);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Statistics::CACHE_CLAZZ_, __LINE__, e);
        }
    }

    ZyrtTransportStatisticsCache(const struct tm* sampleTime, int sampleUsec, long long elapsedUsec,
                                 const Statistics& statistics)
        : _sampleUsec(sampleUsec), _elapsedUsec(elapsedUsec) {
        copyTime(sampleTime, &_sampleTime);
        _statistics = statistics;
    }
    ZyrtTransportStatisticsCache(const ZyrtTransportStatisticsCache&) = delete;
    ZyrtTransportStatisticsCache& operator=(const ZyrtTransportStatisticsCache&) = delete;
    virtual ~ZyrtTransportStatisticsCache() = default;

    // Copies the sample out; the time into the date and clock members.
    void query(struct tm* sampleTime, int& sampleUsec, long long& elapsedUsec, Statistics& statistics) const {
        copyTime(&_sampleTime, sampleTime);
        sampleUsec = _sampleUsec;
        elapsedUsec = _elapsedUsec;
        statistics = _statistics;
    }

private:
    static void copyTime(const struct tm* from, struct tm* to) {
        if (from == nullptr || to == nullptr) {
            throw sefo::_rt::SefoNullPointerException(Statistics::CACHE_CLAZZ_, __LINE__);
        }
        to->tm_sec = from->tm_sec;
        to->tm_min = from->tm_min;
        to->tm_hour = from->tm_hour;
        to->tm_mday = from->tm_mday;
        to->tm_mon = from->tm_mon;
        to->tm_year = from->tm_year;
    }

    struct tm _sampleTime {};
    int _sampleUsec = 0;
    long long _elapsedUsec = 0;
    Statistics _statistics;
};

}  // namespace _zyr::transport
