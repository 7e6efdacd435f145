#pragma once
// The engine's two log files: the general log "zyr_terminal_proxy.log",
// which every engine of the user appends to (the program entry's start-up,
// the client's process-begin values, the deletion of old logs, the end), and
// the per-process log "zyr_terminal_proxy.<pid>.log", opened when the client
// asks for it, where the service's classes and (when asked) the IPC library
// write their lines. Every line carries the date and time, the thread and
// the tag and source line (or, bare, the text alone); its text is cut at
// 2,048 characters. There is no level threshold.
#include "zyrtpipc/log.h"

#if defined(__GNUC__)
#define ZYRTPLOG_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ZYRTPLOG_PRINTF(f, a)
#endif

// One log: standard output, or a file it owns.
typedef struct ZYRTPLOG_HANDLE ZYRTPLOG_HANDLE;

// A null or empty path writes to standard output; otherwise the file is
// opened for appending (created when missing). Null when it does not open.
ZYRTPLOG_HANDLE* ZYRTPLogHandleCreate(const char* path);
void ZYRTPLogHandleRelease(ZYRTPLOG_HANDLE* handle);

// False when the log is open already or the file does not open.
bool ZYRTPGLogCreate(const char* path);
void ZYRTPGLogRelease(void);
bool ZYRTPILogCreate(const char* path);
void ZYRTPILogRelease(void);

// Nothing while the log is closed. reserved is always null.
void _ZYRTPGLog(const char* tag, const void* reserved, int line, int bare, const char* format, ...)
    ZYRTPLOG_PRINTF(5, 6);
void _ZYRTPILog(const char* tag, const void* reserved, int line, int bare, const char* format, ...)
    ZYRTPLOG_PRINTF(5, 6);
// One line of text on the handle; nothing when handle, tag or text is null.
void _ZYRTPLog(ZYRTPLOG_HANDLE* handle, const char* tag, const void* reserved, int line, int bare, const char* text);

// The IPC library's eight callbacks, each writing one bare line with its
// level word to the per-process log.
extern const ZYRTPIPC_LOGGING _LOGGING;

// The service's trace writer: one line on the per-process log.
void _ZYRTPITrace(const char* tag, int line, const char* text);

#define ZYRTP_GLOG(...) _ZYRTPGLog("_zyr/_pi/terminal/zyr_terminal_proxy", nullptr, __LINE__, 0, __VA_ARGS__)
