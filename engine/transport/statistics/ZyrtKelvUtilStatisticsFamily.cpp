/*
 * Supplies what the generic statistics classes need to know about Kelv: class names for logs and
 * exceptions, the file name, the column header, the choice of listener and the format of a row.
 * The functions keep no state; a row is built only from the sample and times passed in. Header and
 * row are separate texts that have to agree column by column.
 */
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsFamily.h"

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsDefaultListener.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::transport {

const char* const ZyrtKelvUtilStatisticsFamily::RECORDER_CLAZZ_ = "_zyr::transport::ZyrtKelvUtilStatisticsRecorder";
const char* const ZyrtKelvUtilStatisticsFamily::LISTENER_CLAZZ_ =
    "_zyr::transport::ZyrtKelvUtilStatisticsDefaultListener";
const char* const ZyrtKelvUtilStatisticsFamily::TRANSPORT_ = "Kelv";
const char* const ZyrtKelvUtilStatisticsFamily::FILE_NAME_ = "transport.kelv";
// Sixteen columns, in the order in which printRow passes its values. A column added or moved here
// needs the same change there.
const char* const ZyrtKelvUtilStatisticsFamily::HEADER_ =
    "Date_Time, Tx (bytes), Rx (bytes), TxAcq (bytes), RxAcq (bytes), Cwnd (bytes), RTT (usec), Retrans (bytes), "
    "Congestion, MSS (bytes), MaxTp (bps), LongCtxWait, TpTx (bps), TpRx (bps), AvgTpTx (bps), AvgTpRx (bps)";

ZyrtKelvUtilStatisticsListener* ZyrtKelvUtilStatisticsFamily::listenerOf(
    const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    return parameters.getKelvStatisticsListener();
}

// Logs the reason at info level and returns, so a failed setup costs the recording and is not
// thrown on from here.
void ZyrtKelvUtilStatisticsFamily::setupFailed(const sefo::_rt::SefoException& e) {
    _SEFOLogInfo(LISTENER_CLAZZ_, 0, __LINE__,
                 "Exception occurred in setting up Kelv transport statistics recording. So it is off in its working.%s",
                 e.what());
}

void ZyrtKelvUtilStatisticsFamily::printRow(SEFOLogHandler* handler, const struct tm& t, int sampleUsec,
                                            long long elapsedUsec, const Statistics& s) {
    using Writer = ZyrtKelvUtilStatisticsDefaultListener;
    using U = unsigned long long;
    // The casts make each argument match its format, whatever type uint64_t is on the platform.
    // The maximum throughput is held in bytes and shifted to bits for its bps column: 1250000
    // becomes 10000000.
    _SEFOSLog(handler, LISTENER_CLAZZ_, 0, __LINE__,
              "%04d/%02d/%02d %02d:%02d:%02d.%06llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, "
              "%f, %f, %f, %f",
              t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<U>(sampleUsec),
              static_cast<U>(s.txDiff()), static_cast<U>(s.rxDiff()), static_cast<U>(s.txAcquireDiff()),
              static_cast<U>(s.rxAcquireDiff()), static_cast<U>(s.kelv_cwnd()), static_cast<U>(s.kelv_rtt()),
              static_cast<U>(s.kelv_retrans()), static_cast<U>(s.kelv_cong()), static_cast<U>(s.kelv_mss()),
              static_cast<U>(s.kelv_maxThpInBytes() << 3), static_cast<U>(s.kelv_longCtxWait()),
              static_cast<double>(Writer::throughput(s.txDiff(), elapsedUsec)),
              static_cast<double>(Writer::throughput(s.rxDiff(), elapsedUsec)),
              static_cast<double>(static_cast<float>(s.mean_tx())),
              static_cast<double>(static_cast<float>(s.mean_rx())));
}

}  // namespace _zyr::transport
