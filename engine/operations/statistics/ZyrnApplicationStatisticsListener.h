#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::node {

// Receives the one summary record of a finished operation in place of the
// application-statistics file.
class ZyrnApplicationStatisticsListener {
public:
    virtual ~ZyrnApplicationStatisticsListener() = default;

    // start and end are local times; diffUsec is the elapsed time between
    // them. payloadBytes is the basis of the throughput. When noPrintVersion
    // is set, the protocol version (versionNumber.versionRevised) is not part
    // of the application column.
    virtual void onRecord(const struct tm* start, const struct tm* end, int64_t diffUsec,
                          const std::string& operationName, uint16_t exitCode, const std::string& remoteHost,
                          const std::string& username, uint64_t totalBytes, uint64_t payloadBytes, uint64_t files,
                          uint64_t dirs, const std::string& encoding, const std::string& security,
                          const std::string& compression, const std::string& proto, const std::string& local,
                          const std::string& foreign, int pid, bool noPrintVersion, uint8_t versionNumber,
                          uint8_t versionRevised) = 0;
};

}  // namespace _zyr::node
