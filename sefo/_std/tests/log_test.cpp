/*
 * Drives the logging library through its public calls and checks which writer a message reaches
 * and what text lands in files, on standard output and in the system log. Levels, writer tables
 * and the file appender are process-wide, so the fixture returns them to one known state before
 * and after each of its tests. Messages are observed through a table of recording writers, a sink
 * for the system log, and files in a temporary directory that are read back. Tests of printed text
 * run their body through inChildCapturingStdout and compare the output it returns.
 */
#include "sefo/_std/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sefo/_std/logprivate.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

using zyrtest::inChildCapturingStdout;
using zyrtest::readFile;
using zyrtest::TempDir;

namespace {

// One call as a recording writer received it. The slot is the position in the writer table, which
// need not be unique to one logging function: an Unexpected message arrives in slot 3, like an
// info message.
struct Call {
    int slot;
    std::string tag;
    int32_t line;
    std::string text;
    bool shortFlag;
};

// Guards calls while writers append. The tests read the vector without it, which holds as long as
// they log and check on the same thread.
std::mutex callsMutex;
std::vector<Call> calls;

// Each Slot value makes a separate function, so the table entry the library picked can be told
// from the record alone. The numeric argument after the tag is not recorded.
template <int Slot>
void record(const char* tag, uint64_t, int32_t line, const char* text, bool shortFlag) {
    std::lock_guard<std::mutex> lock(callsMutex);
    // A null tag or text is stored as an empty string, since building a std::string from a null
    // pointer is undefined.
    calls.push_back({Slot, tag ? tag : "", line, text ? text : "", shortFlag});
}

// The template argument must equal the position in the table, because the expected slots are
// written as plain numbers: 0 plain, 1 trace, 2 debug, 3 info, 4 warn, 8 emerg.
const SEFOLogging kRecording = {record<0>, record<1>, record<2>, record<3>, record<4>,
                                record<5>, record<6>, record<7>, record<8>};

std::mutex sinkMutex;
std::vector<std::pair<int, std::string>> systemLog;

// Receives priority and bare text, without the date, thread or tag that a file line may carry. The
// priorities the tests expect are alert 1, err 3, warn 4, info 6 and debug 7.
void sink(int priority, const char* text) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    systemLog.emplace_back(priority, text);
}

// Builds the thread field of a file line: pthread_self() in hexadecimal, padded with zeros to 16
// digits. It has to be called on the thread that does the logging, or the patterns built from it
// will not match.
std::string threadHex() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016lx", static_cast<unsigned long>(pthread_self()));
    return buf;
}

class Logging : public ::testing::Test {
protected:
    // The reset comes before the sink is installed, so the set-up calls themselves leave nothing
    // in systemLog.
    void SetUp() override {
        reset();
        _SEFOLogSetSystemLogSink(sink);
    }
    void TearDown() override {
        reset();
        _SEFOLogSetSystemLogSink(nullptr);
    }
    // Shared by SetUp and TearDown, so a test that stops early at an ASSERT does not hand its
    // levels or appender on to the next one.
    static void reset() {
        // Without a path both loggers go back to the standard output writers and give up a file
        // appender left by a test. The null tables that follow keep that state, which the standard
        // output test relies on.
        SEFOLogSetFileAppender(nullptr, nullptr, false, false, false);
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetVerboseCallbackLogging(nullptr);
        // With threshold 3, trace (1) and debug (2) are dropped and info (3) is the lowest level
        // that passes. Tests that need debug lines lower it to 0.
        SEFOLogSetLevel(3);
        SEFOLogSetVerboseLevel(3);
        SEFOLogEnableVerbose();
        SEFOLogEnableStdout();
        // Both locks are held until the function returns. The writers and the sink each take just
        // one of them, so this order cannot deadlock with them.
        std::lock_guard<std::mutex> a(callsMutex);
        calls.clear();
        std::lock_guard<std::mutex> b(sinkMutex);
        systemLog.clear();
    }
};

