#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/portable.h"

namespace {

const char* const TAG = "_zyr::driver::transfer::ZyrRsyncCompatLogHandler";
constexpr size_t TEXT_BUFFER = 2049;

struct Handler {
    SEFOLogHandler* logFile = nullptr;
    bool quiet = false;
    uint64_t infoFlags = 0;
    uint64_t debugFlags = 0;
    bool humanReadable = false;
};

std::atomic<Handler*> g_handler{nullptr};

// Whether a message of these masks passes the handler.
bool passes(const Handler& h, uint64_t infoMask, uint64_t debugMask) {
    if (infoMask == 0 && debugMask == 0) return true;
    if (h.quiet) return false;
    return (infoMask != 0 && (h.infoFlags & infoMask) == infoMask) ||
           (debugMask != 0 && (h.debugFlags & debugMask) == debugMask);
}

void toLogFile(const Handler& h, const std::string& text) {
    if (h.logFile == nullptr || text.empty()) return;
    const time_t now = std::time(nullptr);
    struct tm local {};
    if (now == static_cast<time_t>(-1) || _localtime_s(&local, &now) != 0) {
        _SEFOOLog(h.logFile, TAG, 0, __LINE__, "%s", text.c_str());
        return;
    }
    _SEFOOLog(h.logFile, TAG, 0, __LINE__, "%04d/%02d/%02d %02d:%02d:%02d [%d] %s", local.tm_year + 1900,
              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(getpid()),
              text.c_str());
}

enum class Writer { LINE_, PROGRESS_, RESULT_ };

// One message of a writer: filtered, formatted into TEXT_BUFFER bytes,
// escaped, then written to the console and, but for progress lines, to the
// log file. Error messages reach the console only as lines, on standard
// error.
void write(Writer writer, bool firstDraw, uint64_t infoMask, uint64_t debugMask, const char* format, va_list args) {
    const Handler* h = g_handler.load();
    if (h == nullptr || format == nullptr || !passes(*h, infoMask, debugMask)) return;
    char buffer[TEXT_BUFFER];
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0) return;
    std::string text;
    try {
        text = _zyr::driver::transfer::ZyrdtSafeName::escape(buffer);
    } catch (const std::bad_alloc&) {
        return;
    }
    const bool error = infoMask == 0 && debugMask == 0;
    if (error) {
        if (writer == Writer::LINE_ && ZYRCLITerminalLogHandlerHasStderr())
            _ZYR_CLITerminalLog(true, "%s", text.c_str());
    } else if (ZYRCLITerminalLogHandlerHasStdout()) {
        if (writer == Writer::LINE_) {
            _ZYR_CLITerminalLog(false, "%s", text.c_str());
        } else if (writer == Writer::PROGRESS_) {
            _ZYR_CLITerminalAnimationProgress(firstDraw, "%s", text.c_str());
        } else {
            _ZYR_CLITerminalAnimationResult("%s", text.c_str());
        }
    }
    if (writer != Writer::PROGRESS_) toLogFile(*h, text);
}

void release(Handler* h) {
    if (h == nullptr) return;
    ZYRLogHandlerRelease(h->logFile);
    delete h;
}

}  // namespace

extern "C" {

bool ZYRRsyncCompatLogHandlerSetup(const char* logFilePath, bool quiet, uint64_t infoFlags, uint64_t debugFlags,
                                   bool humanReadable) {
    release(g_handler.exchange(nullptr));
    Handler* h = new (std::nothrow) Handler;
    if (h == nullptr) return false;
    h->quiet = quiet;
    h->infoFlags = infoFlags;
    h->debugFlags = debugFlags;
    h->humanReadable = humanReadable;
    if (logFilePath != nullptr && logFilePath[0] != '\0') {
        h->logFile = ZYRLogHandlerCreate(logFilePath, nullptr, false, false, false);
        if (h->logFile == nullptr) {
            release(h);
            return false;
        }
    }
    g_handler.store(h);
    return true;
}

void ZYRRsyncCompatLogHandlerTeardown(void) {
    release(g_handler.exchange(nullptr));
}

bool ZYRRsyncCompatLogHandlerGetWorking(void) {
    return g_handler.load() != nullptr;
}

bool ZYRRsyncCompatLogHandlerHasStdout(void) {
    return ZYRCLITerminalLogHandlerHasStdout();
}

bool ZYRRsyncCompatLogHandlerHasStderr(void) {
    return ZYRCLITerminalLogHandlerHasStderr();
}

bool ZYRRsyncCompatLogHandlerGetQuiet(void) {
    const Handler* h = g_handler.load();
    return h != nullptr && h->quiet;
}

bool ZYRRsyncCompatLogHandlerGetHumanReadable(void) {
    const Handler* h = g_handler.load();
    return h != nullptr && h->humanReadable;
}

bool ZYRRsyncCompatLogHandlerGetProgress1(void) {
    const Handler* h = g_handler.load();
    return h != nullptr && (h->infoFlags & 0xC00) == 0x400;
}

bool ZYRRsyncCompatLogHandlerGetProgress2(void) {
    const Handler* h = g_handler.load();
    return h != nullptr && (h->infoFlags & 0x800) != 0;
}

bool ZYRRsyncCompatLogHandlerHasInfoFlags(uint64_t mask) {
    const Handler* h = g_handler.load();
    return h != nullptr && (h->infoFlags & mask) == mask;
}

bool ZYRRsyncCompatLogHandlerHasDebugFlags(uint64_t mask) {
    const Handler* h = g_handler.load();
    return h != nullptr && (h->debugFlags & mask) == mask;
}

void _ZYR_RsyncCompatLog(uint64_t infoMask, uint64_t debugMask, uint64_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Writer::LINE_, false, infoMask, debugMask, format, args);
    va_end(args);
}

void _ZYR_RsyncCompatAnimationProgress(bool firstDraw, uint64_t infoMask, uint64_t debugMask, uint64_t,
                                       const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Writer::PROGRESS_, firstDraw, infoMask, debugMask, format, args);
    va_end(args);
}

void _ZYR_RsyncCompatAnimationResult(uint64_t infoMask, uint64_t debugMask, uint64_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Writer::RESULT_, false, infoMask, debugMask, format, args);
    va_end(args);
}

}  // extern "C"
