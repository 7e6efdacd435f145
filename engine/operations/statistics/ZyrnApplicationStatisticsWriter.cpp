#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <typeinfo>

#include "engine/operations/statistics/ZyrnApplicationStatistics.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsListener.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::node {

using _zyr::util::ZyruStatisticsRecorderDefaultParameters;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPoint";

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

int64_t monotonicUsec() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Takes the file's lock, retrying a busy lock with waits of 1 ms doubling
// to 64 ms until LOCK_WAIT_USEC_ has passed.
bool lockWithin(SEFOLogHandler* handler) {
    if (ZYRLogHandlerLock(handler)) return true;
    if (handler == nullptr) return false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "record_app_stat lock_busy, waiting.");
    const int64_t deadline = monotonicUsec() + ZyrnApplicationStatisticsWriter::LOCK_WAIT_USEC_;
    long waitMsec = 1;
    while (monotonicUsec() < deadline) {
        struct timespec pause = {0, waitMsec * 1000000L};
        ::nanosleep(&pause, nullptr);
        if (ZYRLogHandlerLock(handler)) return true;
        if (waitMsec < 64) waitMsec *= 2;
    }
    return false;
}

// A handler for one record at the parameters' destination, null when none
// can be made (logged).
SEFOLogHandler* createInstantHandler(const ZyruStatisticsRecorderDefaultParameters& params) {
    std::string path;
    try {
        path = params.makeDestination("application", true, true);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Exception occurred in creating destination for application statistics. So its recording will "
                     "be skipped.%s",
                     e.what());
        return nullptr;
    }
    SEFOLogRollingConf rolling{};
    const SEFOLogRollingConf* conf = nullptr;
    const int kind = params.isRecordApplicationStatisticsRollingInFileSize()      ? 1
                     : params.isRecordApplicationStatisticsRollingInDatePattern() ? 2
                                                                                  : 0;
    if (kind != 0) {
        if (!ZYRLogLoadRollingConf(&rolling, kind, params.getRecordApplicationStatisticsRollingFileSize(),
                                   params.getRecordApplicationStatisticsRollingFileSizeNumberOfBackups(),
                                   params.getRecordApplicationStatisticsRollingDatePattern().c_str())) {
            return nullptr;
        }
        conf = &rolling;
    }
    // Every row names a user: the log is created owner-only, and the
    // appender then opens it as it is.
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (made >= 0) ::close(made);
    SEFOLogHandler* handler = made < 0 ? nullptr : ZYRLogHandlerCreate(path.c_str(), conf, false, true, false);
    if (handler == nullptr) {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Creating a logging handler for application statistics at %s (absolute=%s) was failed. So this "
                     "file transfer will go without its logging.",
                     path.c_str(), file->getAbsolutePath().c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "record_app_stat instant_log_handler_used.");
    }
    return handler;
}

void writeLocked(SEFOLogHandler* handler, const std::string& row) {
    const int64_t length = ZYRLogHandlerGetLength(handler);
    if (length < 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Invalid file length was returned (%lld).", static_cast<long long>(length));
        return;
    }
    if (length == 0) _SEFOSLog(handler, CLAZZ, 0, __LINE__, "%s", ZyrnApplicationStatisticsWriter::HEADER_);
    _SEFOSLog(handler, CLAZZ, 0, __LINE__, "%s", row.c_str());
}

}  // namespace

const char* const ZyrnApplicationStatisticsWriter::HEADER_ =
    "Start Date_Time, End Date_Time, Exit, Remote Host, User, Application, Total (bytes), Payload (bytes), Files, "
    "Directories, Average Throughput (bps), Encoding, Security, Compression, Proto, Local, Foreign, PID";

