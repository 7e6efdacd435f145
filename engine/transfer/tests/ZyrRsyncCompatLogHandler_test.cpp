/*
 * Checks a message handler that turns rsync-style info words into a bit mask, filters each message
 * by that mask, and sends what passes to stdout, stderr or a log file. Masks are tested first,
 * against fixed values and then against the word list an installed rsync prints. The handler tests
 * run inside a console child, and the parent compares the captured output, and the log file where
 * there is one, once the child has ended. Setup has to come before any message is logged, and
 * after Teardown messages are dropped.
 */
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"
#include "testsupport/ConsoleChild.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyr_rsync_compat_log_handler_test {

uint64_t load(const char* words) {
    return ZYRRsyncCompatibleLogInfoFlagsLoad(words);
}

// Levels add up: "name" gives 0x100 and "name2" gives 0x100 | 0x200 = 0x300. Level 0 clears all of
// a word's bits, so "stats3,stats0,flist2" keeps only flist's 0x18. Words are read left to right,
// in either case, and empty or unknown ones are passed over.
TEST(RsyncInfoWords, MasksOfWordLists) {
    struct Case {
        const char* words;
        uint64_t mask;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"name", 0x100},
        {"NAME2", 0x300},
        {",,name1,,", 0x100},
        {"name2,name1", 0x300},  // setting never clears
        {"progress2,progress1", 0xC00},
        {"progress2,progress0", 0},
        {"stats3,stats0,flist2", 0x18},
        {"v", 0x2412E},
        {"vv", 0x273EF},
        {"vvv", 0},
        {"all", 0x3DFFF},
        {"all1", 0x255AF},
        {"all2", 0x2DFFF},
        {"skip,all0", 0x2000},  // "all" leaves out skip
        {"copy,none", 0},
        {"nosuchword,mount", 0x80},
        {"del", 0},  // rsync's DEL: deletions only come with the group words here
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.words), c.mask) << (c.words ? c.words : "null");
    // Add starts from the mask it is given, so a level 0 word can take away a bit that was set
    // earlier, here 0x400.
    EXPECT_EQ(ZYRRsyncCompatibleLogInfoFlagsAdd(0x400, "progress0"), 0u);
    EXPECT_EQ(ZYRRsyncCompatibleLogDebugFlagsLoad("all,flist2"), 0u);
    // The debug variant drops even the bits passed in: 0xFF comes back as 0.
    EXPECT_EQ(ZYRRsyncCompatibleLogDebugFlagsAdd(0xFF, "io4"), 0u);
}

