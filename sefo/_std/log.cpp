// The logging library: loggers, writer tables, the output log and log
// handlers (the sleep and stopwatch statistics are in logstats.cpp).
#include "sefo/_std/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <mutex>
#include <pthread.h>
#include <syslog.h>
#include <unistd.h>

#include "sefo/_std/logprivate.h"
#include "sefo/_std/portable.h"

namespace {

using sefo::_std::orEmpty;

// A message holds at most 2,048 characters, a built line at most 2,047.
constexpr size_t kBufferSize = 2049;
constexpr size_t kLineCapacity = 2048;

// These values index kPriority, kLevel, the E name tables and the writers array in leveled, so a
// slot added or moved here must be added or moved in all of them.
enum Slot { kLog = 0, kTrace, kDebug, kInfo, kWarn, kErr, kCrit, kAlert, kEmerg };

// The severities syslog expects, where a smaller number is more urgent. Trace and debug share 7,
// as syslog has nothing below debug, and a plain log line goes out as 5, a notice.
constexpr int kPriority[9] = {5, 7, 7, 6, 4, 3, 2, 1, 0};
// The rank compared with a logger's threshold, growing with urgency, the opposite way to
// kPriority. With a threshold of 3, debug (2) is dropped and info (3) passes; emerg (8) passes at
// every threshold that can be set.
constexpr uint8_t kLevel[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// log.h asks the TRACE and DEBUG levels inline by their numbers.
static_assert(kLevel[kTrace] == 1 && kLevel[kDebug] == 2);

// Read by the plain and the E console writers. It is a lone flag that publishes no other data, so
// relaxed access is enough. The standard output of the output log does not look at it.
std::atomic<uint8_t> consoleOff{0};

// When set, it takes the place of syslog for every line, not only for some levels.
std::atomic<SEFOSystemLogSink> systemLogSink{nullptr};
// Lets the first thread that needs syslog open it, while others arriving at the same time wait
// until it is open.
std::once_flag systemLogOpened;

// Held over a log write: a line logged between a failed call and the look
// at its errno leaves errno as the call set it: otherwise the debug line
// after a refused open, writing the log file first, would have a file
// without read permission told as one not found, at the debug level only.
class KeptErrno {
public:
    KeptErrno() : _saved(errno) {}
    ~KeptErrno() { errno = _saved; }
    KeptErrno(const KeptErrno&) = delete;
    KeptErrno& operator=(const KeptErrno&) = delete;

private:
    const int _saved;
};

// Last step of the table writers and of directE, reached even when the console is off or no file
// is set. These callers hold the global log lock, so a sink runs inside that lock.
void toSystemLog(int slot, const char* text) {
    if (SEFOSystemLogSink sink = systemLogSink.load(std::memory_order_acquire)) {
        sink(kPriority[slot], text);
        return;
    }
    // LOG_NDELAY connects now rather than at the first message, and LOG_PID puts the process id on
    // each entry. The text below is passed as an argument of "%s", so a percent sign in a message
    // is not read as a conversion.
    std::call_once(systemLogOpened, [] { ::openlog(nullptr, LOG_NDELAY | LOG_PID, LOG_USER); });
    ::syslog(kPriority[slot], "%s", text);
}

// The thread's pthread handle as a number, which the file writers print as 16 hex digits. It is
// not the kernel's thread id.
unsigned long threadHandle() {
    return static_cast<unsigned long>(pthread_self());
}

// Finishes a line built with snprintf into a buffer of kLineCapacity: when
// it was cut, its line break (if its form has one) is kept as the last
// character so that the next line does not run on.
void keepLineEnd(char* line, int n, bool formEndsWithBreak) {
    // snprintf returns the length the line would have had, so 2,048 or more means it was cut. The
    // break then overwrites the last character kept, at index 2,046, and the end mark stays at
    // 2,047. A negative n, a failed build, changes nothing.
    if (formEndsWithBreak && n >= int(kLineCapacity)) {
        line[kLineCapacity - 2] = '\n';
        line[kLineCapacity - 1] = '\0';
    }
}

// Fills a struct owned by the caller, so threads share no static time buffer. On false the struct
// must not be read, and the file writers leave the date out of the line.
bool localNow(struct tm* out) {
    const time_t now = ::time(nullptr);
    return _localtime_s(out, &now) == 0;
}

// ---------------------------------------------------------------- table writers

void stdWriter(int slot, const char* tag, int32_t line, const char* text) {
    text = orEmpty(text);
    // Held over both the console line and the system log line, so lines of several threads come
    // out in the same order in both.
    _SEFOLogGlobalLock lock;
    if (!consoleOff.load(std::memory_order_relaxed)) {
        // Only trace and debug lines show their tag and source line on the console; the other
        // slots print the bare text.
        if (slot == kTrace || slot == kDebug) {
            std::printf("%s:L%d:%s\n", orEmpty(tag), line, text);
        } else {
            std::printf("%s\n", text);
        }
    }
    toSystemLog(slot, text);
}

// File counterpart of stdWriter: it writes to the shared appender and prints nothing on the
// console. Without an appender the line still reaches the system log. The lock keeps the appender
// from being replaced or released during the write.
void faWriter(int slot, const char* tag, int32_t line, const char* text) {
    text = orEmpty(text);
    _SEFOLogGlobalLock lock;
    if (_FA.appender != nullptr) {
        struct tm t;
        // Failure of the clock conversion costs only the date: the four forms below combine date
        // or none with tag or none, and the thread handle is in all of them.
        const bool haveTime = localNow(&t);
        const bool withTag = slot == kTrace || slot == kDebug;
        char buffer[kBufferSize];
        buffer[0] = '\0';
        int n;
        if (haveTime && withTag) {
            n = std::snprintf(buffer, kLineCapacity, "%04d/%02d/%02d %02d:%02d:%02d %016lx: %s:L%d:%s\n",
                              t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, threadHandle(),
                              orEmpty(tag), line, text);
        } else if (haveTime) {
            n = std::snprintf(buffer, kLineCapacity, "%04d/%02d/%02d %02d:%02d:%02d %016lx: %s\n", t.tm_year + 1900,
                              t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, threadHandle(), text);
        } else if (withTag) {
            n = std::snprintf(buffer, kLineCapacity, "%016lx: %s:L%d:%s\n", threadHandle(), orEmpty(tag), line, text);
        } else {
            n = std::snprintf(buffer, kLineCapacity, "%016lx: %s\n", threadHandle(), text);
        }
        keepLineEnd(buffer, n, true);
        // If the line could not be built, the bare text is written, without prefix or line break,
        // rather than losing the message.
        SEFOFileAppenderLog(_FA.appender, n > 0 ? buffer : text);
    }
    toSystemLog(slot, text);
}

// Level names of the E forms, standard output and file.
constexpr const char* kEStdName[9] = {"     ",   "E:TRACE", "E:DEBUG", "E:INFO ", "E:WARN ",
                                      "E:ERR  ", "E:CRIT ", "E:ALERT", "E:EMERG"};
constexpr const char* kEFileName[9] = {"E:     ", "E:TRACE", "E:DEBUG",  "E:INFO ", "E:WARN ",
                                       "E:ERR  ", "E:CRIT ", "E:ALERT ", "E:EMERG "};

// Expects text that is not null and the global log lock held; eStdWriter and directE see to both.
// The short form leaves out tag and source line.
void printEStd(int slot, const char* tag, int32_t line, const char* text, bool shortForm) {
    if (consoleOff.load(std::memory_order_relaxed)) {
        return;
    }
    if (shortForm) {
        std::printf("%s:%s\n", kEStdName[slot], text);
    } else {
        std::printf("%s:%s:L%d:%s\n", kEStdName[slot], orEmpty(tag), line, text);
    }
}

void eStdWriter(int slot, const char* tag, int32_t line, const char* text, bool shortForm) {
    text = orEmpty(text);
    _SEFOLogGlobalLock lock;
    printEStd(slot, tag, line, text, shortForm);
    toSystemLog(slot, text);
}

// Builds the line in two steps, the date first and the rest behind it, so that a missing date
// needs no second set of formats. Unlike faWriter, the caller's shortForm and not the slot decides
// whether the tag is shown.
void eFaWriter(int slot, const char* tag, int32_t line, const char* text, bool shortForm) {
    text = orEmpty(text);
    _SEFOLogGlobalLock lock;
    if (_FA.appender != nullptr) {
        struct tm t;
        char buffer[kBufferSize];
        buffer[0] = '\0';
        int prefix = 0;
        if (localNow(&t)) {
            prefix = std::snprintf(buffer, kLineCapacity, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900,
                                   t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            // A failed date print counts as no date, so the rest starts at the beginning of the
            // buffer and the size below cannot wrap round.
            if (prefix < 0) {
                prefix = 0;
            }
        }
        // The date takes 20 characters for a four-digit year, which leaves 2,028 bytes for the
        // rest, end mark included.
        const size_t room = kLineCapacity - size_t(prefix);
        int n;
        if (shortForm) {
            n = std::snprintf(buffer + prefix, room, "%016lx:%s: %s\n", threadHandle(), kEFileName[slot], text);
        } else {
            n = std::snprintf(buffer + prefix, room, "%016lx:%s: %s:L%d:%s\n", threadHandle(), kEFileName[slot],
                              orEmpty(tag), line, text);
        }
        // Makes n the length of the whole line, as keepLineEnd compares it with the full capacity:
        // a rest of 2,030 after a prefix of 20 gives 2,050, so the line was cut. A negative n is
        // left alone, since adding the prefix would make a failure look like a success.
        if (n >= 0) {
            n += prefix;
        }
        keepLineEnd(buffer, n, true);
        SEFOFileAppenderLog(_FA.appender, n > 0 ? buffer : text);
    }
    toSystemLog(slot, text);
}

// ---------------------------------------------------------------- leveled writes

void leveled(_SEFOLoggerState& logger, int slot, bool checkThreshold, bool shortFlag, const char* tag,
             uint64_t reserved, int32_t line, const char* format, va_list args) {
    const KeptErrno kept;
    // Loaded once, so one line uses one table even if another thread installs a new one meanwhile.
    // That thread may thus see its old table called shortly after the change, and a table must
    // stay valid after it is replaced. Null means the logger is off.
    const SEFOLogging* table = logger.active.load(std::memory_order_acquire);
    if (table == nullptr) {
        return;
    }
    // Dropped lines leave here, before anything is formatted. The plain log form and
    // _SEFOLogUnexpected pass checkThreshold as false and so ignore the level.
    if (checkThreshold && logger.threshold.load(std::memory_order_relaxed) > kLevel[slot]) {
        return;
    }
    if (format == nullptr) {
        return;
    }
    char message[kBufferSize];
    message[0] = '\0';
    const char* text = message;
    // The size counts the end mark, so 2,048 characters of message are kept. If formatting fails,
    // the format itself is logged with its conversions unfilled, so the line still leaves a trace.
    if (std::vsnprintf(message, kLineCapacity + 1, format, args) < 0) {
        text = format;
    }
    // Listed in the order of Slot, so that the slot picks its writer.
    const SEFOLogWriter writers[9] = {table->log, table->trace, table->debug, table->info, table->warn,
                                      table->err, table->crit,  table->alert, table->emerg};
    // A table may leave slots null; their lines are dropped. The text usually lies in this
    // function's buffer, so a writer that keeps it after returning must copy it.
    if (writers[slot] != nullptr) {
        writers[slot](tag, reserved, line, text, shortFlag);
    }
}

// Serves the E functions that bypass the tables: no logger, no threshold and no file appender are
// consulted, so their lines go to the console and the system log even while the loggers write to a
// file.
void directE(int slot, const char* tag, int32_t line, const char* format, va_list args) {
    const KeptErrno kept;
    if (format == nullptr) {
        return;
    }
    char message[kBufferSize];
    message[0] = '\0';
    const char* text = message;
    if (std::vsnprintf(message, kLineCapacity + 1, format, args) < 0) {
        text = format;
    }
    // Taken after the formatting, so a slow format does not hold up other threads. The short form
    // is fixed here, which is why tag and line never show.
    _SEFOLogGlobalLock lock;
    printEStd(slot, tag, line, text, true);
    toSystemLog(slot, text);
}

// ---------------------------------------------------------------- output log

// Serialises the output writers that use the library's output handler with
// the calls that re-route it, so that no writer uses a released appender.
pthread_mutex_t outputLock = PTHREAD_MUTEX_INITIALIZER;

// The handler used when a caller passes none. It starts with no file and no standard output, so
// its lines are dropped until SEFOLogEnableOutput or SEFOLogDisableOutput routes it. Reach it only
// with outputLock held.
SEFOLogHandler outputHandler = {0, nullptr, nullptr};

enum OutputForm { kLineBreak, kNoLineBreak, kCarriageReturn };

// The text an appender is given for a message in its form, in buffer (of
// kBufferSize); the message itself when the form cannot be built.
// Copies the pieces into buffer, of size bytes, as snprintf would: cut to
// size - 1 bytes and ended; the length they have together.
size_t joinCut(char* buffer, size_t size, std::initializer_list<std::string_view> pieces) {
    size_t at = 0;
    size_t total = 0;
    for (const std::string_view piece : pieces) {
        total += piece.size();
        // One byte is kept back for the end mark, and at never passes size - 1, so the subtraction
        // cannot wrap. Once the buffer is full, later pieces copy nothing but still count in the
        // total.
        const size_t taken = std::min(piece.size(), size - 1 - at);
        std::memcpy(buffer + at, piece.data(), taken);
        at += taken;
    }
    buffer[at] = '\0';
    return total;
}

// The line as the appender takes it. Copied, not printed: the transfer
// writes a line for every file.
const char* appenderText(char* buffer, const char* message, OutputForm form) {
    const std::string_view text(message);
    size_t n;
    switch (form) {
        case kLineBreak:
            n = joinCut(buffer, kLineCapacity, {text, "\n"});
            break;
        case kNoLineBreak:
            n = joinCut(buffer, kLineCapacity, {text});
            break;
        default:
            // The return comes first, so a cut shortens the text and never loses the return. A
            // terminal then draws this line over the one before.
            n = joinCut(buffer, kLineCapacity, {"\r", text});
            break;
    }
    // A text of 2,046 characters fits with its break. One of 2,047 makes a total of 2,048, so its
    // last character gives way to the break. The minimum keeps a very long text from overflowing
    // the int and still reads as cut.
    keepLineEnd(buffer, static_cast<int>(std::min(n, kLineCapacity)), form == kLineBreak);
    // The total is 0 only for an empty text without a break, and the message returned then is that
    // same empty text.
    return n > 0 ? buffer : message;
}

// The text of the plain "%s" every record line is written with, or null for
// any other format (or a null text).
const char* plainText(const char* format, va_list args) {
    if (format == nullptr || std::strcmp(format, "%s") != 0) return nullptr;
    // Reading an argument moves a va_list on. The copy keeps the caller's list at its first
    // argument, so it can still be formatted when this returns null.
    va_list copy;
    va_copy(copy, args);
    const char* text = va_arg(copy, const char*);
    va_end(copy);
    return text;
}

// The message of a format and its arguments, cut to kLineCapacity bytes.
// A plain "%s" is copied.
void formatMessage(char* message, const char* format, va_list args) {
    message[0] = '\0';
    if (format == nullptr) return;
    if (const char* text = plainText(format, args)) {
        // The same limit as the vsnprintf below, 2,048 characters and the end mark, so both ways
        // cut a message at the same place.
        joinCut(message, kLineCapacity + 1, {text});
        return;
    }
    if (std::vsnprintf(message, kLineCapacity + 1, format, args) < 0) message[0] = '\0';
}

// Writes one message to a handler's files or, only when it has no first file, to standard output.
// It takes no lock itself: output holds outputLock for the library's handler, and a caller's own
// handler is the caller's to protect.
void writeOutput(SEFOLogHandler* h, OutputForm form, bool useSecond, bool hold, const char* format, va_list args) {
    // Nothing is formatted for a handler that writes nowhere: the transfer
    // hands its output a line for every file whether or not one is kept.
    if (h->first == nullptr && !h->toStdout) return;
    const KeptErrno kept;
    char message[kBufferSize];
    if (h->first != nullptr) {
        // A plain line goes into the appender's text straight from its
        // argument: the appender's own cut is the shorter, so the message's
        // copy made before it changed nothing but the cost of every record.
        const char* text = plainText(format, args);
        // Any format other than "%s" is printed into message first. A null format gives an empty
        // message, which with kLineBreak still writes an empty line.
        if (text == nullptr) {
            formatMessage(message, format, args);
            text = message;
        }
        char buffer[kBufferSize];
        const char* out = appenderText(buffer, text, form);
        // Held lines may reach the file later, lines of SEFOFileAppenderLog do not use that path.
        // Standard output has no held form and ignores the flag.
        const auto write = hold ? SEFOFileAppenderLogHeld : SEFOFileAppenderLog;
        write(h->first, out);
        if (useSecond && h->second != nullptr) {
            write(h->second, out);
        }
    } else if (h->toStdout) {
        formatMessage(message, format, args);
        switch (form) {
            case kLineBreak:
                // puts adds the line break itself. Here the message keeps its full 2,048
                // characters, as no appender line has to be built.
                std::puts(message);
                break;
            case kNoLineBreak:
                std::printf("%s", message);
                break;
            default:
                std::printf("\r%s", message);
                break;
        }
    }
}

// A null handler stands for the library's own, whose appenders can be swapped by other threads,
// hence the lock around the whole write. A given handler is written without it.
void output(SEFOLogHandler* handler, OutputForm form, const char* format, va_list args, bool hold = false) {
    if (handler != nullptr) {
        writeOutput(handler, form, true, hold, format, args);
        return;
    }
    pthread_mutex_lock(&outputLock);
    writeOutput(&outputHandler, form, true, hold, format, args);
    pthread_mutex_unlock(&outputLock);
}

// Sets the rule and then rolls at once, so a file already due is rolled before new lines go into
// it. Kind 2 rolls by date pattern and kind 1 by size and number of backups; any other kind, or no
// conf, leaves the appender without a rule.
void applyRolling(SEFOFileAppender* appender, const SEFOLogRollingConf* conf) {
    if (conf == nullptr) {
        return;
    }
    if (conf->kind == 2) {
        SEFOFileAppenderSetRollingInDatePattern(appender, conf->datePattern);
        SEFOFileAppenderPerformRolling(appender);
    } else if (conf->kind == 1) {
        SEFOFileAppenderSetRollingInFileSize(appender, conf->fileSize, conf->backups);
        SEFOFileAppenderPerformRolling(appender);
    }
}

// Installs a configured table, and makes it the active one when the logger is on.
void configure(_SEFOLoggerState& logger, const SEFOLogging* table) {
    logger.configured.store(table, std::memory_order_release);
    // A logger that is off stays off and only remembers the table, which SEFOLogEnableVerbose
    // picks up later. This check and the store are two steps, so callers hold the global log lock
    // to keep SEFOLogDisableVerbose from falling between them and being undone.
    if (logger.active.load(std::memory_order_acquire) != nullptr) {
        logger.active.store(table, std::memory_order_release);
    }
}

}  // namespace

// ---------------------------------------------------------------- state

_SEFOLoggerState _LOGGER = {{&_STD_LOGGING}, {&_STD_LOGGING}, {3}};
// The verbose logger starts switched on, with the same threshold of 3 as the main one: info and
// above pass, trace and debug do not.
_SEFOLoggerState _VLOGGER = {{&_VSTD_LOGGING}, {&_VSTD_LOGGING}, {3}};
// Starts with no appender and a use count of 0. The count tells how many loggers were pointed at
// the shared file, and the file is released when it falls to 0.
_SEFOFileAppenderState _FA = {nullptr, &_FA_LOGGING, &_FA_VLOGGING, &_FA_ELOGGING, 0};
// A default mutex is not recursive, so a thread that holds it must not lock it again.
pthread_mutex_t _LOG_GLB = PTHREAD_MUTEX_INITIALIZER;

// Null brings back syslog. The release here pairs with the acquire in toSystemLog, so whatever the
// sink needs must be set up before this call.
void _SEFOLogSetSystemLogSink(SEFOSystemLogSink sink) {
    systemLogSink.store(sink, std::memory_order_release);
}

extern "C" {

// Defines the nine writers of one table, one per slot. They share the signature of SEFOLogWriter
// and differ only in the slot passed to impl; the reserved argument is ignored.
#define SEFO_TABLE_WRITERS(prefix, impl)                                                            \
    void prefix(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {        \
        impl(kLog, tag, line, text, shortFlag);                                                     \
    }                                                                                               \
    void prefix##Trace(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) { \
        impl(kTrace, tag, line, text, shortFlag);                                                   \
    }                                                                                               \
    void prefix##Debug(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) { \
        impl(kDebug, tag, line, text, shortFlag);                                                   \
    }                                                                                               \
    void prefix##Info(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {  \
        impl(kInfo, tag, line, text, shortFlag);                                                    \
    }                                                                                               \
    void prefix##Warn(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {  \
        impl(kWarn, tag, line, text, shortFlag);                                                    \
    }                                                                                               \
    void prefix##Err(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {   \
        impl(kErr, tag, line, text, shortFlag);                                                     \
    }                                                                                               \
    void prefix##Crit(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {  \
        impl(kCrit, tag, line, text, shortFlag);                                                    \
    }                                                                                               \
    void prefix##Alert(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) { \
        impl(kAlert, tag, line, text, shortFlag);                                                   \
    }                                                                                               \
    void prefix##Emerg(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) { \
        impl(kEmerg, tag, line, text, shortFlag);                                                   \
    }

