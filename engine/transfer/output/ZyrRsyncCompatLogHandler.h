#pragma once
// rsync-compatible console and log-file output, one per process: set up once
// by the transfer command before any transfer thread starts, read by both
// sides of a transfer, torn down after they have ended.
//
// A message with both masks 0 is an error: it always passes (also when
// quiet) and goes to standard error. Any other message passes when every bit
// of its non-zero info mask (or of its non-zero debug mask) is set and the
// handler is not quiet, and goes to standard output. Without a handler
// nothing is written and every getter answers false. Messages are written
// with their control characters escaped (ZyrdtSafeName), so a name in a
// message can neither break its line nor reach the terminal as a command.
#include <cstdint>

#include "sefo/_std/log.h"

extern "C" {

// Makes the process's handler (replacing one set up before). With a
// log-file path, every passing message is also appended to that file as
// "yyyy/mm/dd hh:mm:ss [pid] text"; false when the file cannot be opened
// ("-" and "!" cannot) or memory is short, and then no handler exists.
bool ZYRRsyncCompatLogHandlerSetup(const char* logFilePath, bool quiet, uint64_t infoFlags, uint64_t debugFlags,
                                   bool humanReadable);
void ZYRRsyncCompatLogHandlerTeardown(void);
bool ZYRRsyncCompatLogHandlerGetWorking(void);
bool ZYRRsyncCompatLogHandlerHasStdout(void);
bool ZYRRsyncCompatLogHandlerHasStderr(void);
bool ZYRRsyncCompatLogHandlerGetQuiet(void);
bool ZYRRsyncCompatLogHandlerGetHumanReadable(void);
// Per-file progress: the progress bits are exactly level 1.
bool ZYRRsyncCompatLogHandlerGetProgress1(void);
// Whole-transfer progress: progress level 2 is set.
bool ZYRRsyncCompatLogHandlerGetProgress2(void);
bool ZYRRsyncCompatLogHandlerHasInfoFlags(uint64_t mask);
bool ZYRRsyncCompatLogHandlerHasDebugFlags(uint64_t mask);

// One message line.
void _ZYR_RsyncCompatLog(uint64_t infoMask, uint64_t debugMask, uint64_t reserved, const char* format, ...)
    SEFO_LOG_PRINTF(4, 5);
// A progress line on the console, drawn first or redrawn over the last one;
// never to the log file.
void _ZYR_RsyncCompatAnimationProgress(bool firstDraw, uint64_t infoMask, uint64_t debugMask, uint64_t reserved,
                                       const char* format, ...) SEFO_LOG_PRINTF(5, 6);
// The finished progress line, on the console and in the log file.
void _ZYR_RsyncCompatAnimationResult(uint64_t infoMask, uint64_t debugMask, uint64_t reserved, const char* format, ...)
    SEFO_LOG_PRINTF(4, 5);

}  // extern "C"
