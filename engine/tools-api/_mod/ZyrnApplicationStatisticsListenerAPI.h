#pragma once

#include "engine/operations/statistics/ZyrnApplicationStatisticsListener.h"

namespace zyr::stat {
class ZyrApplicationStatisticsListener;
}

namespace zyr::_mod {

// An operation's summary record to the public listener (borrowed, may be
// null), when both its start and its end are known.
class ZyrnApplicationStatisticsListenerAPI : public _zyr::node::ZyrnApplicationStatisticsListener {
public:
    explicit ZyrnApplicationStatisticsListenerAPI(stat::ZyrApplicationStatisticsListener* listener)
        : _listener(listener) {}

    void onRecord(const struct tm* start, const struct tm* end, int64_t diffUsec, const std::string& operationName,
                  uint16_t exitCode, const std::string& remoteHost, const std::string& username, uint64_t totalBytes,
                  uint64_t payloadBytes, uint64_t files, uint64_t dirs, const std::string& encoding,
                  const std::string& security, const std::string& compression, const std::string& proto,
                  const std::string& local, const std::string& foreign, int pid, bool noPrintVersion,
                  uint8_t versionNumber, uint8_t versionRevised) override;

private:
    stat::ZyrApplicationStatisticsListener* _listener;
};

}  // namespace zyr::_mod
