#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyrtp_log.h"

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

struct ZYRTPLOG_HANDLE {
    bool standardOutput;
    FILE* stream;
};

namespace {

// Each is opened and closed on the main thread, before and after the
// threads that write to it.
ZYRTPLOG_HANDLE* gGeneralLog = nullptr;
ZYRTPLOG_HANDLE* gProcessLog = nullptr;
constexpr size_t TEXT_CAPACITY = 2049;

bool createLog(ZYRTPLOG_HANDLE*& log, const char* path) {
    if (log != nullptr) return false;
    log = ZYRTPLogHandleCreate(path);
    return log != nullptr;
}

void releaseLog(ZYRTPLOG_HANDLE*& log) {
    ZYRTPLogHandleRelease(log);
    log = nullptr;
}

void writeFormatted(ZYRTPLOG_HANDLE* log, const char* tag, int line, int bare, const char* format, va_list values) {
    if (log == nullptr || format == nullptr) return;
    char text[TEXT_CAPACITY] = {};
    if (std::vsnprintf(text, sizeof(text), format, values) < 0) std::snprintf(text, sizeof(text), "%s", format);
    _ZYRTPLog(log, tag, nullptr, line, bare, text);
}

}  // namespace

ZYRTPLOG_HANDLE* ZYRTPLogHandleCreate(const char* path) {
    auto* handle = static_cast<ZYRTPLOG_HANDLE*>(std::calloc(1, sizeof(ZYRTPLOG_HANDLE)));
    if (handle == nullptr) return nullptr;
    if (path == nullptr || path[0] == '\0') {
        handle->standardOutput = true;
        return handle;
    }
    // Appending: several engines of the user share the general log, and an
    // engine never empties another's lines.
    handle->stream = std::fopen(path, "ae");
    if (handle->stream == nullptr) {
        std::free(handle);
        return nullptr;
    }
    return handle;
}

void ZYRTPLogHandleRelease(ZYRTPLOG_HANDLE* handle) {
    if (handle == nullptr) return;
    if (handle->stream != nullptr) std::fclose(handle->stream);
    std::free(handle);
}

bool ZYRTPGLogCreate(const char* path) {
    return createLog(gGeneralLog, path);
}
void ZYRTPGLogRelease(void) {
    releaseLog(gGeneralLog);
}
bool ZYRTPILogCreate(const char* path) {
    return createLog(gProcessLog, path);
}
void ZYRTPILogRelease(void) {
    releaseLog(gProcessLog);
}

void _ZYRTPGLog(const char* tag, const void*, int line, int bare, const char* format, ...) {
    va_list values;
    va_start(values, format);
    writeFormatted(gGeneralLog, tag, line, bare, format, values);
    va_end(values);
}

void _ZYRTPILog(const char* tag, const void*, int line, int bare, const char* format, ...) {
    va_list values;
    va_start(values, format);
    writeFormatted(gProcessLog, tag, line, bare, format, values);
    va_end(values);
}

void _ZYRTPLog(ZYRTPLOG_HANDLE* handle, const char* tag, const void*, int line, int bare, const char* given) {
    if (handle == nullptr || tag == nullptr || given == nullptr) return;
    const bool escaped = _zyr::_pi::terminal::hasControls(given);
    const std::string safe = escaped ? _zyr::_pi::terminal::withoutControls(given) : std::string();
    const char* text = escaped ? safe.c_str() : given;
    FILE* out = handle->standardOutput ? stdout : handle->stream;
    timeval now{};
    struct tm local {};
    const bool dated = ::gettimeofday(&now, nullptr) == 0 && ::localtime_r(&now.tv_sec, &local) != nullptr;
    const unsigned long thread = static_cast<unsigned long>(::pthread_self());
    const unsigned milliseconds = static_cast<unsigned>(now.tv_usec / 1000);
    if (dated && bare == 0) {
        std::fprintf(out, "%04d/%02d/%02d %02d:%02d:%02d.%03u %016lx:%s:L%d: %s\n", local.tm_year + 1900,
                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, milliseconds, thread,
                     tag, line, text);
    } else if (dated) {
        std::fprintf(out, "%04d/%02d/%02d %02d:%02d:%02d.%03u %016lx:%s\n", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, milliseconds, thread, text);
    } else if (bare == 0) {
        std::fprintf(out, "%016lx:%s:L%d: %s\n", thread, tag, line, text);
    } else {
        std::fprintf(out, "%016lx:%s\n", thread, text);
    }
    if (!handle->standardOutput) std::fflush(out);
}

void _ZYRTPITrace(const char* tag, int line, const char* text) {
    _ZYRTPILog(tag, nullptr, line, 0, "%s", text);
}

namespace {

void ipcLine(const char* word, const char* tag, int line, const char* text) {
    _ZYRTPILog("_zyr/_pi/terminal/zyr_terminal_proxy", nullptr, __LINE__, 1, "%s:L%d %s %s", tag, line, word, text);
}
void _log(const char* tag, int line, const char* text) {
    ipcLine("     ", tag, line, text);
}
void _log_debug(const char* tag, int line, const char* text) {
    ipcLine("DEBUG", tag, line, text);
}
void _log_info(const char* tag, int line, const char* text) {
    ipcLine("INFO ", tag, line, text);
}
void _log_warn(const char* tag, int line, const char* text) {
    ipcLine("WARN ", tag, line, text);
}
void _log_err(const char* tag, int line, const char* text) {
    ipcLine("ERR  ", tag, line, text);
}
void _log_crit(const char* tag, int line, const char* text) {
    ipcLine("CRIT ", tag, line, text);
}
void _log_alert(const char* tag, int line, const char* text) {
    ipcLine("ALERT", tag, line, text);
}
void _log_emerge(const char* tag, int line, const char* text) {
    ipcLine("EMERG", tag, line, text);
}

}  // namespace

const ZYRTPIPC_LOGGING _LOGGING = {_log,     _log_debug, _log_info,  _log_warn,
                                   _log_err, _log_crit,  _log_alert, _log_emerge};