TEST_F(Logging, ThresholdAndWriterArguments) {
    SEFOLogSetCallbackLogging(&kRecording);
    SEFOLogSetVerboseCallbackLogging(&kRecording);
    _SEFOLogTrace("t", 0, 1, "trace");
    _SEFOLogDebug("t", 0, 2, "debug");
    _SEFOLogInfo("a::B", 0, 3, "info %d", 7);
    _SEFOLogEmerg("t", 0, 4, "emerg");
    // At 8 an err message is dropped, while the plain and Unexpected forms still get through: they
    // are not measured against the threshold.
    SEFOLogSetLevel(8);
    _SEFOLogErr("t", 0, 5, "err");
    _SEFOLog("t", 0, 6, "plain");
    _SEFOLogUnexpected("t", 0, 7, "odd");
    SEFOLogSetLevel(9);  // ignored
    EXPECT_EQ(SEFOLogGetLevel(), 8);
    SEFOLogSetLevel(0x100);  // low 8 bits: 0
    EXPECT_EQ(SEFOLogGetLevel(), 0);
    _SEFOLogTrace("t", 0, 8, "trace now");
    _SEFOVLogDebug("v", 0, 9, "verbose debug");  // verbose threshold still 3
    _SEFOVLogWarn("v", 0, 10, "verbose warn");
    _SEFOVLog("v", 0, 11, "verbose plain");
    // Only the verbose threshold moves here. The main one has been 0 since the trace message, yet
    // verbose debug was dropped until now, which shows that the two are separate.
    SEFOLogSetVerboseLevel(2);
    _SEFOVLogDebug("v", 0, 12, "verbose debug %s", "now");

    // Columns are slot, text, line and short flag. The flag is false for Unexpected and for the
    // verbose messages, and true for the others.
    const std::vector<std::tuple<int, std::string, int, bool>> expected = {
        {3, "info 7", 3, true},          {8, "emerg", 4, true},
        {0, "plain", 6, true},           {3, "odd", 7, false},
        {1, "trace now", 8, true},       {4, "verbose warn", 10, false},
        {0, "verbose plain", 11, false}, {2, "verbose debug now", 12, false},
    };
    // Has to stop the test on a mismatch, because the loop below indexes expected by the size of
    // calls.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].slot, std::get<0>(expected[i])) << i;
        EXPECT_EQ(calls[i].text, std::get<1>(expected[i])) << i;
        EXPECT_EQ(calls[i].line, std::get<2>(expected[i])) << i;
        EXPECT_EQ(calls[i].shortFlag, std::get<3>(expected[i])) << i;
    }
    EXPECT_EQ(calls[0].tag, "a::B");

    calls.clear();
    // The switch overrides the threshold: even an emerg message is held back while verbose logging
    // is off.
    SEFOLogDisableVerbose();
    EXPECT_FALSE(SEFOLogVerboseEnabled());
    _SEFOVLogEmerg("v", 0, 1, "off");
    EXPECT_TRUE(calls.empty());
    // Switching off keeps the configured table aside; switching on brings it back and returns it,
    // so it need not be set again.
    EXPECT_EQ(SEFOLogEnableVerbose(), &kRecording);
    EXPECT_TRUE(SEFOLogVerboseEnabled());
}

// A writer of the caller's that sets errno, as writing a file may.
void clobbering(const char*, uint64_t, int32_t, const char*, bool) {
    errno = ENOENT;
}

const SEFOLogging kClobbering = {clobbering, clobbering, clobbering, clobbering, clobbering,
                                 clobbering, clobbering, clobbering, clobbering};

