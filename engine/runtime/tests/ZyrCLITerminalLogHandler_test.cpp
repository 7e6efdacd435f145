/*
 * Checks which bytes the console log handler puts on standard output and standard error. The
 * handler tests, except the one without a handler, run their calls inside inConsoleChild, whose
 * first argument chooses a terminal (true) or redirected output (false), and most compare the text
 * it captured afterwards. Progress and result calls print only between starting and stopping the
 * animation, while log lines do not depend on it. The last two tests turn to the log facade:
 * creating a handler on a file and setting the level.
 */
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/logging/ZyrLog.h"
#include "testsupport/ConsoleChild.h"
#include "testsupport/TempDir.h"

namespace {

using Captured = zyrtest::ConsoleOutput;
using zyrtest::inConsoleChild;

}  // namespace

// The log line first ends the standing "10%" with a newline. Its argument "a%sb%n" comes out
// unchanged because only the format string is interpreted.
TEST(ConsoleHandler, LogLineOnTerminalEndsProgressFirst) {
    const Captured c = inConsoleChild(true, [] {
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAcceptAnimationProgress());
        EXPECT_FALSE(ZYRCLITerminalLogHandlerGetStdoutNotTTY());
        ZYRCLITerminalLogHandlerStartAnimation();
        _ZYR_CLITerminalAnimationProgress(true, "%s", "10%");
        _ZYR_CLITerminalLog(false, "copied %s", "a%sb%n");
        // With false as first argument the text starts with a carriage return, giving "\r20%",
        // while the earlier call with true printed none.
        _ZYR_CLITerminalAnimationProgress(false, "%d%%", 20);
        // The result overwrites the progress with "\rdone" and ends the line itself, so the stop
        // that follows adds no second newline.
        _ZYR_CLITerminalAnimationResult("done");
        ZYRCLITerminalLogHandlerStopAnimation();
        _ZYR_CLITerminalAnimationResult("ignored");
        EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState());
    });
    EXPECT_EQ(c.out, "10%\ncopied a%sb%n\n\r20%\rdone\n");
}

TEST(ConsoleHandler, StopEndsAStandingProgressLine) {
    const Captured c = inConsoleChild(true, [] {
        ZYRCLITerminalLogHandlerStartAnimation();
        _ZYR_CLITerminalAnimationProgress(false, "5%%");
        // The first flush ends the standing "\r5%" with a newline. The second finds no open line
        // and prints nothing, so a flush may be repeated.
        ZYRCLITerminalLogHandlerFlushPrintingAnimation();
        ZYRCLITerminalLogHandlerFlushPrintingAnimation();
        _ZYR_CLITerminalAnimationProgress(false, "6%%");
        // Stopping closes the open "\r6%" line with a newline; the progress call after it is
        // dropped.
        ZYRCLITerminalLogHandlerStopAnimation();
        _ZYR_CLITerminalAnimationProgress(false, "7%%");
    });
    EXPECT_EQ(c.out, "\r5%\n\r6%\n");
}

TEST(ConsoleHandler, RedirectedOutputDropsProgressKeepsResultAsLine) {
    const Captured c = inConsoleChild(false, [] {
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetStdoutNotTTY());
        EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAcceptAnimationProgress());
        // Dropped because the animation has not been started; the result at the end of this block
        // does print.
        _ZYR_CLITerminalAnimationResult("not working yet");
        ZYRCLITerminalLogHandlerStartAnimation();
        _ZYR_CLITerminalAnimationProgress(true, "10%%");
        _ZYR_CLITerminalLog(false, "line");
        _ZYR_CLITerminalLog(true, "warning");
        // Redirected, the result carries no carriage return: "total 3\n" instead of the "\rdone\n"
        // form seen on a terminal.
        _ZYR_CLITerminalAnimationResult("total %d", 3);
    });
    EXPECT_EQ(c.out, "line\ntotal 3\n");
    EXPECT_EQ(c.err, "warning\n");
}

