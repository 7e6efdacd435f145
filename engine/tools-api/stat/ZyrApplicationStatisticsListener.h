#pragma once

#include <time.h>

#include <cstdint>
#include <string>

namespace zyr::stat {

// One record per finished operation.
class ZyrApplicationStatistics {
public:
    virtual ~ZyrApplicationStatistics() = default;

    // Copy the start or end time into out; nothing for null.
    void queryStartDateAndTime(struct tm* out) const { _query(_start, out); }
    void queryEndDateAndTime(struct tm* out) const { _query(_end, out); }
    int64_t diffUsec() const { return _diffUsec; }
    const std::string& operationName() const { return _operationName; }
    uint16_t exitCode() const { return _exitCode; }
    const std::string& remoteHost() const { return _remoteHost; }
    const std::string& username() const { return _username; }
    uint64_t totalBytes() const { return _totalBytes; }
    uint64_t numberOfPayloadBytes() const { return _payloadBytes; }
    uint64_t numberOfFiles() const { return _files; }
    uint64_t numberOfDirs() const { return _dirs; }
    const std::string& encoding() const { return _encoding; }
    const std::string& security() const { return _security; }
    const std::string& compressor() const { return _compressor; }
    const std::string& proto() const { return _proto; }
    const std::string& local() const { return _local; }
    const std::string& foreign() const { return _foreign; }
    int32_t pid() const { return _pid; }
    bool noPrintProtocolVersion() const { return _noPrintVersion; }
    uint8_t protocolVersionNumber() const { return _versionNumber; }
    uint8_t protocolVersionRevised() const { return _versionRevised; }

protected:
    static void _query(const struct tm& time, struct tm* out) {
        if (out == nullptr) return;
        *out = time;
        out->tm_zone = nullptr;
    }

    struct tm _start {};
    struct tm _end {};
    int64_t _diffUsec = 0;
    std::string _operationName;
    uint16_t _exitCode = 0;
    std::string _remoteHost;
    std::string _username;
    uint64_t _totalBytes = 0;
    uint64_t _payloadBytes = 0;
    uint64_t _files = 0;
    uint64_t _dirs = 0;
    std::string _encoding;
    std::string _security;
    std::string _compressor;
    std::string _proto;
    std::string _local;
    std::string _foreign;
    int32_t _pid = 0;
    bool _noPrintVersion = false;
    uint8_t _versionNumber = 0;
    uint8_t _versionRevised = 0;
};

// Told once per finished operation whose start and end are known; must
// return quickly and must not throw.
class ZyrApplicationStatisticsListener {
public:
    virtual ~ZyrApplicationStatisticsListener() = default;
    virtual void onRecord(const ZyrApplicationStatistics& statistics) = 0;
};

}  // namespace zyr::stat