// stdWriter and faWriter take no short flag, while the E writers do. These two wrappers drop it,
// so that one macro can define the writers of all the tables.
#define SEFO_STD(slot, tag, line, text, shortFlag) ((void)(shortFlag), stdWriter(slot, tag, line, text))
#define SEFO_FA(slot, tag, line, text, shortFlag) ((void)(shortFlag), faWriter(slot, tag, line, text))

SEFO_TABLE_WRITERS(_SEFOLogStd, SEFO_STD)
SEFO_TABLE_WRITERS(_SEFOLogFA, SEFO_FA)
SEFO_TABLE_WRITERS(_SEFOVLogStd, SEFO_STD)
SEFO_TABLE_WRITERS(_SEFOVLogFA, SEFO_FA)
SEFO_TABLE_WRITERS(_SEFOELogStd, eStdWriter)
SEFO_TABLE_WRITERS(_SEFOELogFA, eFaWriter)

const SEFOLogging _STD_LOGGING = {_SEFOLogStd,    _SEFOLogStdTrace, _SEFOLogStdDebug, _SEFOLogStdInfo, _SEFOLogStdWarn,
                                  _SEFOLogStdErr, _SEFOLogStdCrit,  _SEFOLogStdAlert, _SEFOLogStdEmerg};
const SEFOLogging _FA_LOGGING = {_SEFOLogFA,    _SEFOLogFATrace, _SEFOLogFADebug, _SEFOLogFAInfo, _SEFOLogFAWarn,
                                 _SEFOLogFAErr, _SEFOLogFACrit,  _SEFOLogFAAlert, _SEFOLogFAEmerg};
