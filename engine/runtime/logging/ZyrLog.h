#pragma once
// The engine's names for configuring the foundation's logger. Each function
// forwards to the foundation function of the same name with the SEFO prefix.
#include <cstdint>

#include "sefo/_std/log.h"

extern "C" {

bool ZYRLogLoadRollingConf(SEFOLogRollingConf* conf, int32_t kind, int64_t fileSize, int32_t backups,
                           const char* datePattern);
int64_t ZYRLogSetFileAppender(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                              bool shared);
int32_t ZYRLogPerformRollingFileAppender(void);
void ZYRLogDisableStdout(void);
void ZYRLogEnableStdout(void);
void ZYRLogEnableOutput(void);
void ZYRLogDisableOutput(const char* path, bool truncate, const char* secondPath);
void ZYRLogSetCallbackLogging(const SEFOLogging* table);
void ZYRLogSetLevel(int32_t level);
uint8_t ZYRLogGetLevel(void);
const SEFOLogging* ZYRLogEnableVerbose(void);
void ZYRLogDisableVerbose(void);
bool ZYRLogVerboseEnabled(void);
void ZYRLogSetVerboseCallbackLogging(const SEFOLogging* table);
void ZYRLogSetVerboseLevel(int32_t level);
// A handler over a file appender for path. The standard streams' names "-"
// and "!" give null here: use the two functions below for them.
SEFOLogHandler* ZYRLogHandlerCreate(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                                    bool shared);
SEFOLogHandler* ZYRStdoutLogHandlerCreate(void);
SEFOLogHandler* ZYRStderrLogHandlerCreate(void);
int64_t ZYRLogHandlerGetLength(SEFOLogHandler* handler);
bool ZYRLogHandlerLock(SEFOLogHandler* handler);
bool ZYRLogHandlerUnlock(SEFOLogHandler* handler);
void ZYRLogHandlerRelease(SEFOLogHandler* handler);
void ZYRLogQueryConfiguration(void);
void ZYRLogSaveConfiguration(void);

}  // extern "C"