// rsync's own --info=help lists its words and what each -v level adds; "v"
// and "vv" must be exactly those words, and rsync must accept every word we
// know. Deliberate differences: "DEL" and "NONREG" are not words here
// (deletions are set by the group words only), and the group words "v",
// "vv" and "vvv" stand for rsync's -v, -vv and -vvv.
TEST(RsyncInfoWords, AgreeWithRsync) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    const zyrtest::CommandResult help = zyrtest::runCommand({"rsync", "--info=help"});
    ASSERT_EQ(help.status, 0) << help.err;
    std::set<std::string> unknown;
    std::istringstream lines(help.out);
    std::string line;
    uint64_t level[3] = {0, 0, 0};
    const std::regex wordLine("^([A-Z]+) +Mention.*");
    // The digit is limited to 0 to 2 because it becomes the index into level, which has three
    // elements.
    const std::regex levelLine("^([0-2])\\) (.*)$");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, wordLine)) {
            // A bare word added to an empty mask must set at least one bit, so a result of 0 marks
            // a word that is not known here.
            if (ZYRRsyncCompatibleLogInfoFlagsAdd(0, m[1].str().c_str()) == 0) unknown.insert(m[1].str());
        } else if (std::regex_match(line, m, levelLine)) {
            level[std::stoi(m[1].str())] = load(m[2].str().c_str());
        }
    }
    // The exact set also guards the parsing: if wordLine matched nothing, unknown would be empty
    // and this would fail. A word that a different rsync adds shows up here too.
    EXPECT_EQ(unknown, (std::set<std::string>{"DEL", "NONREG"}));
    EXPECT_EQ(load("v"), level[1] | 0x4);  // DEL at level 1 is our deletions bit
    // Levels are cumulative in rsync, so "vv" needs the words of both lines, while each help line
    // lists only what its own level adds.
    EXPECT_EQ(load("vv"), level[1] | level[2] | 0x4);
    // Kept by hand: a word or level added to the parser has to be added here as well, or rsync's
    // acceptance of it goes unchecked.
    const char* ours =
        "backup,backup1,backup0,copy,copy1,copy0,flist,flist1,flist2,flist0,misc,misc1,misc2,misc0,mount,mount1,"
        "mount0,name,name1,name2,name0,progress,progress1,progress2,progress0,remove,remove1,remove0,skip,skip1,"
        "skip0,stats,stats1,stats2,stats3,stats0,symsafe,symsafe1,symsafe0,all,all0,all1,all2,all3,none";
    // With --version rsync parses the words and exits without a transfer, so the status tells
    // whether it took them all.
    const zyrtest::CommandResult accepted = zyrtest::runCommand({"rsync", std::string("--info=") + ours, "--version"});
    EXPECT_EQ(accepted.status, 0) << accepted.err;

    // rsync's --debug words are taken and do nothing here (a deliberate
    // difference: no debug output is rsync-compatible).
    const zyrtest::CommandResult debug = zyrtest::runCommand({"rsync", "--debug=help"});
    ASSERT_EQ(debug.status, 0) << debug.err;
    std::string words;
    std::istringstream debugLines(debug.out);
    const std::regex debugLine("^([A-Z]+) +Debug .*");
    while (std::getline(debugLines, line)) {
        if (std::regex_match(line, m, debugLine)) words += m[1].str() + "4,";
    }
    // An empty list would also load as 0, so this makes sure the help text really yielded words
    // before the next check counts for anything.
    EXPECT_GT(words.size(), 40u);
    EXPECT_EQ(ZYRRsyncCompatibleLogDebugFlagsLoad(words.c_str()), 0u);
    EXPECT_EQ(zyrtest::runCommand({"rsync", "--debug=" + words, "--version"}).status, 0);
}

TEST(RsyncCompatHandler, FiltersAndDestinations) {
    zyrtest::TempDir dir;
    const std::string log = dir.file("log");
    const zyrtest::ConsoleOutput quiet = zyrtest::inConsoleChild(false, [&] {
        // Quiet is on, yet the error still reaches stderr and the log. The 0x4 message is within
        // the "v" mask and is held back from both the console and the log file.
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup(log.c_str(), true, load("v"), 0, false));
        _ZYR_RsyncCompatLog(0, 0, 0, "error %s", "one");
        _ZYR_RsyncCompatLog(0x4, 0, 0, "deleting %s", "x");
        _ZYR_RsyncCompatAnimationResult(0x400, 0, 0, "result");
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetQuiet());
        ZYRRsyncCompatLogHandlerTeardown();
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetWorking());
        _ZYR_RsyncCompatLog(0, 0, 0, "after teardown");
    });
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "error one\n");
    const std::string logged = zyrtest::readFile(log);
    const std::regex line("(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d) \\[(\\d+)\\] error one\n");
    // regex_match has to cover the whole file, so this also proves that the other messages left no
    // line in it.
    EXPECT_TRUE(std::regex_match(logged, line)) << logged;

    // A message is shown when all its info bits are in the mask: 0x300 under "name" (0x100) lacks
    // 0x200 and is dropped. Matching info bits suffice even if the debug bit is off, but a message
    // with debug bits alone is not treated as an error and stays hidden.
    struct Case {
        const char* words;
        uint64_t info;
        uint64_t debug;
        bool shown;
    } cases[] = {
        {"v", 0x4, 0, true},        {"all1", 0x4, 0, true},    {"name,progress", 0x4, 0, false},
        {"name", 0x100, 0, true},   {"name", 0x300, 0, false}, {"name2", 0x300, 0, true},
        {"name", 0x100, 0x1, true}, {"", 0, 0x1, false},
    };
    for (const Case& c : cases) {
        const zyrtest::ConsoleOutput o = zyrtest::inConsoleChild(false, [&] {
            ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, load(c.words), 0, false));
            _ZYR_RsyncCompatLog(c.info, c.debug, 0, "message");
        });
        EXPECT_EQ(o.out, c.shown ? "message\n" : "") << c.words << " " << c.info;
    }
}

