#pragma once
// State of the logging library shared with the logging state transfer and
// with tests. Not for other callers: use the operations of log.h.
#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "sefo/_std/fileappender.h"
#include "sefo/_std/log.h"

// The global file appender, its tables and the count of loggers using it.
struct _SEFOFileAppenderState {
    SEFOFileAppender* appender;
    const SEFOLogging* fa;
    const SEFOLogging* fva;
    const SEFOLogging* fea;
    int32_t useCount;
};

// Read and changed only under _LOG_GLB.
extern _SEFOFileAppenderState _FA;
// Held by every standard-output and file writer for one message, and by the
// configuration operations.
extern pthread_mutex_t _LOG_GLB;

// Holds _LOG_GLB for its scope.
struct _SEFOLogGlobalLock {
    _SEFOLogGlobalLock() { locked = pthread_mutex_lock(&_LOG_GLB) == 0; }
    ~_SEFOLogGlobalLock() {
        if (locked) {
            pthread_mutex_unlock(&_LOG_GLB);
        }
    }
    _SEFOLogGlobalLock(const _SEFOLogGlobalLock&) = delete;
    _SEFOLogGlobalLock& operator=(const _SEFOLogGlobalLock&) = delete;
    bool locked;
};

// Disposes of and frees the appender, if there is one, and forgets it.
void _SEFOReleaseAppender(SEFOFileAppender*& appender);

// Where system-log entries go; by default the platform's system log. Tests
// replace it to see the entries (none restores the default).
typedef void (*SEFOSystemLogSink)(int priority, const char* text);
void _SEFOLogSetSystemLogSink(SEFOSystemLogSink sink);
