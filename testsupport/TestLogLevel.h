#pragma once
// ZYR_TEST_LOG_LEVEL=2 shows a test program's session at work, step by
// step. The lines go to standard error: the tests read standard output line
// by line, and only while they wait for a line, so a program that logged
// there would stall on a full pipe.
#include <cstdlib>

#include "engine/runtime/logging/ZyrLog.h"

namespace zyrtest {

inline void applyTestLogLevel() {
    const char* level = std::getenv("ZYR_TEST_LOG_LEVEL");
    if (level == nullptr) return;
    ZYRLogSetLevel(std::atoi(level));
    ZYRLogSetFileAppender("!", nullptr, false, false, false);
}

}  // namespace zyrtest
