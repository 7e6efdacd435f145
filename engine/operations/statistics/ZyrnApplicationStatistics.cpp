#include "engine/operations/statistics/ZyrnApplicationStatistics.h"

#include <cerrno>
#include <cstdio>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
const char* const CLAZZ = "_zyr::node::ZyrnApplicationStatistics";
}

void ZyrnApplicationStatistics::update(const struct tm* start, const struct tm* end, int64_t diffUsec,
                                       const std::string& operationName, uint16_t exitCode,
                                       const std::string& remoteHost, const std::string& username, uint64_t totalBytes,
                                       uint64_t payloadBytes, uint64_t files, uint64_t dirs,
                                       const std::string& encoding, const std::string& security,
                                       const std::string& compression, const std::string& proto,
                                       const std::string& local, const std::string& foreign, int pid,
                                       bool noPrintVersion, uint8_t versionNumber, uint8_t versionRevised) {
    if (start == nullptr || end == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _start = copyBrokenDownTime(*start);
    _end = copyBrokenDownTime(*end);
    _diffUsec = diffUsec;
    _operationName = operationName;
    _exitCode = exitCode;
    _remoteHost = remoteHost;
    _username = username;
    _totalBytes = totalBytes;
    _numberOfPayloadBytes = payloadBytes;
    _numberOfFiles = files;
    _numberOfDirs = dirs;
    _encoding = encoding;
    _security = security;
    _compression = compression;
    _proto = proto;
    _local = local;
    _foreign = foreign;
    _pid = pid;
    _noPrintVersion = noPrintVersion;
    _versionNumber = versionNumber;
    _versionRevised = versionRevised;
    _updated = true;
}

void ZyrnApplicationStatistics::queryStartDateAndTime(struct tm* out) const {
    if (out == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *out = _start;
}

void ZyrnApplicationStatistics::queryEndDateAndTime(struct tm* out) const {
    if (out == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *out = _end;
}

std::string toDateAndTimeText(const struct tm& t, const char* clazz) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (n < 0 || static_cast<size_t>(n) >= sizeof text) throw sefo::_rt::SefoStdException(clazz, __LINE__, errno);
    return std::string(text, static_cast<size_t>(n));
}

}  // namespace _zyr::node
