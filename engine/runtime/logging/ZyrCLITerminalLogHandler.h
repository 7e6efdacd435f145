#pragma once
// The engine's console output: one process-wide handler with a standard-output
// and a standard-error stream, a quiet mode, and a progress line rewritten in
// place that any other output line suspends, so that a line never lands in
// the middle of a progress display. Every function does nothing (false or
// null) while no handler is set up. Texts are written as formatted, once:
// a "%" inside a printed argument is never interpreted again.
#include "sefo/_std/log.h"

extern "C" {

bool ZYRCLITerminalLogHandlerSetup(void);
void ZYRCLITerminalLogHandlerTeardown(void);
bool ZYRCLITerminalLogHandlerGetWorking(void);
bool ZYRCLITerminalLogHandlerHasStdout(void);
bool ZYRCLITerminalLogHandlerHasStderr(void);
SEFOLogHandler* ZYRCLITerminalLogHandlerGetStdout(void);
SEFOLogHandler* ZYRCLITerminalLogHandlerGetStderr(void);
void ZYRCLITerminalLogHandlerSetQuiet(bool quiet);
bool ZYRCLITerminalLogHandlerGetQuiet(void);
bool ZYRCLITerminalLogHandlerGetStdoutNotTTY(void);
bool ZYRCLITerminalLogHandlerGetAcceptAnimationProgress(void);
bool ZYRCLITerminalLogHandlerGetAcceptAnimationResult(void);
void ZYRCLITerminalLogHandlerStartAnimation(void);
void ZYRCLITerminalLogHandlerStopAnimation(void);
void ZYRCLITerminalLogHandlerFlushPrintingAnimation(void);
bool ZYRCLITerminalLogHandlerSuspendAnimation(void);
bool ZYRCLITerminalLogHandlerResumeAnimation(void);
bool ZYRCLITerminalLogHandlerGetAnimationWorking(void);
bool ZYRCLITerminalLogHandlerGetAnimationSuspended(void);
bool ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState(void);

// One line on standard error (toStderr) or standard output.
void _ZYR_CLITerminalLog(bool toStderr, const char* format, ...) SEFO_LOG_PRINTF(2, 3);
// One progress display: appended to the current one, or rewriting it.
void _ZYR_CLITerminalAnimationProgress(bool append, const char* format, ...) SEFO_LOG_PRINTF(2, 3);
// The final progress display, ended by a line end.
void _ZYR_CLITerminalAnimationResult(const char* format, ...) SEFO_LOG_PRINTF(1, 2);

}  // extern "C"
