#pragma once
// A test body run in a child process whose console is set up, with
// rsync-compatible output on for the given --info words, and what the body
// wrote to the console.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"
#include "testsupport/ConsoleChild.h"

namespace transfertest {

// logFile: the rsync-compatible log file, none when empty.
inline zyrtest::ConsoleOutput inRsyncConsole(const std::string& words, const std::function<void()>& body,
                                             const std::string& logFile = "") {
    return zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup(logFile.c_str(), false,
                                                  ZYRRsyncCompatibleLogInfoFlagsLoad(words.c_str()), 0, false));
        body();
        ZYRRsyncCompatLogHandlerTeardown();
    });
}

}  // namespace transfertest
