/*
 * Writes formatted console text through one global handler object. The variadic functions at the
 * end drop what quiet mode or a redirected output excludes, format into a stack buffer and pass
 * the text to printXxx, which decides under the lock how it reaches the stream. The animation
 * functions change the state that printXxx consults: whether an animation is working, whether it
 * is suspended, and whether progress text is standing on an unfinished line. The global pointer
 * itself is read without a lock, so set-up must finish before other threads call in, and teardown
 * must wait until they are done.
 */
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>

#include "engine/runtime/logging/ZyrLog.h"

namespace {

const char* const TAG = "_zyr::log::ZyrTerminalLogger";
// Room for 2,048 characters and the terminating zero; longer text is cut there.
constexpr size_t TEXT_BUFFER = 2049;

// The two streams, notTTY and the accept flags are filled in before the object is published and
// stay unchanged until teardown, so they are read without the lock. quiet may change at any time
// and is atomic for that reason.
struct TerminalHandler {
    SEFOLogHandler* out = nullptr;
    SEFOLogHandler* err = nullptr;
    std::atomic<bool> quiet{false};
    bool notTTY = false;
    bool acceptProgress = false;
    bool acceptResult = false;
    // Guarded by lock.
    bool working = false;
    // Meant to agree with suspensions: true while the count is above zero.
    bool suspended = false;
    uint32_t suspensions = 0;
    // Set when suspended and suspensions disagree, when a resume has nothing to undo, or when the
    // count is full. Nothing clears it during the handler's life.
    bool illegalState = false;
    // True while progress text stands on standard output without a line end.
    bool printing = false;
    std::mutex lock;
};

// Written only by set-up and teardown, which the engine runs once per process.
TerminalHandler* handler = nullptr;

void writeLine(SEFOLogHandler* h, const char* text) {
    _SEFOOLog(h, TAG, 0, __LINE__, "%s", text);
}
void writeText(SEFOLogHandler* h, const char* text) {
    _SEFOOLogNoLB(h, TAG, 0, __LINE__, "%s", text);
}
void writeRewritten(SEFOLogHandler* h, const char* text) {
    _SEFOOLogCRPrefixedNoLB(h, TAG, 0, __LINE__, "%s", text);
}
void writeLineEnd(SEFOLogHandler* h) {
    _SEFOOLog(h, TAG, 0, __LINE__, "%s", "");
}

// Ends a progress text standing on the terminal; lock held.
void endPrintingLocked(TerminalHandler* t) {
    if (t->printing) {
        writeLineEnd(t->out);
        t->printing = false;
    }
}

// LINE is the only mode that prints without an active animation and the only one that can go to
// standard error.
enum class Mode { LINE, APPEND, REWRITE, RESULT };

void printXxx(TerminalHandler* t, const char* text, bool toStderr, Mode mode) {
    if (t == nullptr || text == nullptr) {
        return;
    }
    // Held across both the decision and the writes, so two threads cannot mix their output or see
    // printing out of step with the terminal.
    std::lock_guard<std::mutex> guard(t->lock);
    const bool active = t->working && !t->suspended;
    switch (mode) {
        case Mode::APPEND:
            // Progress arriving while suspended is dropped, not queued.
            if (active) {
                writeText(t->out, text);
                t->printing = true;
            }
            return;
        case Mode::REWRITE:
            if (active) {
                writeRewritten(t->out, text);
                t->printing = true;
            }
            return;
        case Mode::RESULT:
            if (!active) {
                return;
            }
            // On a terminal the result overwrites the standing progress text, if there is one, and
            // then ends the line. Redirected output has no progress to replace, so it gets one
            // plain line.
            if (!t->notTTY) {
                if (t->printing) {
                    writeRewritten(t->out, text);
                } else {
                    writeText(t->out, text);
                }
                writeLineEnd(t->out);
                t->printing = false;
            } else {
                writeLine(t->out, text);
            }
            return;
        case Mode::LINE: {
            SEFOLogHandler* stream = toStderr ? t->err : t->out;
            if (!active) {
                writeLine(stream, text);
            } else if (t->suspensions != 0) {
                // active already implies not suspended, so a count above zero is a contradiction.
                // It is recorded, and the line is printed all the same.
                t->illegalState = true;
                writeLine(stream, text);
            } else {
                // This suspension begins and ends under the same lock, so other callers never
                // observe it. With "40%" standing on the terminal, a message first ends that line
                // and then prints on its own.
                t->suspended = true;
                t->suspensions = 1;
                endPrintingLocked(t);
                writeLine(stream, text);
                t->suspensions = 0;
                t->suspended = false;
            }
            return;
        }
    }
}

// Formats into a zero-filled 2,049-byte buffer; false when formatting fails.
bool format(char (&buffer)[TEXT_BUFFER], const char* fmt, va_list args) {
    if (fmt == nullptr) {
        return false;
    }
    // vsnprintf returns the length the full text would have had, so truncated text still counts as
    // success; only a negative result fails.
    return std::vsnprintf(buffer, sizeof(buffer), fmt, args) >= 0;
}

// Runs f under the handler's lock. A false result can mean either that no handler is set up or
// that f itself answered false.
template <class F>
bool readLocked(F f) {
    TerminalHandler* t = handler;
    if (t == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(t->lock);
    return f(t);
}

}  // namespace

extern "C" {

bool ZYRCLITerminalLogHandlerSetup(void) {
    // A second set-up replaces nothing: the handler in place stays in use.
    if (handler != nullptr) {
        return true;
    }
    auto* t = new (std::nothrow) TerminalHandler();
    if (t == nullptr) {
        return false;
    }
    t->out = ZYRStdoutLogHandlerCreate();
    if (t->out != nullptr) {
        t->err = ZYRStderrLogHandlerCreate();
    }
    // The object is published only once both streams exist, so a failed set-up leaves the global
    // null and can be tried again.
    if (t->out == nullptr || t->err == nullptr) {
        ZYRLogHandlerRelease(t->out);
        delete t;
        return false;
    }
    // Only standard output is tested, because progress and results are never written to standard
    // error.
    const bool tty = isatty(STDOUT_FILENO) == 1;
    t->notTTY = !tty;
    t->acceptProgress = tty;
    t->acceptResult = true;
    handler = t;
    return true;
}

void ZYRCLITerminalLogHandlerTeardown(void) {
    TerminalHandler* t = handler;
    if (t == nullptr) {
        return;
    }
    // Cleared first so that later calls find no handler. The lock is not taken, so calls already
    // under way must have returned before the object is deleted.
    handler = nullptr;
    ZYRLogHandlerRelease(t->out);
    ZYRLogHandlerRelease(t->err);
    delete t;
}

bool ZYRCLITerminalLogHandlerGetWorking(void) {
    return handler != nullptr;
}
bool ZYRCLITerminalLogHandlerHasStdout(void) {
    return handler != nullptr && handler->out != nullptr;
}
bool ZYRCLITerminalLogHandlerHasStderr(void) {
    return handler != nullptr && handler->err != nullptr;
}
// The stream stays owned by the handler: teardown releases it, so callers must neither release it
// nor use it after that.
SEFOLogHandler* ZYRCLITerminalLogHandlerGetStdout(void) {
    return handler != nullptr ? handler->out : nullptr;
}
SEFOLogHandler* ZYRCLITerminalLogHandlerGetStderr(void) {
    return handler != nullptr ? handler->err : nullptr;
}

void ZYRCLITerminalLogHandlerSetQuiet(bool quiet) {
    if (handler != nullptr) {
        // Relaxed order is enough, as no other data is published through this flag.
        handler->quiet.store(quiet, std::memory_order_relaxed);
    }
}

bool ZYRCLITerminalLogHandlerGetQuiet(void) {
    return handler != nullptr && handler->quiet.load(std::memory_order_relaxed);
}
bool ZYRCLITerminalLogHandlerGetStdoutNotTTY(void) {
    return handler != nullptr && handler->notTTY;
}
bool ZYRCLITerminalLogHandlerGetAcceptAnimationProgress(void) {
    return handler != nullptr && handler->acceptProgress;
}
bool ZYRCLITerminalLogHandlerGetAcceptAnimationResult(void) {
    return handler != nullptr && handler->acceptResult;
}

// Progress and results are printed only between this call and StopAnimation.
void ZYRCLITerminalLogHandlerStartAnimation(void) {
    readLocked([](TerminalHandler* t) {
        t->working = true;
        t->suspended = false;
        return true;
    });
}

void ZYRCLITerminalLogHandlerStopAnimation(void) {
    readLocked([](TerminalHandler* t) {
        endPrintingLocked(t);
        t->working = false;
        t->suspended = false;
        return true;
    });
}

void ZYRCLITerminalLogHandlerFlushPrintingAnimation(void) {
    readLocked([](TerminalHandler* t) {
        if (t->working) {
            // working stays true, so the next progress text simply starts a new display.
            endPrintingLocked(t);
        }
        return true;
    });
}

bool ZYRCLITerminalLogHandlerSuspendAnimation(void) {
    return readLocked([](TerminalHandler* t) {
        if (!t->working) {
            return false;
        }
        // Suspensions nest: after two calls the count is 2, the first resume lowers it to 1 and
        // leaves the animation suspended, and the second reaches 0 and lets it go on.
        if (!t->suspended && t->suspensions == 0) {
            t->suspended = true;
            t->suspensions = 1;
        } else if (t->suspended && t->suspensions != 0 && t->suspensions != UINT32_MAX) {
            // The UINT32_MAX test above keeps this from wrapping to 0, which would look like no
            // suspension at all.
            ++t->suspensions;
        } else {
            t->illegalState = true;
            return false;
        }
        endPrintingLocked(t);
        return true;
    });
}

bool ZYRCLITerminalLogHandlerResumeAnimation(void) {
    return readLocked([](TerminalHandler* t) {
        if (!t->working) {
            return false;
        }
        if (t->suspended && t->suspensions != 0) {
            if (--t->suspensions == 0) {
                t->suspended = false;
            }
            return true;
        }
        t->illegalState = true;
        return false;
    });
}

bool ZYRCLITerminalLogHandlerGetAnimationWorking(void) {
    return readLocked([](TerminalHandler* t) { return t->working; });
}
bool ZYRCLITerminalLogHandlerGetAnimationSuspended(void) {
    return readLocked([](TerminalHandler* t) { return t->suspended; });
}
bool ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState(void) {
    return readLocked([](TerminalHandler* t) { return t->illegalState; });
}

void _ZYR_CLITerminalLog(bool toStderr, const char* fmt, ...) {
    TerminalHandler* t = handler;
    // Quiet mode silences standard output only; lines for standard error still get through.
    if (t == nullptr || (!toStderr && t->quiet.load(std::memory_order_relaxed))) {
        return;
    }
    char text[TEXT_BUFFER] = {};
    va_list args;
    va_start(args, fmt);
    const bool ok = format(text, fmt, args);
    va_end(args);
    if (ok) {
        printXxx(t, text, toStderr, Mode::LINE);
    }
}

void _ZYR_CLITerminalAnimationProgress(bool append, const char* fmt, ...) {
    TerminalHandler* t = handler;
    // Rewriting in place needs a terminal, so progress is dropped when output is redirected.
    if (t == nullptr || t->quiet.load(std::memory_order_relaxed) || t->notTTY) {
        return;
    }
    char text[TEXT_BUFFER] = {};
    va_list args;
    va_start(args, fmt);
    const bool ok = format(text, fmt, args);
    va_end(args);
    if (ok) {
        printXxx(t, text, false, append ? Mode::APPEND : Mode::REWRITE);
    }
}

void _ZYR_CLITerminalAnimationResult(const char* fmt, ...) {
    TerminalHandler* t = handler;
    // There is no notTTY test here, unlike for progress: a redirected output still receives the
    // final result.
    if (t == nullptr || t->quiet.load(std::memory_order_relaxed) || !t->acceptResult) {
        return;
    }
    char text[TEXT_BUFFER] = {};
    va_list args;
    va_start(args, fmt);
    const bool ok = format(text, fmt, args);
    va_end(args);
    if (ok) {
        printXxx(t, text, false, Mode::RESULT);
    }
}

}  // extern "C"
