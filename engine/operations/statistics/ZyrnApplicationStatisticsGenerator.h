#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionOperationHandler;
}  // namespace _zyr::proto

namespace _zyr::node {

class ZyrnApplicationStatistics;
class ZyrnCallbackParameters;

// Fills an endpoint's record of a run from its session: the display names of
// what was negotiated, the protocol version, the transports and the peer,
// and, unless only the statistics are asked for, the callback-script
// parameters of the session with the same times, user and exit code.
class ZyrnApplicationStatisticsGenerator {
public:
    ZyrnApplicationStatisticsGenerator() = delete;

    // Nothing without a session. On the accepting side (asServer) the remote
    // host is the peer's transport address, else the configured host name;
    // the peer's application name follows in brackets.
    static void generate(ZyrnApplicationStatistics& record, ZyrnCallbackParameters& callbackParameters,
                         _zyr::proto::ZyrpSession* session, _zyr::proto::ZyrpSessionOperationHandler* handler,
                         bool asServer, bool chunkDigest, bool fileDigest, const std::string& operationName,
                         const struct tm* start, const struct tm* end, int64_t diffUsec, uint16_t exitCode,
                         uint64_t totalBytes, uint64_t payloadBytes, uint64_t files, uint64_t dirs, int pid,
                         bool statisticsOnly);
};

}  // namespace _zyr::node