// Quiet silences progress, results and ordinary log lines even on a terminal; a log line with true
// as first argument still reaches standard error.
TEST(ConsoleHandler, QuietKeepsOnlyStandardError) {
    const Captured c = inConsoleChild(true, [] {
        ZYRCLITerminalLogHandlerSetQuiet(true);
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetQuiet());
        ZYRCLITerminalLogHandlerStartAnimation();
        _ZYR_CLITerminalAnimationProgress(true, "p");
        _ZYR_CLITerminalLog(false, "out");
        _ZYR_CLITerminalAnimationResult("r");
        _ZYR_CLITerminalLog(true, "err");
    });
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "err\n");
}

TEST(ConsoleHandler, SuspendAndResumeStates) {
    inConsoleChild(false, [] {
        EXPECT_FALSE(ZYRCLITerminalLogHandlerSuspendAnimation());  // not working
        ZYRCLITerminalLogHandlerStartAnimation();
        // Suspensions are counted: after two of them the first resume brings the count from 2 to 1
        // and the animation is still suspended, and only the second ends that.
        EXPECT_TRUE(ZYRCLITerminalLogHandlerSuspendAnimation());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerSuspendAnimation());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAnimationSuspended());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerResumeAnimation());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAnimationSuspended());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerResumeAnimation());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAnimationWorking());
        EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAnimationSuspended());
        EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState());
        // One resume more than there were suspensions returns false and raises the illegal-state
        // flag, which the balanced pairs before it left down.
        EXPECT_FALSE(ZYRCLITerminalLogHandlerResumeAnimation());
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState());
    });
}

TEST(ConsoleHandler, StopWhileSuspendedKeepsTheCount) {
    const Captured c = inConsoleChild(false, [] {
        ZYRCLITerminalLogHandlerStartAnimation();
        EXPECT_TRUE(ZYRCLITerminalLogHandlerSuspendAnimation());
        // Stopping does not clear the one open suspension, so after the restart the illegal-state
        // flag is up. Log lines are not held back by it.
        ZYRCLITerminalLogHandlerStopAnimation();
        ZYRCLITerminalLogHandlerStartAnimation();
        _ZYR_CLITerminalLog(false, "still printed");
        EXPECT_TRUE(ZYRCLITerminalLogHandlerGetAnimationSuspendIllegalState());
    });
    EXPECT_EQ(c.out, "still printed\n");
}

// Runs in the test process itself, where no handler has been set up. The getters must answer false
// or null, and start, log and teardown must return without doing harm.
TEST(ConsoleHandler, NothingHappensWithoutAHandler) {
    EXPECT_FALSE(ZYRCLITerminalLogHandlerGetWorking());
    EXPECT_EQ(ZYRCLITerminalLogHandlerGetStdout(), nullptr);
    EXPECT_FALSE(ZYRCLITerminalLogHandlerSuspendAnimation());
    EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAnimationWorking());
    ZYRCLITerminalLogHandlerStartAnimation();
    _ZYR_CLITerminalLog(true, "x");
    ZYRCLITerminalLogHandlerTeardown();
}

TEST(LogFacade, HandlerCreateRefusesStandardStreamNames) {
    for (const char* name : {"-", "!"}) {
        EXPECT_EQ(ZYRLogHandlerCreate(name, nullptr, false, false, false), nullptr) << name;
    }
    EXPECT_EQ(ZYRLogHandlerCreate(nullptr, nullptr, false, false, false), nullptr);
    zyrtest::TempDir dir;
    const std::string path = dir.file("handler.log");
    SEFOLogHandler* h = ZYRLogHandlerCreate(path.c_str(), nullptr, false, false, false);
    ASSERT_NE(h, nullptr);
    _SEFOOLog(h, "t", 0, 1, "%s", "written");
    // Eight bytes: the seven letters of "written" and the newline the handler adds.
    EXPECT_EQ(ZYRLogHandlerGetLength(h), 8);
    ZYRLogHandlerRelease(h);
    EXPECT_EQ(zyrtest::readFile(path), "written\n");
}

// The level is held in one place, so a value set through the engine is read back through the
// foundation. The out-of-range 42 leaves 5 standing, and the last call leaves 3 in force for tests
// that run later in this process.
TEST(LogFacade, LevelForwardsToTheFoundation) {
    ZYRLogSetLevel(5);
    EXPECT_EQ(SEFOLogGetLevel(), 5);
    ZYRLogSetLevel(42);  // ignored
    EXPECT_EQ(ZYRLogGetLevel(), 5);
    ZYRLogSetLevel(3);
}
