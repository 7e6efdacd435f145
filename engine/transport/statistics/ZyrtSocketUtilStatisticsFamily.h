/*
 * Declares the set of types, texts and static functions through which the shared recorder and
 * listener templates are fitted to TCP.
 */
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

// Forward declarations are enough for the aliases, and they avoid an include cycle, as the default
// listener's header includes this one.
class ZyrtSocketUtilStatistics;
class ZyrtSocketUtilStatisticsListener;
class ZyrtSocketUtilStatisticsDefaultListener;

// What the statistics recorder and default listener of a TCP connection
// record and write: the "transport.tcp" file of 12 columns.
struct ZyrtSocketUtilStatisticsFamily {
    using Statistics = ZyrtSocketUtilStatistics;
    using Listener = ZyrtSocketUtilStatisticsListener;
    using DefaultListener = ZyrtSocketUtilStatisticsDefaultListener;

    static const char* const RECORDER_CLAZZ_;
    static const char* const LISTENER_CLAZZ_;
    static const char* const TRANSPORT_;
    static const char* const FILE_NAME_;
    static const char* const HEADER_;

    static Listener* listenerOf(const _zyr::util::ZyruStatisticsRecorderParameters& parameters);
    // The recorder calls this after makeDiff and before the listener sees the sample.
    static void merge(Statistics& sample, const Statistics& previous) noexcept;
    static void setupFailed(const sefo::_rt::SefoException& e);
    // Takes the time as struct tm holds it; the year and month offsets are added while printing.
    static void printRow(SEFOLogHandler* handler, const struct tm& sampleTime, int sampleUsec, long long elapsedUsec,
                         const Statistics& statistics);
};

}  // namespace _zyr::transport
