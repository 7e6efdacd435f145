#pragma once
// Rolling file appender: the sink under every log file. An appender owns one
// path and one descriptor, appends complete lines under its own mutex, and
// rolls its file by size (numbered backups) or by calendar period (backups
// named after the period). In shared mode several processes write one file:
// writes take a shared file lock, rolls an exclusive one and copy-then-truncate
// instead of renaming. Every appender is entered in the process-wide registry.
//
// Lines given to SEFOFileAppenderLogHeld may wait in memory, a little while
// at most, to be written together with the next ones (see there); every
// other operation on the appender writes them first, so the file's bytes and
// their order are those of one write per line.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>

extern "C" {

struct SEFOFileAppender;

// Rolling function: 0 or -1; *rolled is 1 when the file was rolled.
typedef int (*SEFOFileAppenderRollingFunction)(SEFOFileAppender* appender, int* rolled);

struct SEFOFileAppender {
    int32_t fd;               // -1 closed; 1 for "-", 2 for "!"
    uint8_t opened;           // the descriptor has been opened once
    uint8_t truncate;         // open truncating instead of appending
    char* path;               // heap copy of the path
    int64_t rollingFileSize;  // bytes
    int32_t backups;
    int32_t dateKind;       // 1 month, 2 day, 3 hour, 4 minute
    struct tm periodStart;  // local time at which the current period began
    time_t nextRoll;
    int32_t rollingKind;  // 0 none, 1 file size, 2 date pattern
    uint8_t rollOnWrite;
    uint8_t shared;
    SEFOFileAppenderRollingFunction rolling;
    pthread_mutex_t mutex;
    uint8_t callerLocked;  // SEFOFileAppenderLock holds the file exclusively
    char* held;            // lines not yet written (SEFOFileAppenderLogHeld)
    size_t heldLength;
    int64_t heldUntil;  // monotonic nanoseconds by which they are written
    int32_t heldBy;     // the process they were taken in
};

SEFOFileAppender* SEFOFileAppenderNew(const char* path, bool truncate, bool lazyOpen, bool rollOnWrite, bool shared);
void SEFOFileAppenderSetRollingInFileSize(SEFOFileAppender* appender, int64_t fileSize, int32_t backups);
void SEFOFileAppenderSetRollingInDatePattern(SEFOFileAppender* appender, const char* pattern);
void SEFOFileAppenderClearRolling(SEFOFileAppender* appender);
void SEFOFileAppenderPerformRolling(SEFOFileAppender* appender);
// Writes one ready-made line (the caller supplies the line break). Always 0.
int SEFOFileAppenderLog(SEFOFileAppender* appender, const char* line);
// Takes one ready-made line as SEFOFileAppenderLog does, but for a plain file
// that neither rolls nor is shared it may keep the line in memory and write
// it later together with the lines that follow: when they fill the buffer,
// before any other operation on the appender, at SEFOFileAppenderFlush, when
// the process exits or forks, and at the latest SEFO_FILE_APPENDER_HOLD_NS
// after the first of them was taken, however idle the process is. A process
// killed outright loses at most the lines of that last while. Always 0.
int SEFOFileAppenderLogHeld(SEFOFileAppender* appender, const char* line);
#define SEFO_FILE_APPENDER_HOLD_NS 100000000LL
// Writes the lines the appender holds.
void SEFOFileAppenderFlush(SEFOFileAppender* appender);
// Writes one ready-made line as SEFOFileAppenderLog does and returns the
// offset in the file at which it begins. An appender that rolls or is shared
// may move its lines away, and a standard stream has no offsets: for these,
// and when the line could not be written whole, -1 with nothing written.
int64_t SEFOFileAppenderLogPositioned(SEFOFileAppender* appender, const char* line);
// Writes length bytes over the file from offset, leaving its end where it
// is; false, with nothing written, for an appender whose lines may move (as
// above) or when the bytes could not be written.
bool SEFOFileAppenderOverwrite(SEFOFileAppender* appender, int64_t offset, const char* bytes, size_t length);
int64_t SEFOFileAppenderGetLength(SEFOFileAppender* appender);
bool SEFOFileAppenderLock(SEFOFileAppender* appender);
bool SEFOFileAppenderUnlock(SEFOFileAppender* appender);
bool SEFOFileAppenderEquals(SEFOFileAppender* appender, const char* path);
// Unregisters and closes; the owner releases the record with free().
void SEFOFileAppenderDispose(SEFOFileAppender* appender);

struct SefoFileAppenderRegistryNode {
    SefoFileAppenderRegistryNode* previous;
    SefoFileAppenderRegistryNode* next;
    SEFOFileAppender* appender;
};

struct SefoFileAppenderRegistry {
    pthread_mutex_t mutex;
    int64_t count;
    SefoFileAppenderRegistryNode* first;
    SefoFileAppenderRegistryNode* last;
};

// The process-wide registry.
extern SefoFileAppenderRegistry _FA_REG;

int SefoFileAppenderRegistryAdd(SefoFileAppenderRegistry* registry, SEFOFileAppender* appender);
int SefoFileAppenderRegistryRemove(SefoFileAppenderRegistry* registry, SEFOFileAppender* appender);
int SefoFileAppenderRegistryPerformRolling(SefoFileAppenderRegistry* registry);
int SEFOFileAppenderPerformRollingOnRegistry(void);
// Writes the held lines of every registered appender that are due by now
// (monotonic nanoseconds); the time by which the earliest of those still held
// is due, or INT64_MAX when none is held.
int64_t SefoFileAppenderRegistryWriteHeld(SefoFileAppenderRegistry* registry, int64_t now);

// Internal steps, exposed for the state transfer and for tests.
int _rolling_in_file_size(SEFOFileAppender* appender, int* rolled);
int _rolling_in_date_pattern(SEFOFileAppender* appender, int* rolled);
int _rolling_in_date_pattern_next(int32_t dateKind, time_t time, struct tm* periodOut, time_t* nextOut);
int _copy_file(const char* source, const char* target);

}  // extern "C"