// A line logged between a failed call and the look at its errno leaves the
// errno of the call, through a writer of the caller's and through the file
// appender: the reason told for a file that could not be opened is not the
// log's.
TEST_F(Logging, WritingKeepsErrno) {
    TempDir dir;
    const std::string path = dir.file("app.log");
    SEFOLogSetLevel(0);
    // The caller's writer goes first and the file appender second. Setting the appender replaces
    // the table of the first round, so the order needs no clean-up in between.
    for (const bool toFile : {false, true}) {
        if (toFile)
            ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 0);
        else
            SEFOLogSetCallbackLogging(&kClobbering);
        // Set after the set-up call, which may change errno itself, and directly before the call
        // under test. It is set again before the second message so that each check stands alone.
        errno = EACCES;
        _SEFOLogDebug("t", 0, 1, "after a refused open");
        EXPECT_EQ(errno, EACCES) << (toFile ? "file appender" : "writer");
        errno = EACCES;
        _SEFOLogWarn("t", 0, 2, "warned");
        EXPECT_EQ(errno, EACCES) << (toFile ? "file appender" : "writer");
    }
    // Shows that the debug line really reached the file; a message dropped by the threshold would
    // leave errno alone and prove nothing.
    EXPECT_NE(readFile(path).find("after a refused open"), std::string::npos);
}

TEST_F(Logging, LongMessagesAreCut) {
    SEFOLogSetCallbackLogging(&kRecording);
    const std::string big(3000, 'm');
    _SEFOLogInfo("t", 0, 1, "%s", big.c_str());
    ASSERT_EQ(calls.size(), 1u);
    // A writer gets at most 2,048 characters of text: 3,000 go in and 952 are lost. The limit for
    // a line in a file is a different one, counted with its prefix and line break.
    EXPECT_EQ(calls[0].text, std::string(2048, 'm'));
}

TEST_F(Logging, FileLineFormats) {
    TempDir dir;
    const std::string path = dir.file("app.log");
    // The result is the appender's use count: the main and the verbose logger each hold one share,
    // hence 2. A result of 0 means failure.
    EXPECT_EQ(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 2);
    SEFOLogSetLevel(0);
    _SEFOLogDebug("a::B", 0, 12, "x=%d", 5);
    _SEFOLogInfo("a::B", 0, 13, "hello");
    _SEFOLogUnexpected("a::B", 0, 14, "hello");
    const std::string text = readFile(path);
    const std::string date = R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )";
    const std::string t = threadHex();
    // Debug lines carry tag and line number, info lines just the text. Unexpected is passed with a
    // false short flag but looks like info in this table; the table used in EFileForms does print
    // its tag and line.
    const std::regex expected("^" + date + t + ": a::B:L12:x=5\n" + date + t + ": hello\n" + date + t + ": hello\n$");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // Every message also reached the system log with its priority.
    ASSERT_EQ(systemLog.size(), 3u);
    // The system log gets the formatted text alone, without the tag and line number that the file
    // shows for the same debug message.
    EXPECT_EQ(systemLog[0], std::make_pair(7, std::string("x=5")));
    EXPECT_EQ(systemLog[1].first, 6);
    EXPECT_EQ(systemLog[2].first, 6);
}

TEST_F(Logging, OverLongFileLineKeepsItsLineEnd) {
    TempDir dir;
    const std::string path = dir.file("app.log");
    ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 0);
    _SEFOLogInfo("t", 0, 1, "%s", std::string(3000, 'z').c_str());
    _SEFOLogInfo("t", 0, 2, "after");
    const std::string text = readFile(path);
    const auto firstBreak = text.find('\n');
    ASSERT_NE(firstBreak, std::string::npos);
    // The limit covers the whole line. The date takes 20 characters, the thread 16 and the
    // separator 2, so 2,008 of the 3,000 z remain before the line break: 38 + 2,008 + 1 = 2,047.
    EXPECT_EQ(firstBreak + 1, 2047u);  // cut to 2,047 characters, the last one the line break
    EXPECT_NE(text.find(": after\n", firstBreak), std::string::npos);
}

