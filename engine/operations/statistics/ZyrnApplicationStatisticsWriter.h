#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
class ZyruStatisticsRecorderDefaultParameters;
}  // namespace _zyr::util

namespace _zyr::node {

class ZyrnApplicationStatistics;

// Writes the record of an operation run: to the application-statistics
// listener of the parameters when there is one, else as one comma-separated
// row appended to the application-statistics log file, with the header line
// first when the file is empty. Several processes may append to one file:
// the writer holds the file's exclusive lock for the header and the row and
// waits a bounded time for a busy lock rather than losing the record. A text
// field holding a comma, a quote, a line break or a leading blank is quoted
// (quotes doubled), so the file reads back as CSV with blanks after the
// separators skipped. Every failure is logged and swallowed.
class ZyrnApplicationStatisticsWriter {
public:
    ZyrnApplicationStatisticsWriter() = delete;

    static const char* const HEADER_;
    // How long a busy log file is waited for before the record is dropped.
    static constexpr int64_t LOCK_WAIT_USEC_ = 2000000;

    static void write(const _zyr::util::ZyruStatisticsRecorderDefaultParameters& params,
                      const ZyrnApplicationStatistics& record);
    // The same from loose values; a null start or end writes nothing.
    static void write(const _zyr::util::ZyruStatisticsRecorderDefaultParameters& params,
                      const std::string& operationName, const struct tm* start, const struct tm* end, int64_t diffUsec,
                      uint16_t exitCode, const std::string& remoteHost, const std::string& username,
                      uint8_t versionNumber, uint8_t versionRevised, uint64_t totalBytes, uint64_t payloadBytes,
                      uint64_t files, uint64_t dirs, const std::string& encoding, const std::string& security,
                      const std::string& compression, const std::string& proto, const std::string& local,
                      const std::string& foreign, int pid, bool noPrintVersion);
    // An endpoint's record: written only when the parameters are exactly the
    // default parameters (null: nothing) and ask for application statistics;
    // a record never filled is logged as skipped.
    static void writeEndPointRecord(const _zyr::util::ZyruStatisticsRecorderParameters* params,
                                    const ZyrnApplicationStatistics& record);

    // The row of the log file, without its line break.
    static std::string formatRow(const ZyrnApplicationStatistics& record);
    // A text field as the row carries it.
    static std::string quoteField(const std::string& text);
    // Bits per second of payloadBytes moved in diffUsec, in single precision;
    // 0 when no time passed.
    static float throughput(uint64_t payloadBytes, int64_t diffUsec);
};

}  // namespace _zyr::node
