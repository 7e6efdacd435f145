#include "engine/transfer/VuriTransferUtility.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "testsupport/ConsoleChild.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace vuri_transfer_utility_test {

using _zyr::driver::transfer::VuriTransferOutFormatEntry;
using _zyr::driver::transfer::VuriTransferProgressTotals;
using _zyr::driver::transfer::VuriTransferUtility;
using _zyr::driver::transfer::ZyrdtSafeName;

// Item-change bytes of an entry that is new at the destination.
const uint8_t NEW_ENTRY[12] = {0x80, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::string expand(const std::string& format, const VuriTransferOutFormatEntry& e) {
    return VuriTransferUtility::expandOutFormat(format, "send", "alice", e);
}

TEST(OutFormat, EscapesExpandInOnePass) {
    VuriTransferOutFormatEntry e;
    e.name = "report%t%n%%.txt";
    e.length = 3000;
    e.transferred = 1200;
    e.mode = 0640;
    e.uid = 1000;
    e.gid = 50;
    EXPECT_EQ(expand("%n", e), "report%t%n%%.txt");  // a name is never expanded again
    EXPECT_EQ(expand("%o %u %l %b %B %U:%G", e), "send alice 3000 1200 rw-r----- 1000:50");
    EXPECT_EQ(expand("%n%L", e), e.name);
    EXPECT_EQ(expand("100% %x %", e), "100% %x %");  // unknown escapes stay
    EXPECT_EQ(expand("%i|%C|%p", e), "||" + std::to_string(getpid()));
    EXPECT_TRUE(std::regex_match(expand("%t", e), std::regex("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")));
    e.length = -1;
    e.transferred = -1;
    EXPECT_EQ(expand("[%l][%b]", e), "[][]");
    e.linkTarget = "target";
    EXPECT_EQ(expand("%n%L", e), e.name + "-> target");

    const uint8_t changed[12] = {0x80, 9, 9, 15, 2, 3, 2, 15, 15, 4, 15, 7};
    e.itemChanges = changed;
    EXPECT_EQ(expand("%i", e), "<f.sTp..b.?");
    e.isSpecial = true;
    const uint8_t userNew[12] = {0x80, 0, 0, 15, 15, 2, 15, 15, 15, 3, 15, 15};
    e.itemChanges = userNew;
    EXPECT_EQ(expand("%i", e), "cS..t...n..");
    const uint8_t noTopBit[12] = {0x7F};
    e.itemChanges = noTopBit;
    EXPECT_EQ(expand("%i", e), "");

    EXPECT_FALSE(VuriTransferUtility::needsLogOutFormatBeforeProgress("%b"));
    EXPECT_FALSE(VuriTransferUtility::needsLogOutFormatBeforeProgress("%n %i"));
    EXPECT_FALSE(VuriTransferUtility::needsLogOutFormatBeforeProgress("%C"));
    EXPECT_FALSE(VuriTransferUtility::needsLogOutFormatBeforeProgress(""));
    EXPECT_TRUE(VuriTransferUtility::needsLogOutFormatBeforeProgress("%n%L %l"));
}

// The line is written as a names message with the fixed format "%s".
TEST(OutFormat, LogsUnderTheNamesBit) {
    VuriTransferOutFormatEntry e;
    e.name = "a%s%n\n";
    const zyrtest::ConsoleOutput shown = zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, 0x100, 0, false));
        VuriTransferUtility::logOutFormat("%o %n", "recv", "", e);
    });
    EXPECT_EQ(shown.out, "recv a%s%n\\#012\n");
    const zyrtest::ConsoleOutput hidden = zyrtest::inConsoleChild(false, [&] {
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, 0x400, 0, false));
        VuriTransferUtility::logOutFormat("%n", "send", "", e);
    });
    EXPECT_EQ(hidden.out, "");
}