// Follows the count through replacing, partial release and full release of the global appender,
// then through a failed and an empty set-up.
TEST_F(Logging, UseCountOfTheGlobalAppender) {
    TempDir dir;
    EXPECT_EQ(SEFOLogSetFileAppender(dir.file("one.log").c_str(), nullptr, false, true, false), 2);
    // Replacing the file hands both shares over to the new appender, so the count is 2 again and
    // not 4.
    EXPECT_EQ(SEFOLogSetFileAppender(dir.file("two.log").c_str(), nullptr, false, true, false), 2);
    EXPECT_EQ(_FA.useCount, 2);
    // Takes the main logger off the file and gives back its share. The appender has to survive,
    // because the verbose logger still writes through it.
    SEFOLogSetCallbackLogging(nullptr);
    EXPECT_EQ(_FA.useCount, 1);
    ASSERT_NE(_FA.appender, nullptr);
    _SEFOVLogWarn("v", 0, 1, "verbose still in the file");
    EXPECT_NE(readFile(dir.file("two.log")).find("verbose still in the file"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("one.log")), "");
    // Gives back the last share; the appender then goes and the global pointer is cleared with it.
    SEFOLogSetVerboseCallbackLogging(nullptr);
    EXPECT_EQ(_FA.appender, nullptr);
    EXPECT_EQ(_FA.useCount, 0);

    // A failed creation keeps the previous set-up.
    EXPECT_EQ(SEFOLogSetFileAppender(dir.file("one.log").c_str(), nullptr, false, true, false), 2);
    SEFOFileAppender* kept = _FA.appender;
    // The parent folder does not exist, so the file cannot be opened. The new appender has to be
    // created before the old one is given up, otherwise the loggers would be left without a file
    // here.
    EXPECT_EQ(SEFOLogSetFileAppender(dir.file("missing/x.log").c_str(), nullptr, false, true, false), 0);
    EXPECT_EQ(_FA.appender, kept);
    // A null path is a valid request for standard output, not an error, so the result is not 0
    // although no appender remains.
    EXPECT_NE(SEFOLogSetFileAppender(nullptr, nullptr, false, true, false), 0);
    EXPECT_EQ(_FA.appender, nullptr);
    EXPECT_EQ(_LOGGER.active.load(), &_STD_LOGGING);
}

TEST_F(Logging, FileAppenderWithRollingConfiguration) {
    TempDir dir;
    const std::string path = dir.write("app.log", std::string(50, 'x'));
    SEFOLogRollingConf conf;
    // Kind 1 rolls by size, here at 10 bytes with one backup. The 50 bytes written above are
    // already past that limit.
    ASSERT_TRUE(SEFOLogLoadRollingConf(&conf, 1, 10, 1, nullptr));
    // Not rolling on write: the set-up rolls the full file at once.
    ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), &conf, false, false, false), 0);
    EXPECT_EQ(readFile(path + ".1"), std::string(50, 'x'));
    _SEFOLogInfo("t", 0, 1, "%s", std::string(20, 'y').c_str());
    // The y line, 20 characters plus its prefix, is over the 10 bytes but stays in place until
    // this explicit call. The roll then reuses the name ending in .1, as there is just one backup,
    // and leaves the log empty.
    EXPECT_EQ(SEFOLogPerformRollingFileAppender(), 0);
    EXPECT_NE(readFile(path + ".1").find(std::string(20, 'y')), std::string::npos);
    EXPECT_EQ(readFile(path), "");
}

TEST_F(Logging, RollingConfiguration) {
    SEFOLogRollingConf conf;
    EXPECT_FALSE(SEFOLogLoadRollingConf(nullptr, 1, 10, 1, nullptr));
    // Kind 2 rolls by date and needs a pattern. At most 39 characters are accepted, so 40 fails
    // and 39 passes in the next two checks.
    EXPECT_FALSE(SEFOLogLoadRollingConf(&conf, 2, 0, 0, nullptr));
    EXPECT_FALSE(SEFOLogLoadRollingConf(&conf, 2, 0, 0, std::string(40, 'y').c_str()));
    EXPECT_TRUE(SEFOLogLoadRollingConf(&conf, 2, 0, 0, std::string(39, 'y').c_str()));
    EXPECT_TRUE(SEFOLogLoadRollingConf(&conf, 2, 0, 0, "yyyy-MM-dd"));
    EXPECT_EQ(conf.kind, 2);
    EXPECT_STREQ(conf.datePattern, "yyyy-MM-dd");
}

