/*
 * Drives the receiving side's output listener with hand-made events and compares the text it
 * writes: result records, callback parameters, the server's log and rsync-style console lines.
 * Each test calls setup first, then the events, then reads back the log files or the captured
 * console. The rsync test runs the real program on the same small tree and sets both outputs side
 * by side. The last test puts a recording listener into a manager to check which events it raises
 * and in what order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListenerImpl.h"
#include "engine/transfer/responder/ZyrdtrProperties.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/operations/tests/OutputLogFile.h"
#include "engine/transfer/tests/ResultRecordReading.h"
#include "engine/transfer/tests/RsyncConsole.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdr_transfer_output_listener_test {

using namespace _zyr::driver::transfer;
using namespace _zyr::driver::transfer::responder;
using transfertest::linesOf;
using LogFile = transfertest::OutputLogFile;

// The listener with the server's file-operation log of the test's choosing.
class Listener : public ZyrdrTransferOutputListenerImpl {
public:
    // Null means no server log. Set it before setup, which already refuses certain handlers when a
    // server log is there.
    SEFOLogHandler* serverLog = nullptr;

protected:
    // Replaces the base's lookup, so a test needs no running server to get the server's log lines.
    SEFOLogHandler* _fetchFileOperationLog() const override { return serverLog; }
};

// Item-change records: a new entry, and a file whose size and time changed.
const uint8_t NEW_ENTRY[12] = {0x80, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Shown by %i as "<f.st......" for a file, where NEW_ENTRY gives "<f+++++++++".
const uint8_t SIZE_AND_TIME[12] = {0x80, 0, 0, 15, 2, 2, 15, 15, 15, 15, 15, 15};

// Reports a plain success: reason 0, 100 bytes written from position 0, no digest and no item
// changes. The one path serves as both the given and the normalized path.
void completed(Listener& l, uint32_t index, uint32_t sequence, const std::string& path,
               const std::string& specifier = "", bool enter = false, bool exit = false) {
    l.onFileCompleted(index, sequence, "OK", 0, path, path, specifier, "", enter, exit, 100, 0, 100, false, false,
                      false, false, 0644, 0, 0, 0, nullptr, 0, nullptr);
}

// The same events run with one source and with two; only the SRC column may differ between the
// expected texts.
TEST(ReceivingOutputListener, RecordsReachTheResultFilesAndReadBack) {
    zyrtest::TempDir dir;
    // expected is the whole file, record by record in the order of the calls: status, reason,
    // kind, sequence in eight hex digits, the source when there are several, then the path.
    struct Case {
        uint32_t sources;
        const char* expected;
    } cases[] = {
        {1,
         "OK 0000 FT 0000001A /d/a\n"
         "OK 0000 DE 00000002 /d/sub\n"
         "OK 0000 DX 00000003 /d/sub\n"
         "NG 2C0A FT 00000004 /d/x\n"
         "NG A003 FT 00000005 /d/n\\#012OK 0000 FT 00000009 /d/forged\n"
         "SW ---- FT 00000006 /d/w\n"
         "ST ---- DE 00000007 /d/t\n"
         "OK 2C0C FS 80000001 /d/old\n"
         "NG A00C FS 80000002 /d/busy\n"
         "NG A018 FS 80000003 /d/full\n"
         "SW ---- FT 1200 FILES OMITTED\n"},
        {2,
         "OK 0000 FT 0000001A SRC1 /d/a\n"
         "OK 0000 DE 00000002 SRC0 /d/sub\n"
         "OK 0000 DX 00000003 SRC0 /d/sub\n"
         "NG 2C0A FT 00000004 SRC1 /d/x\n"
         "NG A003 FT 00000005 SRC0 /d/n\\#012OK 0000 FT 00000009 /d/forged\n"
         "SW ---- FT 00000006 SRC1 /d/w\n"
         "ST ---- DE 00000007 SRC0 /d/t\n"
         "OK 2C0C FS 80000001 /d/old\n"
         "NG A00C FS 80000002 /d/busy\n"
         "NG A018 FS 80000003 /d/full\n"
         "SW ---- FT 1200 FILES OMITTED\n"},
    };
    // The tag keeps the two runs' files apart in the shared directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        const std::string tag = std::to_string(c.sources);
        LogFile out(dir, "out" + tag), result(dir, "result" + tag);
        Listener l;
        // Output and result handlers are both given, since every record is expected in both files.
        l.setup(c.sources, out.handle(), nullptr, result.handle(), "10.0.0.1:22", "alice", true, "", false);
        // Index 1 is used even with a single source; no SRC column is written then, so the index
        // leaves no trace. Sequence 0x1A shows that the number is written in hex.
        completed(l, 1, 0x1A, "/d/a", "a");
        // Entering a directory gives a DE record and leaving it a DX record, under separate
        // sequences.
        completed(l, 0, 2, "/d/sub", "sub", true);
        completed(l, 0, 3, "/d/sub", "sub", false, true);
        l.onFileRejected(1, 4, "NG", 0x2C0A, "/d/x", "/d/x", "x", "", false, false);
        // A newline in a name cannot forge a record of its own.
        l.onFileError(0, 5, "NG", 0xA003, "/d/n\nOK 0000 FT 00000009 /d/forged", "", "", "", false, false);
        // Waiting and transfer have no reason yet, so their records carry "----" in its place.
        l.onFileWaiting(1, 6, "SW", "/d/w", "/d/w", "w", false, false);
        l.onFileTransfer(0, 7, "ST", "/d/t", "/d/t", "t", true, false);
        // Mirroring records have FS as their kind and no source, even with two sources; their
        // sequences here start at 0x80000001, apart from the files' own.
        l.onSyncFileCompleted(0x80000001, "OK", 0x2C0C, "/d/old", "/d/old", "old", true);
        l.onSyncFileError(0x80000002, "NG", 0xA00C, "/d/busy", "/d/busy", "busy");
        l.onSyncFileRejected(0x80000003, "NG", 0xA018, "/d/full", "/d/full", "full");
        // The omitted files share one line that gives their number in decimal, not hex.
        l.onFileOmitted(1200);
        // Nothing of these reaches the result files.
        l.onNumberOfSourcesDetermined(c.sources);
        // These events have other readers or none; a line from any of them would break the
        // comparison of the whole text below.
        l.onSourceDetermined(0, "/s", 0, "/s");
        l.onFileDeleting(0, 8, "/d/c", "/d/c", "c", 0x2FFC);
        l.onConflictedFileDeletedOnSync(0, 8, "/d/c");
        l.onFinished(true, 0);
        EXPECT_EQ(out.text(), c.expected);
        EXPECT_EQ(result.text(), c.expected);

        // The resume finder reads them back by path and source.
        auto parser = ZyrdtOutputParser::createInstance(out.path(), c.sources);
        // The finder gets a bare pointer, so the parser is declared before it and outlives it.
        auto finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
        // With one source the record names none, so it is looked up under 0 although the event
        // said 1.
        auto found = finder->find("/d/a", c.sources > 1 ? 1 : 0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getResult(), "OK");
        // The hex text 0000001A comes back as the number it was written from.
        EXPECT_EQ(found->getSequence(), 0x1Au);
        // The newline was written as \#012, so the forged text stayed part of the failed record's
        // path and no record has /d/forged as its path.
        EXPECT_EQ(finder->find("/d/forged", 0), nullptr);
        // And the independent reader reads what ours does.
        if (!zyrtest::haveProgram("python3")) continue;
        // A second reader, written apart from ours, guards against a mistake that our writer and
        // our parser share.
        const zyrtest::CommandResult python = transfertest::independentReading(out.path(), c.sources);
        ASSERT_EQ(python.status, 0) << python.err;
        EXPECT_EQ(transfertest::ourReading(out.path(), c.sources), python.out);
    }
}

// Options and destination go to the callback parameter file only, which the empty output file at
// the end confirms.
TEST(ReceivingOutputListener, ParameterFileHoldsTheOptionsThenTheDestination) {
    zyrtest::TempDir dir;
    LogFile parameters(dir, "parameters"), out(dir, "out");
    ZyrdtrProperties properties;
    Listener l;
    l.setup(1, out.handle(), parameters.handle(), nullptr, "", "", true, "", false);
    l.onParametersDetermined(properties);
    // The given destination is empty and the normalized one holds a newline, so the DST line shows
    // both which of them is used and how it is escaped.
    l.onDestinationDetermined("", 0, "/d/new\nline");
    const std::vector<std::string> lines = linesOf(parameters.text());
    // The sending side's "no_sess_io" is not among them.
    ASSERT_EQ(lines.size(), 32u);
    // The first line is compared with the properties' own wording, so another default mode does
    // not break the test.
    EXPECT_EQ(lines[0], "OPT copy_mode " + std::string(properties.getCopyModeAsString()));
    EXPECT_EQ(lines[19], "OPT no_app_io no num_files 0 file_size 0");
    EXPECT_EQ(lines[20], "OPT sync-ex no");
    EXPECT_EQ(lines[30], "OPT sync-ex-delete-extraneous-from-destination no");
    EXPECT_EQ(lines[31], "DST /d/new\\#012line");
    EXPECT_EQ(out.text(), "");

    // Without a callback script nothing is written anywhere.
    Listener quiet;
    // All three handlers are null here; the two calls below only have to return without throwing.
    quiet.setup(1, nullptr, nullptr, nullptr, "", "", true, "", false);
    quiet.onParametersDetermined(properties);
    quiet.onDestinationDetermined("", 0, "/d");
}

// Checks what a listener does when a server log is present: which handlers it accepts, which
// events reach that log and in what form.
TEST(ReceivingOutputListener, ServerLogsCompletionsAndDeletionsInItsFileOperationLog) {
    zyrtest::TempDir dir;
    LogFile server(dir, "server"), result(dir, "result"), out(dir, "out");
    {
        // A listener of its own, so the failed set-up leaves nothing behind in the one used below.
        Listener refused;
        refused.serverLog = server.handle();
        // An output handler together with a server log is refused; the accepted set-up below
        // passes null in its place.
        EXPECT_THROW(refused.setup(1, out.handle(), nullptr, nullptr, "", "", true, "", false),
                     sefo::_rt::SefoIllegalArgumentException);
    }
    Listener l;
    l.serverLog = server.handle();
    // The login name ends in an escape byte, to show that control characters are escaped in the
    // log's prefix too.
    l.setup(1, nullptr, nullptr, result.handle(), "10.0.0.1:22", "bob\x1b", true, "", false);
    completed(l, 0, 1, "/d/a b");
    completed(l, 0, 2, "/d/dir", "dir", true);
    l.onConflictedFileDeletedOnSync(0, 3, "/d/link");
    l.onSyncFileCompleted(0x80000001, "OK", 0x2C0C, "/d/old", "/d/old", "old", true);
    l.onSyncFileCompleted(0x80000002, "OK", 0x2C0D, "/d/kept", "/d/kept", "kept", false);
    l.onSyncFileError(0x80000003, "NG", 0xA00C, "/d/busy", "/d/busy", "busy");
    // The result file has a record for the directory entry and the failure as well, both of which
    // the server's log leaves out. The conflicting entry's deletion is missing here and stands
    // only in that log.
    EXPECT_EQ(result.text(),
              "OK 0000 FT 00000001 /d/a b\nOK 0000 DE 00000002 /d/dir\nOK 2C0C FS 80000001 /d/old\n"
              "OK 2C0D FS 80000002 /d/kept\nNG A00C FS 80000003 /d/busy\n");
    const std::vector<std::string> lines = linesOf(server.text());
    // Time with microseconds, then end point and user. The escape byte is written as \#033, in
    // octal; four backslashes in this literal make two in the pattern, which match one in the
    // text.
    const std::string stamp = "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6} 10\\.0\\.0\\.1:22 bob\\\\#033 ";
    // Six events give five lines: the directory entry and the failure give none, the mirrored
    // deletion gives two, and the other three give one each.
    const std::vector<std::string> forms = {"FT U /d/a b", "FileDeleted\\[FT\\] /d/link", "FileDeleted\\[FS\\] /d/old",
                                            "FS /d/old", "FS /d/kept"};
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), forms.size()) << server.text();
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(stamp + forms[i]))) << lines[i];
    }
    // Failures still go to the operation output: with a server log that is
    // the process's default output, never the file given.
    EXPECT_EQ(out.text(), "");
}

// The events of one file with out-format lines on.
void writeOneFile(Listener& l) {
    // The file is resumed: 40 of its 100 bytes are there already, so 60 are written and the
    // position ends at 100. That is why %b shows 60, not 100.
    l.onFileAccepted(0, 1, "/d/a", "/d/a", "./a", false, false, false, false, false, false, 100, 40);
    l.onFileWriteStarted(0, 1, "/d/a", "/d/a", "./a", 100, 40, 0644, 0, 0, 0);
    l.onFileWritePerformed(0, 1, "/d/a", "/d/a", "./a", 100, 40, 60, 100);
    l.onFileWriteFinished(0, 1, "/d/a", "/d/a", "./a", false, false, 100, 40, 100);
    l.onFileCompleted(0, 1, "OK", 0, "/d/a", "/d/a", "./a", "", false, false, 100, 40, 100, false, false, false, false,
                      0644, 0, 0, 0, nullptr, 0, NEW_ENTRY);
    // The second entry is a directory that only completes, with no start or progress; it shows
    // that the end alone is enough to give a name line, with %b as 0.
    l.onFileCompleted(0, 2, "OK", 0, "/d/s", "/d/s", "./s", "", false, false, 0, 0, 0, true, false, false, false, 0755,
                      0, 0, 0, nullptr, 0, NEW_ENTRY);
}

// A file's name line is written once, before its progress or at its end; a
// local copy's receiving half writes none, its sending half names the files.
TEST(ReceivingOutputListener, OutFormatLinesOnceAndNeverForALocalCopy) {
    // With progress on, "a" is named alone before its progress and gets its formatted line at the
    // end; "s" has no progress and gets the formatted line only. The last three rows repeat the
    // formats with loopBack and expect nothing.
    struct Case {
        const char* words;
        const char* format;
        bool loopBack;
        const char* expected;
    } cases[] = {
        {"name", "%n", false, "a\ns\n"},
        {"name", "%o %n %b %i", false, "recv a 60 <f+++++++++\nrecv s 0 cd+++++++++\n"},
        {"name,progress", "%n %b", false, "a\na 60\ns 0\n"},
        {"name", "%n", true, ""},
        {"name", "%o %n %b %i", true, ""},
        {"name,progress", "%n %b", true, ""},
    };
    for (const Case& c : cases) {
        // The lines are compared as captured from the console, so each row runs inside its own
        // console with the words that switch its messages on.
        const zyrtest::ConsoleOutput shown = transfertest::inRsyncConsole(c.words, [&] {
            zyrtest::TempDir dir;
            LogFile out(dir, "out");
            Listener l;
            // scpStyle is false here, unlike in the record tests above, because out-format lines
            // belong to the rsync style.
            l.setup(1, out.handle(), nullptr, nullptr, "", "", false, c.format, c.loopBack);
            writeOneFile(l);
        });
        EXPECT_EQ(shown.out, c.expected) << c.words << " " << c.format << " " << c.loopBack;
    }
}

// Our rsync-style lines beside rsync's own for the same files, received
// from a "remote" that is this machine: the item-change strings and the
// operation word of the out-format, the deletion and skip messages, and the
// rsync log file. A row that gives a line of ours differs from rsync on
// purpose, and says why.
TEST(ReceivingOutputListener, RsyncLinesAgreeWithRsyncOrSayWhyNot) {
    // Checked before anything is created, so a machine without rsync reports the test as skipped,
    // not failed.
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    zyrtest::TempDir dir;
    // The bars split operation, item changes and name for outFormatLines below; %L adds a
    // symlink's target to the name.
    const std::string src = dir.file("src"), format = "%o|%i|%n%L";
    ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("src/sub").c_str(), 0755), 0);
    dir.write("src/a.txt", "a");
    dir.write("src/b.txt", "new content");
    ASSERT_EQ(::symlink("a.txt", dir.file("src/ln").c_str()), 0);
    // rsync calls its remote shell with the host name first; the script drops that argument and
    // runs the rest here, so no network or login is needed.
    const std::string rsh = dir.write("rsh.sh", "#!/bin/sh\nshift\nexec \"$@\"\n");
    ASSERT_EQ(::chmod(rsh.c_str(), 0755), 0);
    // Each run gets a destination of its own with an outdated b.txt and an extra gone.txt, so that
    // one transfer shows an update, new entries and a deletion.
    auto rsync = [&](const std::string& name, std::vector<std::string> options) {
        const std::string dst = dir.file(name);
        zyrtest::runCommand({"mkdir", "-p", dst});
        // Three bytes against the source's eleven, so the size differs for certain.
        dir.write(name + "/b.txt", "old");
        dir.write(name + "/gone.txt", "g");
        // The old date makes the time differ as well; otherwise both files could carry the same
        // second and the item-change string would lack its t.
        zyrtest::runCommand({"touch", "-d", "2001-01-01", dst + "/b.txt"});
        // The fixed locale keeps rsync's messages and its handling of names independent of the
        // machine's settings.
        std::vector<std::string> argv = {"env", "LC_ALL=C.UTF-8", "rsync", "--rsh=" + rsh,
                                         "--log-file=" + dir.file(name + ".log")};
        argv.insert(argv.end(), options.begin(), options.end());
        // The host prefix makes this rsync the receiver, which is the side compared. The trailing
        // slash copies the directory's contents, so names come without a leading src/.
        argv.push_back("fake:" + src + "/");
        argv.push_back(dst + "/");
        const zyrtest::CommandResult r = zyrtest::runCommand(argv);
        // EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
        // value.
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    };
    const zyrtest::CommandResult itemized =
        rsync("itemized", {"-rlti", "--delete", "--out-format=" + format, "--log-file-format=" + format});
    // Without -l the symlink is passed over, which yields the "non-regular" message; the itemized
    // run above has -l and transfers it.
    const zyrtest::CommandResult verbose = rsync("verbose", {"-rt", "-v", "--delete"});

    const std::string ourLog = dir.file("ours.log");
    // One run of ours covers both rsync runs, so "ln" is first refused, as in the verbose run, and
    // later completed, as in the itemized one.
    const zyrtest::ConsoleOutput shown = transfertest::inRsyncConsole(
        "v,skip",
        [&] {
            zyrtest::TempDir scratch;
            LogFile out(scratch, "out");
            Listener l;
            l.setup(1, out.handle(), nullptr, nullptr, "", "", false, format, false);
            const std::string d = dir.file("ours/");
            l.onSyncFileCompleted(0x80000001, "OK", 0x2C0C, d + "gone.txt", d + "gone.txt", "./gone.txt", true);
            // A skipped file is reported as a rejection whose status is OK; the console words it
            // as rsync's skip message.
            l.onFileRejected(0, 1, "OK", 0x2C10, d + "ln", d + "ln", "./ln", "", false, false);
            // The flags choose the kind of entry and target is the symlink's; size, mode and
            // positions stay the same, as none of the compared fields shows them.
            auto done = [&](uint32_t sequence, const char* name, const char* target, bool directory, bool link,
                            const uint8_t* changes) {
                l.onFileCompleted(0, sequence, "OK", 0, d + name, d + name, std::string("./") + name, target, false,
                                  false, 1, 0, 1, directory, link, false, false, 0644, 0, 0, 0, nullptr, 0, changes);
            };
            done(2, "a.txt", "", false, false, NEW_ENTRY);
            done(3, "b.txt", "", false, false, SIZE_AND_TIME);
            done(4, "ln", "a.txt", false, true, NEW_ENTRY);
            done(5, "sub", "", true, false, NEW_ENTRY);
        },
        ourLog);
    // Neither the deletion nor the skipped symlink may be treated as an error message.
    EXPECT_EQ(shown.err, "");

    // Out-format lines by name, others as they stand; log-file lines without
    // their time and process id, which must have rsync's form.
    auto outFormatLines = [](const std::string& text) {
        std::map<std::string, std::vector<std::string>> byName;
        for (const std::string& line : linesOf(text)) {
            // Searched from the end, so the name is whatever follows the last bar; a line without
            // one is a message such as "deleting gone.txt" and is left out.
            const size_t last = line.rfind('|');
            if (last == std::string::npos) continue;
            std::string name = line.substr(last + 1);
            // Three cuts bring both spellings to one key. rsync's "ln -> a.txt" is cut at the
            // blank to "ln"; ours, "ln-> a.txt", becomes "ln->" and then "ln". A directory's
            // "sub/" loses its slash. This works because no test file has a blank in its name.
            name = name.substr(0, name.find(' '));
            name = name.substr(0, name.find("->"));
            if (!name.empty() && name.back() == '/') name.pop_back();
            const size_t first = line.find('|');
            // "recv|<f+++++++++|a.txt" is stored under a.txt as those three parts; the third keeps
            // its full spelling, since the rows compare it.
            byName[name] = {line.substr(0, first), line.substr(first + 1, last - first - 1), line.substr(last + 1)};
        }
        return byName;
    };
    auto logLines = [](const std::string& path) {
        std::vector<std::string> texts;
        // The first group is the time and process id, which differ from run to run; the second is
        // the text that can be compared.
        const std::regex form(R"((\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[\d+\] )(.*))");
        for (const std::string& line : linesOf(zyrtest::readFile(path))) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, form)) << line;
            // A failed match leaves m empty; the line has been reported above and is not added.
            if (m.size() == 3) texts.push_back(m[2]);
        }
        return texts;
    };
    // Returns the first line that contains the part; "(none)" makes a missing line visible to the
    // rows' check instead of passing as empty text.
    auto lineWith = [](const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return line;
        }
        return std::string("(none)");
    };
    auto ours = outFormatLines(shown.out);
    auto theirs = outFormatLines(itemized.out);
    const std::vector<std::string> ourMessages = linesOf(shown.out), theirMessages = linesOf(verbose.out);
    const std::vector<std::string> ourLogLines = logLines(ourLog),
                                   theirItemizedLog = logLines(dir.file("itemized.log")),
                                   theirVerboseLog = logLines(dir.file("verbose.log"));

    // A row with a null reason demands equality, one with a reason demands a difference, so the
    // table records every known deviation together with its cause.
    struct Row {
        const char* what;
        std::string ours;
        std::string theirs;
        const char* deliberately;  // null: the same as rsync's
    } rows[] = {
        {"%o of a received file (rsync -i --out-format)", ours["a.txt"][0], theirs["a.txt"][0], nullptr},
        {"%i of a new directory", ours["sub"][1], theirs["sub"][1], nullptr},
        {"%i of a new symlink", ours["ln"][1], theirs["ln"][1], nullptr},
        {"%n%L of a file", ours["a.txt"][2], theirs["a.txt"][2], nullptr},
        {"%i of a new file", ours["a.txt"][1], theirs["a.txt"][1],
         "a file's item-change string starts with '<' on either side, where rsync's receiver writes '>'"},
        {"%i of a file whose size and time changed", ours["b.txt"][1], theirs["b.txt"][1],
         "a file's item-change string starts with '<' on either side, where rsync's receiver writes '>'"},
        {"%n of a directory", ours["sub"][2], theirs["sub"][2],
         "a name is the sending side's, without the '/' rsync adds to a directory"},
        {"%n%L of a symlink", ours["ln"][2], theirs["ln"][2], "%L is \"-> target\", without rsync's blank before"},
        {"deletion (rsync -v --delete)", lineWith(ourMessages, "gone.txt"), lineWith(theirMessages, "gone.txt"),
         nullptr},
        {"skipped symlink (rsync -v without -l)", lineWith(ourMessages, "non-regular"),
         lineWith(theirMessages, "non-regular"), nullptr},
        {"deletion itemized (rsync -i --delete)", lineWith(ourMessages, "gone.txt"),
         theirs.count("gone.txt") != 0 ? theirs["gone.txt"][1] + " " + theirs["gone.txt"][2] : "(none)",
         "a deletion is worded as rsync's --info=del words it, never itemized"},
        {"log file: skipped symlink", lineWith(ourLogLines, "non-regular"), lineWith(theirVerboseLog, "non-regular"),
         nullptr},
        {"log file: deletion", lineWith(ourLogLines, "gone.txt"), lineWith(theirVerboseLog, "gone.txt"),
         "the log file gets the console's message; there is no log-file format of its own"},
        {"log file: a received file (--log-file-format as --out-format)", lineWith(ourLogLines, "a.txt"),
         lineWith(theirItemizedLog, "a.txt"),
         "a file's item-change string starts with '<' on either side, where rsync's receiver writes '>'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Checked on both sides first: two missing lines would be equal, and one missing line
        // would pass as a deliberate difference.
        EXPECT_NE(row.ours, "(none)");
        EXPECT_NE(row.theirs, "(none)");
        if (row.deliberately == nullptr) {
            EXPECT_EQ(row.ours, row.theirs);
        } else {
            // Fails when a difference has gone, so that a stale reason does not stay in the table.
            EXPECT_NE(row.ours, row.theirs) << "now the same as rsync, no longer: " << row.deliberately;
        }
    }
    // What the deliberate rows give on our side.
    EXPECT_EQ(ours["a.txt"][1], "<f+++++++++");
    // The rows only prove that these strings differ from rsync's; the exact text is pinned here,
    // starting with '<' although the file was received.
    EXPECT_EQ(ours["b.txt"][1], "<f.st......");
    EXPECT_EQ(ours["sub"][2], "sub");
    // The target follows the name directly, which is the missing blank that the row above
    // explains.
    EXPECT_EQ(ours["ln"][2], "ln-> a.txt");
    // The time and process id were already cut off by logLines.
    EXPECT_EQ(lineWith(ourLogLines, "gone.txt"), "deleting gone.txt");
}

// The manager's set-up reports the options, then the destination, to the
// listener in use; the listing and the end follow, the end once.
class RecordingOutput : public ZyrdrTransferOutputListenerImpl {
public:
    // One text per event in the order of arrival, so a single comparison covers order, number and
    // arguments. The overrides do not call the base, so no line is written.
    std::vector<std::string> calls;

    void onParametersDetermined(const ZyrdtrProperties&) override { calls.push_back("parameters"); }
    void onDestinationDetermined(const std::string& destination, uint16_t reason,
                                 const std::string& normalized) override {
        calls.push_back("destination [" + destination + "] " + std::to_string(reason) + " " + normalized);
    }
    void onFilesListed() override { calls.push_back("listed"); }
    // The flag is recorded as 1 or 0 and the reason in decimal.
    void onFinished(bool success, uint16_t reason) override {
        calls.push_back("finished " + std::to_string(success) + " " + std::to_string(reason));
    }
};

// Gives the rig a suite name of its own for this test.
class ReceivingManagerOutput : public transfertest::ResponderManagerRig {};

TEST_F(ReceivingManagerOutput, ReportsOptionsDestinationListingAndOneEnd) {
    // 40965 is 0xA005 in decimal, the reason of the first failure reported below.
    struct Case {
        bool fails;
        const char* end;
    } cases[] = {{false, "finished 1 0"}, {true, "finished 0 40965"}};
    for (const Case& c : cases) {
        // Declared before the manager that holds a pointer to it, so it is destroyed after it.
        RecordingOutput output;
        ZyrdtrManager other;
        // Has to come before setUp, which is where the options and the destination are reported; a
        // listener set later would miss both.
        other.setOutputListener(&output);
        setUp(other);
        other.notifyListed();
        // In the failing case this is the first end, and the completion after it is ignored; in
        // the other case the completion counts and the later failure with 0xA006 is ignored.
        if (c.fails) other.notifyFailure(0xA005);
        other.notifyCompleted();
        other.notifyFailure(0xA006);
        // The destination was given as empty and normalized to the rig's temporary directory, with
        // reason 0. The list ends with a single "finished" entry, although two or three ends were
        // notified.
        EXPECT_EQ(output.calls,
                  (std::vector<std::string>{"parameters", "destination [] 0 " + tmp.path(), "listed", c.end}));
    }
}

}  // namespace zyrdr_transfer_output_listener_test