// The verbose tables have functions of their own but the same implementation as the plain ones, so
// verbose lines look like those of the main logger.
const SEFOLogging _VSTD_LOGGING = {_SEFOVLogStd,     _SEFOVLogStdTrace, _SEFOVLogStdDebug,
                                   _SEFOVLogStdInfo, _SEFOVLogStdWarn,  _SEFOVLogStdErr,
                                   _SEFOVLogStdCrit, _SEFOVLogStdAlert, _SEFOVLogStdEmerg};
const SEFOLogging _FA_VLOGGING = {_SEFOVLogFA,    _SEFOVLogFATrace, _SEFOVLogFADebug, _SEFOVLogFAInfo, _SEFOVLogFAWarn,
                                  _SEFOVLogFAErr, _SEFOVLogFACrit,  _SEFOVLogFAAlert, _SEFOVLogFAEmerg};
const SEFOLogging _FA_ELOGGING = {_SEFOELogFA,    _SEFOELogFATrace, _SEFOELogFADebug, _SEFOELogFAInfo, _SEFOELogFAWarn,
                                  _SEFOELogFAErr, _SEFOELogFACrit,  _SEFOELogFAAlert, _SEFOELogFAEmerg};

// The writers themselves, not the macros of the header that guard them:
// the name in parentheses is no macro call. The macros stay defined, so
// that the files compiled after this one in a unity batch keep their guards
// (an #undef here made every trace and debug line there evaluate its
// arguments and call its writer, with nothing to write).
#define SEFO_LEVELED(name, logger, slot, check, shortFlag)                                  \
    void(name)(const char* tag, uint64_t reserved, int32_t line, const char* format, ...) { \
        va_list args;                                                                       \
        va_start(args, format);                                                             \
        leveled(logger, slot, check, shortFlag, tag, reserved, line, format, args);         \
        va_end(args);                                                                       \
    }

