#include "engine/transport/ZyrtSocketUtilStatisticsCache.h"

#include <new>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtilStatisticsCache";

void copyTime(const struct tm* from, struct tm* to) {
    if (from == nullptr || to == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    to->tm_sec = from->tm_sec;
    to->tm_min = from->tm_min;
    to->tm_hour = from->tm_hour;
    to->tm_mday = from->tm_mday;
    to->tm_mon = from->tm_mon;
    to->tm_year = from->tm_year;
}

}  // namespace

ZyrtSocketUtilStatisticsCache* ZyrtSocketUtilStatisticsCache::createInstance(
    const struct tm* sampleTime, int sampleUsec, long long elapsedUsec, const ZyrtSocketUtilStatistics& statistics) {
    try {
        return new ZyrtSocketUtilStatisticsCache(sampleTime, sampleUsec, elapsedUsec, statistics);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrtSocketUtilStatisticsCache::ZyrtSocketUtilStatisticsCache(const struct tm* sampleTime, int sampleUsec,
                                                             long long elapsedUsec,
                                                             const ZyrtSocketUtilStatistics& statistics)
    : _sampleUsec(sampleUsec), _elapsedUsec(elapsedUsec) {
    copyTime(sampleTime, &_sampleTime);
    _statistics = statistics;
}

void ZyrtSocketUtilStatisticsCache::query(struct tm* sampleTime, int& sampleUsec, long long& elapsedUsec,
                                          ZyrtSocketUtilStatistics& statistics) const {
    copyTime(&_sampleTime, sampleTime);
    sampleUsec = _sampleUsec;
    elapsedUsec = _elapsedUsec;
    statistics = _statistics;
}

}  // namespace _zyr::transport