// rsync's sender prints its --out-format for the same files (pushed through a
// remote shell that runs the other side locally). Deliberate differences,
// not compared: "%L" is "-> target" here and " -> target" in rsync; "%b" is
// the payload moved here and the bytes on rsync's wire there; "%u" is the
// login user here (rsync prints it only as a daemon); "%C" is empty here for
// entries without a checksum where rsync pads with blanks; directories show
// the name they are given (rsync appends "/"); "%t" and "%p" differ by
// nature. Names are escaped a little more than rsync does: DEL and the C1
// controls in UTF-8 too. The end-of-run statistics summary is the transfer endpoint's own
// and has no rsync twin.
TEST(OutFormat, AgreesWithRsync) {
    if (!zyrtest::haveProgram("rsync") || !zyrtest::haveProgram("md5sum")) GTEST_SKIP() << "rsync or md5sum missing";
    zyrtest::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("src").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("dst").c_str(), 0755), 0);
    const std::string files[] = {"a.txt", "b c.bin", "x%t%n.txt", "new\nline", "caf\xc3\xa9", "esc\x1b[1m", "lat\xe9n"};
    dir.write("src/a.txt", "hello");
    dir.write("src/b c.bin", std::string(3000, 'x'));
    dir.write("src/x%t%n.txt", "");
    dir.write("src/new\nline", "nl");
    dir.write("src/caf\xc3\xa9", "e");
    dir.write("src/esc\x1b[1m", "bold");
    dir.write("src/lat\xe9n", "latin-1");
    ASSERT_EQ(::chmod(dir.file("src/b c.bin").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("a.txt", dir.file("src/ln").c_str()), 0);
    const std::string rsh = dir.write("rsh.sh", "#!/bin/sh\nshift\nexec \"$@\"\n");
    ASSERT_EQ(::chmod(rsh.c_str(), 0755), 0);
    const std::string fileFormat = "%o|%n|%l|%B|%M|%U|%G|%i|%C";
    const std::string linkFormat = "%o|%n|%l|%B|%M|%U|%G|%i";
    const zyrtest::CommandResult r = zyrtest::runCommand(
        {"env", "LC_ALL=C.UTF-8", "rsync", "-a", "--rsh=" + rsh, "--checksum-choice=md5",
         "--out-format=F" + fileFormat + "|L" + linkFormat, dir.file("src") + "/", "fake:" + dir.file("dst") + "/"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> theirs;  // name -> line
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) {
        const size_t a = l.find('|');
        const size_t b = l.find('|', a + 1);
        if (a != std::string::npos && b != std::string::npos) theirs[l.substr(a + 1, b - a - 1)] = l;
    }
    auto entryOf = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::lstat(dir.file("src/" + name).c_str(), &st), 0) << name;
        VuriTransferOutFormatEntry e;
        e.name = name;
        e.length = st.st_size;
        e.mode = static_cast<uint16_t>(st.st_mode & 07777);
        e.uid = st.st_uid;
        e.gid = st.st_gid;
        e.modified = st.st_mtime;
        e.itemChanges = NEW_ENTRY;
        e.isLink = S_ISLNK(st.st_mode);
        return e;
    };
    for (const std::string& name : files) {
        VuriTransferOutFormatEntry e = entryOf(name);
        const std::string digest = zyrtest::fromHex(
            zyrtest::runCommand({"md5sum"}, zyrtest::readFile(dir.file("src/" + name))).out.substr(0, 32));
        e.checksum = reinterpret_cast<const uint8_t*>(digest.data());
        e.checksumLength = digest.size();
        const std::string ours = ZyrdtSafeName::escape(expand("F" + fileFormat + "|L" + linkFormat, e));
        const std::string key = ZyrdtSafeName::escape(name);
        ASSERT_TRUE(theirs.count(key)) << key << "\n" << r.out;
        EXPECT_EQ(ours, theirs[key]);
    }
    VuriTransferOutFormatEntry link = entryOf("ln");
    ASSERT_TRUE(theirs.count("ln"));
    const std::string rsyncLink = theirs["ln"];
    EXPECT_EQ(expand(linkFormat, link), rsyncLink.substr(rsyncLink.find("|L") + 2));
    link.linkTarget = "a.txt";
    const zyrtest::CommandResult named = zyrtest::runCommand(
        {"rsync", "-a", "--rsh=" + rsh, "--out-format=%n%L", dir.file("src/ln"), "fake:" + dir.file("dst/ln2")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "ln -> a.txt\n");
    EXPECT_EQ(expand("%n%L", link), "ln-> a.txt");
}