TEST(RsyncCompatHandler, SetupAndGetters) {
    zyrtest::TempDir dir;
    zyrtest::inConsoleChild(false, [&] {
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetProgress1());
        // Before Setup even an empty set of flags is reported as absent.
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerHasInfoFlags(0));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerSetup("-", false, 0, 0, false));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetWorking());
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerSetup("!", false, 0, 0, false));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerSetup(dir.file("no/such/dir/log").c_str(), false, 0, 0, false));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetWorking());
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup(nullptr, false, load("progress"), 0, true));
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetProgress1());
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetProgress2());
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetHumanReadable());
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerHasStdout());
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerHasStderr());
        // A second Setup without a Teardown replaces the earlier settings. The mask is now 0xC00 |
        // 0x100 = 0xD00, which covers 0x500 but not 0x501, and Progress1 reads false once the
        // level 2 bit is set.
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, load("progress2,progress1,name"), 0, false));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetProgress1());
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerGetProgress2());
        EXPECT_TRUE(ZYRRsyncCompatLogHandlerHasInfoFlags(0x500));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerHasInfoFlags(0x501));
        EXPECT_FALSE(ZYRRsyncCompatLogHandlerGetHumanReadable());
        ZYRRsyncCompatLogHandlerTeardown();
    });
}

// A name's control characters never reach the terminal or break a line of
// the log file, and a "%" in an argument is never read as a format.
TEST(RsyncCompatHandler, MessagesAreEscapedAndNeverReformatted) {
    zyrtest::TempDir dir;
    const std::string log = dir.file("log");
    const zyrtest::ConsoleOutput o = zyrtest::inConsoleChild(true, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup(log.c_str(), false, load("name"), 0, false));
        // Control bytes come out as a backslash, a hash and three octal digits: newline is 012,
        // escape 033, bell 007. The argument's "%s%n" must survive as text, since a second
        // formatting pass would look for arguments that were never passed.
        _ZYR_RsyncCompatLog(0x100, 0, 0, "deleting %s", "a\nOK\x1b]0;owned\x07%s%n");
    });
    EXPECT_EQ(o.out, "deleting a\\#012OK\\#033]0;owned\\#007%s%n\n");
    const std::string logged = zyrtest::readFile(log);
    EXPECT_EQ(logged.substr(logged.find("] ") + 2), "deleting a\\#012OK\\#033]0;owned\\#007%s%n\n");
}

// The log-file line has rsync's own form: rsync's --log-file line for a
// copied file and ours for the same text differ only in time and process id.
TEST(RsyncCompatHandler, LogFileLineMatchesRsync) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    zyrtest::TempDir dir;
    dir.write("a.txt", "hello");
    const std::string theirs = dir.file("rsync.log");
    const zyrtest::CommandResult r = zyrtest::runCommand(
        {"rsync", "-r", "--log-file=" + theirs, "--out-format=%n", dir.file("a.txt"), dir.file("copy.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex form("(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d) \\[(\\d+)\\] (.*)");
    std::smatch m;
    std::string rsyncLine;
    std::istringstream lines(zyrtest::readFile(theirs));
    for (std::string l; std::getline(lines, l);) {
        // The log holds other lines too; this run of plus signs is how rsync itemizes a newly
        // created file. If none is found, rsyncLine stays empty and the match below stops the
        // test.
        if (l.find("f+++++++++") != std::string::npos) rsyncLine = l;
    }
    ASSERT_TRUE(std::regex_match(rsyncLine, m, form)) << rsyncLine;
    // Copied out because m is filled again when our own line is matched.
    const std::string rsyncText = m[3].str();
    const std::string ours = dir.file("ours.log");
    zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup(ours.c_str(), true, 0, 0, false));
        // Zero info and debug flags mark an error, which passes even the empty mask set up here.
        _ZYR_RsyncCompatLog(0, 0, 0, "%s", rsyncText.c_str());
    });
    std::string ourLine = zyrtest::readFile(ours);
    ASSERT_FALSE(ourLine.empty());
    // The pattern's dot does not match a newline, and getline already removed it from rsync's
    // line. The check above is needed because pop_back on an empty string is undefined.
    ourLine.pop_back();
    ASSERT_TRUE(std::regex_match(ourLine, m, form)) << ourLine;
    EXPECT_EQ(m[3].str(), rsyncText);
}

}  // namespace zyr_rsync_compat_log_handler_test
