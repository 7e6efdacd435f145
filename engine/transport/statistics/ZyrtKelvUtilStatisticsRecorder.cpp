/*
 * Tracks the largest MSS seen on a Kelv connection, either from a sample at hand or from a record
 * freshly read through the master statistics, which must be set by then.
 */
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsRecorder.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::transport {

void ZyrtKelvUtilStatisticsRecorder::_updateMaxMss() {
    if (_masterStatistics == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(ZyrtKelvUtilStatisticsFamily::RECORDER_CLAZZ_, __LINE__);
    }
    ZyrtKelvUtilStatistics fresh;
    _masterStatistics->queryKelv(fresh);
    _updateMaxMss(fresh);
}

void ZyrtKelvUtilStatisticsRecorder::_updateMaxMss(const ZyrtKelvUtilStatistics& sample) {
    const unsigned long long mss = sample.kelv_mss();
    // The maximum only grows: 1236 after 1400 changes nothing, nor does the 0 of an unreadable
    // record.
    if (mss > _maximumMss) {
        _maximumMss = mss;
        _SEFOLogDebug(ZyrtKelvUtilStatisticsFamily::RECORDER_CLAZZ_, 0, __LINE__, "update_max_mss done (%llu).", mss);
    } else {
        _SEFOLogDebug(ZyrtKelvUtilStatisticsFamily::RECORDER_CLAZZ_, 0, __LINE__,
                      "update_max_mss skipped [new_mss_not_more_than_cur, %llu]", mss);
    }
}

}  // namespace _zyr::transport