TEST_F(Logging, StandardOutputWritersAndConsoleSwitch) {
    const std::string out = inChildCapturingStdout([] {
        SEFOLogSetLevel(0);
        _SEFOLogDebug("a::B", 0, 12, "x=%d", 5);
        _SEFOLogInfo("a::B", 0, 13, "info");
        SEFOLogDisableStdout();
        _SEFOLogErr("a::B", 0, 14, "hidden");
        SEFOLogEnableStdout();
        // The functions with E in the prefix print their own level label and do not go through the
        // logger. Trace has no such output: it adds neither a printed line nor a system log entry,
        // which is why six entries are expected from seven calls.
        _SEFOELogWarn("a::B", 0, 15, "direct");
        _SEFOELogTrace("a::B", 0, 16, "nothing");
        _SEFOELogStdAlert("a::B", 0, 17, "long", false);
        _SEFOELogStd("a::B", 0, 18, "short", true);
        std::lock_guard<std::mutex> lock(sinkMutex);
        // The console switch silences printing, not the system log.
        ASSERT_EQ(systemLog.size(), 6u);
        EXPECT_EQ(systemLog[2], std::make_pair(3, std::string("hidden")));
        EXPECT_EQ(systemLog[3], std::make_pair(4, std::string("direct")));
        EXPECT_EQ(systemLog[4].first, 1);
    });
    EXPECT_EQ(out, "a::B:L12:x=5\ninfo\nE:WARN :direct\nE:ALERT:a::B:L17:long\n     :short\n");
}

TEST_F(Logging, EFileForms) {
    TempDir dir;
    const std::string path = dir.file("e.log");
    // The file has to be set up before the table is chosen: this call installs its own table in
    // the main logger and would undo the choice if it came second.
    ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 0);
    // Keeps the same file but switches the main logger to the writers that put a level label in
    // the line. Unexpected appears there under INFO, in the long form.
    SEFOLogSetCallbackLogging(_FA.fea);
    _SEFOLogAlert("a::B", 0, 3, "alert");     // short form
    _SEFOLogUnexpected("a::B", 0, 4, "odd");  // long form
    // Writes to the global appender directly; with no level of its own the label is five blanks,
    // which keeps the columns aligned.
    _SEFOELogFA("a::B", 0, 5, "plain", true);
    const std::string date = R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )";
    const std::string t = threadHex();
    const std::regex expected("^" + date + t + ":E:ALERT : alert\n" + date + t + ":E:INFO : a::B:L4:odd\n" + date + t +
                              ":E:     : plain\n$");
    const std::string text = readFile(path);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(Logging, OutputLogRouting) {
    TempDir dir;
    const std::string folder = dir.path();
    const std::string out = inChildCapturingStdout([folder] {
        // The relative names used below now fall into the temporary folder.
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        _SEFOOLog(nullptr, "t", 0, 1, "dropped before any routing");
        _SEFOSLog(nullptr, "t", 0, 1, "no handler, nothing");
        SEFOLogEnableOutput();
        _SEFOOLog(nullptr, "t", 0, 1, "to stdout %d", 1);
        // NoLB leaves out the line break, and the CR form puts a carriage return in front instead,
        // so "a" and then "b" give "a\rb", a line redrawn on a terminal.
        _SEFOOLogNoLB(nullptr, "t", 0, 1, "a");
        _SEFOOLogCRPrefixedNoLB(nullptr, "t", 0, 1, "b");

        SEFOLogDisableOutput("", true, nullptr);
        _SEFOOLog(nullptr, "t", 0, 1, "first");
        // The same path again keeps the appender: a reopen would truncate.
        SEFOLogDisableOutput(".zyr.out", true, nullptr);
        _SEFOOLog(nullptr, "t", 0, 1, "second");
        _SEFOOLogNoLB(nullptr, "t", 0, 1, "p");
        _SEFOOLogCRPrefixedNoLB(nullptr, "t", 0, 1, "q");
        // "first" is still there, so the second call with this path did not open the file anew.
        EXPECT_EQ(readFile(".zyr.out"), "first\nsecond\np\rq");

        // A second path equal to the first in another letter case is not opened again.
        SEFOLogDisableOutput("out.txt", true, "OUT.TXT");
        _SEFOOLog(nullptr, "t", 0, 1, "once");
        EXPECT_EQ(readFile("out.txt"), "once\n");
        // The first path is unchanged and keeps its content, while the second file is new and sees
        // just the lines from here on.
        SEFOLogDisableOutput("out.txt", true, "copy.txt");
        _SEFOOLog(nullptr, "t", 0, 1, "both");
        EXPECT_EQ(readFile("out.txt"), "once\nboth\n");
        EXPECT_EQ(readFile("copy.txt"), "both\n");

        // A plain "%s" line, copied rather than printed, is cut as any line
        // is and keeps its line end.
        SEFOLogDisableOutput("long.txt", true, nullptr);
        _SEFOOLog(nullptr, "t", 0, 1, "%s", std::string(3000, 'z').c_str());
        _SEFOOLogHeld(nullptr, "t", 0, 1, "%s", "held");
        _SEFOOLogNoLB(nullptr, "t", 0, 1, "%s", "");
        _SEFOOLogCRPrefixedNoLB(nullptr, "t", 0, 1, "%s%d", "n", 1);
        // The z line is 2,046 characters plus its break. The empty text without a break adds
        // nothing, so the carriage return of the last call follows the break after "held"
        // directly.
        EXPECT_EQ(readFile("long.txt"), std::string(2046, 'z') + "\nheld\n\rn1");
        std::lock_guard<std::mutex> lock(sinkMutex);
        EXPECT_TRUE(systemLog.empty());  // the output log does not feed the system log
    });
    EXPECT_EQ(out, "to stdout 1\na\rb");
}

