// Lines an appender holds (SEFOFileAppenderLogHeld): the file ends with the
// bytes one write per line gives, an idle process gets them within the
// bound, and every way a process ends but a kill within the bound keeps them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "sefo/_std/fileappender.h"
#include "sefo/_std/heldlines.h"
#include "sefo/_std/tests/TestAppender.h"
#include "testsupport/TempDir.h"

using zyrtest::readFile;
using zyrtest::TempDir;

namespace {

using sefo_std_test::Appender;
using Clock = std::chrono::steady_clock;

const auto kBound = std::chrono::nanoseconds(SEFO_FILE_APPENDER_HOLD_NS);

Appender heldTestAppender(const std::string& path) {
    return Appender(SEFOFileAppenderNew(path.c_str(), false, false, true, false));
}

std::string numberedRecord(int i) {
    return "OK 2C08 FT " + std::to_string(100000000 + i) + " /a/path/of/file-" + std::to_string(i) + "\n";
}

// Runs body in a forked child that ends as body ends it (exit, kill); the
// child's raw wait status.
int statusOfChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        body();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

}  // namespace

// The same steps through SEFOFileAppenderLog and through the held form: the
// lengths asked for meanwhile and the files' bytes agree, a line rewritten
// at the offset it was appended at included.
TEST(HeldLines, TheFileGetsTheBytesOfOneWritePerLine) {
    TempDir dir;
    auto each = heldTestAppender(dir.file("each"));
    auto held = heldTestAppender(dir.file("held"));
    ASSERT_TRUE(each && held);
    const auto both = [&](const std::function<void(SEFOFileAppender*, bool)>& step) {
        step(each.get(), false);
        step(held.get(), true);
        EXPECT_EQ(SEFOFileAppenderGetLength(held.get()), SEFOFileAppenderGetLength(each.get()));
    };
    const auto lines = [](int from, int to) {
        return [from, to](SEFOFileAppender* a, bool hold) {
            for (int i = from; i < to; ++i)
                (hold ? SEFOFileAppenderLogHeld : SEFOFileAppenderLog)(a, numberedRecord(i).c_str());
        };
    };
    const Clock::time_point start = Clock::now();
    lines(0, 10)(each.get(), false);
    lines(0, 10)(held.get(), true);
    if (Clock::now() - start < kBound / 2) {
        EXPECT_EQ(readFile(dir.file("held")), "") << "nothing due was written";
    }
    EXPECT_EQ(SEFOFileAppenderGetLength(held.get()), SEFOFileAppenderGetLength(each.get()));

    int64_t offsets[2] = {-1, -1};
    both([&](SEFOFileAppender* a, bool hold) {
        lines(10, 20)(a, hold);
        offsets[hold] = SEFOFileAppenderLogPositioned(a, "ST ---- FT 00000099 /in/transfer\n");
        lines(20, 30)(a, hold);
    });
    EXPECT_EQ(offsets[1], offsets[0]);
    EXPECT_GT(offsets[0], 0);
    both([&](SEFOFileAppender* a, bool hold) {
        ASSERT_TRUE(SEFOFileAppenderOverwrite(a, offsets[hold], "OK 0000", 7));
        lines(30, 40)(a, hold);
    });
    // More than the buffer takes, a line longer than all of it, the file
    // locked and let go between lines.
    both(lines(40, 3000));
    const std::string longLine = std::string(70000, 'x') + "\n";
    both([&](SEFOFileAppender* a, bool hold) {
        (hold ? SEFOFileAppenderLogHeld : SEFOFileAppenderLog)(a, longLine.c_str());
        EXPECT_TRUE(SEFOFileAppenderLock(a));
        lines(3000, 3010)(a, hold);
        EXPECT_TRUE(SEFOFileAppenderUnlock(a));
        lines(3010, 3020)(a, hold);
    });
    // A plain line after held ones comes after them.
    both([&](SEFOFileAppender* a, bool hold) {
        lines(3020, 3030)(a, hold);
        SEFOFileAppenderLog(a, "plain\n");
    });
    lines(3030, 3040)(each.get(), false);
    lines(3030, 3040)(held.get(), true);
    held.reset();
    each.reset();
    EXPECT_EQ(readFile(dir.file("held")), readFile(dir.file("each")));
}

