/*
 * Passes logger configuration calls straight on to the foundation's logger and keeps no state of
 * its own. Only the creation of handlers adds anything: the general function refuses the names of
 * the standard streams, and two separate functions supply those names themselves.
 */
#include "engine/runtime/logging/ZyrLog.h"

#include <cstring>

extern "C" {

bool ZYRLogLoadRollingConf(SEFOLogRollingConf* conf, int32_t kind, int64_t fileSize, int32_t backups,
                           const char* datePattern) {
    return SEFOLogLoadRollingConf(conf, kind, fileSize, backups, datePattern);
}

int64_t ZYRLogSetFileAppender(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                              bool shared) {
    return SEFOLogSetFileAppender(path, conf, lazyOpen, rollOnWrite, shared);
}

int32_t ZYRLogPerformRollingFileAppender(void) {
    return SEFOLogPerformRollingFileAppender();
}
void ZYRLogDisableStdout(void) {
    SEFOLogDisableStdout();
}
void ZYRLogEnableStdout(void) {
    SEFOLogEnableStdout();
}
void ZYRLogEnableOutput(void) {
    SEFOLogEnableOutput();
}

void ZYRLogDisableOutput(const char* path, bool truncate, const char* secondPath) {
    SEFOLogDisableOutput(path, truncate, secondPath);
}

// The pointer is handed on as it is; no copy of the table is made here.
void ZYRLogSetCallbackLogging(const SEFOLogging* table) {
    SEFOLogSetCallbackLogging(table);
}
void ZYRLogSetLevel(int32_t level) {
    SEFOLogSetLevel(level);
}
// The setter takes an int32_t but this returns a uint8_t, so only values from 0 to 255 can be read
// back.
uint8_t ZYRLogGetLevel(void) {
    return SEFOLogGetLevel();
}
const SEFOLogging* ZYRLogEnableVerbose(void) {
    return SEFOLogEnableVerbose();
}
void ZYRLogDisableVerbose(void) {
    SEFOLogDisableVerbose();
}
bool ZYRLogVerboseEnabled(void) {
    return SEFOLogVerboseEnabled();
}
void ZYRLogSetVerboseCallbackLogging(const SEFOLogging* table) {
    SEFOLogSetVerboseCallbackLogging(table);
}
void ZYRLogSetVerboseLevel(int32_t level) {
    SEFOLogSetVerboseLevel(level);
}

SEFOLogHandler* ZYRLogHandlerCreate(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                                    bool shared) {
    // A null path would give a standard-output handler; this function is for
    // files only, so it is refused like the standard streams' names.
    if (path == nullptr || std::strcmp(path, "-") == 0 || std::strcmp(path, "!") == 0) {
        return nullptr;
    }
    return SEFOLogHandlerCreate(path, conf, lazyOpen, rollOnWrite, shared);
}

SEFOLogHandler* ZYRStdoutLogHandlerCreate(void) {
    // Calls the foundation directly because ZYRLogHandlerCreate refuses this name. A standard
    // stream gets no rolling configuration.
    return SEFOLogHandlerCreate("-", nullptr, false, false, false);
}
SEFOLogHandler* ZYRStderrLogHandlerCreate(void) {
    // "!" is the foundation's name for standard error, as "-" is for standard output.
    return SEFOLogHandlerCreate("!", nullptr, false, false, false);
}

int64_t ZYRLogHandlerGetLength(SEFOLogHandler* handler) {
    return SEFOLogHandlerGetLength(handler);
}
bool ZYRLogHandlerLock(SEFOLogHandler* handler) {
    return SEFOLogHandlerLock(handler);
}
bool ZYRLogHandlerUnlock(SEFOLogHandler* handler) {
    return SEFOLogHandlerUnlock(handler);
}
// The terminal handler gives back both of its streams through this function.
void ZYRLogHandlerRelease(SEFOLogHandler* handler) {
    SEFOLogHandlerRelease(handler);
}
void ZYRLogQueryConfiguration(void) {
    SEFOLogQueryConfiguration();
}
void ZYRLogSaveConfiguration(void) {
    SEFOLogSaveConfiguration();
}

}  // extern "C"