TEST_F(Logging, LogHandlers) {
    TempDir dir;
    const std::string path = dir.file("h.log");
    // The third argument delays opening until the first write, which is why the length is -1 at
    // first. With false, as in the call on a missing folder further down, a failed open shows at
    // once as a null handler.
    SEFOLogHandler* h = SEFOLogHandlerCreate(path.c_str(), nullptr, true, true, false);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SEFOLogHandlerGetLength(h), -1);  // not opened yet
    _SEFOSLog(h, "t", 0, 1, "line %s", "one");
    _SEFOOLogNoLB(h, "t", 0, 1, "two");
    _SEFOOLogCRPrefixedNoLB(h, "t", 0, 1, "three");
    EXPECT_EQ(readFile(path), "line one\ntwo\rthree");
    // The length counts bytes: "line one" with its break is 9, "two" is 3 and "three" with its
    // carriage return is 6, together 18.
    EXPECT_EQ(SEFOLogHandlerGetLength(h), 18);
    EXPECT_TRUE(SEFOLogHandlerLock(h));
    EXPECT_TRUE(SEFOLogHandlerUnlock(h));
    // An over-long output line is cut but keeps its line break.
    _SEFOSLog(h, "t", 0, 1, "%s", std::string(3000, 'o').c_str());
    _SEFOSLog(h, "t", 0, 1, "next");
    EXPECT_EQ(readFile(path), "line one\ntwo\rthree" + std::string(2046, 'o') + "\nnext\n");
    SEFOLogHandlerRelease(h);

    EXPECT_EQ(SEFOLogHandlerCreate(dir.file("missing/h.log").c_str(), nullptr, false, true, false), nullptr);
    // A null handler is accepted by these calls: length 0, lock refused, release without effect.
    EXPECT_EQ(SEFOLogHandlerGetLength(nullptr), 0);
    EXPECT_FALSE(SEFOLogHandlerLock(nullptr));
    SEFOLogHandlerRelease(nullptr);

    const std::string out = inChildCapturingStdout([] {
        // A null path makes a handler for standard output. It has no file to measure, so its
        // length is 0 and not the -1 of a file still unopened.
        SEFOLogHandler* s = SEFOLogHandlerCreate(nullptr, nullptr, false, true, false);
        ASSERT_NE(s, nullptr);
        _SEFOSLog(s, "t", 0, 1, "stdout handler");
        EXPECT_EQ(SEFOLogHandlerGetLength(s), 0);
        SEFOLogHandlerRelease(s);
    });
    EXPECT_EQ(out, "stdout handler\n");
}

