#include "engine/tools-api/_mod/ZyrnApplicationStatisticsListenerAPI.h"

#include "engine/tools-api/stat/ZyrApplicationStatisticsListener.h"

namespace zyr::_mod {

namespace {

class Record : public stat::ZyrApplicationStatistics {
public:
    friend class zyr::_mod::ZyrnApplicationStatisticsListenerAPI;
};

}  // namespace

void ZyrnApplicationStatisticsListenerAPI::onRecord(
    const struct tm* start, const struct tm* end, int64_t diffUsec, const std::string& operationName, uint16_t exitCode,
    const std::string& remoteHost, const std::string& username, uint64_t totalBytes, uint64_t payloadBytes,
    uint64_t files, uint64_t dirs, const std::string& encoding, const std::string& security,
    const std::string& compression, const std::string& proto, const std::string& local, const std::string& foreign,
    int pid, bool noPrintVersion, uint8_t versionNumber, uint8_t versionRevised) {
    if (_listener == nullptr || start == nullptr || end == nullptr) return;
    Record r;
    r._start = *start;
    r._end = *end;
    r._diffUsec = diffUsec;
    r._operationName = operationName;
    r._exitCode = exitCode;
    r._remoteHost = remoteHost;
    r._username = username;
    r._totalBytes = totalBytes;
    r._payloadBytes = payloadBytes;
    r._files = files;
    r._dirs = dirs;
    r._encoding = encoding;
    r._security = security;
    r._compressor = compression;
    r._proto = proto;
    r._local = local;
    r._foreign = foreign;
    r._pid = pid;
    r._noPrintVersion = noPrintVersion;
    r._versionNumber = versionNumber;
    r._versionRevised = versionRevised;
    _listener->onRecord(r);
}

}  // namespace zyr::_mod