// The main logger's functions pass a short flag of true and the verbose ones false. The built-in
// tables of both ignore it; it matters to a table installed by the caller.
SEFO_LEVELED(_SEFOLog, _LOGGER, kLog, false, true)
SEFO_LEVELED(_SEFOLogTrace, _LOGGER, kTrace, true, true)
SEFO_LEVELED(_SEFOLogDebug, _LOGGER, kDebug, true, true)
SEFO_LEVELED(_SEFOLogInfo, _LOGGER, kInfo, true, true)
SEFO_LEVELED(_SEFOLogWarn, _LOGGER, kWarn, true, true)
SEFO_LEVELED(_SEFOLogErr, _LOGGER, kErr, true, true)
SEFO_LEVELED(_SEFOLogCrit, _LOGGER, kCrit, true, true)
SEFO_LEVELED(_SEFOLogAlert, _LOGGER, kAlert, true, true)
SEFO_LEVELED(_SEFOLogEmerg, _LOGGER, kEmerg, true, true)
SEFO_LEVELED(_SEFOLogUnexpected, _LOGGER, kInfo, false, false)

SEFO_LEVELED(_SEFOVLog, _VLOGGER, kLog, false, false)
SEFO_LEVELED(_SEFOVLogTrace, _VLOGGER, kTrace, true, false)
SEFO_LEVELED(_SEFOVLogDebug, _VLOGGER, kDebug, true, false)
SEFO_LEVELED(_SEFOVLogInfo, _VLOGGER, kInfo, true, false)
SEFO_LEVELED(_SEFOVLogWarn, _VLOGGER, kWarn, true, false)
SEFO_LEVELED(_SEFOVLogErr, _VLOGGER, kErr, true, false)
SEFO_LEVELED(_SEFOVLogCrit, _VLOGGER, kCrit, true, false)
SEFO_LEVELED(_SEFOVLogAlert, _VLOGGER, kAlert, true, false)
SEFO_LEVELED(_SEFOVLogEmerg, _VLOGGER, kEmerg, true, false)