// A line appended with its offset is replaced in place by a line of its
// length, between lines written before and after it, also while other
// threads append, and by an appender that opens at its first write. Where
// the line could move (a rolling or shared file, a second file, standard
// output or the library's own output), nothing is written and no offset
// told.
TEST_F(Logging, LinesReplacedInPlace) {
    TempDir dir;
    const std::string path = dir.file("records");
    SEFOLogHandler* h = SEFOLogHandlerCreate(path.c_str(), nullptr, true, false, false);
    ASSERT_NE(h, nullptr);
    _SEFOOLog(h, "t", 0, 1, "%s", "first");
    // The result is the offset where the line begins: "first" and its break fill bytes 0 to 5, so
    // this line starts at 6.
    const int64_t at = SEFOLogHandlerAppendLine(h, "ST ---- FT 00000001 /a");
    EXPECT_EQ(at, 6);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([h] {
            for (int i = 0; i < 200; ++i) _SEFOOLog(h, "t", 0, 1, "%s", "OK 0000 FT 00000002 /b");
        });
    }
    // Runs while the four threads append. The 7 bytes replace "ST ----" exactly, so the rest of
    // the line and everything after it keep their places.
    EXPECT_TRUE(SEFOLogHandlerOverwrite(h, at, "OK 0000", 7));
    for (std::thread& w : writers) w.join();
    const int64_t last = SEFOLogHandlerAppendLine(h, std::string(3000, 'x').c_str());
    // The threads were joined first, so the offset is fixed: 6 bytes, then one line of 23 and 800
    // more of 23, which makes 18,429.
    EXPECT_EQ(last, 6 + 23 + 800 * 23);
    EXPECT_TRUE(SEFOLogHandlerOverwrite(h, last, "NG", 2));
    std::string expected = "first\nOK 0000 FT 00000001 /a\n";
    for (int i = 0; i < 800; ++i) expected += "OK 0000 FT 00000002 /b\n";
    // The appended line was cut to 2,046 characters plus its break; overwriting two of them leaves
    // 2,044 x.
    expected += "NG" + std::string(2044, 'x') + "\n";
    EXPECT_EQ(readFile(path), expected);
    // A failed append returns -1, and passing that on as an offset is refused.
    EXPECT_FALSE(SEFOLogHandlerOverwrite(h, -1, "OK", 2));
    SEFOLogHandlerRelease(h);

    SEFOLogRollingConf rolling{};
    // A limit of 1 MiB is far from being reached; having a rolling configuration is enough for the
    // refusal.
    ASSERT_TRUE(SEFOLogLoadRollingConf(&rolling, 1, 1 << 20, 2, nullptr));
    SEFOLogHandler* rolls = SEFOLogHandlerCreate(dir.file("rolls").c_str(), &rolling, false, false, false);
    SEFOLogHandler* shared = SEFOLogHandlerCreate(dir.file("shared").c_str(), nullptr, false, false, true);
    SEFOLogHandler* two = SEFOLogHandlerCreate(dir.file("two").c_str(), nullptr, false, false, false);
    SEFOLogHandler* toStdout = SEFOLogHandlerCreate(nullptr, nullptr, false, false, false);
    ASSERT_TRUE(rolls != nullptr && shared != nullptr && two != nullptr && toStdout != nullptr);
    // Puts a second appender on the handler directly. A line would then have an offset in each
    // file, and one number cannot stand for both.
    two->second = SEFOFileAppenderNew(dir.file("two.second").c_str(), false, false, false, false);
    for (SEFOLogHandler* handler : {rolls, shared, two, toStdout, static_cast<SEFOLogHandler*>(nullptr)}) {
        EXPECT_EQ(SEFOLogHandlerAppendLine(handler, "ST ---- FT 00000001 /a"), -1);
        EXPECT_FALSE(SEFOLogHandlerOverwrite(handler, 0, "OK", 2));
    }
    for (const char* name : {"rolls", "shared", "two", "two.second"}) EXPECT_EQ(readFile(dir.file(name)), "") << name;
    for (SEFOLogHandler* handler : {rolls, shared, two, toStdout}) SEFOLogHandlerRelease(handler);
}