int64_t seconds(int64_t s) {
    return s * 1000000;
}

TEST(ProgressLines, EdgesOfTheThreeStyles) {
    // A file of size 0: 0 % while running, 100 % when finishing.
    EXPECT_EQ(VuriTransferUtility::progress1Line(7, seconds(1), 0, 0, 0, 0, false, false),
              "           0.00   0%       0.00B/s    -:--:--");
    EXPECT_EQ(VuriTransferUtility::progress1Line(7, seconds(1), 0, 0, 0, 0, false, true),
              "           0.00 100%       0.00B/s    0:00:00");
    // Resumed at 1,000 and still at 1,000: no rate, no remaining time.
    EXPECT_EQ(VuriTransferUtility::progress1Line(1, seconds(5), 0, 4000, 1000, 1000, false, false),
              "                      1000  25%       0.00B/s    -:--:--");
    // 1,000,000 bytes in 2 s of 3,000,000: 2 s left at 500 kB/s.
    EXPECT_EQ(VuriTransferUtility::progress1Line(7, seconds(2), 0, 3000000, 0, 1000000, false, false),
              "          1.00M  33%    500.00KB/s    0:00:04");
    EXPECT_EQ(VuriTransferUtility::progress1Line(7, seconds(7265), 0, 3000000, 0, 3000000, false, true),
              "          3.00M 100%     412.00B/s    2:01:05");
    // Unknown size below 1 with data: unknown percentage.
    EXPECT_EQ(VuriTransferUtility::progress1Line(7, seconds(1), 0, 0, 0, 10, true, false),
              "          10.00  --%       0.00B/s    0:00:00");

    VuriTransferProgressTotals t;
    t.acceptedBytes = 4000;
    t.writtenBytes = 1000;
    t.transferredBytes = 1000;
    EXPECT_EQ(VuriTransferUtility::progress2Line(7, seconds(1), 0, t, false, false),
              "          1.00K  --%      1.00KB/s    -:--:--");  // listing not finished
    t.listingFinished = true;
    EXPECT_EQ(VuriTransferUtility::progress2Line(7, seconds(1), 0, t, false, false),
              "          1.00K  25%      1.00KB/s    0:00:03");
    t.acceptedBytes = 0;
    t.acceptedFiles = 4;
    t.finishedFiles = 3;
    EXPECT_EQ(VuriTransferUtility::progress2Line(7, seconds(1), 0, t, false, false),
              "          1.00K  75%      1.00KB/s    -:--:--");
    t.transferredBytes = 0;
    EXPECT_EQ(VuriTransferUtility::progress2Line(7, seconds(1), 0, t, false, true),
              "          1.00K  75%       0.00B/s    0:00:00");

    EXPECT_EQ(VuriTransferUtility::scpStyleLine(0, seconds(1), 0, "f", 10, 0, 5, false, false), "");
    EXPECT_EQ(VuriTransferUtility::scpStyleLine(50, seconds(2), 0, "long-name.bin", 4000, 0, 1000, false, false),
              "lon  25%    1000.00B     500.00B/s      00:06 ETA");
    EXPECT_EQ(VuriTransferUtility::scpStyleLine(60, seconds(4000), 0, "data\n.bin", 4000, 0, 4000, false, true),
              "data\\#012.bin 100%      3.91KB       1.00B/s   01:06:40    ");
    EXPECT_EQ(VuriTransferUtility::scpStyleLine(40, seconds(1), 0, "f", 0, 0, 0, true, false),
              "  0%       0.00B       0.00B/s      --:-- ETA");
    EXPECT_EQ(VuriTransferUtility::scpStyleLine(40, seconds(900000), 0, "f", 1, 0, 1, false, true),
              "100%       1.00B       0.00B/s   23:59:59    ");
}