#define SEFO_DIRECT_E(name, slot)                                                 \
    void name(const char* tag, uint64_t, int32_t line, const char* format, ...) { \
        va_list args;                                                             \
        va_start(args, format);                                                   \
        directE(slot, tag, line, format, args);                                   \
        va_end(args);                                                             \
    }

SEFO_DIRECT_E(_SEFOELog, kLog)
SEFO_DIRECT_E(_SEFOELogInfo, kInfo)
SEFO_DIRECT_E(_SEFOELogWarn, kWarn)
SEFO_DIRECT_E(_SEFOELogErr, kErr)
SEFO_DIRECT_E(_SEFOELogCrit, kCrit)
SEFO_DIRECT_E(_SEFOELogAlert, kAlert)
SEFO_DIRECT_E(_SEFOELogEmerg, kEmerg)

void _SEFOELogTrace(const char*, uint64_t, int32_t, const char*, ...) {}
// Trace and debug lines of the direct E form are dropped, at every level setting.
void _SEFOELogDebug(const char*, uint64_t, int32_t, const char*, ...) {}

// ---------------------------------------------------------------- output-log writers

void _SEFOOLog(SEFOLogHandler* handler, const char*, uint64_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    output(handler, kLineBreak, format, args);
    va_end(args);
}

// The only one of these writers that asks the appender to hold its line; the line break and the
// cut are the same as in _SEFOOLog.
void _SEFOOLogHeld(SEFOLogHandler* handler, const char*, uint64_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    output(handler, kLineBreak, format, args, true);
    va_end(args);
}