TEST_F(Logging, ConcurrentWritersAndReconfiguration) {
    TempDir dir;
    const std::string a = dir.file("a.log");
    const std::string b = dir.file("b.log");
    ASSERT_NE(SEFOLogSetFileAppender(a.c_str(), nullptr, false, true, false), 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // The writer number is copied because the loop variable changes and ends, while stop is
        // shared by reference and outlives the threads, which are joined below.
        writers.emplace_back([w, &stop] {
            for (int i = 0; !stop.load() && i < 3000; ++i) {
                _SEFOLogWarn("t", 0, w, "writer %d message %d %s", w, i, "abcdefghijklmnopqrstuvwxyz");
            }
        });
    }
    for (int i = 0; i < 100; ++i) {
        // Even rounds choose b.log and odd ones a.log, so the appender is replaced a hundred times
        // while threads may be writing through it.
        SEFOLogSetFileAppender(i % 2 ? a.c_str() : b.c_str(), nullptr, false, true, false);
    }
    stop = true;
    for (auto& t : writers) {
        t.join();
    }
    // Takes the loggers off the last file before both files are read back.
    SEFOLogSetFileAppender(nullptr, nullptr, false, true, false);
    // Lines of different threads never interleave.
    const std::regex line(
        R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d [0-9a-f]{16}: writer \d message \d+ abcdefghijklmnopqrstuvwxyz)");
    for (const auto& p : {a, b}) {
        const std::string text = readFile(p);
        size_t start = 0;
        size_t count = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            ASSERT_NE(end, std::string::npos);
            // A torn or mixed line fails the full match, as would one written partly to each file.
            // How many lines each file gets depends on timing, so the number is not checked.
            ASSERT_TRUE(std::regex_match(text.substr(start, end - start), line)) << text.substr(start, end - start);
            start = end + 1;
            ++count;
        }
    }
}

TEST(LoggingStatistics, SleepAndStopwatch) {
    const std::string out = inChildCapturingStdout([] {
        Sefo_usleep(0, 0);  // neither sleeps nor records
        Sefo_usleep(2000, 1);
        Sefo_usleep(1000, 16);  // outside the slots
        struct timeval watch;
        Sefo_sw_start_(&watch);
        const struct timeval started = watch;
        // Adds the time since the start to slot 2 but leaves the watch running from the same
        // start, as the two comparisons show. The goal call adds the second entry, and the null
        // watch none, so the slot reports 2 times.
        Sefo_sw_split_(&watch, 2);
        EXPECT_EQ(watch.tv_sec, started.tv_sec);
        EXPECT_EQ(watch.tv_usec, started.tv_usec);
        Sefo_sw_goal_(&watch, 2);
        Sefo_sw_split_(nullptr, 2);
        Sefo_usleep_print_stat();
        Sefo_sw_print_stat();
    });
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(out.rfind("USLEEP_STAT ..\nUSLEEP_STAT[0]:0 usec / 0 times (0.000000)\nUSLEEP_STAT[1]:", 0), 0u) << out;
    const std::regex slot1(R"(USLEEP_STAT\[1\]:(\d+) usec / 1 times \(\d+\.\d+\)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, slot1)) << out;
    // Only a lower bound is possible: a sleep may last longer than asked, but not shorter.
    EXPECT_GE(std::stoul(m[1]), 2000u);
    EXPECT_NE(out.find("SW_STAT ..\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(SW_STAT\[2\]:\d+ usec / 2 times \(\d+\.\d+, max=\d+\)\n)")))
        << out;
    EXPECT_NE(out.find("SW_STAT[15]:0 usec / 0 times (0.000000, max=0)\n"), std::string::npos);
}

}  // namespace
