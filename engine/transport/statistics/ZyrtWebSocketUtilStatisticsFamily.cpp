#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsFamily.h"

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsFamily.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::transport {

const char* const ZyrtWebSocketUtilStatisticsFamily::RECORDER_CLAZZ_ =
    "_zyr::transport::ZyrtWebSocketUtilStatisticsRecorder";
const char* const ZyrtWebSocketUtilStatisticsFamily::LISTENER_CLAZZ_ =
    "_zyr::transport::ZyrtWebSocketUtilStatisticsDefaultListener";
const char* const ZyrtWebSocketUtilStatisticsFamily::TRANSPORT_ = "WebSocket";
const char* const ZyrtWebSocketUtilStatisticsFamily::FILE_NAME_ = "transport.ws";
const char* const ZyrtWebSocketUtilStatisticsFamily::HEADER_ = ZyrtSocketUtilStatisticsFamily::HEADER_;

ZyrtWebSocketUtilStatisticsListener* ZyrtWebSocketUtilStatisticsFamily::listenerOf(
    const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    return parameters.getWebSocketStatisticsListener();
}

void ZyrtWebSocketUtilStatisticsFamily::merge(Statistics& sample, const Statistics& previous) noexcept {
    sample.mergeStateTcpStat(previous);
}

void ZyrtWebSocketUtilStatisticsFamily::setupFailed(const sefo::_rt::SefoException& e) {
    _SEFOLogInfo(LISTENER_CLAZZ_, 0, __LINE__,
                 "I/O exception occurred in setting up WebSocket transport statistics recording. So it is off in its "
                 "working.%s",
                 e.what());
}

void ZyrtWebSocketUtilStatisticsFamily::printRow(SEFOLogHandler* handler, const struct tm& sampleTime, int sampleUsec,
                                                 long long elapsedUsec, const Statistics& statistics) {
    // The row of the TCP file: its window, round-trip and retransmission
    // columns read 0.
    ZyrtSocketUtilStatisticsFamily::printRow(handler, sampleTime, sampleUsec, elapsedUsec, statistics);
}

}  // namespace _zyr::transport
