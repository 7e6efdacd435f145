#pragma once

#include <ctime>

#include "sefo/_std/log.h"

namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}
namespace sefo::_rt {
class SefoException;
}

namespace _zyr::transport {

class ZyrtWebSocketUtilStatistics;
class ZyrtWebSocketUtilStatisticsListener;
class ZyrtWebSocketUtilStatisticsDefaultListener;

// What the statistics recorder and default listener of a WebSocket
// connection record and write: the "transport.ws" file, with the columns of
// the TCP file.
struct ZyrtWebSocketUtilStatisticsFamily {
    using Statistics = ZyrtWebSocketUtilStatistics;
    using Listener = ZyrtWebSocketUtilStatisticsListener;
    using DefaultListener = ZyrtWebSocketUtilStatisticsDefaultListener;

    static const char* const RECORDER_CLAZZ_;
    static const char* const LISTENER_CLAZZ_;
    static const char* const TRANSPORT_;
    static const char* const FILE_NAME_;
    static const char* const HEADER_;

    static Listener* listenerOf(const _zyr::util::ZyruStatisticsRecorderParameters& parameters);
    static void merge(Statistics& sample, const Statistics& previous) noexcept;
    static void setupFailed(const sefo::_rt::SefoException& e);
    static void printRow(SEFOLogHandler* handler, const struct tm& sampleTime, int sampleUsec, long long elapsedUsec,
                         const Statistics& statistics);
};

}  // namespace _zyr::transport
