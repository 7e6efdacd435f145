#include "engine/operations/ZyrnApplicationStatistics.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {

namespace {
const char* const CLAZZ = "_zyr::node::ZyrnApplicationStatistics";
}

void ZyrnApplicationStatistics::update(const struct tm* start, const struct tm* end, int64_t diffUsec,
                                       const std::string& operationName, uint16_t exitCode,
                                       const std::string& remoteHost, const std::string& username,
                                       uint64_t totalBytes, uint64_t payloadBytes, uint64_t files, uint64_t dirs,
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

}  // namespace _zyr::node
