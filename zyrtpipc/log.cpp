#include "zyrtpipc/log.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> gDisabled{false};
std::atomic<const ZYRTPIPC_LOGGING*> gTable{&_ZYRTPIPC_STD_LOGGING};
std::atomic<int> gStdLevel{2};

// A line is cut at 1024 characters; a format that fails stands for itself.
// The caller's errno survives the callback.
void dispatch(ZYRTPIPC_LOG_CALLBACK ZYRTPIPC_LOGGING::*entry, const char* tag, int line, const char* format,
              va_list args) {
    const ZYRTPIPC_LOGGING* table = gTable.load(std::memory_order_acquire);
    if (gDisabled.load(std::memory_order_relaxed) || table == nullptr || table->*entry == nullptr) return;
    const int savedErrno = errno;
    char text[1025] = {};
    const char* finished = std::vsnprintf(text, sizeof(text), format, args) < 0 ? format : text;
    (table->*entry)(tag, line, finished);
    errno = savedErrno;
}

void printStd(int level, const char* label, const char* tag, int line, const char* text) {
    if (level != 0 && gStdLevel.load(std::memory_order_relaxed) > level) return;
    std::printf("%s:L%d:%016lx %s%s\n", tag, line, static_cast<unsigned long>(pthread_self()), label, text);
}

}  // namespace

extern "C" {

const ZYRTPIPC_LOGGING _ZYRTPIPC_STD_LOGGING = {
    ZYRTPIPC_Log_std__,     ZYRTPIPC_Log_std_debug__, ZYRTPIPC_Log_std_info__,  ZYRTPIPC_Log_std_warn__,
    ZYRTPIPC_Log_std_err__, ZYRTPIPC_Log_std_crit__,  ZYRTPIPC_Log_std_alert__, ZYRTPIPC_Log_std_emerge__,
};

#define ZYRTPIPC_DEFINE_LOG_WRITER(function, entry)                     \
    void function(const char* tag, int line, const char* format, ...) { \
        va_list args;                                                   \
        va_start(args, format);                                         \
        dispatch(&ZYRTPIPC_LOGGING::entry, tag, line, format, args);    \
        va_end(args);                                                   \
    }
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log__, log)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_debug__, debug)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_info__, info)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_warn__, warn)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_err__, err)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_crit__, crit)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_alert__, alert)
ZYRTPIPC_DEFINE_LOG_WRITER(ZYRTPIPC_Log_emerge__, emerge)
#undef ZYRTPIPC_DEFINE_LOG_WRITER

void ZYRTPIPC_Log_std__(const char* tag, int line, const char* text) {
    printStd(0, "", tag, line, text);
}
void ZYRTPIPC_Log_std_debug__(const char* tag, int line, const char* text) {
    printStd(2, "DEBUG ", tag, line, text);
}
void ZYRTPIPC_Log_std_info__(const char* tag, int line, const char* text) {
    printStd(3, "INFO  ", tag, line, text);
}
void ZYRTPIPC_Log_std_warn__(const char* tag, int line, const char* text) {
    printStd(4, "WARN  ", tag, line, text);
}
void ZYRTPIPC_Log_std_err__(const char* tag, int line, const char* text) {
    printStd(5, "ERR   ", tag, line, text);
}
void ZYRTPIPC_Log_std_crit__(const char* tag, int line, const char* text) {
    printStd(6, "CRIT  ", tag, line, text);
}
void ZYRTPIPC_Log_std_alert__(const char* tag, int line, const char* text) {
    printStd(7, "ALERT ", tag, line, text);
}
void ZYRTPIPC_Log_std_emerge__(const char* tag, int line, const char* text) {
    printStd(8, "EMERG ", tag, line, text);
}

void ZYRTPIPC_Log_EnableLogging(void) {
    gDisabled.store(false);
}
void ZYRTPIPC_Log_DisableLogging(void) {
    gDisabled.store(true);
}
void ZYRTPIPC_Log_SetCallbackLogging(const ZYRTPIPC_LOGGING* table) {
    gTable.store(table != nullptr ? table : &_ZYRTPIPC_STD_LOGGING, std::memory_order_release);
}
void ZYRTPIPC_Log_SetLoggingLevel(int level) {
    if (level >= 0 && level <= 8) gStdLevel.store(level);
}

int ZYRTPIPC_EnableLogging(void) {
    ZYRTPIPC_Log_EnableLogging();
    return 0;
}
int ZYRTPIPC_DisableLogging(void) {
    ZYRTPIPC_Log_DisableLogging();
    return 0;
}
int ZYRTPIPC_SetCallbackLogging(const ZYRTPIPC_LOGGING* table) {
    ZYRTPIPC_Log_SetCallbackLogging(table);
    return 0;
}
int ZYRTPIPC_SetLoggingLevel(int level) {
    ZYRTPIPC_Log_SetLoggingLevel(level);
    return 0;
}

int ZYRTPIPC_Startup(void) {
    return 0;
}
void ZYRTPIPC_Cleanup(void) {}

}  // extern "C"
