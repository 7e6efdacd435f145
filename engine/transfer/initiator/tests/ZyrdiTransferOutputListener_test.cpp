/*
 * Drives the sending side's output listener by hand, with made-up file events instead of a
 * transfer, and checks what it writes. The first tests pass log handles to setup() and compare the
 * record lines in the output file, the result file, the server's log and the callback parameters.
 * Later ones run the listener in a console child and compare its messages, out-format lines and
 * progress with what rsync's users expect to see. A listener gets its setup() before its first
 * event; where a test sets up the rsync log handler itself, that comes earlier still, and its
 * teardown follows the last event. The closing test checks a version rule apart from the listener.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListenerImpl.h"
#include "engine/transfer/initiator/ZyrdiTransferUtility.h"
#include "engine/transfer/initiator/ZyrdtiProperties.h"
#include "engine/operations/tests/OutputLogFile.h"
#include "engine/transfer/tests/RsyncConsole.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/ConsoleChild.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdi_transfer_output_listener_test {

using namespace _zyr::driver::transfer;
using namespace _zyr::driver::transfer::initiator;

// The listener with the server's file-operation log of the test's choosing.
class Listener : public ZyrdiTransferOutputListenerImpl {
public:
    // Set it before setup(), which already takes the server's log into account when it checks its
    // arguments. Null, the default, means there is no such log. The pointer is borrowed from a
    // LogFile that the test declares before the listener, so the log outlives it.
    SEFOLogHandler* serverLog = nullptr;

protected:
    SEFOLogHandler* _fetchFileOperationLog() const override { return serverLog; }
};

using LogFile = transfertest::OutputLogFile;
using transfertest::linesOf;

// Reports a finished file with reason 0, a size of 100 and the same string as path and normalized
// path. Setting enter makes the record a DE line instead of an FT line. No digest is given: both
// pointers are null and the length is 0.
void completed(Listener& l, uint32_t index, uint32_t sequence, const std::string& path, bool enter = false,
               const std::string& specifier = "") {
    l.onFileCompleted(index, sequence, "OK", 0, path, path, specifier, "", enter, false, 100, 0, 100, false, false,
                      false, false, 0644, 0, 0, 0, nullptr, 0, nullptr);
}

TEST(SendingOutputListener, RecordsReachTheResultFileAndTheCallbackResult) {
    zyrtest::TempDir dir;
    LogFile out(dir, "out"), result(dir, "result");
    Listener l;
    // With two sources each file record names its own, as SRC0 or SRC1. The single-source listener
    // at the end of this test writes no such tag.
    l.setup(2, out.handle(), nullptr, result.handle(), "10.0.0.1:22", "alice", true, "");
    completed(l, 1, 0x1A, "/s1/a");
    completed(l, 0, 2, "/s0/d", true);
    l.onFileRejected(0, 3, "NG", 0xA010, "/s0/x", "/s0/x", "x", "t", false, false);
    l.onFileError(1, 4, "NG", 0xA003, "/s1/e", "/s1/e", "e", "", false, false);
    l.onFileWaiting(0, 5, "SW", "/s0/w", "/s0/w", "w", false, false);
    // The last flag turns the record's type into DX, as enter turned the directory's completion
    // above into DE.
    l.onFileTransfer(0, 6, "ST", "/s0/d", "/s0/d", "d", false, true);
    // A newline in a name cannot forge a record of its own.
    l.onFileError(0, 8, "NG", 0xA001, "/s0/n\nOK 0000 FT 00000009 SRC0 /s0/forged", "", "", "", false, false);
    l.onSyncFileCompleted(7, "OK", 0x2C0C, "/d/old", "old", false, 0);
    l.onSyncFileError(0xA, "NG", 0xA00C, "/d/busy", "busy", false, 0);
    l.onFileOmitted(1200);
    // Sequences are written as eight hexadecimal digits, so 0x1A becomes 0000001A, and reasons as
    // four. Waiting and in-transfer records have no reason to show and get four dashes of the same
    // width. The FS records carry no source tag even with two sources, and the omitted count is
    // plain decimal.
    const std::string expected =
        "OK 0000 FT 0000001A SRC1 /s1/a\n"
        "OK 0000 DE 00000002 SRC0 /s0/d\n"
        "NG A010 FT 00000003 SRC0 /s0/x\n"
        "NG A003 FT 00000004 SRC1 /s1/e\n"
        "SW ---- FT 00000005 SRC0 /s0/w\n"
        "ST ---- DX 00000006 SRC0 /s0/d\n"
        "NG A001 FT 00000008 SRC0 /s0/n\\#012OK 0000 FT 00000009 SRC0 /s0/forged\n"
        "OK 2C0C FS 00000007 /d/old\n"
        "NG A00C FS 0000000A /d/busy\n"
        "SW ---- FT 1200 FILES OMITTED\n";
    EXPECT_EQ(out.text(), expected);
    EXPECT_EQ(result.text(), expected);

    // The resume finder reads them back by path and source.
    auto parser = ZyrdtOutputParser::createInstance(out.path(), 2);
    auto finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
    auto found = finder->find("/s1/a", 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getResult(), "OK");
    EXPECT_EQ(found->getSequence(), 0x1Au);
    // The text in the name claims source 0 and sequence 9. Neither number, used as the source
    // index, finds the forged path, because the escaped newline keeps that text inside the record
    // of sequence 8.
    EXPECT_EQ(finder->find("/s0/forged", 0), nullptr);
    EXPECT_EQ(finder->find("/s0/forged", 9), nullptr);

    LogFile single(dir, "single");
    Listener one;
    one.setup(1, single.handle(), nullptr, nullptr, "", "", true, "");
    completed(one, 0, 0x1A, "/a");
    EXPECT_EQ(single.text(), "OK 0000 FT 0000001A /a\n");
}

TEST(SendingOutputListener, ServerLogsCompletionsInItsFileOperationLog) {
    zyrtest::TempDir dir;
    LogFile server(dir, "server"), result(dir, "result"), out(dir, "out");
    {
        // An output log next to a server's log is refused by setup(). A listener of its own takes
        // the refusal, so the one used below starts fresh.
        Listener refused;
        refused.serverLog = server.handle();
        EXPECT_THROW(refused.setup(1, out.handle(), nullptr, nullptr, "", "", true, ""),
                     sefo::_rt::SefoIllegalArgumentException);
    }
    Listener l;
    l.serverLog = server.handle();
    l.setup(1, nullptr, nullptr, result.handle(), "10.0.0.1:22", "alice", true, "");
    completed(l, 0, 1, "/s/a b");
    // The directory gets a DE line in the result file but no line in the server's log. The read
    // report after it does the reverse. So five events leave four lines in each file.
    completed(l, 0, 2, "/s/dir", true);
    l.onFileReadFinished(0, 1, "/s/a b", "/s/a b", "a b", false, false);
    l.onSyncFileCompleted(3, "OK", 0x2C0C, "/d/old", "old", false, 0);
    // Control bytes come out as a backslash, a hash and three octal digits: 0x1b as \#033 and 0x07
    // as \#007. Both logs must show them so, or printing a log could send a file name's escape
    // sequence to the terminal.
    completed(l, 0, 4, "/s/\x1b]0;owned\x07");
    EXPECT_EQ(result.text(),
              "OK 0000 FT 00000001 /s/a b\nOK 0000 DE 00000002 /s/dir\nOK 2C0C FS 00000003 /d/old\n"
              "OK 0000 FT 00000004 /s/\\#033]0;owned\\#007\n");
    const std::vector<std::string> lines = linesOf(server.text());
    const std::string stamp = "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6} 10\\.0\\.0\\.1:22 alice ";
    // These are regular expressions inside C++ strings, so four backslashes in the source match
    // the single one that an escaped control byte has in the log.
    const std::vector<std::string> forms = {"FT D /s/a b", "FileRead\\[FT\\] /s/a b", "FS /d/old",
                                            "FT D /s/\\\\#033\\]0;owned\\\\#007"};
    // Fatal on a mismatch, since the loop below indexes lines by the positions in forms.
    ASSERT_EQ(lines.size(), forms.size()) << server.text();
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(stamp + forms[i]))) << lines[i];
    }
    EXPECT_EQ(out.text(), "");
}

// A file recorded in transfer while its data is under way gets its outcome
// in the place of that "ST" line, in both result files: a reader finds the
// file in transfer until then, and every file stays named once. The
// end-of-transfer dump finds a file's "ST" line there already. A server's
// output, which never gets the completion, gets no "ST" line either.
TEST(SendingOutputListener, AFilesOutcomeTakesThePlaceOfItsInTransferRecord) {
    zyrtest::TempDir dir;
    // One way for file 1 to end: end makes the closing call and line is what must then stand where
    // its ST line was. The dumped case reports ST once more and must still leave one line, not
    // two.
    struct Case {
        const char* name;
        std::function<void(Listener&)> end;
        const char* line;
    } cases[] = {
        {"completed", [](Listener& l) { completed(l, 0, 1, "/s/a"); }, "OK 0000 FT 00000001 /s/a"},
        {"skipped", [](Listener& l) { l.onFileRejected(0, 1, "OK", 0x2C01, "/s/a", "/s/a", "a", "", false, false); },
         "OK 2C01 FT 00000001 /s/a"},
        {"failed", [](Listener& l) { l.onFileError(0, 1, "NG", 0xA005, "/s/a", "/s/a", "a", "", false, false); },
         "NG A005 FT 00000001 /s/a"},
        {"dumped", [](Listener& l) { l.onFileWaiting(0, 1, "ST", "/s/a", "/s/a", "a", false, false); },
         "ST ---- FT 00000001 /s/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFile out(dir, std::string("out-") + c.name), result(dir, std::string("result-") + c.name);
        Listener l;
        l.setup(1, out.handle(), nullptr, result.handle(), "", "", true, "");
        l.onFileTransfer(0, 1, "ST", "/s/a", "/s/a", "a", false, false);
        // Another file's record now follows the ST line, so appending the outcome would put it in
        // the wrong place. The replacement fits because the four dashes are as wide as a reason:
        // "ST ---- FT 00000001 /s/a" and "OK 0000 FT 00000001 /s/a" have the same length, and the
        // record after it need not move.
        completed(l, 0, 2, "/s/b");
        const std::string meanwhile = "ST ---- FT 00000001 /s/a\nOK 0000 FT 00000002 /s/b\n";
        // The file is about to be read by its path while the listener still uses the handle, so
        // whatever the handle holds back has to reach the file first. The parser below reads the
        // same path.
        SEFOLogHandlerFlush(out.handle());
        EXPECT_EQ(zyrtest::readFile(out.path()), meanwhile);
        auto parser = ZyrdtOutputParser::createInstance(out.path(), 1);
        auto finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
        auto found = finder->find("/s/a", 0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getResult(), "ST");
        c.end(l);
        // A record after the replacement checks that writing goes on at the end of the file and
        // not behind the line just rewritten.
        completed(l, 0, 3, "/s/c");
        const std::string expected = std::string(c.line) + "\nOK 0000 FT 00000002 /s/b\nOK 0000 FT 00000003 /s/c\n";
        EXPECT_EQ(out.text(), expected);
        EXPECT_EQ(result.text(), expected);
    }

    LogFile server(dir, "server"), result(dir, "result-on-server");
    Listener l;
    l.serverLog = server.handle();
    // The output handle stays null, since setup() refuses one beside a server's log. The result
    // file alone shows the ST line and then the outcome in its place.
    l.setup(1, nullptr, nullptr, result.handle(), "", "", true, "");
    l.onFileTransfer(0, 1, "ST", "/s/a", "/s/a", "a", false, false);
    EXPECT_EQ(zyrtest::readFile(result.path()), "ST ---- FT 00000001 /s/a\n");
    completed(l, 0, 1, "/s/a");
    EXPECT_EQ(result.text(), "OK 0000 FT 00000001 /s/a\n");
}

// The records of many files are written several at a time, yet when the run
// ends, having done every file or failed half way, both result files hold
// exactly one line per file in the order reported, the outcome of a file
// once in transfer in the place of its "ST" line.
TEST(SendingOutputListener, ARunsRecordsAreAllInTheFilesWhenItEnds) {
    zyrtest::TempDir dir;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed half way" : "done");
        const std::string name = fails ? "failed" : "done";
        LogFile out(dir, "out-" + name), result(dir, "result-" + name);
        Listener l;
        l.setup(1, out.handle(), nullptr, result.handle(), "", "", true, "");
        // The failed run stops at 2000 files, half of the full run's 4000, and adds one file that
        // was still waiting.
        const uint32_t files = fails ? 2000 : 4000;
        std::string expected;
        for (uint32_t sequence = 1; sequence <= files; ++sequence) {
            const std::string path = "/s/file-" + std::to_string(sequence);
            char line[64];
            // Files 1000, 2000, 3000 and 4000, or the first two in the failed run, pass through an
            // ST line. Only their outcome goes into expected, so a leftover ST line fails the
            // comparison. Sequence 1000 reads 000003E8 there.
            if (sequence % 1000 == 0) {
                l.onFileTransfer(0, sequence, "ST", path, path, "", false, false);
                l.onFileError(0, sequence, "NG", 0xA005, path, path, "", "", false, false);
                std::snprintf(line, sizeof line, "NG A005 FT %08X ", sequence);
            } else {
                l.onFileRejected(0, sequence, "OK", 0x2C08, path, path, "", "", false, false);
                std::snprintf(line, sizeof line, "OK 2C08 FT %08X ", sequence);
            }
            expected += line + path + "\n";
        }
        if (fails) {
            // The file that was never started takes the next sequence, 2001, written as 000007D1.
            // Its line has to come after the 2000 outcomes.
            l.onFileWaiting(0, files + 1, "SW", "/s/never", "/s/never", "", false, false);
            char line[64];
            std::snprintf(line, sizeof line, "SW ---- FT %08X /s/never\n", files + 1);
            expected += line;
        }
        // Both files are read by path right after this call, with the listener and the handles
        // still open. The comparison holds only if onFinished has brought out the last records,
        // without waiting for a destructor.
        l.onFinished(!fails, fails ? 0xA005 : 0);
        EXPECT_EQ(zyrtest::readFile(out.path()), expected);
        EXPECT_EQ(zyrtest::readFile(result.path()), expected);
    }
}

TEST(SendingOutputListener, SourceAndOptionLinesGoToTheCallbackParameters) {
    zyrtest::TempDir dir;
    ZyrdtiProperties properties;
    // A single source is labelled SRC, several are numbered from SRC0. The second name holds a
    // newline, which must not split its line in two.
    struct Case {
        uint32_t sources;
        std::vector<std::string> sourceLines;
    } cases[] = {{1, {"SRC /a"}}, {2, {"SRC0 /a", "SRC1 /b\\#012c"}}};
    for (const Case& c : cases) {
        LogFile parameters(dir, "parameters" + std::to_string(c.sources));
        Listener l;
        l.setup(c.sources, nullptr, parameters.handle(), nullptr, "", "", true, "");
        l.onSourceDetermined(0, "h", 1, "/a");
        if (c.sources > 1) l.onSourceDetermined(1, "h", 1, "/b\nc");
        l.onParametersDetermined(properties);
        const std::vector<std::string> lines = linesOf(parameters.text());
        // The source lines are followed by 32 option lines, so the file has 33 lines for one
        // source and 34 for two. The check is fatal because the indexes below reach options + 31,
        // the last line.
        ASSERT_EQ(lines.size(), c.sourceLines.size() + 32);
        EXPECT_TRUE(std::equal(c.sourceLines.begin(), c.sourceLines.end(), lines.begin()));
        const size_t options = c.sourceLines.size();
        EXPECT_EQ(lines[options], "OPT copy_mode " + std::string(properties.getCopyModeAsString()));
        EXPECT_EQ(lines[options + 19], "OPT no_app_io no num_files 0 file_size 0");
        EXPECT_EQ(lines[options + 20], "OPT no_sess_io no");
        EXPECT_EQ(lines[options + 31], "OPT sync-ex-delete-extraneous-from-destination no");
    }
    // Without a callback script nothing is written anywhere.
    Listener quiet;
    // Nothing is asserted afterwards: with three null handles the calls only have to return.
    quiet.setup(1, nullptr, nullptr, nullptr, "", "", true, "");
    quiet.onSourceDetermined(0, "h", 1, "/a");
    quiet.onParametersDetermined(properties);
}

// rsync's own messages for the same names: a deletion, a newer, an existing,
// a new and a non-regular file, and a symlink that cannot replace a
// directory with protected content.
std::set<std::string> rsyncMessages() {
    zyrtest::TempDir dir;
    // The trailing slash on src makes rsync copy the directory's contents, so its messages name
    // "a.txt" and not "src/a.txt".
    const std::string src = dir.path() + "/src/", dst = dir.path() + "/dst/", fresh = dir.path() + "/fresh/";
    zyrtest::runCommand({"mkdir", "-p", src + "sub", dst + "d", dst + "e", fresh});
    dir.write("src/a.txt", "a");
    dir.write("src/b.txt", "b");
    dir.write("dst/a.txt", "old");
    dir.write("dst/gone.txt", "x");
    // The two keep files are excluded in the last run, which protects them from --delete. Their
    // directories d and e therefore cannot be emptied, and that brings out the "cannot delete
    // non-empty directory" messages.
    dir.write("dst/d/keep", "k");
    dir.write("dst/e/keep", "k");
    zyrtest::runCommand({"ln", "-s", "a.txt", src + "link"});
    zyrtest::runCommand({"ln", "-s", "a.txt", src + "d"});
    // A date far ahead makes the destination's a.txt newer than the source's, which -u needs to
    // skip it.
    zyrtest::runCommand({"touch", "-d", "2031-01-01", dst + "a.txt"});
    // A set, as only the wording matters: several runs may say the same line, and their order is
    // not compared.
    std::set<std::string> lines;
    auto run = [&](std::vector<std::string> argv, const std::string& to) {
        argv.insert(argv.begin(), "rsync");
        argv.push_back(src);
        argv.push_back(to);
        const zyrtest::CommandResult r = zyrtest::runCommand(argv);
        for (const std::string& l : linesOf(r.out + r.err)) lines.insert(l);
    };
    dir.write("fresh/a.txt", "a");
    run({"-r", "--existing", "--info=skip"}, fresh);
    run({"-r", "-u", "--info=skip"}, dst);
    run({"-r", "--ignore-existing", "--info=skip"}, dst);
    // This run goes last because it deletes gone.txt and, without -u or --ignore-existing, may
    // overwrite a.txt. The -u run needs a.txt as touched above.
    run({"-rl", "--delete", "--exclude=keep", "--info=del"}, dst);
    return lines;
}

TEST(SendingOutputListener, RsyncStyleMessagesAreRsyncs) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    const std::set<std::string> theirs = rsyncMessages();
    zyrtest::TempDir dir;
    LogFile out(dir, "out");
    auto events = [&](Listener& l) {
        // The seventh argument is false here and true in the tests of record lines. With it false
        // the events below show up as rsync-style messages on the console.
        l.setup(1, out.handle(), nullptr, nullptr, "", "", false, "");
        // The leading "./" of a specifier is dropped in the message, giving "deleting gone.txt".
        // The next call checks the same for a skipped file, while the others have no prefix to
        // lose.
        l.onFileDeleting(0, 1, "/d/gone.txt", "/d/gone.txt", "./gone.txt", 0x2C0C);
        l.onFileRejected(0, 2, "OK", 0x2C08, "/s/a.txt", "/s/a.txt", "./a.txt", "", false, false);
        l.onFileRejected(0, 3, "OK", 0x2C0A, "/s/a.txt", "/s/a.txt", "a.txt", "", false, false);
        l.onFileRejected(0, 4, "OK", 0x2C09, "/s/b.txt", "/s/b.txt", "b.txt", "", false, false);
        l.onFileRejected(0, 5, "OK", 0x2C10, "/s/link", "/s/link", "link", "", false, false);
        // The link target marks this entry as a symlink. The one event gives two lines on stderr,
        // the symlink that found no way and the directory d that stayed. The sync event below
        // reports its directory e on stdout instead.
        l.onFileRejected(0, 6, "NG", 0xA010, "/s/d", "/s/d", "d", "a.txt", false, false);
        l.onSyncFileCompleted(7, "OK", 0xA018, "/d/e", "e", false, 0);
        // Neither a directory boundary nor an entry without a name is told.
        l.onFileRejected(0, 8, "OK", 0x2C0A, "/s/sub", "/s/sub", "sub", "", true, false);
        l.onFileRejected(0, 9, "OK", 0x2C0A, "/s/x", "/s/x", "", "", false, false);
    };
    // The child's stdout and stderr are captured apart, so the checks can tell which stream a
    // message took. A failing ASSERT_TRUE returns from the lambda only.
    const zyrtest::ConsoleOutput shown = zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, ZYRRsyncCompatibleLogInfoFlagsLoad("v,skip"), 0, false));
        Listener l;
        events(l);
        ZYRRsyncCompatLogHandlerTeardown();
    });
    const std::vector<std::string> outLines = linesOf(shown.out), errLines = linesOf(shown.err);
    EXPECT_EQ(outLines, (std::vector<std::string>{
                            "deleting gone.txt", "a.txt is newer", "a.txt exists", "not creating new file \"b.txt\"",
                            "skipping non-regular file \"link\"", "cannot delete non-empty directory: e"}));
    EXPECT_EQ(errLines, (std::vector<std::string>{"could not make way for new symlink: d",
                                                  "cannot delete non-empty directory: d"}));
    // Comparing with the installed rsync's own output guards the expected strings above as well: a
    // wording that rsync does not use fails here even if listener and test agree on it.
    for (const std::string& line : outLines) EXPECT_TRUE(theirs.count(line)) << "rsync never says: " << line;
    for (const std::string& line : errLines) EXPECT_TRUE(theirs.count(line)) << "rsync never says: " << line;

    // Quiet keeps only the failure of the symlink.
    const zyrtest::ConsoleOutput quiet = zyrtest::inConsoleChild(false, [&] {
        // The second argument, true this time, asks for quiet. The same events must then leave
        // stdout empty and stderr unchanged.
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", true, ZYRRsyncCompatibleLogInfoFlagsLoad("v,skip"), 0, false));
        Listener l;
        events(l);
        ZYRRsyncCompatLogHandlerTeardown();
    });
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(linesOf(quiet.err), errLines);
}

TEST(SendingOutputListener, NamesInMessagesAreEscapedAndNeverAFormat) {
    const zyrtest::ConsoleOutput shown = zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(
            ZYRRsyncCompatLogHandlerSetup("", false, ZYRRsyncCompatibleLogInfoFlagsLoad("skip,name"), 0, false));
        zyrtest::TempDir dir;
        LogFile out(dir, "out");
        Listener l;
        // In this format %n gives the name and %l the length, with a bar between them.
        l.setup(1, out.handle(), nullptr, nullptr, "", "", false, "%n|%l");
        l.onFileRejected(0, 1, "OK", 0x2C0A, "/s/x", "/s/x", "./%s%n\x1b[2J", "", false, false);
        // The name itself holds %s and %l. They must come out as they are, so the line ends in |7
        // from the format's own %l, and the newline inside the name becomes \#012.
        l.onFileWriteStarted(0, 2, "/s/y", "/s/y", "y%s\n%l", 7, 0, 0644, 0, 0, 0);
        ZYRRsyncCompatLogHandlerTeardown();
    });
    EXPECT_EQ(shown.out, "%s%n\\#033[2J exists\ny%s\\#012%l|7\n");
}

// Out-format lines at the start of a write and at its completion, as the
// progress style and the format decide.
TEST(SendingOutputListener, OutFormatLinesBeforeAndAfterTheData) {
    struct Case {
        const char* words;
        const char* format;
        const char* expected;
    } cases[] = {
        // No progress: a format that can be written early is, once.
        {"name", "%n", "a\n"},
        // A format that needs the outcome waits for the completion.
        {"name", "%n %b", "a 60\n"},
        // Per-file progress: the name before the progress, the outcome after.
        {"name,progress", "%n %b", "a\na 60\n"},
        {"name,progress", "%n", "a\n"},
        // Whole-transfer progress without names shows none.
        {"progress2", "%n", ""},
    };
    for (const Case& c : cases) {
        const zyrtest::ConsoleOutput shown = transfertest::inRsyncConsole(c.words, [&] {
            zyrtest::TempDir dir;
            LogFile out(dir, "out");
            Listener l;
            l.setup(1, out.handle(), nullptr, nullptr, "", "", false, c.format);
            l.onFileAccepted(0, 1, "/s/a", "/s/a", "./a", false, false, false, false, false, false, 100, 40);
            l.onFileWriteStarted(0, 1, "/s/a", "/s/a", "./a", 100, 40, 0644, 0, 0, 0);
            // This step wrote 60 bytes and reached position 100. The first 40 were there before,
            // which is why %b shows 60 and not 100.
            l.onFileWritePerformed(0, 1, "/s/a", "/s/a", "./a", 100, 40, 60, 100);
            l.onFileWriteFinished(0, 1, "/s/a", "/s/a", "./a", 100, 40, 100);
            l.onFileCompleted(0, 1, "OK", 0, "/s/a", "/s/a", "./a", "", false, false, 100, 40, 100, false, false, false,
                              false, 0644, 0, 0, 0, nullptr, 0, nullptr);
            // A directory's beginning never has an out-format line.
            l.onFileCompleted(0, 2, "OK", 0, "/s/d", "/s/d", "./d", "", true, false, 0, 0, 0, true, false, false, false,
                              0755, 0, 0, 0, nullptr, 0, nullptr);
        });
        // Progress lines go to a terminal only; what is left are the names.
        EXPECT_EQ(shown.out, c.expected) << c.words << " " << c.format;
    }
}

TEST(SendingOutputListener, ProgressRedrawsAreThrottledExceptFirstAndLast) {
    const zyrtest::ConsoleOutput shown = zyrtest::inConsoleChild(true, [&] {
        ASSERT_TRUE(
            ZYRRsyncCompatLogHandlerSetup("", false, ZYRRsyncCompatibleLogInfoFlagsLoad("name,progress"), 0, false));
        ZYRCLITerminalLogHandlerStartAnimation();
        zyrtest::TempDir dir;
        LogFile out(dir, "out");
        Listener l;
        l.setup(1, out.handle(), nullptr, nullptr, "", "", false, "%n");
        l.onFileWriteStarted(0, 1, "/s/a", "/s/a", "a", 1000, 0, 0644, 0, 0, 0);
        // A hundred steps of 10 bytes, reported back to back. A redraw for each would leave some
        // hundred percent signs in the output, where the count below allows two.
        for (int i = 1; i <= 100; ++i) l.onFileWritePerformed(0, 1, "/s/a", "/s/a", "a", 1000, 0, 10, i * 10);
        l.onFileWriteFinished(0, 1, "/s/a", "/s/a", "a", 1000, 0, 1000);
        l.onFinished(true, 0);
        ZYRRsyncCompatLogHandlerTeardown();
    });
    // The name, the first progress line at 0 and the finished one at 100%.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '%'), 2) << shown.out;
    // The two leading spaces matter: a search for "0%" alone would also be met by "100%".
    EXPECT_NE(shown.out.find("  0%"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("100%"), std::string::npos) << shown.out;
    // rfind with position 0 matches only at the very start, so this checks that the name comes
    // before any progress.
    EXPECT_EQ(shown.out.rfind("a\n", 0), 0u) << shown.out;
}

// The module threads report their files at once; the whole-transfer totals
// count every step once, and a resumed file's first 40 bytes count as
// written but never as transferred.
TEST(SendingOutputListener, WholeTransferTotalsFromSeveralThreads) {
    const zyrtest::ConsoleOutput shown = zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(
            ZYRRsyncCompatLogHandlerSetup("", false, ZYRRsyncCompatibleLogInfoFlagsLoad("progress2"), 0, false));
        ZYRCLITerminalLogHandlerStartAnimation();
        zyrtest::TempDir dir;
        LogFile out(dir, "out");
        Listener l;
        l.setup(1, out.handle(), nullptr, nullptr, "", "", false, "");
        // Holds the threads back until all four exist, so that their reports really overlap.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < 4; ++t) {
            threads.emplace_back([&l, &go, t] {
                while (!go) std::this_thread::yield();
                for (uint32_t f = 0; f < 2000; ++f) {
                    // Each thread has its own range of sequences, 0 to 1999 for the first and
                    // 30000 to 31999 for the last, so no two threads report the same file.
                    const uint32_t seq = t * 10000 + f;
                    const std::string name = "f" + std::to_string(seq);
                    const int64_t resume = f == 0 ? 40 : 0;
                    l.onFileAccepted(0, seq, name, name, name, false, false, false, false, false, false, 100, resume);
                    l.onFileWriteStarted(0, seq, name, name, name, 100, resume, 0644, 0, 0, 0);
                    // A fresh file takes five steps of 20 bytes. A resumed one starts at 60 and
                    // takes three, 60 bytes in all. So 7,996 files of 100 and 4 of 60 make
                    // 799,840. A lost or doubled step would shift that by 20, and counting the
                    // resumed bytes would give 800,000 and 100%.
                    for (int64_t p = resume + 20; p <= 100; p += 20) {
                        l.onFileWritePerformed(0, seq, name, name, name, 100, resume, 20, p);
                    }
                    l.onFileWriteFinished(0, seq, name, name, name, 100, resume, 100);
                }
            });
        }
        go = true;
        for (std::thread& t : threads) t.join();
        // Reported after the join, so no step can arrive once the totals are closed.
        l.onFilesListed();
        l.onFinished(true, 0);
        ZYRCLITerminalLogHandlerStopAnimation();
        ZYRRsyncCompatLogHandlerTeardown();
    });
    // 8,000 files of 100 bytes, four of them resumed at 40: 799,840 written
    // of 800,000 accepted.
    // (digits grouped as the locale says)
    EXPECT_TRUE(std::regex_search(shown.out, std::regex(" 799[,.]?840 +99% "))) << shown.out;
    // Nothing else is said (a thread sanitizer's report would be here).
    EXPECT_EQ(shown.err, "");
}

TEST(SendingUtility, FileValidationInFinderOnlyForTheFirstVersions) {
    const struct {
        uint8_t number, revision;
        bool required;
    } cases[] = {{0, 0, true}, {0, 5, true}, {1, 0, true}, {1, 1, false}, {2, 0, false}, {31, 7, false}};
    // The version is packed into one byte, the number in the upper five bits and the revision in
    // the lower three: 1.0 is 8, 1.1 is 9 and 31.7 is 255. The cases sit on both sides of the
    // limit, with 8 still requiring the validation and 9 no longer. The int() casts below print
    // the parts as numbers, since a uint8_t would be streamed as a character.
    for (const auto& c : cases) {
        EXPECT_EQ(ZyrdiTransferUtility::requireFileValidationInFinder_9173_9433(
                      static_cast<uint8_t>(c.number << 3 | c.revision)),
                  c.required)
            << int(c.number) << "." << int(c.revision);
    }
}

}  // namespace zyrdi_transfer_output_listener_test