void _SEFOOLogNoLB(SEFOLogHandler* handler, const char*, uint64_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    output(handler, kNoLineBreak, format, args);
    va_end(args);
}

void _SEFOOLogCRPrefixedNoLB(SEFOLogHandler* handler, const char*, uint64_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    output(handler, kCarriageReturn, format, args);
    va_end(args);
}

// Writes to the handler's first file only, even if it has a second. It has no fallback to the
// library's handler, so a null handler drops the line.
void _SEFOSLog(SEFOLogHandler* handler, const char*, uint64_t, int32_t, const char* format, ...) {
    if (handler == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    writeOutput(handler, kLineBreak, false, false, format, args);
    va_end(args);
}

// ---------------------------------------------------------------- configuration

bool SEFOLogLoadRollingConf(SEFOLogRollingConf* conf, int32_t kind, int64_t fileSize, int32_t backups,
                            const char* datePattern) {
    if (conf == nullptr) {
        return false;
    }
    // The pattern must leave room for its end mark, which is what makes the strcpy below fit. All
    // checks come before the first write, so a refused call leaves conf as it was.
    if (datePattern != nullptr && std::strlen(datePattern) > sizeof conf->datePattern - 1) {
        return false;
    }
    if (kind == 2 && datePattern == nullptr) {
        return false;
    }
    // Clears the pattern too, so that a conf without one holds an empty, ended string.
    std::memset(conf, 0, sizeof *conf);
    conf->kind = kind;
    conf->fileSize = fileSize;
    conf->backups = backups;
    if (datePattern != nullptr) {
        std::strcpy(conf->datePattern, datePattern);
    }
    return true;
}

// Points both loggers at one file, or with a null path back at the standard tables. Returns 0 when
// the appender cannot be made, 2 when the file is in use and 1 after the return to the standard
// tables.
int64_t SEFOLogSetFileAppender(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                               bool shared) {
    _SEFOLogGlobalLock lock;
    if (path != nullptr) {
        // Made before the old appender is released, so a failure leaves the earlier file and
        // tables working.
        SEFOFileAppender* appender = SEFOFileAppenderNew(path, false, lazyOpen, rollOnWrite, shared);
        if (appender == nullptr) {
            return 0;
        }
        if (_FA.appender != nullptr) {
            _SEFOReleaseAppender(_FA.appender);
            _FA.useCount = 0;
        }
        _FA.appender = appender;
        applyRolling(appender, conf);
        // Installed only once _FA.appender is set, so the file writers have a file to write to. A
        // verbose logger that is off gets its table but is not switched on.
        configure(_LOGGER, _FA.fa);
        configure(_VLOGGER, _FA.fva);
        // One use for each of the two loggers. The count is 0 before this, either from the start
        // or through the reset above, so 2 is returned.
        _FA.useCount += 2;
        return _FA.useCount;
    }
    _SEFOReleaseAppender(_FA.appender);
    _FA.useCount = 0;
    configure(_LOGGER, &_STD_LOGGING);
    configure(_VLOGGER, &_VSTD_LOGGING);
    return 1;
}

int32_t SEFOLogPerformRollingFileAppender(void) {
    _SEFOLogGlobalLock lock;
    // Without the lock nothing is rolled and the call reports failure. Any failure of the rolling
    // itself is likewise turned into -1.
    if (!lock.locked) {
        return -1;
    }
    return SEFOFileAppenderPerformRollingOnRegistry() == 0 ? 0 : -1;
}

// Silences the console lines of the plain and E writers; their system log lines go on, and so does
// an output log sent to standard output.
void SEFOLogDisableStdout(void) {
    consoleOff.store(1, std::memory_order_relaxed);
}

void SEFOLogEnableStdout(void) {
    consoleOff.store(0, std::memory_order_relaxed);
}

// Sends the library's output log to standard output. Both files are released first, as writeOutput
// prints only when the handler has no first file.
void SEFOLogEnableOutput(void) {
    _SEFOLogGlobalLock lock;
    // Taken inside the global log lock, the same order as in SEFOLogDisableOutput. Code that took
    // the two the other way round could deadlock with these calls.
    pthread_mutex_lock(&outputLock);
    _SEFOReleaseAppender(outputHandler.first);
    _SEFOReleaseAppender(outputHandler.second);
    outputHandler.toStdout = 1;
    pthread_mutex_unlock(&outputLock);
}

// Sends the library's output log to one or two files instead of standard output. If the first
// cannot be opened, the handler has neither file nor standard output and its lines are dropped.
void SEFOLogDisableOutput(const char* path, bool truncate, const char* secondPath) {
    if (path == nullptr || path[0] == '\0') {
        path = ".zyr.out";
    }
    _SEFOLogGlobalLock lock;
    pthread_mutex_lock(&outputLock);
    // When the first file is already this path, the open appender is kept and truncate has no
    // effect, so a repeated call does not empty the file.
    if (!SEFOFileAppenderEquals(outputHandler.first, path)) {
        SEFOFileAppender* appender = SEFOFileAppenderNew(path, truncate, false, true, false);
        _SEFOReleaseAppender(outputHandler.first);
        outputHandler.first = appender;
    }
    if (secondPath == nullptr) {
        _SEFOReleaseAppender(outputHandler.second);
    } else if (::strcasecmp(secondPath, path) != 0 && !SEFOFileAppenderEquals(outputHandler.second, secondPath)) {
        // The second file is emptied when it is opened, whatever truncate says, but not when the
        // same file is already in use.
        SEFOFileAppender* appender = SEFOFileAppenderNew(secondPath, true, false, true, false);
        _SEFOReleaseAppender(outputHandler.second);
        outputHandler.second = appender;
    }
    outputHandler.toStdout = 0;
    pthread_mutex_unlock(&outputLock);
}

// Installs the caller's table, or with null the standard one. Only the pointer is stored, so the
// table must outlive its use by the logger.
static void setCallback(_SEFOLoggerState& logger, const SEFOLogging* table, const SEFOLogging* standard) {
    _SEFOLogGlobalLock lock;
    if (table != nullptr) {
        configure(logger, table);
        return;
    }
    configure(logger, standard);
    if (_FA.appender != nullptr) {
        // Going back to the standard table gives up one use of the shared file. After
        // SEFOLogSetFileAppender the count goes from 2 to 1 when the first logger leaves and to 0
        // with the second, which releases the file.
        _FA.useCount -= 1;
        if (_FA.useCount <= 0) {
            _SEFOReleaseAppender(_FA.appender);
            _FA.useCount = 0;
        }
    }
}

void SEFOLogSetCallbackLogging(const SEFOLogging* table) {
    setCallback(_LOGGER, table, &_STD_LOGGING);
}

void SEFOLogSetVerboseCallbackLogging(const SEFOLogging* table) {
    setCallback(_VLOGGER, table, &_VSTD_LOGGING);
}

void SEFOLogSetLevel(int32_t level) {
    // Only the low byte counts: 259 sets level 3, while -1 becomes 255 and is ignored like every
    // value above 8. The old level then stays, and the caller is not told.
    const uint8_t value = static_cast<uint8_t>(level & 0xff);
    if (value <= 8) {
        _LOGGER.threshold.store(value, std::memory_order_relaxed);
    }
}

uint8_t SEFOLogGetLevel(void) {
    return _LOGGER.threshold.load(std::memory_order_relaxed);
}

void SEFOLogSetVerboseLevel(int32_t level) {
    const uint8_t value = static_cast<uint8_t>(level & 0xff);
    if (value <= 8) {
        _VLOGGER.threshold.store(value, std::memory_order_relaxed);
    }
}

// Switches the verbose logger on with the table last configured, including one installed while it
// was off, and returns that table.
const SEFOLogging* SEFOLogEnableVerbose(void) {
    _SEFOLogGlobalLock lock;
    const SEFOLogging* table = _VLOGGER.configured.load(std::memory_order_acquire);
    _VLOGGER.active.store(table, std::memory_order_release);
    return table;
}

// A null active table is what makes leveled return before it formats anything. The configured
// table is kept for the next SEFOLogEnableVerbose.
void SEFOLogDisableVerbose(void) {
    _SEFOLogGlobalLock lock;
    _VLOGGER.active.store(nullptr, std::memory_order_release);
}

bool SEFOLogVerboseEnabled(void) {
    return _VLOGGER.active.load(std::memory_order_acquire) != nullptr;
}

// ---------------------------------------------------------------- log handlers

SEFOLogHandler* SEFOLogHandlerCreate(const char* path, const SEFOLogRollingConf* conf, bool lazyOpen, bool rollOnWrite,
                                     bool shared) {
    // Zeroed memory leaves the second file null and standard output off, so only the target chosen
    // below has to be set.
    auto* handler = static_cast<SEFOLogHandler*>(std::calloc(1, sizeof(SEFOLogHandler)));
    if (handler == nullptr) {
        return nullptr;
    }
    // No path means a handler on standard output. It has no file, so its length reads as 0, and
    // locking, overwriting and AppendLine fail on it.
    if (path == nullptr) {
        handler->toStdout = 1;
        return handler;
    }
    handler->first = SEFOFileAppenderNew(path, false, lazyOpen, rollOnWrite, shared);
    if (handler->first == nullptr) {
        std::free(handler);
        return nullptr;
    }
    applyRolling(handler->first, conf);
    return handler;
}

// Appends one line and hands back the result of the positioned write. It returns -1 for a null
// text, and for a handler without exactly one file, since a single position could not describe two
// files.
int64_t SEFOLogHandlerAppendLine(SEFOLogHandler* handler, const char* text) {
    if (handler == nullptr || handler->first == nullptr || handler->second != nullptr || text == nullptr) {
        return -1;
    }
    char message[kBufferSize];
    if (std::snprintf(message, kLineCapacity + 1, "%s", text) < 0) {
        message[0] = '\0';
    }
    char buffer[kBufferSize];
    return SEFOFileAppenderLogPositioned(handler->first, appenderText(buffer, message, kLineBreak));
}

// Like the positioned append, it needs exactly one file, as an offset in the first need not fit
// the second.
bool SEFOLogHandlerOverwrite(SEFOLogHandler* handler, int64_t offset, const char* bytes, size_t length) {
    return handler != nullptr && handler->first != nullptr && handler->second == nullptr &&
           SEFOFileAppenderOverwrite(handler->first, offset, bytes, length);
}

// Null flushes the library's own handler, under outputLock so that its files are not released
// meanwhile. A given handler is flushed without a lock.
void SEFOLogHandlerFlush(SEFOLogHandler* handler) {
    if (handler != nullptr) {
        SEFOFileAppenderFlush(handler->first);
        SEFOFileAppenderFlush(handler->second);
        return;
    }
    pthread_mutex_lock(&outputLock);
    SEFOFileAppenderFlush(outputHandler.first);
    SEFOFileAppenderFlush(outputHandler.second);
    pthread_mutex_unlock(&outputLock);
}

// Reports the first file only. A result of 0 can mean an empty file as well as no handler or no
// file.
int64_t SEFOLogHandlerGetLength(SEFOLogHandler* handler) {
    if (handler == nullptr || handler->first == nullptr) {
        return 0;
    }
    return SEFOFileAppenderGetLength(handler->first);
}

// False covers a missing handler or file as well as a lock that was not obtained. Only the first
// file is locked.
bool SEFOLogHandlerLock(SEFOLogHandler* handler) {
    return handler != nullptr && handler->first != nullptr && SEFOFileAppenderLock(handler->first);
}

bool SEFOLogHandlerUnlock(SEFOLogHandler* handler) {
    return handler != nullptr && handler->first != nullptr && SEFOFileAppenderUnlock(handler->first);
}

// Ends the handler's life, closing with the memory itself. Writes through a given handler take no
// lock here, so no other thread may still be using it.
void SEFOLogHandlerRelease(SEFOLogHandler* handler) {
    if (handler == nullptr) {
        return;
    }
    _SEFOReleaseAppender(handler->first);
    _SEFOReleaseAppender(handler->second);
    std::free(handler);
}

void SEFOLogQueryConfiguration(void) {}

void SEFOLogSaveConfiguration(void) {}

}  // extern "C"

// Takes the pointer by reference and clears it, so releasing twice does nothing the second time
// and the writers' null checks see that the file is gone. The appender's memory is freed here,
// after Dispose, so no other copy of the pointer may be used. For a shared appender the caller
// holds the lock its writers take.
void _SEFOReleaseAppender(SEFOFileAppender*& appender) {
    if (appender != nullptr) {
        SEFOFileAppenderDispose(appender);
        std::free(appender);
        appender = nullptr;
    }
}

#undef SEFO_TABLE_WRITERS
#undef SEFO_STD
#undef SEFO_FA
#undef SEFO_LEVELED
#undef SEFO_DIRECT_E