TEST(HeldLines, AnIdleProcessGetsItsLineWithinTheBound) {
    TempDir dir;
    auto a = heldTestAppender(dir.file("idle"));
    ASSERT_TRUE(a);
    const std::string line = numberedRecord(1);
    for (int round = 0; round < 3; ++round) {
        const Clock::time_point taken = Clock::now();
        const int64_t before = sefo::_std::heldLinesNow();
        SEFOFileAppenderLogHeld(a.get(), line.c_str());
        const int64_t after = sefo::_std::heldLinesNow();
        // Due one bound after it was taken, not later.
        EXPECT_GE(a->heldUntil, before + SEFO_FILE_APPENDER_HOLD_NS);
        EXPECT_LE(a->heldUntil, after + SEFO_FILE_APPENDER_HOLD_NS) << "held past the bound";
        const std::string expected = [&] {
            std::string s;
            for (int i = 0; i <= round; ++i) s += line;
            return s;
        }();
        while (readFile(dir.file("idle")) != expected && Clock::now() - taken < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto waited = Clock::now() - taken;
        EXPECT_EQ(readFile(dir.file("idle")), expected) << "an idle process's writer never wrote it";
        EXPECT_GE(waited, kBound) << "written before it was due";
        // The writer sleeps until the line is due and is scheduled within
        // milliseconds then, even on a loaded machine; one that waited for
        // anything else (a next line, a poll of seconds) is late by seconds
        // or never writes.
        EXPECT_LT(waited, kBound + std::chrono::seconds(1)) << "written long after it was due";
    }
}

// A process that ends on its own, after a failure half way included, or
// is killed after idling past the bound, leaves every line it took in the
// file, once; a forked child leaves its own lines and never its parent's.
TEST(HeldLines, EveryEndOfAProcessKeepsTheLinesItHeld) {
    TempDir dir;
    std::string expected;
    for (int i = 0; i < 500; ++i) expected += numberedRecord(i);
    const auto half = [](SEFOFileAppender* a) {
        for (int i = 0; i < 500; ++i) SEFOFileAppenderLogHeld(a, numberedRecord(i).c_str());
    };
    struct Case {
        const char* name;
        std::function<void(SEFOFileAppender*)> end;
        std::string tail;
        int status;
    } cases[] = {
        {"exits", [](SEFOFileAppender*) { std::exit(0); }, "", 0},
        {"fails half way", [](SEFOFileAppender*) { std::exit(3); }, "", 3 << 8},
        {"idles past the bound and is killed",
         [](SEFOFileAppender*) {
             std::this_thread::sleep_for(kBound * 3);
             ::raise(SIGKILL);
         },
         "", SIGKILL},
        {"forks a child that exits",
         [](SEFOFileAppender* a) {
             const int child = statusOfChild([a] {
                 SEFOFileAppenderLogHeld(a, "child\n");
                 std::exit(0);
             });
             SEFOFileAppenderLogHeld(a, "parent\n");
             std::exit(child == 0 ? 0 : 1);
         },
         "child\nparent\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        const int status = statusOfChild([&] {
            auto a = heldTestAppender(path);
            half(a.get());
            c.end(a.release());
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(readFile(path), expected + c.tail);
    }
}

// A process that forks as soon as it holds its first line, while the writer
// that line started may not have begun yet, leaves a child that holds lines
// and ends like any other: the fork waits for the writer to be under way.
TEST(HeldLines, AForkJustAfterTheFirstHeldLineLeavesAChildThatEnds) {
    TempDir dir;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string path = dir.file("round-" + std::to_string(round));
        const int status = statusOfChild([&] {
            SEFOFileAppender* a = heldTestAppender(path).release();
            SEFOFileAppenderLogHeld(a, "first\n");
            const int child = statusOfChild([a] {
                SEFOFileAppenderLogHeld(a, "child\n");
                std::exit(0);
            });
            SEFOFileAppenderLogHeld(a, "parent\n");
            std::exit(child == 0 ? 0 : 1);
        });
        ASSERT_EQ(status, 0);
        EXPECT_EQ(readFile(path), "first\nchild\nparent\n");
    }
}
