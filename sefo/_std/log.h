#pragma once
// The logging library: the main and the verbose logger (leveled messages
// filtered against a threshold and handed to a writer table), the output log
// (plain lines for the output handler or a caller's log handler), log
// handlers bound to rolling file appenders, and two small statistics
// facilities. Every leveled message also goes to the system log.
//
// Levels: 1 TRACE, 2 DEBUG, 3 INFO, 4 WARN, 5 ERR, 6 CRIT, 7 ALERT, 8 EMERG.
// A message of level L is written when the threshold is at most L.
#include <atomic>
#include <cstdint>
#include <sys/time.h>

#include "sefo/_std/fileappender.h"

#if defined(__GNUC__)
#define SEFO_LOG_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SEFO_LOG_PRINTF(f, a)
#endif

extern "C" {

// A writer: tag (qualified class name or source path), reserved (0, ignored),
// source line, the formatted text and the short flag.
typedef void (*SEFOLogWriter)(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);

// Nine writers: level-less, then TRACE to EMERG.
struct SEFOLogging {
    SEFOLogWriter log;
    SEFOLogWriter trace;
    SEFOLogWriter debug;
    SEFOLogWriter info;
    SEFOLogWriter warn;
    SEFOLogWriter err;
    SEFOLogWriter crit;
    SEFOLogWriter alert;
    SEFOLogWriter emerg;
};

// Standard output and system log.
extern const SEFOLogging _STD_LOGGING;
// Global file appender and system log.
extern const SEFOLogging _FA_LOGGING;
// The verbose logger's twins of the two above.
extern const SEFOLogging _VSTD_LOGGING;
extern const SEFOLogging _FA_VLOGGING;
// Global file appender with level names, and system log.
extern const SEFOLogging _FA_ELOGGING;

// Writers of the tables.
void _SEFOLogStd(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdTrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdDebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdCrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogStdEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFA(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFATrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFADebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFAInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFAWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFAErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFACrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFAAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOLogFAEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStd(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdTrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdDebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdCrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogStdEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFA(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFATrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFADebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFAInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFAWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFAErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFACrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFAAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOVLogFAEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStd(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdTrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdDebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdCrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogStdEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFA(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFATrace(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFADebug(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFAInfo(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFAWarn(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFAErr(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFACrit(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFAAlert(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);
void _SEFOELogFAEmerg(const char* tag, uint64_t reserved, int32_t line, const char* text, bool shortFlag);

// Leveled writers of the main logger (short flag 1); _SEFOLog has no
// threshold, _SEFOLogUnexpected goes to the INFO slot whatever the threshold
// (short flag 0).
void _SEFOLog(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogTrace(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogDebug(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogInfo(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogWarn(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogErr(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogCrit(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogAlert(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogEmerg(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOLogUnexpected(const char* tag, uint64_t reserved, int32_t line, const char* format, ...)
    SEFO_LOG_PRINTF(4, 5);

// Leveled writers of the verbose logger (short flag 0).
void _SEFOVLog(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogTrace(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogDebug(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogInfo(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogWarn(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogErr(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogCrit(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogAlert(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOVLogEmerg(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);

// Direct E writers: no logger and no threshold; TRACE and DEBUG do nothing.
void _SEFOELog(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogTrace(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogDebug(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogInfo(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogWarn(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogErr(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogCrit(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogAlert(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);
void _SEFOELogEmerg(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) SEFO_LOG_PRINTF(4, 5);

// A caller-owned sink for plain lines: up to two file appenders (owned by
// the handler) or standard output.
struct SEFOLogHandler {
    uint8_t toStdout;
    SEFOFileAppender* first;
    SEFOFileAppender* second;
};

// Output-log writers. Without a handler the library's output handler is used
// (_SEFOSLog then writes nothing).
void _SEFOOLog(SEFOLogHandler* handler, const char* tag, uint64_t reserved, int32_t line, const char* format, ...)
    SEFO_LOG_PRINTF(5, 6);
// _SEFOOLog for many lines in a row: a file may be given the line a little
// later, with the lines that follow (SEFOFileAppenderLogHeld);
// SEFOLogHandlerFlush writes what it holds now.
void _SEFOOLogHeld(SEFOLogHandler* handler, const char* tag, uint64_t reserved, int32_t line, const char* format, ...)
    SEFO_LOG_PRINTF(5, 6);
void _SEFOOLogNoLB(SEFOLogHandler* handler, const char* tag, uint64_t reserved, int32_t line, const char* format, ...)
    SEFO_LOG_PRINTF(5, 6);
void _SEFOOLogCRPrefixedNoLB(SEFOLogHandler* handler, const char* tag, uint64_t reserved, int32_t line,
                             const char* format, ...) SEFO_LOG_PRINTF(5, 6);
void _SEFOSLog(SEFOLogHandler* handler, const char* tag, uint64_t reserved, int32_t line, const char* format, ...)
    SEFO_LOG_PRINTF(5, 6);

// Rolling configuration: kind 1 by file size, 2 by date pattern, else none.
struct SEFOLogRollingConf {
    int32_t kind;
    int64_t fileSize;
    int32_t backups;
    char datePattern[40];
};

bool SEFOLogLoadRollingConf(SEFOLogRollingConf* conf, int32_t kind, int64_t fileSize, int32_t backups,
                            const char* datePattern);
// Switches both loggers to a file appender for path (none: back to standard
// output). 0 when the appender cannot be created, otherwise non-zero.
int64_t SEFOLogSetFileAppender(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                               bool shared);
int32_t SEFOLogPerformRollingFileAppender(void);
void SEFOLogDisableStdout(void);
void SEFOLogEnableStdout(void);
// Output log to standard output, or to one or two files (empty path: ".zyr.out").
void SEFOLogEnableOutput(void);
void SEFOLogDisableOutput(const char* path, bool truncate, const char* secondPath);
void SEFOLogSetCallbackLogging(const SEFOLogging* table);
void SEFOLogSetVerboseCallbackLogging(const SEFOLogging* table);
void SEFOLogSetLevel(int32_t level);
uint8_t SEFOLogGetLevel(void);
void SEFOLogSetVerboseLevel(int32_t level);
const SEFOLogging* SEFOLogEnableVerbose(void);
void SEFOLogDisableVerbose(void);
bool SEFOLogVerboseEnabled(void);

SEFOLogHandler* SEFOLogHandlerCreate(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                                     bool shared);
// A line that a later line of the same length may replace in place: the
// text, formed and bounded as _SEFOOLog forms it, appended to a handler whose
// only sink is one file appender that neither rolls nor is shared; the
// offset at which it begins, or -1 with nothing written for any other
// handler (the library's output handler among them) or a failed write.
int64_t SEFOLogHandlerAppendLine(SEFOLogHandler* handler, const char* text);
// Writes length bytes over the handler's file from offset (one that
// SEFOLogHandlerAppendLine returned); false when they could not be written.
bool SEFOLogHandlerOverwrite(SEFOLogHandler* handler, int64_t offset, const char* bytes, size_t length);
// Writes the lines the handler's appenders hold (none: the library's output
// handler's) from _SEFOOLogHeld.
void SEFOLogHandlerFlush(SEFOLogHandler* handler);
int64_t SEFOLogHandlerGetLength(SEFOLogHandler* handler);
bool SEFOLogHandlerLock(SEFOLogHandler* handler);
bool SEFOLogHandlerUnlock(SEFOLogHandler* handler);
void SEFOLogHandlerRelease(SEFOLogHandler* handler);

void SEFOLogQueryConfiguration(void);
void SEFOLogSaveConfiguration(void);

// Statistics: slots 0 to 15; other slots record nothing.
void Sefo_usleep(uint32_t microseconds, int32_t slot);
void Sefo_usleep_print_stat(void);
void Sefo_sw_start_(struct timeval* watch);
void Sefo_sw_split_(struct timeval* watch, int32_t slot);
void Sefo_sw_goal_(struct timeval* watch, int32_t slot);
void Sefo_sw_print_stat(void);

}  // extern "C"

// A logger: the table writers use (none: the logger is off), the table
// installed when it is switched on, and the threshold (a line of a lower
// level is not written).
struct _SEFOLoggerState {
    std::atomic<const SEFOLogging*> active;
    std::atomic<const SEFOLogging*> configured;
    std::atomic<uint8_t> threshold;
};

// The main and the verbose logger.
extern _SEFOLoggerState _LOGGER;
extern _SEFOLoggerState _VLOGGER;

// Whether a line of the level would be written now. Inline: every TRACE
// and DEBUG line asks before its arguments are built, a few dozen times a
// file of a transfer, and a call cost several times the two loads.
inline bool _SEFOLogWritesAt(const _SEFOLoggerState& logger, uint8_t level) {
    return logger.active.load(std::memory_order_acquire) != nullptr &&
           logger.threshold.load(std::memory_order_relaxed) <= level;
}

// Whether a TRACE or DEBUG line of the main logger would be written now.
inline bool SEFOLogWritesTrace(void) {
    return _SEFOLogWritesAt(_LOGGER, 1);
}
inline bool SEFOLogWritesDebug(void) {
    return _SEFOLogWritesAt(_LOGGER, 2);
}
// The same of the verbose logger.
inline bool SEFOVLogWritesTrace(void) {
    return _SEFOLogWritesAt(_VLOGGER, 1);
}
inline bool SEFOVLogWritesDebug(void) {
    return _SEFOLogWritesAt(_VLOGGER, 2);
}

// TRACE and DEBUG lines are many, and their arguments cost (names escaped,
// paths and texts built): they are evaluated only when the line would be
// written. So an argument of them must have no effect of its own.
#define _SEFOLogTrace(...)                                      \
    do {                                                        \
        if (SEFOLogWritesTrace()) (_SEFOLogTrace)(__VA_ARGS__); \
    } while (0)
#define _SEFOLogDebug(...)                                      \
    do {                                                        \
        if (SEFOLogWritesDebug()) (_SEFOLogDebug)(__VA_ARGS__); \
    } while (0)
#define _SEFOVLogTrace(...)                                       \
    do {                                                          \
        if (SEFOVLogWritesTrace()) (_SEFOVLogTrace)(__VA_ARGS__); \
    } while (0)
#define _SEFOVLogDebug(...)                                       \
    do {                                                          \
        if (SEFOVLogWritesDebug()) (_SEFOVLogDebug)(__VA_ARGS__); \
    } while (0)
