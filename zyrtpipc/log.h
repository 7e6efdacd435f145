#pragma once
// The IPC library's log: every failure and a few steps become one line that
// is handed to one of eight callbacks the program installs (until then a
// built-in table prints to standard output), and the library's start-up and
// clean-up. Levels: debug 2, info 3, warn 4, err 5, crit 6, alert 7, emerge 8.
// No value that travels in a message is ever part of a line.
#include <cstdint>

#if defined(__GNUC__)
#define ZYRTPIPC_LOG_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ZYRTPIPC_LOG_PRINTF(f, a)
#endif

extern "C" {

// One callback: the tag (the module, "zyrtpipc/..."), the source line and the
// finished text. Callbacks are called on the logging thread, from any thread.
typedef void (*ZYRTPIPC_LOG_CALLBACK)(const char* tag, int line, const char* text);

// Eight callbacks: plain (no level), then debug to emerge.
typedef struct ZYRTPIPC_LOGGING {
    ZYRTPIPC_LOG_CALLBACK log;
    ZYRTPIPC_LOG_CALLBACK debug;
    ZYRTPIPC_LOG_CALLBACK info;
    ZYRTPIPC_LOG_CALLBACK warn;
    ZYRTPIPC_LOG_CALLBACK err;
    ZYRTPIPC_LOG_CALLBACK crit;
    ZYRTPIPC_LOG_CALLBACK alert;
    ZYRTPIPC_LOG_CALLBACK emerge;
} ZYRTPIPC_LOGGING;

// The standard table: one line on standard output per call, when the
// standard level is at most the entry's level (plain lines always).
extern const ZYRTPIPC_LOGGING _ZYRTPIPC_STD_LOGGING;

void ZYRTPIPC_Log__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_debug__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_info__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_warn__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_err__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_crit__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_alert__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);
void ZYRTPIPC_Log_emerge__(const char* tag, int line, const char* format, ...) ZYRTPIPC_LOG_PRINTF(3, 4);

void ZYRTPIPC_Log_std__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_debug__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_info__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_warn__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_err__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_crit__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_alert__(const char* tag, int line, const char* text);
void ZYRTPIPC_Log_std_emerge__(const char* tag, int line, const char* text);

void ZYRTPIPC_Log_EnableLogging(void);
void ZYRTPIPC_Log_DisableLogging(void);
// Installs the table (not copied: it must stay valid); null reinstalls the
// standard table.
void ZYRTPIPC_Log_SetCallbackLogging(const ZYRTPIPC_LOGGING* table);
// Sets the standard entries' threshold when it is 0 to 8; other values are
// ignored.
void ZYRTPIPC_Log_SetLoggingLevel(int level);

int ZYRTPIPC_EnableLogging(void);
int ZYRTPIPC_DisableLogging(void);
int ZYRTPIPC_SetCallbackLogging(const ZYRTPIPC_LOGGING* table);
int ZYRTPIPC_SetLoggingLevel(int level);

int ZYRTPIPC_Startup(void);
void ZYRTPIPC_Cleanup(void);

}  // extern "C"
