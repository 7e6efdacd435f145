/*
 * Supplies the TCP-specific parts that the shared recorder and default listener call through their
 * Family parameter: which listener to use, how to finish a sample, how to report a failed set-up
 * and how to print a row. It keeps no changing state, so it depends on the caller for the order of
 * calls.
 */
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsFamily.h"

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsDefaultListener.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::transport {

namespace {
const char* const SETUP_FAILED =
    "I/O exception occurred in setting up TCP transport statistics recording. So it is "
    "off in its working.";
}

const char* const ZyrtSocketUtilStatisticsFamily::RECORDER_CLAZZ_ = "_zyr::transport::ZyrtSocketUtilStatisticsRecorder";
const char* const ZyrtSocketUtilStatisticsFamily::LISTENER_CLAZZ_ =
    "_zyr::transport::ZyrtSocketUtilStatisticsDefaultListener";
const char* const ZyrtSocketUtilStatisticsFamily::TRANSPORT_ = "TCP";
const char* const ZyrtSocketUtilStatisticsFamily::FILE_NAME_ = "transport.tcp";
// The column order must match the arguments in printRow; change both together, or the rows no
// longer fit their header.
const char* const ZyrtSocketUtilStatisticsFamily::HEADER_ =
    "Date_Time, Tx (bytes), Rx (bytes), AcqTx (bytes), AcqRx (bytes), Cwnd (bytes), RTT (usec), Retrans, TpTx (bps), "
    "TpRx (bps), AvgTpTx (bps), AvgTpRx (bps)";

ZyrtSocketUtilStatisticsListener* ZyrtSocketUtilStatisticsFamily::listenerOf(
    const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    // A null result makes the recorder create the default listener.
    return parameters.getSocketStatisticsListener();
}

void ZyrtSocketUtilStatisticsFamily::merge(Statistics& sample, const Statistics& previous) noexcept {
    sample.mergeStateTcpStat(previous);
}

void ZyrtSocketUtilStatisticsFamily::setupFailed(const sefo::_rt::SefoException& e) {
    _ZYR_CLITerminalLog(true, "%s", SETUP_FAILED);
    // Above level 2 the full getMessages() text is logged at info level; otherwise just what()
    // goes out at debug level.
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(LISTENER_CLAZZ_, 0, __LINE__, "%s %s", SETUP_FAILED, e.getMessages().c_str());
    } else {
        _SEFOLogDebug(LISTENER_CLAZZ_, 0, __LINE__, "%s %s", SETUP_FAILED, e.what());
    }
}

void ZyrtSocketUtilStatisticsFamily::printRow(SEFOLogHandler* handler, const struct tm& t, int sampleUsec,
                                              long long elapsedUsec, const Statistics& s) {
    using Writer = ZyrtSocketUtilStatisticsDefaultListener;
    // struct tm counts years from 1900 and months from 0, so 124 and 0 print as 2024/01. The
    // microseconds are padded to six digits: 5000 becomes 005000. The first sample has an elapsed
    // time of 0, so its two throughput columns print as 0.
    _SEFOSLog(handler, LISTENER_CLAZZ_, 0, __LINE__,
              "%04d/%02d/%02d %02d:%02d:%02d.%06llu, %llu, %llu, %llu, %llu, %llu, %u, %u, %f, %f, %f, %f",
              t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
              static_cast<unsigned long long>(sampleUsec), static_cast<unsigned long long>(s.txDiff()),
              static_cast<unsigned long long>(s.rxDiff()), static_cast<unsigned long long>(s.txAcquireDiff()),
              static_cast<unsigned long long>(s.rxAcquireDiff()), static_cast<unsigned long long>(s.tcp_cwnd()),
              s.tcp_rtt(), s.tcp_retrans(), static_cast<double>(Writer::throughput(s.txDiff(), elapsedUsec)),
              static_cast<double>(Writer::throughput(s.rxDiff(), elapsedUsec)),
              static_cast<double>(static_cast<float>(s.mean_tx())),
              static_cast<double>(static_cast<float>(s.mean_rx())));
}

}  // namespace _zyr::transport