void ZyrnApplicationStatisticsWriter::write(const ZyruStatisticsRecorderDefaultParameters& params,
                                            const ZyrnApplicationStatistics& record) {
    struct tm start {};
    struct tm end {};
    record.queryStartDateAndTime(&start);
    record.queryEndDateAndTime(&end);
    if (ZyrnApplicationStatisticsListener* listener = params.getApplicationStatisticsListener()) {
        listener->onRecord(&start, &end, record.diffUsec(), record.operationName(), record.exitCode(),
                           record.remoteHost(), record.username(), record.totalBytes(), record.numberOfPayloadBytes(),
                           record.numberOfFiles(), record.numberOfDirs(), record.encoding(), record.security(),
                           record.compression(), record.proto(), record.local(), record.foreign(), record.pid(),
                           record.noPrintVersion(), record.versionNumber(), record.versionRevised());
        return;
    }
    std::string row;
    try {
        row = formatRow(record);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        return;
    }
    SEFOLogHandler* handler = createInstantHandler(params);
    if (!lockWithin(handler)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Lock operation before logging application statistics was failed.");
    } else {
        writeLocked(handler, row);
        if (!ZYRLogHandlerUnlock(handler)) {
            _SEFOLogWarn(CLAZZ, 0, __LINE__, "Unlock operation after logging application statistics was failed.");
        }
    }
    ZYRLogHandlerRelease(handler);
}

void ZyrnApplicationStatisticsWriter::write(
    const ZyruStatisticsRecorderDefaultParameters& params, const std::string& operationName, const struct tm* start,
    const struct tm* end, int64_t diffUsec, uint16_t exitCode, const std::string& remoteHost,
    const std::string& username, uint8_t versionNumber, uint8_t versionRevised, uint64_t totalBytes,
    uint64_t payloadBytes, uint64_t files, uint64_t dirs, const std::string& encoding, const std::string& security,
    const std::string& compression, const std::string& proto, const std::string& local, const std::string& foreign,
    int pid, bool noPrintVersion) {
    if (start == nullptr || end == nullptr) return;
    ZyrnApplicationStatistics record;
    record.update(start, end, diffUsec, operationName, exitCode, remoteHost, username, totalBytes, payloadBytes, files,
                  dirs, encoding, security, compression, proto, local, foreign, pid, noPrintVersion, versionNumber,
                  versionRevised);
    write(params, record);
}

void ZyrnApplicationStatisticsWriter::writeEndPointRecord(const _zyr::util::ZyruStatisticsRecorderParameters* params,
                                                          const ZyrnApplicationStatistics& record) {
    if (params == nullptr || typeid(*params) != typeid(ZyruStatisticsRecorderDefaultParameters)) return;
    const auto& defaults = static_cast<const ZyruStatisticsRecorderDefaultParameters&>(*params);
    if (!defaults.isRecordApplicationStatistics()) return;
    if (!record.isUpdated()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Skip logging application statistics ...");
        return;
    }
    write(defaults, record);
}

std::string ZyrnApplicationStatisticsWriter::formatRow(const ZyrnApplicationStatistics& record) {
    struct tm start {};
    struct tm end {};
    record.queryStartDateAndTime(&start);
    record.queryEndDateAndTime(&end);
    std::string application = record.operationName();
    if (!record.noPrintVersion()) {
        application += format(" [%u.%u]", unsigned{record.versionNumber()}, unsigned{record.versionRevised()});
    }
    return format(
        "%s, %s, %04X, %s, %s, %s, %" PRIu64 ", %" PRIu64 ", %" PRIu64 ", %" PRIu64 ", %f, %s, %s, %s, %s, %s, %s, %d",
        toDateAndTimeText(start, CLAZZ).c_str(), toDateAndTimeText(end, CLAZZ).c_str(), unsigned{record.exitCode()},
        quoteField(record.remoteHost()).c_str(), quoteField(record.username()).c_str(), quoteField(application).c_str(),
        record.totalBytes(), record.numberOfPayloadBytes(), record.numberOfFiles(), record.numberOfDirs(),
        double{throughput(record.numberOfPayloadBytes(), record.diffUsec())}, quoteField(record.encoding()).c_str(),
        quoteField(record.security()).c_str(), quoteField(record.compression()).c_str(),
        quoteField(record.proto()).c_str(), quoteField(record.local()).c_str(), quoteField(record.foreign()).c_str(),
        record.pid());
}

std::string ZyrnApplicationStatisticsWriter::quoteField(const std::string& text) {
    const bool plain = text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || text[0] != ' ');
    if (plain) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

float ZyrnApplicationStatisticsWriter::throughput(uint64_t payloadBytes, int64_t diffUsec) {
    if (diffUsec <= 0) return 0.0F;
    return static_cast<float>(static_cast<double>(payloadBytes) * 8 * 1000 / (static_cast<double>(diffUsec) / 1000));
}

}  // namespace _zyr::node
