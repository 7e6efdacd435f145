#pragma once
// The writer of held lines: one thread of the process writes the lines that
// file appenders hold (SEFOFileAppenderLogHeld) once they are due, and every
// held line is written when the process exits and before it forks; a forked
// child starts a writer of its own once it holds lines.
#include <cstdint>

namespace sefo::_std {

// Monotonic nanoseconds, the clock of every deadline here.
int64_t heldLinesNow();
// An appender holds lines due by deadline: the writer writes them then. False
// when no writer could be started: the caller writes its line at once.
bool heldLinesDueBy(int64_t deadline);
// The process that holds lines now: lines held by another, before a fork,
// are that one's to write.
int32_t heldLinesProcess();

}  // namespace sefo::_std