// rsync's own per-file and whole-transfer lines for the same file, with
// human-readable numbers. Compared: the bytes, the percentage and the time
// of the finished line, and the shape of the rate. Deliberate differences:
// the bytes column is 14 characters wide here (15 in rsync), rates below
// 1,000 bytes per second print as bytes ("0.00B/s", rsync "0.00kB/s"), and
// rsync's "(xfr#1, to-chk=0/1)" tail has no twin.
TEST(ProgressLines, FinishedLineAgreesWithRsync) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    zyrtest::TempDir dir;
    dir.write("big.bin", std::string(3000000, 'z'));
    for (const char* info : {"--info=progress1", "--info=progress2"}) {
        const zyrtest::CommandResult r =
            zyrtest::runCommand({"rsync", "-h", info, dir.file("big.bin"), dir.file("copy-") + (info + 7)});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string last = r.out.substr(r.out.rfind('\r') + 1);
        std::istringstream fields(last);
        std::string bytes, percent, rate, time;
        fields >> bytes >> percent >> rate >> time;
        VuriTransferProgressTotals t;
        t.acceptedBytes = t.writtenBytes = t.transferredBytes = 3000000;
        t.acceptedFiles = t.finishedFiles = 1;
        t.listingFinished = true;
        const std::string ours =
            info[13] == '1' ? VuriTransferUtility::progress1Line(7, 200000, 0, 3000000, 0, 3000000, false, true)
                            : VuriTransferUtility::progress2Line(7, 200000, 0, t, false, true);
        std::istringstream ourFields(ours);
        std::string ourBytes, ourPercent, ourRate, ourTime;
        ourFields >> ourBytes >> ourPercent >> ourRate >> ourTime;
        EXPECT_EQ(ourBytes, bytes) << last;
        EXPECT_EQ(ourPercent, percent) << last;
        EXPECT_EQ(ourTime, time) << last;
        const std::regex rateShape("\\d+\\.\\d\\d[kKMG]?B/s");
        EXPECT_TRUE(std::regex_match(rate, rateShape)) << rate;
        EXPECT_TRUE(std::regex_match(ourRate, rateShape)) << ourRate;
    }
}

// Drawing: first draw, redraws and the finished line on a terminal, with
// the two reports; quiet draws nothing; the scp style asks the console's
// width (80 columns here).
TEST(ProgressLines, DrawsOnTheConsole) {
    const zyrtest::ConsoleOutput o = zyrtest::inConsoleChild(true, [] {
        ZYRCLITerminalLogHandlerStartAnimation();
        ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, 0x400, 0, false));
        const _zyr::driver::transfer::VuriTransferAnimationTimes times;
        auto r = VuriTransferUtility::performAnimationProgress1(7, seconds(1), times, 10, 0, 0, true, false);
        EXPECT_TRUE(r.drawn);
        EXPECT_FALSE(r.restart);
        VuriTransferUtility::performAnimationProgress1(7, seconds(1), times, 10, 0, 5, false, false);
        r = VuriTransferUtility::performAnimationProgress1(7, seconds(1), times, 10, 0, 10, false, true);
        EXPECT_TRUE(r.restart);
        VuriTransferUtility::performAnimationProgress2(7, seconds(1), 0, {}, true, false);  // not 0x800: nothing
        r = VuriTransferUtility::performAnimationScpStyle(seconds(1), times, "f", 10, 0, 10, false, true);
        EXPECT_TRUE(r.restart && r.drawn);
        ZYRCLITerminalLogHandlerStopAnimation();
    });
    const std::string first = VuriTransferUtility::progress1Line(7, seconds(1), 0, 10, 0, 0, true, false);
    const std::string middle = VuriTransferUtility::progress1Line(7, seconds(1), 0, 10, 0, 5, false, false);
    const std::string last = VuriTransferUtility::progress1Line(7, seconds(1), 0, 10, 0, 10, false, true);
    const std::string scp = VuriTransferUtility::scpStyleLine(80, seconds(1), 0, "f", 10, 0, 10, false, true);
    EXPECT_EQ(o.out, first + "\r" + middle + "\r" + last + "\n" + scp + "\n");
}

}  // namespace vuri_transfer_utility_test
