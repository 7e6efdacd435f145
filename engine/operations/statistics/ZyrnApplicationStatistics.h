#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::node {

// The summary of one operation run: times, exit code, peer, user, counts and
// what the session negotiated. An endpoint fills it once after the run and
// hands it to the application-statistics writer.
class ZyrnApplicationStatistics {
public:
    ZyrnApplicationStatistics() = default;
    virtual ~ZyrnApplicationStatistics() = default;

    // Copies everything and marks the record stored. A null start or end
    // throws SefoNullPointerException and changes nothing.
    void update(const struct tm* start, const struct tm* end, int64_t diffUsec, const std::string& operationName,
                uint16_t exitCode, const std::string& remoteHost, const std::string& username, uint64_t totalBytes,
                uint64_t payloadBytes, uint64_t files, uint64_t dirs, const std::string& encoding,
                const std::string& security, const std::string& compression, const std::string& proto,
                const std::string& local, const std::string& foreign, int pid, bool noPrintVersion,
                uint8_t versionNumber, uint8_t versionRevised);

    bool isUpdated() const { return _updated; }
    // Copy the local times out; a null target throws SefoNullPointerException.
    void queryStartDateAndTime(struct tm* out) const;
    void queryEndDateAndTime(struct tm* out) const;
    int64_t diffUsec() const { return _diffUsec; }
    const std::string& operationName() const { return _operationName; }
    uint16_t exitCode() const { return _exitCode; }
    const std::string& remoteHost() const { return _remoteHost; }
    const std::string& username() const { return _username; }
    uint64_t totalBytes() const { return _totalBytes; }
    uint64_t numberOfPayloadBytes() const { return _numberOfPayloadBytes; }
    uint64_t numberOfFiles() const { return _numberOfFiles; }
    uint64_t numberOfDirs() const { return _numberOfDirs; }
    const std::string& encoding() const { return _encoding; }
    const std::string& security() const { return _security; }
    const std::string& compression() const { return _compression; }
    const std::string& proto() const { return _proto; }
    const std::string& local() const { return _local; }
    const std::string& foreign() const { return _foreign; }
    int pid() const { return _pid; }
    bool noPrintVersion() const { return _noPrintVersion; }
    uint8_t versionNumber() const { return _versionNumber; }
    uint8_t versionRevised() const { return _versionRevised; }

private:
    bool _updated = false;
    struct tm _start {};
    struct tm _end {};
    int64_t _diffUsec = 0;
    std::string _operationName;
    uint16_t _exitCode = 0;
    std::string _remoteHost;
    std::string _username;
    uint64_t _totalBytes = 0;
    uint64_t _numberOfPayloadBytes = 0;
    uint64_t _numberOfFiles = 0;
    uint64_t _numberOfDirs = 0;
    std::string _encoding;
    std::string _security;
    std::string _compression;
    std::string _proto;
    std::string _local;
    std::string _foreign;
    int _pid = 0;
    bool _noPrintVersion = false;
    uint8_t _versionNumber = 0;
    uint8_t _versionRevised = 0;
};

// The broken-down time without its zone name, which points into storage
// that the copy cannot own.
inline struct tm copyBrokenDownTime(const struct tm& in) {
    struct tm out = in;
    out.tm_zone = nullptr;
    return out;
}

// "YYYY/MM/DD hh:mm:ss" of a broken-down time, as the statistics and the
// callback script show it; a formatting failure throws SefoStdException
// naming clazz.
std::string toDateAndTimeText(const struct tm& t, const char* clazz);

}  // namespace _zyr::node
